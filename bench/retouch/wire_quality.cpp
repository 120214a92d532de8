// How well the Wire tool's two modes remove a wire, next to OpenCV's Telea inpainting given
// the wire's true mask: thin dark wires, straight or sagging, of several widths and shades,
// drawn across photographs; each is removed by one stroke along it, as the tool runs one.
// Prints the PSNR over the band within 6 pixels of the wire against the clean photograph, per
// wire and as medians over the smooth and the textured photographs.
//   bench_wire_quality [--size N] [--wires N] [--every N] [--seed N] --smooth PHOTO...
//                      --textured PHOTO...
// A PHOTO may be a part of a photograph: PHOTO@WxH+X+Y. With --every N the stroke reports
// only every Nth pixel along the wire, as a fast drag does.
#include "core/image_save.h"
#include "retouch/patch.h"
#include "retouch/refined_wire_removal.h"
#include "retouch/wire_removal.h"

#include <opencv2/photo.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct CurvePoint {
    double x, y;
};

// A wire from the left edge to the right, sagging in the middle, as dense points top-down.
struct WireShape {
    std::vector<CurvePoint> curve;
    double width;
    Rgba colour;
};

WireShape RandomWire(int width, int height, std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    WireShape wire;
    const double y1 = height * (0.1 + 0.8 * unit(random));
    const double y2 =
        std::clamp(y1 + (unit(random) - 0.5) * 0.8 * width, 0.05 * height, 0.95 * height);
    const double sag = unit(random) < 0.5 ? 0.0 : unit(random) * 0.04 * width;
    const double widths[] = {1.0, 1.5, 2.0, 3.0};
    wire.width = widths[random() % 4];
    const auto shade = static_cast<std::uint8_t>(15 + random() % 50);
    wire.colour = {shade, static_cast<std::uint8_t>(shade + random() % 6),
                   static_cast<std::uint8_t>(shade + random() % 10), 255};
    for (double x = -8; x <= width + 8; x += 0.25) {
        const double f = x / width;
        wire.curve.push_back({x, y1 + (y2 - y1) * f + sag * 4 * f * (1 - f)});
    }
    return wire;
}

// Distance from each pixel to the wire, up to `reach` (beyond that, reach + 1).
std::vector<double> DistanceToWire(const WireShape& wire, int width, int height, double reach) {
    std::vector<double> distance(static_cast<std::size_t>(width) * height, reach + 1);
    const int r = static_cast<int>(std::ceil(reach));
    for (const CurvePoint p : wire.curve) {
        for (int y = int(p.y) - r; y <= int(p.y) + r + 1; ++y) {
            for (int x = int(p.x) - r; x <= int(p.x) + r + 1; ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height)
                    continue;
                double& d = distance[static_cast<std::size_t>(y) * width + x];
                d = std::min(d, std::hypot(x - p.x, y - p.y));
            }
        }
    }
    return distance;
}

CxImage DrawWire(const CxImage& clean, const WireShape& wire, const std::vector<double>& distance,
                 std::vector<std::uint8_t>& trueMask) {
    CxImage wired;
    wired.CopyFrom(clean);
    const int width = clean.Width();
    trueMask.assign(distance.size(), 0);
    for (int y = 0; y < clean.Height(); ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            const double cover = std::clamp(wire.width / 2 + 0.5 - distance[i], 0.0, 1.0);
            if (cover <= 0.0)
                continue;
            trueMask[i] = 255;
            const Rgba c = clean.ColourAt({x, y});
            auto mix = [cover](int from, int to) {
                return static_cast<std::uint8_t>(std::lround(from + cover * (to - from)));
            };
            wired.SetColourAt({x, y}, {mix(c.red, wire.colour.red), mix(c.green, wire.colour.green),
                                       mix(c.blue, wire.colour.blue), 255});
        }
    }
    return wired;
}

// The stroke's positions: the wire's points rounded, each once, in order; every `every`th.
std::vector<std::array<int, 2>> StrokeAlong(const WireShape& wire, int width, int height,
                                            int every) {
    std::vector<std::array<int, 2>> positions;
    for (const CurvePoint p : wire.curve) {
        const int x = static_cast<int>(std::lround(p.x));
        const int y = static_cast<int>(std::lround(p.y));
        if (x < 0 || y < 0 || x >= width || y >= height)
            continue;
        if (positions.empty() || positions.back() != std::array<int, 2>{x, y})
            positions.push_back({x, y});
    }
    // A fast drag reports only every few of them.
    std::vector<std::array<int, 2>> reported;
    for (std::size_t i = 0; i < positions.size(); i += every)
        reported.push_back(positions[i]);
    return reported;
}

enum class Mode { Defined, Refined };

CxImage Stroke(const CxImage& wired, const std::vector<std::array<int, 2>>& positions, int size,
               Mode mode) {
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

CxImage Telea(const CxImage& wired, const std::vector<std::uint8_t>& trueMask) {
    const int width = wired.Width();
    const int height = wired.Height();
    cv::Mat source(height, width, CV_8UC3);
    cv::Mat mask(height, width, CV_8UC1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgba c = wired.ColourAt({x, y});
            source.at<cv::Vec3b>(y, x) = {c.blue, c.green, c.red};
            mask.at<std::uint8_t>(y, x) = trueMask[static_cast<std::size_t>(y) * width + x];
        }
    }
    cv::Mat result;
    cv::inpaint(source, mask, result, 3, cv::INPAINT_TELEA);
    CxImage out;
    out.CopyFrom(wired);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const cv::Vec3b c = result.at<cv::Vec3b>(y, x);
            out.SetColourAt({x, y}, {c[2], c[1], c[0], 255});
        }
    return out;
}

double BandPsnr(const CxImage& result, const CxImage& clean, const std::vector<double>& distance) {
    double sum = 0;
    long count = 0;
    const int width = clean.Width();
    for (int y = 0; y < clean.Height(); ++y)
        for (int x = 0; x < width; ++x) {
            if (distance[static_cast<std::size_t>(y) * width + x] > 6.0)
                continue;
            const Rgba a = result.ColourAt({x, y});
            const Rgba b = clean.ColourAt({x, y});
            sum += (a.red - b.red) * (a.red - b.red) + (a.green - b.green) * (a.green - b.green) +
                   (a.blue - b.blue) * (a.blue - b.blue);
            count += 3;
        }
    const double mse = std::max(sum / std::max(count, 1L), 1e-6);
    return 10 * std::log10(255.0 * 255.0 / mse);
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

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

struct Scores {
    std::vector<double> none, defined, refined, telea;
};

// A photograph, or a part of it given as PHOTO@WxH+X+Y (a patch of sky, say).
CxImage LoadPhotograph(const std::string& argument) {
    const std::size_t at = argument.find('@');
    CxImage photograph;
    int width = 0, height = 0, left = 0, top = 0;
    if (!photograph.LoadFile(argument.substr(0, at)) ||
        (at != std::string::npos &&
         (std::sscanf(argument.c_str() + at + 1, "%dx%d+%d+%d", &width, &height, &left, &top) !=
              4 ||
          !photograph.CropTo({left, top, left + width, top + height}, photograph)))) {
        std::fprintf(stderr, "cannot read %s\n", argument.c_str());
        std::exit(1);
    }
    return photograph;
}

struct Options {
    int size = 15;
    int wires = 4;
    int every = 1;
    std::uint32_t seed = 0;
};

void Evaluate(const char* path, const Options& options, Scores& scores) {
    CxImage clean = LoadPhotograph(path);
    if (clean.BitsPerPixel() != 24) { // gray photographs come as palette pictures
        CxImage colour;
        colour.Create(clean.Width(), clean.Height(), 24);
        for (int y = 0; y < clean.Height(); ++y)
            for (int x = 0; x < clean.Width(); ++x)
                colour.SetPixel(x, y, clean.PixelColor(x, y));
        clean = std::move(colour);
    }
    // Seeded by the file name and --seed alone, so that the same photograph gets the same
    // wires anywhere.
    const char* slash = std::strrchr(path, '/');
    std::mt19937 random(
        static_cast<std::uint32_t>(std::hash<std::string>{}(slash ? slash + 1 : path)) ^
        options.seed);
    for (int i = 0; i < options.wires; ++i) {
        const WireShape wire = RandomWire(clean.Width(), clean.Height(), random);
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
                    std::strrchr(path, '/') ? std::strrchr(path, '/') + 1 : path, wire.width,
                    wire.colour.red, none, defined, refined,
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
    std::printf("%s medians: none %.2f  defined %.2f  refined %.2f  telea %.2f\n", set,
                Median(s.none), Median(s.defined), Median(s.refined), Median(s.telea));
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
        else if (word == "--smooth")
            set = &smooth;
        else if (word == "--textured")
            set = &textured;
        else if (set != nullptr)
            Evaluate(argv[i], options, *set);
        else {
            std::fprintf(stderr, "usage: bench_wire_quality [--size N] [--wires N] [--every N] "
                                 "[--seed N] --smooth PHOTO... --textured PHOTO...\n");
            return 2;
        }
    }
    PrintMedians("smooth", smooth);
    PrintMedians("textured", textured);
}
