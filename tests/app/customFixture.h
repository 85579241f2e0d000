#pragma once
// What the custom training scenarios share: a quiet app on a fresh data
// directory, the two files of the custom training, and ways to find a row's
// controls on screen as a user would.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/display/Sprite.h"
#include "support/AppHarness.h"
#include "support/StandInScenes.h"

namespace custom_support {

using testing_support::AppHarness;
using testing_support::AppHarnessOptions;
using testing_support::ShownImage;
using testing_support::ShownText;

inline AppHarnessOptions quietApp(std::function<void(app::Store&)> more = {}) {
    AppHarnessOptions o;
    o.seed = [more](app::Store& s) {
        s.insert(app::Table::settings, "language", "ENG");
        s.insert(app::Table::settings, "firstView", "true");  // no first-launch guide over the screens
        s.insert(app::Table::settings, "gameserv", "true");
        s.insert(app::Table::statistic, "total", "100");
        if (more) more(s);
    };
    return o;
}

struct CustomScreens : ::testing::Test {
    explicit CustomScreens(AppHarnessOptions options = quietApp()) : h(std::move(options)) {}

    AppHarness h;

    std::string str(const std::string& key) { return h.ctx().str(key); }
    std::string title(int n) { return str("exTitle" + std::to_string(n)); }
    float dp() { return h.ctx().dp; }

    std::filesystem::path file(const std::string& name) { return h.dataDirectory() / name; }
    void writeFile(const std::string& name, const std::string& text) { std::ofstream(file(name)) << text; }
    std::optional<nlohmann::json> readFile(const std::string& name) {
        std::ifstream in(file(name));
        if (!in) return std::nullopt;
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::json::parse(text.str(), nullptr, false);
    }

    // The images drawn on the same row as the exercise's title (the row is rowDp high).
    std::vector<ShownImage> onRowOf(int n, const std::string& path, float rowDp = 72) {
        std::vector<ShownImage> out;
        auto t = h.findText(title(n));
        if (!t) return out;
        const float middle = (t->bounds.yMin + t->bounds.yMax) / 2;
        for (auto& img : h.visibleImages()) {
            const float m = (img.bounds.yMin + img.bounds.yMax) / 2;
            if (img.path == path && std::abs(m - middle) < rowDp * dp() / 2) out.push_back(img);
        }
        return out;
    }
    // Drags the list until the row of exercise n lies fully inside the list.
    bool bringIntoView(int n) {
        for (int tries = 0; tries < 6; ++tries) {
            auto t = h.findText(title(n));
            const float listTop = h.ctx().headerH + 70 * dp();
            if (t && t->bounds.yMax < h.ctx().H - 8 * dp() && t->bounds.yMin > listTop) return true;
            // An earlier row lies above: the list goes down to show it.
            bool earlier = t && t->bounds.yMin <= listTop;
            if (!t)
                for (int m = n + 1; m <= 12; ++m) earlier = earlier || h.shows(title(m));
            const float x = h.ctx().W / 2, low = h.ctx().H * 0.75f, high = h.ctx().H * 0.45f;
            if (earlier)
                h.drag(x, high, x, low, 300);
            else
                h.drag(x, low, x, high, 300);
            h.advance(1500);
        }
        return false;
    }
    static int frameOf(const ShownImage& img) { return static_cast<const engine::Sprite*>(img.object)->frameAt(0); }
    static void tapAt(AppHarness& h, const ShownImage& img, float fractionX) {
        h.tapAt(img.bounds.xMin + (img.bounds.xMax - img.bounds.xMin) * fractionX,
                (img.bounds.yMin + img.bounds.yMax) / 2);
    }
};

}  // namespace custom_support
