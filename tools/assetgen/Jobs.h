#pragma once
// Every picture the generator writes, as a path under the output folder and the
// function that draws it. Each group of pictures adds its own jobs.
#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "geometry.h"

namespace assetgen {

struct ImageJob {
    std::string path;
    std::function<Canvas()> draw;
    int columns = 1, rows = 1;  // a sheet's grid of frames
    int pxPerDp = geometry::kImageScale;
};
using ImageJobs = std::vector<ImageJob>;

void addFigurePictures(ImageJobs& jobs);  // animations, stretches, exercise icons, the standing figure
void addFramePieces(ImageJobs& jobs);     // bars, panels, buttons, widget sheets
void addMenuIcons(ImageJobs& jobs);
void addAppIcons(ImageJobs& jobs);
void addBadges(ImageJobs& jobs);          // medals, trophy, small pictograms
void addFlags(ImageJobs& jobs);

}  // namespace assetgen
