// Figures of the whole app, each beside its floor measured in the same run: the
// bare SDL program built beside this one (a window on the pure software
// framebuffer, one clear, one present), or the same screen with a short history.
// Reports only; it never fails.
//
//   app_bench [--only=ROWS] [--runs=N] [ASSET_DIR]   the offscreen rows
//   xvfb-run -a app_bench [ASSET_DIR]     also the CPU of an animated screen in a real window
// ROWS picks some of start,slide,visit,pictures,statistics,cpu (comma-separated), e.g. to profile one.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/data/batch.h"
#include "app/data/store.h"
#include "app/scenes/StatisticsScene.h"
#include "app/scenes/home/HomeScene.h"
#include "app/utils/historyDate.h"
#include "support/AppHarness.h"

namespace {

int kRuns = 15;  // --runs=N: fewer, e.g. under a profiler
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}
double median(const std::vector<double>& v) { return quantile(v, 0.5); }

int64_t monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Launch {
    double firstFrameMs = -1;
    double peakMiB = 0;
};

// How long a launched program runs: to its first frame (the probe ends it there), or to its own end.
enum class Until { firstFrame, end };

// Starts a program, with the first-frame probe preloaded unless it is to run to its end, and waits for it.
Launch launch(const std::vector<std::string>& argv, Until until = Until::firstFrame) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const int64_t start = monotonicNs();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (until == Until::firstFrame) setenv("LD_PRELOAD", PUSHUPS_PROBE_LIB, 1);
        setenv("PUSHUPS_PROBE_FD", std::to_string(fds[1]).c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    char line[64] = {};
    const ssize_t n = read(fds[0], line, sizeof line - 1);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Launch l;
    if (n > 0) l.firstFrameMs = double(std::atoll(line) - start) / 1e6;
    l.peakMiB = double(usage.ru_maxrss) / 1024;
    return l;
}

// The probe ends the app at its first frame, before any screenshot is saved.
std::vector<std::string> appArgs(const std::string& assets, const std::filesystem::path& dataDir) {
    return {PUSHUPS_APP_EXE, "--offscreen", "--screenshot", (dataDir / "unused.png").string(), "--locale", "en_US",
            "--assets", assets, "--data-dir", dataDir.string()};
}

std::filesystem::path scratch(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("pushups-bench-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void row(const char* what, double value, const char* unit, double floor, double goal, const char* goalText) {
    const double ratio = value / floor;
    std::printf("%-46s %8.1f %-3s floor %7.1f %-3s ratio %5.2f  goal %-14s %s\n", what, value, unit, floor, unit, ratio,
                goalText, ratio <= goal ? "met" : "NOT met");
}

void startRows(const std::string& assets) {
    const std::vector<std::string> bare = {PUSHUPS_BARE_EXE, "--first-frame", "450", "800"};
    const auto later = scratch("later");
    // The first two starts of this data directory, each to its end as a user's goes on past
    // its first frame: the first shows the guide, the second home, and what each writes once
    // its frame is shown (settings, the first frame's texts) is there for the later starts.
    launch(appArgs(assets, later), Until::end);
    launch(appArgs(assets, later), Until::end);
    // A user's second start: after a first start that ran to its end, with the guide. The
    // first starts all run before the timed ones: a start timed right after a long one of
    // its own would also measure how this shared machine slows a process that follows a
    // busy one (a later start timed right after 0.4 s of busy loop was as much slower).
    std::vector<std::filesystem::path> once;
    for (int i = 0; i < kRuns; ++i) {
        once.push_back(scratch("once-" + std::to_string(i)));
        launch(appArgs(assets, once.back()), Until::end);
    }
    std::vector<double> bareMs, bareMiB, secondMs, secondMiB, laterMs, laterMiB, freshMs;
    for (int i = 0; i < kRuns; ++i) {
        const Launch b = launch(bare);
        bareMs.push_back(b.firstFrameMs);
        bareMiB.push_back(b.peakMiB);
        const Launch l = launch(appArgs(assets, later));
        laterMs.push_back(l.firstFrameMs);
        laterMiB.push_back(l.peakMiB);
        const auto fresh = scratch("fresh");
        freshMs.push_back(launch(appArgs(assets, fresh)).firstFrameMs);
        std::filesystem::remove_all(fresh);
        const Launch s = launch(appArgs(assets, once[size_t(i)]));
        secondMs.push_back(s.firstFrameMs);
        secondMiB.push_back(s.peakMiB);
        std::filesystem::remove_all(once[size_t(i)]);
    }
    std::filesystem::remove_all(later);
    const double floorMs = median(bareMs), floorMiB = median(bareMiB);
    row("first frame, second start (home), 450x800", median(secondMs), "ms", floorMs, 1.5, "<= 1.5x");
    row("first frame, later start (home), 450x800", median(laterMs), "ms", floorMs, 1.5, "<= 1.5x");
    row("first frame, fresh data dir, 450x800", median(freshMs), "ms", floorMs, 2.0, "<= 2x");
    row("peak memory, second start", median(secondMiB), "MiB", floorMiB, 2.0, "<= 2x");
    row("peak memory, later start", median(laterMiB), "MiB", floorMiB, 2.0, "<= 2x");
}

double bareCopiesMs() {
    const std::string command = std::string("SDL_VIDEODRIVER=offscreen ") + PUSHUPS_BARE_EXE + " --copies 720 1280";
    FILE* p = popen(command.c_str(), "r");
    double ms = 0;
    if (p && std::fscanf(p, "%lf", &ms) != 1) ms = 0;
    if (p) pclose(p);
    return ms;
}

double processMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Frame times: wall clock, and the processor time of the whole process (decoding threads
// included), which leaves out the time a frame waited for a core on a loaded machine.
struct FrameTimes {
    std::vector<double> wall, processor;
};

// One frame as the app makes it: time, timers, scene changes, then drawing, timed until it
// is drawn. The harness's steps do not draw: the frame is drawn where the app's step draws
// it, before the work that waits for the frame to be shown (Runtime::afterNextFrame). While
// a screen slides in that work is held back and nothing runs after the frame: the frame is
// drawn once the step is over, and the timing left waiting does nothing when it runs later.
double frame(testing_support::AppHarness& app, FrameTimes* times = nullptr) {
    struct Timing {
        Clock::time_point start = Clock::now();
        double cpuStart = processMs(), ms = 0, cpuMs = 0;
        bool done = false, over = false;
        void draw(engine::Runtime& runtime) {
            runtime.drawNow();
            ms = msSince(start);
            cpuMs = processMs() - cpuStart;
            done = true;
        }
    };
    app.clock().advanceMs(16);
    auto timing = std::make_shared<Timing>();
    engine::Runtime& runtime = app.runtime();
    runtime.afterNextFrame([timing, &runtime] {
        if (!timing->over) timing->draw(runtime);
    });
    runtime.step();
    if (!timing->done) timing->draw(runtime);
    timing->over = true;
    if (times) {
        times->wall.push_back(timing->ms);
        times->processor.push_back(timing->cpuMs);
    }
    return timing->ms;
}

// A user who has read the rules guide and answered the game-services question: at a
// new user's first start the guide and then the question lie over every screen, and
// nothing else can be reached until they are closed, so the frames would be theirs.
testing_support::AppHarnessOptions settledUser() {
    testing_support::AppHarnessOptions o;
    o.seed = [](app::Store& s) {
        s.insert(app::Table::settings, "firstView", "true");
        s.insert(app::Table::settings, "gameserv", "false");
    };
    return o;
}

void slideRow() {
    testing_support::AppHarness app(settledUser());  // 720x1280
    auto& scenes = app.runtime().scenes();
    const std::string home = scenes.currentName();
    frame(app);
    FrameTimes times;
    for (int i = 0; i < kRuns; ++i) {
        for (auto [to, effect] : {std::pair{std::string("scenes.rules"), engine::SceneEffect::slideLeft},
                                  std::pair{home, engine::SceneEffect::slideRight}}) {
            scenes.gotoScene(to, {effect, 300});
            do frame(app, &times);
            while (scenes.transitioning());
        }
    }
    const double floorMs = bareCopiesMs(), p99 = quantile(times.wall, 0.99);
    std::printf("%-46s %8.2f ms  floor %7.2f ms  ratio %5.2f  goal <= 8 ms       %s  (p50 %.2f ms; processor "
                "p99 %.2f, p50 %.2f ms; %zu frames)\n",
                "slide transition p99, 720x1280, software", p99, floorMs, p99 / floorMs, p99 <= 8 ? "met" : "NOT met",
                median(times.wall), quantile(times.processor, 0.99), median(times.processor), times.wall.size());
}

void firstVisitRow() {
    FrameTimes times;
    std::map<std::string, FrameTimes> byScreen;
    for (int i = 0; i < kRuns; ++i) {
        testing_support::AppHarness app(settledUser());
        frame(app);
        for (const auto& name : app.runtime().scenes().sceneNames()) {
            app.runtime().scenes().gotoScene(name);
            frame(app, &times);
            byScreen[name].wall.push_back(times.wall.back());
            byScreen[name].processor.push_back(times.processor.back());
        }
    }
    const auto worst = [](const FrameTimes& t) { return quantile(t.wall, 1); };
    const auto slowest = std::max_element(byScreen.begin(), byScreen.end(),
                                          [&](const auto& a, const auto& b) { return worst(a.second) < worst(b.second); });
    const double p99 = quantile(times.wall, 0.99);
    std::printf("%-46s %8.2f ms  goal <= 16 ms  %s  (p50 %.2f ms; processor p99 %.2f, p50 %.2f ms; slowest %s)\n",
                "first frame of each screen, first visit, p99", p99, p99 <= 16 ? "met" : "NOT met",
                median(times.wall), quantile(times.processor, 0.99), median(times.processor),
                slowest == byScreen.end() ? "" : slowest->first.c_str());
    // Which screens make the tail.
    for (const auto& [name, t] : byScreen)
        std::printf("    %-42s p50 %6.2f ms, worst %6.2f ms; processor p50 %6.2f ms, worst %6.2f ms\n", name.c_str(),
                    median(t.wall), worst(t), median(t.processor), quantile(t.processor, 1));
}

// A settled user on the 720x1280 phone whose history holds `rows` trainings and tests.
testing_support::AppHarnessOptions historyOf(int rows) {
    testing_support::AppHarnessOptions o = settledUser();
    o.seed = [settle = o.seed, rows](app::Store& s) {
        settle(s);
        s.transaction([rows](app::Batch& b) {
            // One a day, each date its own text, as a long-kept history has them.
            for (int i = 0; i < rows; ++i)
                b.appendHistory({app::historyDate(946728000 + int64_t(i) * 86400), std::to_string(5 + i % 95),
                                 i % 7 == 0 ? "program0" : "program" + std::to_string(1 + i % 20),
                                 i % 7 == 0 ? "" : std::to_string(1 + i % 6), i % 3 == 0 ? "0" : "1"});
        });
    };
    return o;
}

struct StatisticsFigures {
    std::vector<double> openMs, toEndMs, dragMs;
};

// Opening the statistics screen (the call and its first frame), then its scroll to
// the latest entries and a finger dragging the chart back and forth.
StatisticsFigures statisticsRun(int rows) {
    testing_support::AppHarness app(historyOf(rows));
    StatisticsFigures f;
    const float y = app.ctx().H * 0.4f;
    for (int run = 0; run < kRuns; ++run) {
        app.advance(500);
        const auto t = Clock::now();
        app.runtime().scenes().gotoScene(std::string(app::StatisticsScene::name));
        app.runtime().step();
        app.runtime().drawNow();
        f.openMs.push_back(msSince(t));
        for (int i = 0; i < 70; ++i) f.toEndMs.push_back(frame(app));  // the scroll to the end, 1000 ms
        for (int pass = 0; pass < 2; ++pass) {
            float x = pass == 0 ? 100.f : app.ctx().W - 100.f;
            app.runtime().touch(engine::TouchPhase::began, x, y, 0);
            for (int i = 0; i < 50; ++i) {
                x += pass == 0 ? 10.f : -10.f;
                app.runtime().touch(engine::TouchPhase::moved, x, y, 0);
                f.dragMs.push_back(frame(app));
            }
            app.runtime().touch(engine::TouchPhase::ended, x, y, 0);
            for (int i = 0; i < 30; ++i) f.dragMs.push_back(frame(app));  // the fling running out
        }
        app.runtime().scenes().gotoScene(std::string(app::HomeScene::name));
    }
    return f;
}

void statisticsRows() {
    const StatisticsFigures few = statisticsRun(10), many = statisticsRun(10000);
    const double openFew = median(few.openMs), openMany = median(many.openMs);
    std::printf("%-46s %8.1f ms  floor %7.1f ms  ratio %5.2f  goal <= floor + 100 ms  %s  (%.1f ms more)\n",
                "statistics opening, 10000 rows vs 10, 720x1280", openMany, openFew, openMany / openFew,
                openMany - openFew <= 100 ? "met" : "NOT met", openMany - openFew);
    std::vector<double> frames = many.toEndMs;
    frames.insert(frames.end(), many.dragMs.begin(), many.dragMs.end());
    const double p99 = quantile(frames, 0.99), floorMs = bareCopiesMs();
    std::printf("%-46s %8.2f ms  floor %7.2f ms  ratio %5.2f  goal <= 8 ms       %s  (scroll to the end p99 %.2f ms, "
                "drag p99 %.2f ms, p50 %.2f ms, %zu frames; 10 rows p99 %.2f ms)\n",
                "statistics scroll p99, 10000 rows, software", p99, floorMs, p99 / floorMs, p99 <= 8 ? "met" : "NOT met",
                quantile(many.toEndMs, 0.99), quantile(many.dragMs, 0.99), median(frames), frames.size(),
                quantile(few.dragMs, 0.99));
}

void pictureRow() {
    testing_support::AppHarness app({.configure = [](fakes::FakePlatformHandles& f) {
        f.device->widthPx = 450;
        f.device->heightPx = 800;
    }});
    frame(app);
    const auto m = app.runtime().renderer().pictureMemory();
    const double decoded = double(m.decodedBytes) / (1 << 20), drawn = double(m.drawnBytes) / (1 << 20);
    row("decoded pictures after home's first frame", decoded, "MiB", drawn, 1.05, "= drawn size");
}

double cpuSecondsOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(stat)), {});
    const auto close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(s.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// The first-launch guide (a fresh data directory) loops its figure in a real window.
void animationCpuRow(const std::string& assets) {
    if (!std::getenv("DISPLAY")) {
        std::printf("%-46s skipped: no X display (run the bench under xvfb-run -a)\n", "CPU, looping figure, real window");
        return;
    }
    const auto data = scratch("window");
    const pid_t pid = fork();
    if (pid == 0) {
        unsetenv("SDL_VIDEODRIVER");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(PUSHUPS_APP_EXE, PUSHUPS_APP_EXE, "--locale", "en_US", "--assets", assets.c_str(), "--data-dir",
              data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));  // start-up and the first frames
    const double cpu0 = cpuSecondsOf(pid);
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double cores = (cpuSecondsOf(pid) - cpu0) / (msSince(t0) / 1000);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::filesystem::remove_all(data);
    std::printf("%-46s %8.3f cores over 10 s  goal <= 0.05  %s\n", "CPU, looping figure, real window", cores,
                cores <= 0.05 ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = PUSHUPS_BENCH_ASSET_DIR, only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--only=", 0) == 0)
            only = "," + a.substr(7) + ",";
        else if (a.rfind("--runs=", 0) == 0)
            kRuns = std::max(1, std::atoi(a.c_str() + 7));
        else
            assets = a;
    }
    const auto wanted = [&](const char* rowName) {
        return only.empty() || only.find(std::string(",") + rowName + ",") != std::string::npos;
    };
    setenv("PUSHUPS_ASSETS", assets.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::printf("medians of %d runs; floors from %s in the same run\n", kRuns, PUSHUPS_BARE_EXE);
    if (wanted("start")) startRows(assets);
    if (wanted("slide")) slideRow();
    if (wanted("visit")) firstVisitRow();
    if (wanted("pictures")) pictureRow();
    if (wanted("statistics")) statisticsRows();
    if (wanted("cpu")) animationCpuRow(assets);
    return 0;
}
