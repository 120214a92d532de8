// How well the Wire tool's two modes remove a wire, next to OpenCV's Telea inpainting given
// the wire's true mask: thin dark wires, straight or sagging, of several widths and shades,
// drawn across photographs; each is removed by one stroke along it, as the tool runs one.
// Prints the PSNR over the band within 6 pixels of the wire against the clean photograph, per
// wire and as medians over the smooth and the textured photographs.
//   bench_wire_quality [--size N] [--wires N] [--every N] [--seed N] [--look LOOK]
//                      --smooth PHOTO... --textured PHOTO...
// A PHOTO may be a part of a photograph: PHOTO@WxH+X+Y. With --every N the stroke reports
// only every Nth pixel along the wire, as a fast drag does. LOOK makes the wires hard to see:
//   dusk    the photograph darkened and tinted blue, the wire gray about as bright as its blue
//   light   the photograph darkened, the wire lighter than it (a sunlit cable)
//   night   the wire black with soft edges, as a lens blurs it (over a night sky)
//   thin    1-pixel wires with soft edges
#include "bench/retouch/drawn_wire.h"
#include "bench/retouch/photographs.h"
#include "bench/retouch/telea.h"
#include "core/image_save.h"
#include "retouch/patch.h"
#include "retouch/refined_wire_removal.h"
#include "retouch/wire_removal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// The stroke's positions: the wire's pixels, each once, in order; every `every`th, as a fast
// drag reports them.
std::vector<Point> StrokeAlong(const WireShape& wire, int width, int height, int every) {
    const std::vector<Point> pixels = PixelsAlong(wire.curve, width, height);
    std::vector<Point> reported;
    for (std::size_t i = 0; i < pixels.size(); i += every)
        reported.push_back(pixels[i]);
    return reported;
}

enum class Mode { Defined, Refined };

CxImage Stroke(const CxImage& wired, const std::vector<Point>& positions, int size, Mode mode) {
    CxImage picture;
    picture.CopyFrom(wired);
    WireJitterRandom random(7);
    const int r = size / 2 + 10;
    int missed = 0;
    WireStroke stroke;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const auto [x, y] = positions[i];
        // The stroke's direction over its last eight positions, as the tool takes it, y up as
        // in the patch.
        const auto [bx, by] = positions[i >= 7 ? i - 7 : 0];
        const StrokeDirection direction{static_cast<float>(x - bx), static_cast<float>(by - y)};
        CxImage patch;
        ExtractPatch(wired, {x, y}, r, patch);
        const bool done =
            mode == Mode::Defined
                ? RemoveWire(patch, WireMode::Remove, kWireWindow, kWireBorder, nullptr, random)
                : RemoveWireRefined(patch, size / 2, random, direction, &stroke,
                                    {{x, y}, PatchInside(wired, {x, y}, r)});
        if (!done) {
            ++missed;
            continue;
        }
        MakeDiscMask(patch, size / 2);
        PastePatch(picture, patch, {x - r, y - r}, &patch);
    }
    if (mode == Mode::Refined)
        std::printf("missed %d/%zu  ", missed, positions.size());
    return picture;
}

// Root mean square error on the true mask's pixels and on the rest of the band, summed over
// the band's pixel count, so the two add up to the band's mean square error.
std::string Split(const CxImage& result, const CxImage& clean, const std::vector<double>& distance,
                  const std::vector<std::uint8_t>& trueMask) {
    double on = 0, off = 0;
    long count = 0;
    const int width = clean.Width();
    for (int y = 0; y < clean.Height(); ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            if (distance[i] > 6.0)
                continue;
            const Rgba a = result.ColourAt({x, y});
            const Rgba b = clean.ColourAt({x, y});
            const double e = (a.red - b.red) * (a.red - b.red) +
                             (a.green - b.green) * (a.green - b.green) +
                             (a.blue - b.blue) * (a.blue - b.blue);
            (trueMask[i] ? on : off) += e;
            count += 3;
        }
    char text[64];
    std::snprintf(text, sizeof text, "[mask %.1f rest %.1f]", on / count, off / count);
    return text;
}

struct Scores {
    std::vector<double> none, defined, refined, telea;
};

enum class Look { Dark, Dusk, Light, Night, Thin };

struct Options {
    int size = 15;
    int wires = 4;
    int every = 1;
    std::uint32_t seed = 0;
    Look look = Look::Dark;
};

// Each channel of the photograph scaled, as dusk or shade darkens a scene.
CxImage Scaled(const CxImage& photograph, double red, double green, double blue) {
    CxImage out;
    out.CopyFrom(photograph);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) {
            const Rgba c = out.ColourAt({x, y});
            out.SetColourAt({x, y}, {static_cast<std::uint8_t>(std::lround(c.red * red)),
                                     static_cast<std::uint8_t>(std::lround(c.green * green)),
                                     static_cast<std::uint8_t>(std::lround(c.blue * blue)), 255});
        }
    return out;
}

double MeanBlue(const CxImage& picture) {
    double sum = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            sum += picture.ColourAt({x, y}).blue;
    return sum / (static_cast<double>(picture.Width()) * picture.Height());
}

// The photograph as the look shows it.
CxImage InLook(const CxImage& photograph, Look look) {
    switch (look) {
    case Look::Dusk:
        return Scaled(photograph, 0.3, 0.38, 0.7);
    case Look::Light:
        return Scaled(photograph, 0.35, 0.35, 0.35);
    default:
        return photograph;
    }
}

// The wire's colour and width as the look has them.
void Restyle(WireShape& wire, const CxImage& picture, Look look, std::mt19937& random) {
    auto level = [](double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); };
    switch (look) {
    case Look::Dusk: {
        const std::uint8_t gray = level(MeanBlue(picture) - 2 + random() % 5);
        wire.colour = {gray, gray, gray, 255};
        break;
    }
    case Look::Light: {
        const std::uint8_t shade = level(120 + random() % 90);
        wire.colour = {shade, shade, level(shade - 10.0), 255};
        break;
    }
    case Look::Night:
        wire.colour = {0, 0, level(random() % 4), 255};
        wire.softness = 0.6 + 0.1 * (random() % 5);
        break;
    case Look::Thin:
        wire.width = 1.0;
        wire.softness = 0.6 + 0.1 * (random() % 5);
        break;
    case Look::Dark:
        break;
    }
}

void Evaluate(const char* path, const Options& options, Scores& scores) {
    const CxImage clean = InLook(LoadPhotograph(path), options.look);
    // Seeded by the file name and --seed alone, so that the same photograph gets the same
    // wires anywhere.
    std::mt19937 random(static_cast<std::uint32_t>(std::hash<std::string>{}(PhotographName(path))) ^
                        options.seed);
    for (int i = 0; i < options.wires; ++i) {
        WireShape wire = RandomWire(clean.Width(), clean.Height(), random);
        Restyle(wire, clean, options.look, random);
        const auto distance = DistanceToWire(wire, clean.Width(), clean.Height(), 7.0);
        std::vector<std::uint8_t> trueMask;
        const CxImage wired = DrawWire(clean, wire, distance, trueMask);
        const auto positions = StrokeAlong(wire, clean.Width(), clean.Height(), options.every);
        const double none = BandPsnr(wired, clean, distance);
        const double defined =
            BandPsnr(Stroke(wired, positions, options.size, Mode::Defined), clean, distance);
        const CxImage refinedResult = Stroke(wired, positions, options.size, Mode::Refined);
        const double refined = BandPsnr(refinedResult, clean, distance);
        if (const char* dump = std::getenv("WIRE_QUALITY_DUMP")) {
            const std::string stem = std::string(dump) + "/" + std::to_string(scores.none.size());
            std::string error;
            SaveImageFile(clean, stem + "-clean.png", ImageFormat::Png, SaveOptions{}, error);
            SaveImageFile(wired, stem + "-wired.png", ImageFormat::Png, SaveOptions{}, error);
            SaveImageFile(refinedResult, stem + "-refined.png", ImageFormat::Png, SaveOptions{},
                          error);
        }
        const CxImage teleaResult = Telea(wired, trueMask);
        const double telea = BandPsnr(teleaResult, clean, distance);
        std::printf("%-14s w%.1f shade %3d  none %5.1f  defined %5.1f  refined %5.1f %s telea "
                    "%5.1f %s%s\n",
                    PhotographName(path), wire.width, wire.colour.red, none, defined, refined,
                    Split(refinedResult, clean, distance, trueMask).c_str(), telea,
                    Split(teleaResult, clean, distance, trueMask).c_str(),
                    refined < none ? "  WORSE THAN NONE" : "");
        scores.none.push_back(none);
        scores.defined.push_back(defined);
        scores.refined.push_back(refined);
        scores.telea.push_back(telea);
    }
}

void PrintMedians(const char* set, const Scores& s) {
    if (s.none.empty())
        return;
    int behind = 0, worse = 0;
    for (std::size_t i = 0; i < s.none.size(); ++i) {
        behind += s.refined[i] < s.telea[i] - 3.0;
        worse += s.refined[i] < s.none[i];
    }
    std::printf("%s medians: none %.2f  defined %.2f  refined %.2f  telea %.2f  (refined more "
                "than 3 dB below telea: %d of %zu, worse than none: %d)\n",
                set, Median(s.none), Median(s.defined), Median(s.refined), Median(s.telea), behind,
                s.none.size(), worse);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    Scores smooth, textured;
    Scores* set = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--size" && i + 1 < argc)
            options.size = std::atoi(argv[++i]);
        else if (word == "--wires" && i + 1 < argc)
            options.wires = std::atoi(argv[++i]);
        else if (word == "--every" && i + 1 < argc)
            options.every = std::max(1, std::atoi(argv[++i]));
        else if (word == "--seed" && i + 1 < argc)
            options.seed = static_cast<std::uint32_t>(std::atoi(argv[++i]));
        else if (word == "--look" && i + 1 < argc) {
            const std::string look = argv[++i];
            options.look = look == "dusk"    ? Look::Dusk
                           : look == "light" ? Look::Light
                           : look == "night" ? Look::Night
                           : look == "thin"  ? Look::Thin
                                             : Look::Dark;
        } else if (word == "--smooth")
            set = &smooth;
        else if (word == "--textured")
            set = &textured;
        else if (set != nullptr)
            Evaluate(argv[i], options, *set);
        else {
            std::fprintf(stderr, "usage: bench_wire_quality [--size N] [--wires N] [--every N] "
                                 "[--seed N] [--look dusk|light|night|thin] --smooth PHOTO... "
                                 "--textured PHOTO...\n");
            return 2;
        }
    }
    PrintMedians("smooth", smooth);
    PrintMedians("textured", textured);
}
