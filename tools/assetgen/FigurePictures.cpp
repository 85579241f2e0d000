// Pictures of the athlete: the exercise and warm-up animations, the stretches, the
// exercise icons and the standing figure.
#include <string>

#include "Jobs.h"
#include "Move.h"
#include "MovePainter.h"
#include "PoseKit.h"
#include "app/data/catalogue.h"
#include "geometry.h"

namespace assetgen {

namespace {

namespace geo = geometry;
namespace cat = app::catalogue;

// The view is fitted once, before the loop, and shared by all frames, so the figure keeps one
// scale and one floor position throughout the animation. Fitting each frame separately would make
// it jump or change size.
Canvas drawSheet(const Move& move, const geo::Sheet& sheet) {
    Canvas canvas(sheet.pixelsW(), sheet.pixelsH());
    const MovePainter painter(move, sheet.frames);
    const double fw = sheet.framePixelsW(), fh = sheet.framePixelsH();
    const View view = painter.fit(fw, fh, 0.06, Floor::Drawn);
    cairo_t* cr = canvas.cr();
    for (int i = 0; i < sheet.frames; ++i) {
        cairo_save(cr);
        // Frames fill the grid row by row: with 4 columns, frame 6 goes to column 2 of row 1. The
        // clip is set after the move, in the frame's own coordinates, and keeps limbs out of
        // neighbouring frames. The restore drops both, so offsets do not add up.
        cairo_translate(cr, (i % sheet.columns) * fw, (i / sheet.columns) * fh);
        cairo_rectangle(cr, 0, 0, fw, fh);
        cairo_clip(cr);
        painter.drawFrame(cr, view, i, FigureStyle::colour(), Floor::Drawn);
        cairo_restore(cr);
    }
    return canvas;
}

Canvas drawStretch(const Move& move) {
    const int side = geo::kStretchDp * geo::kImageScale;
    Canvas canvas(side, side);
    cairo_t* cr = canvas.cr();
    radialGradient(cr, {side / 2.0, side * 0.5}, side * 0.47, palette::green.lighter(0.86), palette::green.lighter(0.8));
    circlePath(cr, {side / 2.0, side * 0.5}, side * 0.46);
    cairo_fill(cr);
    const MovePainter painter(move, 0.0);
    // Every stretch at the same size of figure: a standing athlete fills about 72 % of the height.
    const double maxScale = side * 0.72 / (Proportions::standingPelvis + Proportions::torso + 30);
    // The scale is a ceiling: a pose that spreads wider than the margins allow is still drawn
    // smaller.
    painter.drawFrame(cr, painter.fit(side, side, 0.12, Floor::Drawn, Placement::Centre, maxScale), 0,
                      FigureStyle::colour(), Floor::Drawn);
    return canvas;
}

// A rounded green tile with the move's key moment as a white silhouette.
Canvas drawExerciseIcon(const Move& exercise) {
    // Both the pose and the icon time come from this adapted copy, not from the exercise passed
    // in.
    const Move move = exercise.forIcon();
    const int side = geo::kExerciseIconDp * geo::kImageScale;
    Canvas canvas(side, side);
    cairo_t* cr = canvas.cr();
    const double inset = side * 0.03;
    roundedRect(cr, inset, inset, side - 2 * inset, side - 2 * inset, side * 0.22);
    verticalGradient(cr, 0, side, palette::greenLight, palette::greenDark);
    cairo_fill(cr);
    const MovePainter painter(move, move.iconTime);
    // The silhouette's gaps take a single flat colour, while the tile behind is a gradient, so
    // plain green stands in for the whole tile.
    painter.drawFrame(cr, painter.fit(side, side, 0.13, Floor::Hidden), 0, FigureStyle::silhouetteOn(palette::green),
                      Floor::Hidden);
    return canvas;
}

// The athlete standing with fists on the hips, turned a little towards the viewer.
Canvas drawStandingFigure() {
    // Built on the first call and kept for later ones.
    static const Move pose = [] {
        Pose p = kit::standing();
        for (Limb l : {Limb::ArmRight, Limb::ArmLeft}) kit::handOnHip(p, l);
        for (Limb l : {Limb::LegRight, Limb::LegLeft}) kit::plant(p, l, {0, Proportions::ankleHeight, 12});
        return Move{{p}, {58, 6}, Ground::Shadow, 0};
    }();
    const geo::Picture& pic = geo::picture("images/pmodel.png");
    Canvas canvas(pic.pixelsW(), pic.pixelsH());
    const MovePainter painter(pose, 0.0);
    painter.drawFrame(canvas.cr(), painter.fit(pic.pixelsW(), pic.pixelsH(), 0.03, Floor::Hidden, Placement::Bottom), 0,
                      FigureStyle::colour(), Floor::Hidden);
    return canvas;
}

}  // namespace

// Only queues work; drawing happens when a job's function is called. The functions hold references
// to the moves and sheets, so these must outlive the job list.
void addFigurePictures(ImageJobs& jobs) {
    for (size_t n = 0; n < cat::exercises.size(); ++n) {
        const Move& move = exerciseMove(cat::exercises[n].id);
        // The move is found by id but the sheet by position, so the sheet table must follow the
        // catalogue's order.
        const geo::Sheet& sheet = geo::exerciseSheets[n];
        jobs.push_back({std::string(sheet.path), [&move, &sheet] { return drawSheet(move, sheet); }, sheet.columns,
                        sheet.rows, sheet.scale});
        // Icon files count from 1, so the exercise at index 0 becomes 1.png and reordering the
        // catalogue renumbers them. Grid and scale keep the job's defaults, a single frame at the
        // common image scale.
        jobs.push_back({"images/exicons/" + std::to_string(n + 1) + ".png", [&move] { return drawExerciseIcon(move); }});
    }
    for (size_t n = 0; n < cat::warmups.size(); ++n) {
        const Move& move = warmupMove(cat::warmups[n].id);
        const geo::Sheet& sheet = geo::warmupSheets[n];
        jobs.push_back({std::string(sheet.path), [&move, &sheet] { return drawSheet(move, sheet); }, sheet.columns,
                        sheet.rows, sheet.scale});
    }
    for (size_t n = 0; n < cat::stretches.size(); ++n) {
        const Move& move = stretchMove(cat::stretches[n].id);
        jobs.push_back({"images/zaminka/" + std::to_string(n + 1) + ".png", [&move] { return drawStretch(move); }});
    }
    // The same path is looked up inside the function to get the picture's size, so the two must
    // change together.
    jobs.push_back({"images/pmodel.png", drawStandingFigure});
}

}  // namespace assetgen
