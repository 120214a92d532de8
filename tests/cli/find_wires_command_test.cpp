/*
 * Runs find-wires and remove-wires on a drawn picture whose two wires are known exactly. SagAt and
 * kCableX serve both to draw the wires and to check the results, so the expected course follows
 * any change to them. The first tests compare the JSON with that course and ask for an empty list
 * where there is nothing to find. The last one looks at each pixel after removal, in the standard
 * and the refined way.
 */
#include "picture_files.h"
#include "run_cli.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace {

constexpr Rgba kSky{150, 170, 200, 255};
constexpr Rgba kWire{30, 30, 30, 255};
constexpr Rgba kCable{235, 235, 235, 255};

// A dark wire 2 pixels wide sagging across a plain sky, its centre at y(x), and a light cable
// 1 pixel wide straight down at x = 120.
double SagAt(double x) {
    // Starts at y = 20 at the left edge, passes 80 at x = 100 and would reach 60 at x = 200. At
    // the cable, x = 120, it gives 20 + 24 + 38.4 = 82.4.
    return 20 + 0.2 * x + 0.004 * x * (200 - x);
}
constexpr int kCableX = 120;

std::string WiresPicture() {
    CxImage picture;
    EXPECT_TRUE(picture.Create(200, 140, 24));
    // The wire is tested first, so it covers the cable where they cross. A distance of up to 1
    // gives two rows in a column: at x = 120 the centre is 82.4, which takes rows 82 and 83.
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 200; ++x)
            Put(picture, x, y,
                std::abs(y - SagAt(x)) <= 1.0 ? kWire
                : x == kCableX                ? kCable
                                              : kSky);
    const std::string path = TemporaryPicturePath("wires.png");
    WritePng(picture, path);
    return path;
}

TEST(FindWiresCommand, PrintsEachWiresCourseWidthAndPolarityAsJson) {
    const CliResult r = RunCli({"find-wires", WiresPicture()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Searching backwards from position 0 can match just at the start, so this fixes the beginning
    // of the text, spaces included, which parsing would not show.
    ASSERT_EQ(r.out.rfind("{\"wires\": [{\"points\": [[", 0), 0U) << r.out;
    const auto json = nlohmann::json::parse(r.out);
    // The sizes are checked here and for each wire, so that an extra key in the output also fails.
    ASSERT_EQ(json.size(), 1U);
    const auto& wires = json.at("wires");
    ASSERT_EQ(wires.size(), 2U) << r.out;
    int dark = 0, light = 0;
    for (const auto& wire : wires) {
        ASSERT_EQ(wire.size(), 3U);
        const std::string polarity = wire.at("polarity");
        const double width = wire.at("width");
        // A point of the dark wire is measured up and down, one of the cable sideways, since the
        // cable runs straight down.
        for (const auto& point : wire.at("points")) {
            const double x = point.at(0), y = point.at(1);
            if (polarity == "dark")
                EXPECT_LE(std::abs(y - SagAt(x)), 2.0) << x << "," << y;
            else
                EXPECT_LE(std::abs(x - kCableX), 2.0) << x << "," << y;
        }
        if (polarity == "dark") {
            ++dark;
            EXPECT_NEAR(width, 2, 1);
        } else {
            ++light;
            EXPECT_NEAR(width, 1, 1);
        }
    }
    EXPECT_EQ(dark, 1);
    EXPECT_EQ(light, 1);
}

TEST(FindWiresCommand, PrintsNoWiresForAPlainOrTinyPicture) {
    // A single pixel is the smallest picture and must give the empty list too, not an error.
    for (const auto& [width, height] : {std::pair{200, 140}, {1, 1}}) {
        CxImage plain;
        ASSERT_TRUE(plain.Create(width, height, 24));
        const std::string path = TemporaryPicturePath("plain.png");
        WritePng(plain, path);
        const CliResult r = RunCli({"find-wires", path});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "{\"wires\": []}\n");
    }
}

TEST(FindWiresCommand, BadArgumentsAndFilesGiveAMessageAndAnExitCode) {
    const std::string in = WiresPicture();
    const std::string out = TemporaryPicturePath("out.png");
    // Wrong arguments end with 2 and files that cannot be opened with 1. Nothing may reach the
    // standard output, where a caller expects JSON.
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"find-wires"}, 2, "find-wires needs one input file"},
        {{"find-wires", in, in}, 2, "find-wires needs one input file"},
        {{"find-wires", in, "--refined"}, 2, "unknown option \"--refined\""},
        {{"find-wires", in + ".missing.png"}, 1, "Can't open file"},
        {{"remove-wires", in}, 2, "remove-wires needs an input and an output file"},
        {{"remove-wires", in, out + ".txt"}, 2, "the output must end in"},
        {{"remove-wires", in, out, "--seed"}, 2, "--seed needs a value"},
        {{"remove-wires", in, out, "--size", "9"}, 2, "unknown option \"--size\""},
        {{"remove-wires", in + ".missing.png", out}, 1, "Can't open file"},
    };
    for (const auto& c : cases) {
        const CliResult r = RunCli(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// The wires go, and nothing changes farther than the stroke's disc reaches from them. The
// standard removal, as the Wire tool's, takes only what is darker than its surroundings: the
// light cable stays. Where the two cross, one line is removed at a time and some of the
// other may stay.
TEST(RemoveWiresCommand, RemovesTheWiresAndNothingFarFromThem) {
    // Around this point, out to 8 pixels, leftovers are not counted.
    const double crossingY = SagAt(kCableX);
    for (const bool refined : {false, true}) {
        const std::string out = TemporaryPicturePath("removed.png");
        std::vector<std::string> arguments = {"remove-wires", WiresPicture(), out, "--seed", "1"};
        if (refined)
            arguments.push_back("--refined");
        const CliResult r = RunCli(arguments);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const CxImage result = ReadPicture(out);
        int wireLeft = 0, cableLeft = 0;
        for (int y = 0; y < 140; ++y)
            for (int x = 0; x < 200; ++x) {
                // The distance to the nearer of the two lines, up and down for the wire and
                // sideways for the cable. Adding 0.0 makes the second value a double, as std::min
                // needs two of the same type.
                const double distance =
                    std::min(std::abs(y - SagAt(x)), std::abs(x - kCableX) + 0.0);
                const Rgba c = At(result, x, y);
                // Beyond 8 pixels the sky must be exactly as it was. Closer in, just pixels that
                // still have the precise colour of the wire or the cable are counted; a blend of
                // colours counts as neither.
                if (distance > 8)
                    EXPECT_EQ(c, kSky) << x << "," << y << (refined ? " refined" : "");
                else if (std::hypot(x - kCableX, y - crossingY) > 8)
                    (c == kWire ? wireLeft : cableLeft) += c == kWire || c == kCable;
            }
        EXPECT_EQ(wireLeft, 0) << (refined ? "refined" : "standard");
        // The cable is 140 pixels long and 16 of them, rows 75 to 90, lie in the uncounted area,
        // so 124 can be counted. More than 100 left means that the standard way has hardly touched
        // it.
        if (refined)
            EXPECT_EQ(cableLeft, 0);
        else
            EXPECT_GT(cableLeft, 100);
    }
}

} // namespace
