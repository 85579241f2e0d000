// A picture is decoded from the smallest of its files that holds the size it is drawn at.
// On a phone at the density of one of the pictures' copies, a screen that shows a picture
// larger than its copy there decodes the full file on its first visit and shrinks it: every
// picture a screen shows on its first visit fits within its copy at the phone's density.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/display/Sprite.h"
#include "engine/render/PictureDensities.h"
#include "support/AppHarness.h"

using testing_support::AppHarness;
using testing_support::AppHarnessOptions;

namespace engine {
inline void PrintTo(const CopyDensity& density, std::ostream* out) { *out << density.name; }
}  // namespace engine

namespace {

// A phone of 360 x 640 dp at the copy's density.
AppHarnessOptions phoneAt(const engine::CopyDensity& density) {
    AppHarnessOptions o = testing_support::returningUser();
    o.configure = [density](fakes::FakePlatformHandles& f) {
        f.device->widthPx = 360 * density.num / density.den;
        f.device->heightPx = 640 * density.num / density.den;
    };
    return o;
}

class PictureCopies : public ::testing::TestWithParam<engine::CopyDensity> {};

TEST_P(PictureCopies, EveryPictureAScreenShowsOnItsFirstVisitFitsItsCopyAtThePhonesDensity) {
    const engine::CopyDensity density = GetParam();
    AppHarness h(phoneAt(density));
    engine::Runtime& runtime = h.runtime();
    size_t checked = 0;
    for (const std::string& scene : runtime.scenes().sceneNames()) {
        runtime.scenes().gotoScene(scene);
        h.advance(16);
        for (const auto& shown : h.visibleImages()) {
            // A sheet's copy is split into the same grid of frames as its file.
            int columns = 1, rows = 1;
            if (auto* sprite = dynamic_cast<const engine::Sprite*>(shown.object)) {
                columns = sprite->sheet().columns;
                rows = sprite->sheet().rows;
            }
            const auto copy = runtime.renderer().imageSize(engine::copyPath(shown.path, density));
            // No copy: the file is made at this density or lower, or its size does not scale to it.
            if (!copy) continue;
            ++checked;
            // The renderer makes a box of whole pixels, cut down as SDL cuts a rectangle.
            const int drawnW = int(shown.bounds.xMax - shown.bounds.xMin);
            const int drawnH = int(shown.bounds.yMax - shown.bounds.yMin);
            EXPECT_GE(copy->first / columns, drawnW) << scene << ": " << shown.path << " drawn " << drawnW << "x" << drawnH;
            EXPECT_GE(copy->second / rows, drawnH) << scene << ": " << shown.path << " drawn " << drawnW << "x" << drawnH;
        }
    }
    EXPECT_GT(checked, 20u);
}

INSTANTIATE_TEST_SUITE_P(Densities, PictureCopies, ::testing::ValuesIn(engine::kCopyDensities),
                         [](const ::testing::TestParamInfo<engine::CopyDensity>& info) {
                             return std::to_string(info.param.num) + "_" + std::to_string(info.param.den);
                         });

}  // namespace
