#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/widgets/Button.h"
#include "engine/widgets/ScrollView.h"
#include "support/UserDriver.h"

namespace testing_support {

// The axes along which a scroll view holding the object moves its content: there
// the content runs on past the screen, cut off by the view.
inline bool scrolledAlong(const engine::DisplayObject* o, engine::ScrollAxes axis) {
    for (; o; o = o->parent())
        if (auto* view = dynamic_cast<const engine::ScrollView*>(o); view && view->scrolls(axis)) return true;
    return false;
}

// True when the object or a group holding it is turned: its box is then wider than its letters.
inline bool turned(const engine::DisplayObject* o) {
    for (; o; o = o->parent())
        if (o->rotation != 0) return true;
    return false;
}

// No text runs off a W × H screen (a scrolled list's rows only across its
// scrolling), no two level texts overlap, and each button's label fits its button.
inline void expectTextsFit(const UserDriver& user, float W, float H, float slack, const std::string& where) {
    const auto texts = user.visibleTexts();
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto& a = texts[i].bounds;
        const std::string& t = texts[i].text;
        if (!scrolledAlong(texts[i].object, engine::ScrollAxes::horizontal)) {
            EXPECT_GE(a.xMin, 0) << where << ": " << t;
            EXPECT_LE(a.xMax, W) << where << ": " << t;
        }
        if (!scrolledAlong(texts[i].object, engine::ScrollAxes::vertical)) {
            EXPECT_GE(a.yMin, 0) << where << ": " << t;
            EXPECT_LE(a.yMax, H) << where << ": " << t;
        }
        const engine::DisplayObject* holder = texts[i].object->parent();
        if (holder) holder = holder->parent();
        if (auto* button = dynamic_cast<const engine::Button*>(holder)) {
            EXPECT_LE(texts[i].object->textWidth(), button->width) << where << ": " << t;
            EXPECT_LE(texts[i].object->height, button->height) << where << ": " << t;
        }
        if (turned(texts[i].object)) continue;
        for (size_t j = i + 1; j < texts.size(); ++j) {
            if (turned(texts[j].object)) continue;
            const auto& b = texts[j].bounds;
            const bool overlap =
                a.xMin < b.xMax && b.xMin < a.xMax && a.yMin + slack < b.yMax && b.yMin + slack < a.yMax;
            EXPECT_FALSE(overlap) << where << ": \"" << t << "\" and \"" << texts[j].text << "\"";
        }
    }
}

// Saves the screen under that file name when PUSHUPS_SCREENSHOT_DIR names a directory.
inline void saveScreenshotIfAsked(UserDriver& user, const std::string& file) {
    const char* dir = std::getenv("PUSHUPS_SCREENSHOT_DIR");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(user.saveScreenshot((std::filesystem::path(dir) / file).string())) << file;
}

}  // namespace testing_support
