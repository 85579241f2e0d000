#pragma once
// Sizes of every picture the app names, in dp as the screens use them, and how many
// pixels per dp they are drawn at. The generator draws to these numbers and the
// tests measure the written files against them.
#include <array>
#include <string_view>

#include "app/data/warmup.h"

namespace assetgen::geometry {

// Single pictures are drawn at 3 px per dp of the largest size a screen shows them at, so
// their copies at lower densities hold every box a screen at that density draws them in.
inline constexpr int kImageScale = 3;
// Animation sheets at 2 px per dp of their frames; every one stays within kMaxSheetSide.
inline constexpr int kSheetScale = 2;
inline constexpr int kMaxSheetSide = 4096;

struct Sheet {
    std::string_view path;
    int frameW, frameH;  // dp
    int columns, rows, frames;
    int scale = kSheetScale;  // px per dp

    int framePixelsW() const { return frameW * scale; }
    int framePixelsH() const { return frameH * scale; }
    int pixelsW() const { return columns * framePixelsW(); }
    int pixelsH() const { return rows * framePixelsH(); }
};

// The custom training's exercises 1..12.
inline constexpr std::array<Sheet, 12> exerciseSheets{{
    {"images/pushups/1.png", 308, 162, 2, 4, 8},
    {"images/pushups/2.png", 314, 152, 2, 4, 8},
    {"images/pushups/3.png", 318, 230, 2, 5, 10},
    {"images/pushups/4.png", 334, 202, 2, 4, 8},
    {"images/pushups/5.png", 324, 156, 2, 4, 8},
    {"images/pushups/6.png", 157, 308, 4, 2, 8},
    {"images/pushups/7.png", 318, 230, 2, 5, 10},
    {"images/pushups/8.png", 318, 230, 2, 6, 12},
    {"images/pushups/9.png", 318, 230, 2, 8, 16},
    {"images/pushups/10.png", 318, 230, 4, 4, 16},
    {"images/pushups/11.png", 318, 230, 2, 5, 10},
    {"images/pushups/12.png", 318, 230, 2, 5, 10},
}};

// The warm-up moves 1..12, drawn to the frames the warm-up screen shows.
inline constexpr std::array<std::string_view, app::warmup::exerciseCount> warmupSheetPaths{
    "images/razminka/1.png", "images/razminka/2.png",  "images/razminka/3.png",  "images/razminka/4.png",
    "images/razminka/5.png", "images/razminka/6.png",  "images/razminka/7.png",  "images/razminka/8.png",
    "images/razminka/9.png", "images/razminka/10.png", "images/razminka/11.png", "images/razminka/12.png"};
inline constexpr std::array<Sheet, app::warmup::exerciseCount> warmupSheets = [] {
    std::array<Sheet, app::warmup::exerciseCount> sheets{};
    for (size_t i = 0; i < sheets.size(); ++i) {
        const app::warmup::Exercise& e = app::warmup::exercises[i];
        sheets[i] = {warmupSheetPaths[i], e.frameW, e.frameH, e.columns, e.rows, e.frames};
    }
    return sheets;
}();

// Widget sheets: small, so drawn at the single pictures' density.
inline constexpr Sheet switchSheet{"images/switch.png", 52, 52, 2, 1, 2, kImageScale};
inline constexpr Sheet stepperSheet{"images/widget-stepper.png", 110, 50, 5, 1, 5, kImageScale};

struct Picture {
    std::string_view path;
    int w, h;  // dp

    int pixelsW() const { return w * kImageScale; }
    int pixelsH() const { return h * kImageScale; }
};

inline constexpr std::array<Picture, 24> framePictures{{
    {"images/header.png", 360, 56},
    {"images/bok_menu.png", 56, 56},
    {"images/nazad.png", 56, 56},
    {"images/playn.png", 180, 180},
    {"images/play.png", 180, 180},
    {"images/btn-play.png", 42, 42},
    {"images/kubok.png", 128, 128},
    {"images/popupbtn.png", 180, 56},  // taller only on the training end's two buttons
    {"images/cloudbg.png", 360, 320},  // taller only under long texts and popups as tall as the screen allows
    {"images/popupbg.png", 360, 302},
    {"images/panelbar.png", 288, 148},
    {"images/needto.png", 360, 78},
    {"images/programbg.png", 360, 92},
    {"images/enter_bg.png", 240, 68},
    {"images/circle.png", 316, 316},
    {"images/turn_ic.png", 96, 96},
    {"images/pmodel.png", 58, 58},
    {"images/best.png", 32, 32},
    {"images/total.png", 32, 32},
    {"images/sohr.png", 64, 64},
    {"images/zagr.png", 64, 64},
    {"images/svist.png", 72, 72},
    {"images/googlebtn2.png", 156, 52},
    {"images/googlebtn.png", 156, 52},
}};

// The size of a single picture by path; an unknown path is a programming error.
constexpr const Picture& picture(std::string_view path) {
    for (const Picture& p : framePictures)
        if (p.path == path) return p;
    throw "unknown picture";
}

// Status medals images/1-01.png .. images/1-06.png, lowest rank first.
inline constexpr int kMedals = 6;
inline constexpr int kMedalDp = 64;

inline constexpr int kMenuIconDp = 24;
inline constexpr std::array<std::string_view, 10> menuIcons{
    "settings", "fitness", "info", "cloud", "delete", "history", "arm", "star", "vk", "fb"};
inline constexpr int kFlagDp = 40;
inline constexpr std::array<std::string_view, 8> flagCodes{"RUS", "UA", "PL", "ES", "IT", "FRA", "TUR", "ENG"};
inline constexpr int kExerciseIconDp = 56;
inline constexpr int kAppIconDp = 72;
inline constexpr int kStretchDp = 328;

struct Sound {
    std::string_view path;
    double seconds;
};
inline constexpr int kSampleRate = 44100;
inline constexpr std::array<Sound, 3> sounds{{
    {"sounds/ding1.mp3", 0.3},
    {"sounds/Chord.mp3", 1.0},
    {"sounds/beep3.mp3", 0.15},
}};

}  // namespace assetgen::geometry
