/*
 * Checks that a curved wire can be followed between two points, first as the JSON printed by the
 * trace command and then as the course of a wire stroke. SagAt defines the curve once: the picture
 * is drawn from it, the end points are taken from it and the results are measured against it.
 */
#include "picture_files.h"
#include "run_cli.h"

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

constexpr Rgba kSky{150, 170, 200, 255};
constexpr Rgba kWire{30, 30, 30, 255};

// A wire two pixels wide sagging across a plain sky, its centre at y(x).
double SagAt(double x) {
    // The last term is the sag, zero at x = 0 and x = 150. The centre is at 27.6 for x = 10, at
    // its lowest, 60, for x = 100, and back at 50 for x = 150, so the wire stays well inside the
    // 100 rows.
    return 20 + 0.2 * x + 0.004 * x * (150 - x);
}

std::string SaggingWirePicture() {
    CxImage picture;
    EXPECT_TRUE(picture.Create(160, 100, 24));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x)
            Put(picture, x, y, std::abs(y - SagAt(x)) <= 1.0 ? kWire : kSky);
    const std::string path = TemporaryPicturePath("sagging.png");
    WritePng(picture, path);
    return path;
}

std::string PointText(int x) {
    // Rounded to the nearest row, so the point falls on the wire: x = 10 gives "10,28".
    return std::to_string(x) + "," + std::to_string(static_cast<int>(std::lround(SagAt(x))));
}

TEST(TraceCommand, PrintsTheWiresCourseAsJson) {
    const CliResult r =
        RunCli({"trace", SaggingWirePicture(), "--from", PointText(10), "--to", PointText(150)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Searching backwards from position 0 can match only there, so this tests how the output
    // begins.
    ASSERT_EQ(r.out.rfind("{\"found\": true, \"points\": [[", 0), 0u) << r.out;
    // Every point lies on the wire, a pixel or less apart, from the first point to the second.
    std::size_t at = r.out.find("[[") + 1;
    int count = 0;
    double x = 0, y = 0, previousX = 0, previousY = 0;
    while (std::sscanf(r.out.c_str() + at, "[%lf, %lf]", &x, &y) == 2) {
        EXPECT_LE(std::abs(y - SagAt(x)), 1.0) << x << "," << y;
        if (count++ > 0)
            EXPECT_LE(std::hypot(x - previousX, y - previousY), 1.0 + 1e-3);
        previousX = x, previousY = y;
        at = r.out.find('[', at + 1);
        if (at == std::string::npos)
            break;
    }
    // Going from x = 10 to x = 150 in steps of at most a pixel takes 141 points.
    EXPECT_GT(count, 140);
    // After the loop x still holds the last point read.
    EXPECT_NEAR(x, 150, 3.5);
}

TEST(TraceCommand, BadArgumentsAndFilesGiveAMessageAndAnExitCode) {
    const std::string in = SaggingWirePicture();
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"trace", in, "--from", "10,20"}, 2, "trace needs --from and --to"},
        {{"trace", in, "--from", "10,20", "--to", "160,20"}, 2, "lies outside the 160x100"},
        {{"trace", in, "--from", "10,20", "--to", "-1,20"}, 2, "lies outside"},
        {{"trace", in, "--from", "10;20", "--to", "30,20"}, 2, "a point is X,Y"},
        {{"trace", "--from", "10,20", "--to", "30,20"}, 2, "trace needs one input file"},
        {{"trace", in + ".missing.png", "--from", "1,1", "--to", "2,2"}, 1, "Can't open file"},
    };
    for (const auto& c : cases) {
        const CliResult r = RunCli(c.arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// A traced course in a stroke removes the sagging wire between its ends, and changes nothing
// farther than the disc's reach from it.
TEST(TraceCommand, AWireStrokeAlongATracedCourseRemovesTheCurvedWire) {
    const std::string out = TemporaryPicturePath("traced.png");
    const CliResult r = RunCli({"wire", SaggingWirePicture(), out, "--size", "9", "--seed", "1",
                                "--trace", PointText(10) + ":" + PointText(150)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const CxImage result = ReadPicture(out);
    // Stays four columns, the disc's radius, inside the two ends at 10 and 150.
    for (int x = 14; x <= 146; ++x)
        for (int y = 0; y < 100; ++y) {
            const double distance = std::abs(y - SagAt(x));
            // The row nearest the centre must have changed. 9 / 2 is 4 in whole numbers, so sky
            // more than 6 rows away must be untouched; the rows between are left unchecked.
            if (distance <= 0.5)
                EXPECT_NE(At(result, x, y), kWire) << x << "," << y;
            else if (distance > 9 / 2 + 2)
                EXPECT_EQ(At(result, x, y), kSky) << x << "," << y;
        }
}

} // namespace
