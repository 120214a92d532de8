/*
 * Checks the wire command on a small picture of plain sky with one vertical wire, so that the
 * pixels it should touch can be worked out by hand. IsDetected is that model: mark mode must paint
 * exactly its pixels, and remove mode must change nothing outside them. Where two runs are
 * compared, as for seeds, lines against points and refined against standard removal, the test
 * compares the bytes of the output files. The remaining tests cover refused arguments and files
 * that cannot be read or written.
 */
#include "picture_files.h"
#include "run_cli.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace {

constexpr Rgba kSky{120, 160, 200, 255};
constexpr Rgba kWire{20, 20, 20, 255};
constexpr int kWireX = 30;

// 60 x 50, plain sky crossed top to bottom by a one-pixel wire.
std::string WirePicture() {
    CxImage picture;
    // The function returns a value, so it cannot use ASSERT_TRUE, which needs a void function.
    EXPECT_TRUE(picture.Create(60, 50, 24));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x)
            Put(picture, x, y, x == kWireX ? kWire : kSky);
    const std::string path = TemporaryPicturePath("wire-in.png");
    WritePng(picture, path);
    return path;
}

struct Point {
    int x, y;
};

// Detection takes the wire and the two columns beside it (their edges are the only strong
// ones), within the disc of radius size / 2 around any point of the stroke on the picture.
bool IsDetected(int x, int y, int size, const std::vector<Point>& points) {
    if (std::abs(x - kWireX) > 1)
        return false;
    const int radius = size / 2;
    // The discs are not joined, and a point off the picture adds nothing. With size 11 the squared
    // radius is 25: the point 31,26 takes the pixel 31,31 (0 + 25) but not 30,31 (1 + 25).
    for (const Point& p : points)
        if (p.x >= 0 && p.x < 60 && p.y >= 0 && p.y < 50 &&
            (x - p.x) * (x - p.x) + (y - p.y) * (y - p.y) <= radius * radius)
            return true;
    return false;
}

// The output path must stay at index 2, because a caller replaces it there to repeat a run.
std::vector<std::string> StrokeArguments(const std::string& in, const std::string& out, int size,
                                         const std::vector<Point>& points) {
    std::vector<std::string> arguments{"wire", in, out, "--size", std::to_string(size)};
    for (const Point& p : points) {
        arguments.push_back("--at");
        arguments.push_back(std::to_string(p.x) + "," + std::to_string(p.y));
    }
    return arguments;
}

// Comparing whole files is stricter than comparing pixels, since the encoded form must match too.
// The empty braces stand for the end-of-stream iterator.
std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(WireCommand, MarkModePaintsExactlyTheDetectedWireRed) {
    const std::string in = WirePicture();
    // The points wander a pixel to either side of the wire, and the first disc is cut by the top
    // edge. Radius 5 leaves a gap between the first two: one ends at row 6 and the next begins at
    // row 9, so rows 7 and 8 of the wire must keep their colour.
    const std::vector<Point> stroke{{30, 1}, {30, 14}, {31, 26}, {29, 37}};
    for (const char* name : {"mark.png", "mark.bmp"}) {
        const std::string out = TemporaryPicturePath(name);
        auto arguments = StrokeArguments(in, out, 11, stroke);
        arguments.push_back("--mark");
        const CliResult r = RunCli(arguments);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const CxImage result = ReadPicture(out);
        ASSERT_EQ(result.Width(), 60);
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 60; ++x) {
                // Red also covers the sky columns 29 and 31 where a disc reaches them; everything
                // else must equal the input exactly.
                const Rgba expected = IsDetected(x, y, 11, stroke) ? Rgba{255, 0, 0, 255}
                                      : x == kWireX                ? kWire
                                                                   : kSky;
                ASSERT_EQ(At(result, x, y), expected) << name << " at " << x << "," << y;
            }
        }
    }
}

TEST(WireCommand, RemoveModeFillsTheWireWithTheSkyWithinTheJitter) {
    const std::string in = WirePicture();
    // The point 75,20 is off the 60-column picture. It must bring a warning, not an error, and the
    // points around it still count.
    const std::vector<Point> stroke{{30, 48}, {30, 35}, {31, 22}, {75, 20}, {30, 9}};
    const std::string out = TemporaryPicturePath("removed.png");
    auto arguments = StrokeArguments(in, out, 15, stroke);
    arguments.insert(arguments.end(), {"--seed", "12"});
    const CliResult r = RunCli(arguments);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("warning: point 75,20"), std::string::npos) << r.err;
    const CxImage result = ReadPicture(out);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 60; ++x) {
            const Rgba c = At(result, x, y);
            if (!IsDetected(x, y, 15, stroke)) {
                ASSERT_EQ(c, x == kWireX ? kWire : kSky) << x << "," << y;
                continue;
            }
            // The fill may differ from the sky by at most 2, and by the same amount in all three
            // channels, so the jitter changes brightness only. With d = 2 the pixel is
            // 122,162,202.
            const int d = c.red - kSky.red;
            ASSERT_LE(std::abs(d), 2) << x << "," << y;
            ASSERT_EQ(c.green - kSky.green, d) << x << "," << y;
            ASSERT_EQ(c.blue - kSky.blue, d) << x << "," << y;
        }
    }

    // The same seed gives the same file.
    const std::string again = TemporaryPicturePath("removed-again.png");
    // Index 2 is the output path; the stroke and the seed stay the same.
    arguments[2] = again;
    ASSERT_EQ(RunCli(arguments).exitCode, 0);
    EXPECT_EQ(FileBytes(out), FileBytes(again));
}

TEST(WireCommand, BadArgumentsGiveAMessageAndExitCode2WithNothingWritten) {
    const std::string in = WirePicture();
    const std::string out = TemporaryPicturePath("never.png");
    // Apart from its one mistake each command is in order, so the message must come from that
    // mistake. For the size these are below the range (4), above it (53), an even number (24) and
    // not a number at all.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"wire", in, out, "--size", "4", "--at", "5,5"}, "odd number from 5 to 51"},
        {{"wire", in, out, "--size", "53", "--at", "5,5"}, "odd number from 5 to 51"},
        {{"wire", in, out, "--size", "24", "--at", "5,5"}, "odd number from 5 to 51"},
        {{"wire", in, out, "--size", "big", "--at", "5,5"}, "odd number from 5 to 51"},
        {{"wire", in, out, "--at", "5,5"}, "needs --size"},
        {{"wire", in, out, "--size", "25"}, "at least one --at"},
        {{"wire", in, out, "--size", "25", "--at", "5;5"}, "X,Y"},
        {{"wire", in, out, "--size", "25", "--at", "5,"}, "X,Y"},
        {{"wire", in, out, "--size", "25", "--at"}, "--at needs a value"},
        {{"wire", in, "--size", "25", "--at", "5,5"}, "an input and an output"},
        {{"wire", in, out, "--size", "25", "--at", "5,5", "--fast"}, "unknown option"},
        {{"wire", in, out, "--size", "25", "--at", "5,5", "--seed", "-1"}, "seed"},
        {{"wire", in, out + ".jpg2", "--size", "25", "--at", "5,5"}, ".tga or .pcx"},
        {{"wire", in, out, "--size", "25", "--line"}, "--line needs a value"},
        {{"wire", in, out, "--size", "25", "--line", "5,5"}, "X1,Y1:X2,Y2"},
        {{"wire", in, out, "--size", "25", "--line", "5,5:"}, "X1,Y1:X2,Y2"},
        {{"wire", in, out, "--size", "25", "--line", ":5,5"}, "X1,Y1:X2,Y2"},
        {{"wire", in, out, "--size", "25", "--line", "5,5:6;6"}, "X1,Y1:X2,Y2"},
        {{"wire", in, out, "--size", "25", "--line", "5,5:6,6:7,7"}, "X1,Y1:X2,Y2"},
        {{"wire", in, out, "--size", "25", "--line", "5,5-6,6"}, "X1,Y1:X2,Y2"},
        {{"wire", in, out, "--size", "25", "--refined"}, "at least one --at"},
    };
    for (const auto& [arguments, message] : cases) {
        const CliResult r = RunCli(arguments);
        EXPECT_EQ(r.exitCode, 2) << message;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(out)) << message;
        // One case adds an unknown extension to the output path, so that name is checked as well.
        EXPECT_FALSE(std::filesystem::exists(out + ".jpg2"));
    }
}

// A line is its start and then every pixel of the straight line to its end, worked out here
// in floating point; it mixes with points in the order given.
TEST(WireCommand, ALineIsTheSamePositionsGivenAsPoints) {
    const std::string in = WirePicture();
    // In the first case the line takes 7 steps down while x grows by 2, so row 7 has x = 30 + 4/7,
    // which rounds to 31. In the second, y falls by half a pixel a step, and 29.5 and 28.5 go to
    // 29 and 28. A line that ends where it starts gives its point twice.
    const struct {
        std::vector<std::string> parts;
        std::vector<Point> points;
    } cases[] = {
        {{"--line", "30,5:32,12"},
         {{30, 5}, {30, 6}, {31, 7}, {31, 8}, {31, 9}, {31, 10}, {32, 11}, {32, 12}}},
        {{"--at", "29,40", "--line", "31,30:27,28", "--at", "30,45"},
         {{29, 40}, {31, 30}, {30, 29}, {29, 29}, {28, 28}, {27, 28}, {30, 45}}},
        {{"--line", "30,20:30,20", "--line", "30,2:30,4"},
         {{30, 20}, {30, 20}, {30, 2}, {30, 3}, {30, 4}}},
    };
    for (const auto& c : cases) {
        // Marking shows which pixels were detected; refined removal also compares the filled
        // colours.
        for (const char* mode : {"--mark", "--refined"}) {
            const std::string lineOut = TemporaryPicturePath("line.png");
            std::vector<std::string> arguments{"wire", in,   lineOut,  "--size",
                                               "7",    mode, "--seed", "4"};
            arguments.insert(arguments.end(), c.parts.begin(), c.parts.end());
            const CliResult line = RunCli(arguments);
            ASSERT_EQ(line.exitCode, 0) << line.err;

            const std::string pointsOut = TemporaryPicturePath("points.png");
            // Both runs get the same size, mode and seed, so only the way the positions are
            // written differs.
            auto pointArguments = StrokeArguments(in, pointsOut, 7, c.points);
            pointArguments.insert(pointArguments.end(), {mode, "--seed", "4"});
            ASSERT_EQ(RunCli(pointArguments).exitCode, 0);
            // The second part is the value of the case's first option and tells the cases apart in
            // a failure.
            EXPECT_EQ(FileBytes(lineOut), FileBytes(pointsOut)) << c.parts[1] << " " << mode;
        }
    }
}

TEST(WireCommand, RefinedRemovalDiffersFromTheStandardOne) {
    const std::string in = WirePicture();
    std::vector<std::string> results;
    for (bool refined : {false, true}) {
        const std::string out = TemporaryPicturePath(refined ? "refined.png" : "standard.png");
        // One point on the wire with the same size and seed in both runs, so a difference in the
        // files comes from the mode.
        auto arguments = StrokeArguments(in, out, 25, {{30, 25}});
        arguments.insert(arguments.end(), {"--seed", "7"});
        if (refined)
            arguments.push_back("--refined");
        const CliResult r = RunCli(arguments);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const CxImage result = ReadPicture(out);
        // Both modes must really remove the wire at the stroke's centre; otherwise two different
        // failures would pass the last check.
        EXPECT_NE(At(result, kWireX, 25), kWire) << refined;
        results.push_back(FileBytes(out));
    }
    EXPECT_NE(results[0], results[1]);
}

TEST(WireCommand, AnUnreadableInputOrOutputLeavesTheTargetAlone) {
    const std::string out = TemporaryPicturePath("kept.png");
    // The output exists beforehand, so the test can tell whether a failed run replaced or emptied
    // it.
    std::ofstream(out) << "earlier contents";
    const CliResult unreadable =
        RunCli({"wire", CoreFixture("rgb.png.rgba"), out, "--size", "25", "--at", "5,5"});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_EQ(unreadable.err, "Can't open file \"rgb.png.rgba\" or unknown format::\n");

    // This path treats the existing file as a folder, so nothing can be created there, even when
    // the tests run as root.
    const CliResult unwritable =
        RunCli({"wire", WirePicture(), out + "/inside.png", "--size", "25", "--at", "5,5"});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;

    std::ifstream kept(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "earlier contents");
    const auto folder = std::filesystem::path(out).parent_path();
    // The failed runs must leave no file with a name that begins with a dot. The folder is shared
    // by the tests of this process, so it may also hold their pictures.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

} // namespace
