/*
 * Checks the stamp command by working out every pixel of the expected result and comparing it with
 * the file the program wrote. Each test writes an input PNG, runs the command on it and reads the
 * output back. Inside the target disc a pixel should come from the pattern, with or without colour
 * correction; outside it the input should be unchanged. The last test covers refused arguments and
 * a missing input, where no output file may appear.
 */
#include "picture_files.h"
#include "run_cli.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace {

// The radius is size / 2 in whole numbers, and the rim counts as inside. Size 21 gives radius 10,
// so an offset of 8,6 is in (64 + 36 = 100) and 8,7 is out (113).
bool InDisc(int dx, int dy, int size) {
    return dx * dx + dy * dy <= (size / 2) * (size / 2);
}

TEST(StampCommand, CopiesTheLastPatternIntoTheTargetDisc) {
    struct Case {
        int size, tx, ty;
        std::vector<std::string> patterns;
        // This is the last pattern point minus the target: in the first case 85 - 30 = 55 and 60 -
        // 30 = 30. The earlier patterns must leave no trace.
        int dx, dy; // where the disc's pixels come from, relative to the target
    };
    // In the second case the last pattern overlaps the first preview: it still shows the
    // picture as it was before the first click.
    const Case cases[] = {
        {11, 30, 30, {"80,70", "85,60"}, 55, 30},
        {25, 40, 40, {"60,40", "50,45"}, 10, 5},
        {21, 3, 96, {"70,30", "250,10", "50,90"}, 47, -6}, // near two edges; one point off
    };
    const std::string in = TemporaryPicturePath("named.png");
    WritePng(NamedPicture(120, 100), in);
    for (const Case& c : cases) {
        const std::string out = TemporaryPicturePath("stamped.png");
        std::vector<std::string> arguments{"stamp",
                                           in,
                                           out,
                                           "--size",
                                           std::to_string(c.size),
                                           "--target",
                                           std::to_string(c.tx) + "," + std::to_string(c.ty),
                                           "--no-color-correction"};
        // The order of the options is the order of the clicks, and the last one decides the
        // result.
        for (const std::string& p : c.patterns)
            arguments.insert(arguments.end(), {"--pattern", p});
        const CliResult r = RunCli(arguments);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const CxImage result = ReadPicture(out);
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 120; ++x) {
                // In the third case the disc runs over the left and bottom edges; the loops visit
                // only the part of it on the picture.
                const bool inDisc = InDisc(x - c.tx, y - c.ty, c.size);
                ASSERT_EQ(At(result, x, y), inDisc ? Named(x + c.dx, y + c.dy) : Named(x, y))
                    << "size " << c.size << " at " << x << "," << y;
            }
        }
    }
}

TEST(StampCommand, ColourCorrectionTakesTheTargetsLevelAndKeepsThePatternsTexture) {
    // Left half plain, right half another colour with a dot on every second pixel of every
    // second row: the dots never reach the median, so the levels are the plain colours.
    const Rgba left{60, 140, 200, 255}, right{150, 100, 90, 255};
    CxImage picture;
    ASSERT_TRUE(picture.Create(200, 100, 24));
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            Rgba c = x < 100 ? left : right;
            // The dots are a quarter of the pixels in the right half, too few to move the median
            // away from the plain colour.
            if (x >= 100 && x % 2 == 0 && y % 2 == 0)
                c = {190, 130, 100, 255};
            Put(picture, x, y, c);
        }
    }
    const std::string in = TemporaryPicturePath("halves.png");
    WritePng(picture, in);
    const std::string out = TemporaryPicturePath("corrected.bmp");
    const CliResult r =
        RunCli({"stamp", in, out, "--size", "21", "--target", "40,50", "--pattern", "150,50"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const CxImage result = ReadPicture(out);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            Rgba expected = At(picture, x, y);
            if (InDisc(x - 40, y - 50, 21)) {
                // The pattern lies 150 - 40 = 110 columns to the right of the target and on the
                // same row. The target disc covers columns 30 to 50 and the pattern disc 140 to
                // 160, so each stays within its own half.
                const Rgba pattern = At(picture, x + 110, y);
                // The pattern's difference from its own level is added to the target's level. A
                // dot gives 190 - 150 + 60 = 100 for red, 170 for green and 210 for blue, and a
                // plain pixel gives the left colour. The values stay within 0 to 255, so the casts
                // lose nothing.
                expected = {static_cast<std::uint8_t>(pattern.red - right.red + left.red),
                            static_cast<std::uint8_t>(pattern.green - right.green + left.green),
                            static_cast<std::uint8_t>(pattern.blue - right.blue + left.blue), 255};
            }
            ASSERT_EQ(At(result, x, y), expected) << x << "," << y;
        }
    }
}

TEST(StampCommand, CancelLeavesThePictureAsItWas) {
    const std::string in = TemporaryPicturePath("cancel-in.png");
    const CxImage original = NamedPicture(90, 80);
    WritePng(original, in);
    const std::string out = TemporaryPicturePath("cancelled.png");
    // Radius 50 around 45,40 reaches all four edges of the 90 x 80 picture, so a preview that was
    // not undone would show over a wide area.
    const CliResult r = RunCli({"stamp", in, out, "--size", "101", "--target", "45,40", "--pattern",
                                "10,10", "--pattern", "80,70", "--cancel"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A cancelled run still writes its output file; it must equal the input.
    const CxImage result = ReadPicture(out);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 90; ++x)
            ASSERT_EQ(At(result, x, y), Named(x, y));
}

TEST(StampCommand, BadArgumentsGiveAMessageAndExitCode2WithNothingWritten) {
    const std::string in = TemporaryPicturePath("args-in.png");
    WritePng(NamedPicture(30, 30), in);
    const std::string out = TemporaryPicturePath("never.png");
    // Each case breaks one rule. For the size these are below the range (9), above it (103) and an
    // even number (12).
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"stamp", in, out, "--size", "9", "--target", "5,5", "--pattern", "9,9"}, "11 to 101"},
        {{"stamp", in, out, "--size", "103", "--target", "5,5", "--pattern", "9,9"}, "11 to 101"},
        {{"stamp", in, out, "--size", "12", "--target", "5,5", "--pattern", "9,9"}, "11 to 101"},
        {{"stamp", in, out, "--size", "11", "--pattern", "9,9"}, "needs --target"},
        {{"stamp", in, out, "--size", "11", "--target", "5,5"}, "--pattern point"},
        {{"stamp", in, out, "--target", "5,5", "--pattern", "9,9"}, "needs --size"},
        {{"stamp", in, out, "--size", "11", "--target", "x,5", "--pattern", "9,9"}, "X,Y"},
        {{"stamp", in, "--size", "11", "--target", "5,5", "--pattern", "9,9"}, "an input and"},
        {{"stamp", in, out, "--size", "11", "--target", "5,5", "--pattern", "9,9", "--colour"},
         "unknown option"},
    };
    for (const auto& [arguments, message] : cases) {
        const CliResult r = RunCli(arguments);
        EXPECT_EQ(r.exitCode, 2) << message;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        // The cases share one output path, so a file written by one of them would fail the later
        // ones as well.
        EXPECT_FALSE(std::filesystem::exists(out)) << message;
    }
    // These arguments are well formed, so the failure is about the file: exit code 1, and the
    // message without a usage text.
    const CliResult missing = RunCli(
        {"stamp", "/no/such/file.png", out, "--size", "11", "--target", "5,5", "--pattern", "9,9"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "Can't open file \"file.png\" or unknown format::\n");
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
