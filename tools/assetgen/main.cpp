// assetgen --out DIR [--only PREFIX]: draws every picture and synthesises every sound
// of the app into DIR, the same bytes on every run. With --only, just the outputs whose
// path starts with PREFIX are written (and no contact sheet).
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ContactSheet.h"
#include "Jobs.h"
#include "PngFile.h"
#include "Sounds.h"
#include "engine/render/PictureDensities.h"

using namespace assetgen;

namespace {

struct Options {
    std::filesystem::path out;
    std::string only;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--out") o.out = argv[i + 1];
        else if (key == "--only") o.only = argv[i + 1];
        else return false;
    }
    return !o.out.empty() && argc % 2 == 1;
}

template <class Job, class Run>
bool runAll(const std::vector<Job>& jobs, Run run) {
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    const unsigned workers = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), static_cast<unsigned>(jobs.size())));
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            for (size_t i = next++; i < jobs.size(); i = next++)
                if (!run(i, jobs[i])) ok = false;
        });
    for (std::thread& t : threads) t.join();
    return ok;
}

// The picture and its copies at each density below its own where its frames scale to whole
// pixels, so each frame of a copy is the same frame of the picture shrunk. The picture's file
// is written anew when a copy changed, so whatever was made from its file's time and size
// is made again.
bool writePicture(const std::filesystem::path& out, const ImageJob& job, const Canvas& canvas) {
    bool ok = true, copiesChanged = false;
    const int frameW = canvas.width() / job.columns, frameH = canvas.height() / job.rows;
    for (const engine::CopyDensity& density : engine::kCopyDensities) {
        const int num = density.num, den = density.den * job.pxPerDp;  // the copy's size over the picture's
        if (num >= den || frameW * num % den != 0 || frameH * num % den != 0) continue;
        const std::filesystem::path file = out / engine::copyPath(job.path, density);
        const Bytes copy = encodePng(shrunk(canvas, num, den).surface());
        if (holds(file, copy)) continue;
        copiesChanged = true;
        ok = writeFile(file, copy) && ok;
    }
    const Bytes full = encodePng(canvas.surface());
    return (copiesChanged ? writeFile(out / job.path, full) : writeIfChanged(out / job.path, full)) && ok;
}

template <class Job>
std::vector<Job> selected(std::vector<Job> jobs, const std::string& prefix) {
    std::erase_if(jobs, [&](const Job& j) { return j.path.rfind(prefix, 0) != 0; });
    return jobs;
}

bool generate(const Options& options) {
    ImageJobs images;
    addFigurePictures(images);
    addFramePieces(images);
    addMenuIcons(images);
    addAppIcons(images);
    addBadges(images);
    addFlags(images);
    std::vector<SoundJob> sounds;
    addSounds(sounds);
    images = selected(std::move(images), options.only);
    sounds = selected(std::move(sounds), options.only);

    ContactSheet contact(images.size());
    const bool imagesOk = runAll(images, [&](size_t i, const ImageJob& job) {
        const Canvas canvas = job.draw();
        contact.place(i, job.path.substr(job.path.find('/') + 1), canvas);
        if (writePicture(options.out, job, canvas)) return true;
        std::fprintf(stderr, "assetgen: cannot write %s\n", job.path.c_str());
        return false;
    });
    const bool soundsOk = runAll(sounds, [&](size_t, const SoundJob& job) {
        if (writeIfChanged(options.out / job.path, job.encode())) return true;
        std::fprintf(stderr, "assetgen: cannot write %s\n", job.path.c_str());
        return false;
    });
    bool sheetOk = true;
    if (options.only.empty()) sheetOk = writeIfChanged(options.out / "contact-sheet.png", encodePng(contact.render().surface()));
    return imagesOk && soundsOk && sheetOk;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: assetgen --out DIR [--only PREFIX]\n");
        return 2;
    }
    const bool ok = generate(options);
    // Let go of the font caches cairo and fontconfig keep for the whole process (every
    // cairo object is gone by now), so a leak-checking build sees a clean exit.
    cairo_debug_reset_static_data();
    FcFini();
    return ok ? 0 : 1;
}
