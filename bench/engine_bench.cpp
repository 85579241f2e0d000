// Whole-process figures of the engine: cold start against a minimal SDL program,
// frame times of a slide transition, and CPU and memory of an idle app.
// Reports only; it never fails a build or a test run.
#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/display/Image.h"
#include "engine/display/Rect.h"
#include "engine/display/Text.h"
#include "engine/scene/Scene.h"
#include "engine/text/Fonts.h"
#include "platform/Clock.h"
#include "platform/Log.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A screen like the app's: a header, 20 texts and 10 images.
class BenchScreen : public engine::Scene {
public:
    void create(const nlohmann::json&) override {
        engine::Runtime& rt = runtime();
        // At the 720 pixels of width used in this benchmark dp is 2, so a 48 dp picture takes 96
        // pixels; sizes and positions below follow the screen width.
        const float w = rt.width(), dp = w / 360.f;
        auto& bg = view().add<engine::Rect>(w, rt.height(), engine::Color::rgb(0xEEEEEE));
        bg.setAnchor(0, 0);
        auto& header = view().add<engine::Image>("images/header.png", w, 56 * dp);
        header.setAnchor(0, 0);
        // The pictures of the home screen, the app's first screen.
        const char* images[] = {"images/bok_menu.png", "images/leftmenu/flag_ENG.png", "images/playn.png",
                                "images/kubok.png", "images/1-01.png", "images/popupbtn.png",
                                "images/leftmenu/settings.png", "images/leftmenu/history.png",
                                "images/leftmenu/star.png", "images/panelbar.png"};
        for (int i = 0; i < 10; ++i) {
            auto& img = view().add<engine::Image>(images[i], 48 * dp, 48 * dp);
            // Five pictures to a row, 70 dp apart both ways: picture 7 falls in column 2 of row 1,
            // at (30 + 140, 100 + 70) dp, which is (340, 340) in pixels when dp is 2.
            img.setPosition(float(30 + (i % 5) * 70) * dp, float(100 + (i / 5) * 70) * dp);
        }
        for (int i = 0; i < 20; ++i) {
            engine::TextStyle style;
            style.size = 16 * dp;
            auto& t = view().add<engine::Text>(rt.fonts(), "Line " + std::to_string(i) + ": 10  12  9  9  12", style);
            t.setAnchor(0, 0);
            t.setPosition(16 * dp, float(260 + i * 22) * dp);
        }
    }
};

engine::RuntimeOptions options(const std::string& assets, int w, int h) {
    engine::RuntimeOptions o;
    o.width = w;
    o.height = h;
    o.target = engine::RenderTarget::offscreen;
    o.assetDir = assets;
    return o;
}

// Enters the bench screen and draws its first frame.
void showBenchScreen(engine::Runtime& rt) {
    // Registering has to come before gotoScene, which finds the scene by this name.
    // reportSlideFrames relies on the name again when it slides to the same scene.
    rt.scenes().registerScene("bench", [] { return std::make_unique<BenchScreen>(); });
    rt.scenes().gotoScene("bench");
    rt.step();
}

// Child: start the engine and present the first frame of the screen.
int coldScreen(const std::string& assets) {
    // The clock and the log are declared before the runtime that is handed both, so they are
    // destroyed after it. Keep this order.
    platform::RealClock clock;
    platform::Log log(platform::Log::Echo::quiet);
    engine::Runtime rt(options(assets, 720, 1280), clock, log);
    showBenchScreen(rt);
    return rt.framesDrawn() > 0 ? 0 : 1;
}

// Child: the least an SDL program needs to present one frame with one text.
int coldMinimal() {
    // No window is opened: the renderer below draws into a surface in memory, just as the engine
    // run it is compared with asks for an offscreen target.
    SDL_Init(SDL_INIT_EVENTS);
    TTF_Init();
    platform::Log log(platform::Log::Echo::quiet);
    engine::Fonts fonts(log);
    TTF_Font* font = fonts.font("Roboto-Regular", 32);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    SDL_SetRenderDrawColor(r, 238, 238, 238, 255);
    SDL_RenderClear(r);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, "Push-ups", SDL_Color{0, 0, 0, 255});
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_Rect dst{10, 10, s->w, s->h};
    SDL_RenderCopy(r, t, nullptr, &dst);
    SDL_RenderPresent(r);
    return 0;
}

// Measures the wall time of one whole child process, from just before fork until waitpid returns,
// so loading the program and its exit count along with the frame.
double runChild(const char* self, const char* mode, const std::string& assets) {
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Starting the same binary afresh gives each run uninitialised libraries and fonts. execl
        // does no PATH search, so self has to be a path to the binary.
        execl(self, self, mode, assets.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves alone the output buffers that fork copied
        // from the parent, which exit would print a second time.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return msSince(start);
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty. Of 9
// values it returns the fifth smallest; with an even count it returns the upper of the two middle
// ones, not their mean.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void reportColdStart(const char* self, const std::string& assets) {
    std::vector<double> screen, minimal;
    for (int i = 0; i < 9; ++i) {
        // The two kinds of child take turns, so a slow spell of the machine falls on both lists
        // and distorts the ratio less.
        minimal.push_back(runChild(self, "--cold-minimal", assets));
        screen.push_back(runChild(self, "--cold-screen", assets));
    }
    const double s = median(screen), m = median(minimal);
    std::printf("cold start to first frame: screen %.1f ms, minimal SDL program %.1f ms, ratio %.2f (goal <= 1.5)\n",
                s, m, s / m);
}

// Engine time that moves only when the benchmark says, so each frame of the slide is a fixed step.
class SteppedClock final : public platform::Clock {
public:
    // Time stands still between calls of advanceMs, so a slow frame cannot make the slide skip
    // ahead, and the wall time is constant from run to run.
    int64_t monotonicMs() const override { return ms_; }
    int64_t wallSeconds() const override { return 1767225600; }
    void advanceMs(int64_t ms) { ms_ += ms; }

private:
    int64_t ms_ = 0;
};

void reportSlideFrames(const std::string& assets) {
    SteppedClock clock;
    platform::Log log(platform::Log::Echo::quiet);
    engine::Runtime rt(options(assets, 720, 1280), clock, log);
    showBenchScreen(rt);
    std::vector<double> frames;
    rt.scenes().gotoScene("bench", {engine::SceneEffect::slideLeft, 300});
    // The first pass runs whatever transitioning() says before a step has been made, which also
    // keeps the list non-empty for max_element and median. At 16 ms a step, 300 ms are covered by
    // 19 steps (304 ms); the limit of 40 ends the loop if the transition never does.
    for (int i = 0; i < 40 && (i == 0 || rt.scenes().transitioning()); ++i) {
        // Moved before the timer starts, so only the work of step() is measured.
        clock.advanceMs(16);
        const auto t = Clock::now();
        rt.step();
        frames.push_back(msSince(t));
    }
    const double worst = *std::max_element(frames.begin(), frames.end());
    std::printf("slide transition 300 ms at 720x1280, software renderer: %zu frames, median %.2f ms, worst %.2f ms\n",
                frames.size(), median(frames), worst);
}

// Adds user and system time of this process alone; RUSAGE_SELF leaves out the children started for
// the cold start figures.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void reportIdle(const std::string& assets) {
    platform::RealClock clock;
    platform::Log log(platform::Log::Echo::quiet);
    engine::Runtime rt(options(assets, 720, 1280), clock, log);
    showBenchScreen(rt);
    // Set before run(), because nothing else in this function asks the loop to end.
    rt.scheduler().after(5000, [&rt] { rt.requestQuit(); });
    // Read after the screen has been shown, so building it is not charged to the idle time. The
    // CPU figure is a difference: 0.05 s used over 5 s is reported as 1 %.
    const double cpu0 = cpuSeconds();
    const auto t0 = Clock::now();
    rt.run();
    const double wall = msSince(t0) / 1000, cpu = cpuSeconds() - cpu0;
    rusage u{};
    // Unlike the CPU time, ru_maxrss is a high-water mark since the process began, so it includes
    // the slide measured earlier. Linux gives it in KiB, hence the division by 1024 for MiB.
    getrusage(RUSAGE_SELF, &u);
    std::printf("idle for %.1f s: CPU %.3f s (%.2f %%), frames drawn %llu, peak memory %.1f MiB\n", wall, cpu,
                100 * cpu / wall, static_cast<unsigned long long>(rt.framesDrawn()), double(u.ru_maxrss) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = PUSHUPS_BENCH_ASSET_DIR;
    // The child modes have to be tested before argv[1] is taken as an asset directory. Otherwise a
    // child started by runChild would run the whole benchmark itself and start children of its
    // own.
    if (argc >= 3 && std::strcmp(argv[1], "--cold-screen") == 0) return coldScreen(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "--cold-minimal") == 0) return coldMinimal();
    if (argc >= 2) assets = argv[1];
    reportColdStart(argv[0], assets);
    reportSlideFrames(assets);
    reportIdle(assets);
    return 0;
}
