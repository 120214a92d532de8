/*
 * Runs the real command line program as a child process through RunCli and checks what its info
 * command prints and how it exits. Two tests first build what they need: a JPEG with a patched
 * header, and a copy of the program in a folder of its own. Exit code 0 goes with one line on
 * stdout, 1 with a message naming the file on stderr, and 2 with a usage text on stderr.
 */
#include "run_cli.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(InfoCommand, PrintsSizeDepthAndResolution) {
    const std::pair<const char*, const char*> cases[] = {
        {"rgb.jpg", "37x23x24b; 300dpi\n"},        {"rgb.png", "37x23x24b; 72dpi\n"},
        {"palette4.bmp", "37x23x4b; 96dpi\n"},     {"bilevel.tif", "37x23x1b; 96dpi\n"},
        {"four-colours.gif", "37x23x4b; 96dpi\n"}, {"masked.ico", "37x23x4b; 96dpi\n"},
        {"rle-mapped.tga", "37x23x8b; 96dpi\n"},   {"planar4.pcx", "37x23x4b; 300dpi\n"},
        {"rgb.pcx", "37x23x24b; 150dpi\n"},        {"bilevel.wbmp", "37x23x1b; 96dpi\n"},
        {"gray.jp2", "37x23x8b; 96dpi\n"},         {"shapes.wmf", "96x64x24b; 96dpi\n"},
        {"shapes.emf", "98x64x24b; 96dpi\n"},      {"bayer.dng", "36x50x24b; 96dpi\n"},
    };
    for (const auto& [file, line] : cases) {
        const CliResult r = RunCli({"info", CoreFixture(file)});
        EXPECT_EQ(r.exitCode, 0) << file;
        EXPECT_EQ(r.out, line) << file;
        EXPECT_EQ(r.err, "") << file;
    }
}

TEST(InfoCommand, SaysNoDpiWhenTheFileStatesZero) {
    std::ifstream in(CoreFixture("cjpeg.jpg"), std::ios::binary);
    std::string jpeg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // In a JFIF file the image and APP0 markers, the segment length, the identifier and the
    // version fill bytes 0 to 12, so the units are at 13 and the horizontal density at 14 and 15.
    // The vertical density after them stays as it was.
    jpeg[13] = 1;            // JFIF units: dots per inch
    jpeg[14] = jpeg[15] = 0; // horizontal density 0
    const std::string path = testing::TempDir() + "/zero-dpi.jpg";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program reads it.
    std::ofstream(path, std::ios::binary) << jpeg;
    const CliResult r = RunCli({"info", path});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "37x23x24b; no dpi\n");
}

TEST(InfoCommand, AFileThatCannotBeOpenedGivesTheOpenMessage) {
    for (const std::string& path :
         {std::string("/no/such/folder/holiday photo.jpg"), CoreFixture("rgb.png.rgba")}) {
        const CliResult r = RunCli({"info", path});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        // The message quotes only the last part of the path: for the first one, "holiday
        // photo.jpg" without its folders.
        const std::string name = std::filesystem::path(path).filename().string();
        EXPECT_EQ(r.err, "Can't open file \"" + name + "\" or unknown format::\n");
    }
}

// A program whose codec module is missing still reads the everyday formats, and the module's
// formats fail as any file that cannot be opened.
TEST(InfoCommand, WithoutTheCodecModuleItsFormatsGiveTheOpenMessage) {
    const auto folder = std::filesystem::path(testing::TempDir()) /
                        ("cli-without-module-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path program = folder / "mendora-cli";
    // Only the executable goes into the new folder. Overwriting keeps a leftover copy, from an
    // earlier process with the same id, from making this throw.
    std::filesystem::copy_file(MENDORA_CLI, program,
                               std::filesystem::copy_options::overwrite_existing);
    CliRestriction alone;
    alone.program = program.string();

    const CliResult png = RunCli({"info", CoreFixture("rgb.png")}, alone);
    EXPECT_EQ(png.exitCode, 0);
    EXPECT_EQ(png.out, "37x23x24b; 72dpi\n");
    for (const std::string file : {"shapes.wmf", "shapes.emf", "bayer.dng"}) {
        const CliResult r = RunCli({"info", CoreFixture(file)}, alone);
        EXPECT_EQ(r.exitCode, 1) << file;
        EXPECT_EQ(r.out, "") << file;
        EXPECT_EQ(r.err, "Can't open file \"" + file + "\" or unknown format::\n");
    }
    // The EXPECT checks above do not leave the test, so the folder goes away after a mismatch too.
    std::filesystem::remove_all(folder);
}

TEST(InfoCommand, UsageErrorsExitWithTwo) {
    // The first element spells out its type so that the list's type can be deduced; the others
    // convert to it.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                      {"info"},
                                                      {"info", "a.png", "b.png"},
                                                      {"frobnicate", "a.png"}}) {
        const CliResult r = RunCli(arguments);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("usage"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
}

} // namespace
