#include "picture_files.h"
#include "run_cli.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace {

// A picture crossed by a dark wire at row 30.
CxImage WiredPicture(int width, int height) {
    CxImage picture = NamedPicture(width, height);
    for (int x = 0; x < width; ++x)
        Put(picture, x, 30, {20, 20, 25, 255});
    return picture;
}

std::string WriteRecord(const std::string& name, const std::string& text) {
    const std::string path = TemporaryPicturePath(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A record as a script writes it: one stroke along the wire and one stamp.
const std::string kRecord =
    "{\"format\":\"mendora-retouching\",\"version\":1}\n"
    "{\"step\":\"wire\",\"kind\":\"stroke\",\"size\":9,\"refined\":false,\"seed\":5,"
    "\"positions\":[[20,30],[26,31],[32,30],[70,30]]}\n"
    "{\"step\":\"stamp\",\"size\":21,\"target\":[40,60],\"pattern\":[20,70],"
    "\"colourCorrection\":true}\n";

// The same steps through the wire and stamp commands give the same picture, bit for bit.
TEST(ReplayCommand, GivesWhatTheSameStepsGiveThroughTheOtherCommands) {
    const std::string in = TemporaryPicturePath("wired.png");
    WritePng(WiredPicture(80, 80), in);
    const std::string wired = TemporaryPicturePath("wire.png");
    const std::string stamped = TemporaryPicturePath("stamp.png");
    const std::string replayed = TemporaryPicturePath("replayed.png");
    ASSERT_EQ(RunCli({"wire", in, wired, "--size", "9", "--at", "20,30", "--at", "26,31", "--at",
                      "32,30", "--at", "70,30", "--seed", "5"})
                  .exitCode,
              0);
    ASSERT_EQ(
        RunCli({"stamp", wired, stamped, "--size", "21", "--target", "40,60", "--pattern", "20,70"})
            .exitCode,
        0);
    const CliResult r = RunCli({"replay", WriteRecord("record.jsonl", kRecord), in, replayed});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(SamePixels(ReadPicture(replayed), ReadPicture(stamped)));
    EXPECT_FALSE(SamePixels(ReadPicture(replayed), ReadPicture(in)));
}

// Each result under its own name; a picture that fails is reported and the others are done;
// points off a smaller picture are counted.
TEST(ReplayCommand, ReplaysOntoManyPicturesReportingEachFailure) {
    const std::filesystem::path folder = TemporaryPicturePath("many");
    const std::filesystem::path out = folder / "out";
    std::filesystem::create_directories(out);
    WritePng(WiredPicture(80, 80), (folder / "a.png").string());
    WritePng(WiredPicture(50, 40), (folder / "small.png").string());
    const std::string record = WriteRecord("many.jsonl", kRecord);
    const CliResult r =
        RunCli({"replay", record, "--out-dir", out.string(), (folder / "a.png").string(),
                (folder / "gone.png").string(), (folder / "small.png").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("1/3 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("3/3 "), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("\"gone.png\""), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("small.png: 3 points outside the picture skipped"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("1 of 3 pictures failed"), std::string::npos) << r.err;
    EXPECT_EQ(ReadPicture((out / "a.png").string()).Width(), 80);
    EXPECT_EQ(ReadPicture((out / "small.png").string()).Width(), 50);
    EXPECT_FALSE(std::filesystem::exists(out / "gone.png"));
}

// A bad record writes nothing and says which line is wrong.
TEST(ReplayCommand, RefusesABadRecordWritingNothing) {
    const std::string in = TemporaryPicturePath("plain.png");
    WritePng(WiredPicture(80, 80), in);
    const std::string out = TemporaryPicturePath("never.png");
    const std::string bad = kRecord.substr(0, kRecord.size() - 20) + "\n";
    const CliResult r = RunCli({"replay", WriteRecord("bad.jsonl", bad), in, out});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("line 3: the line is not JSON"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
