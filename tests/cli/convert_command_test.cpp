/*
 * Runs the convert, wire and stamp commands through RunCli and judges them by exit code, error
 * text and the files they leave. Output files are checked by their bytes where the encoding
 * matters and by reading them back where the picture matters. Exit code 2 stands for wrong usage
 * and 1 for a failed read or write. The failure tests put known text into the output file
 * beforehand, so that they can tell whether the command touched it.
 */
#include "picture_files.h"
#include "run_cli.h"

#include "core/codecs/image_format.h"
#include "core/image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

std::vector<std::uint8_t> FileBytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Goes by the contents and not by the name, so a PNG written under the name a.bmp would be
// noticed.
ImageFormat FormatOfFile(const std::string& path) {
    return DetectImageFormat(FileBytesOf(path));
}

// No temporary file of a failed write is left in the folder.
void ExpectNoLeftovers(const std::string& folder) {
    // Temporary files are recognised by a leading dot, so no other file in the folder may have
    // such a name.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

TEST(ConvertCommand, TheFormatComesFromTheExtensionInAnyCaseOrFromFormat) {
    const std::string in = CoreFixture("rgb.png");
    // The names mix upper and lower case and both spellings of JPEG and TIFF.
    const std::pair<const char*, ImageFormat> kNames[] = {
        {"a.bmp", ImageFormat::Bmp},   {"a.GIF", ImageFormat::Gif}, {"a.jpg", ImageFormat::Jpeg},
        {"a.Jpeg", ImageFormat::Jpeg}, {"a.png", ImageFormat::Png}, {"a.tif", ImageFormat::Tiff},
        {"a.TIFF", ImageFormat::Tiff}, {"a.tga", ImageFormat::Tga}, {"a.PCX", ImageFormat::Pcx},
    };
    for (const auto& [name, format] : kNames) {
        const std::string out = TemporaryPicturePath(name);
        const CliResult r = RunCli({"convert", in, out});
        ASSERT_EQ(r.exitCode, 0) << name << ": " << r.err;
        // A conversion that succeeds prints nothing to the error output.
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(FormatOfFile(out), format) << name;
        // The fixture is 37 x 23; odd sizes also show mistakes in row padding. A 24-bit BMP row
        // holds 111 bytes of pixels and is padded to 112.
        const CxImage back = ReadPicture(out);
        EXPECT_EQ(back.Width(), 37) << name;
        EXPECT_EQ(back.Height(), 23) << name;
    }
    const std::pair<const char*, ImageFormat> kFormats[] = {
        {"bmp", ImageFormat::Bmp}, {"gif", ImageFormat::Gif},  {"jpg", ImageFormat::Jpeg},
        {"png", ImageFormat::Png}, {"tif", ImageFormat::Tiff}, {"tga", ImageFormat::Tga},
        {"pcx", ImageFormat::Pcx}};
    for (const auto& [word, format] : kFormats) {
        const std::string out = TemporaryPicturePath("named.png"); // --format wins
        ASSERT_EQ(RunCli({"convert", in, out, "--format", word}).exitCode, 0) << word;
        EXPECT_EQ(FormatOfFile(out), format) << word;
    }
}

TEST(ConvertCommand, LosslessFormatsKeepThePixels) {
    const CxImage source = ReadPicture(CoreFixture("rgb.png"));
    // JPEG is left out because it is lossy, and GIF because its palette holds at most 256 colours.
    for (const char* name : {"l.bmp", "l.png", "l.tif", "l.tga", "l.pcx"}) {
        const std::string out = TemporaryPicturePath(name);
        ASSERT_EQ(RunCli({"convert", CoreFixture("rgb.png"), out}).exitCode, 0) << name;
        const CxImage back = ReadPicture(out);
        for (int y = 0; y < source.Height(); ++y)
            for (int x = 0; x < source.Width(); ++x)
                ASSERT_EQ(back.PixelColor(x, y), source.PixelColor(x, y)) << name;
    }
}

// A smooth 200 x 150 picture, where every compression has something to gain.
std::string SmoothInput() {
    // The colours stay within a byte without wrapping: x ends at 199, y + x / 4 at 149 + 49 = 198,
    // and 200 - y runs from 200 down to 51. A wrap would put a hard edge into the smooth picture.
    CxImage picture;
    EXPECT_TRUE(picture.Create(200, 150, 24));
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            Put(picture, x, y,
                {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y + x / 4),
                 static_cast<std::uint8_t>(200 - y), 255});
    const std::string path = TemporaryPicturePath("smooth.png");
    WritePng(picture, path);
    return path;
}

TEST(ConvertCommand, OptionsReachTheFile) {
    const std::string in = SmoothInput();
    // Converts the smooth picture with the given options and returns the path of the result. The
    // exit code is checked with EXPECT, since ASSERT cannot be used in a function that returns a
    // value.
    auto convert = [&](const std::string& name, std::vector<std::string> options) {
        const std::string out = TemporaryPicturePath(name);
        std::vector<std::string> arguments{"convert", in, out};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const CliResult r = RunCli(arguments);
        EXPECT_EQ(r.exitCode, 0) << name << ": " << r.err;
        return out;
    };
    auto size = [&](const std::string& name, std::vector<std::string> options) {
        return std::filesystem::file_size(convert(name, options));
    };
    EXPECT_LT(size("q3.jpg", {"--quality", "3"}), size("q12.jpg", {"--quality", "12"}));
    const std::vector<std::uint8_t> progressive = FileBytesOf(convert("p.jpg", {"--progressive"}));
    // The marker that starts a progressive frame. In compressed JPEG data a 0xFF is followed by
    // 0x00 or a restart marker, so this pair cannot turn up there by chance.
    const std::vector<std::uint8_t> sof2{0xFF, 0xC2};
    EXPECT_NE(std::search(progressive.begin(), progressive.end(), sof2.begin(), sof2.end()),
              progressive.end());
    // Optimizing fits the Huffman tables to this picture, which makes the file smaller at the same
    // quality.
    EXPECT_LT(size("o.jpg", {"--optimize"}), size("plain.jpg", {}));
    // Byte 28 is the interlace method: after 8 bytes of signature and 8 of chunk length and type,
    // it is the last of the 13 header bytes, 16 + 12 = 28.
    EXPECT_EQ(FileBytesOf(convert("i.png", {"--png-interlace"}))[28], 1);
    EXPECT_EQ(FileBytesOf(convert("n.png", {}))[28], 0);
    // GIF: different codes, one picture.
    const std::string lzw = convert("lzw.gif", {"--gif-compression", "lzw"});
    const CxImage fromLzw = ReadPicture(lzw);
    for (const char* compression : {"rle", "none"}) {
        const std::string other =
            convert(std::string(compression) + ".gif", {"--gif-compression", compression});
        // Different bytes prove that the option had an effect; the pixel loop below proves that
        // the picture did not suffer.
        EXPECT_NE(FileBytesOf(other), FileBytesOf(lzw));
        const CxImage back = ReadPicture(other);
        for (int y = 0; y < fromLzw.Height(); ++y)
            for (int x = 0; x < fromLzw.Width(); ++x)
                ASSERT_EQ(back.PixelColor(x, y), fromLzw.PixelColor(x, y)) << compression;
    }
    // TIFF: LZW with the predictor beats no compression, JPEG beats both, and its quality
    // counts.
    const auto uncompressed = size("none.tif", {"--tiff-compression", "none"});
    // The one --quality option also sets the quality of JPEG inside a TIFF, which the comparison
    // of 5 with 12 further down relies on.
    const auto jpeg = size("jpeg.tif", {"--tiff-compression", "jpeg", "--quality", "5"});
    const auto automatic = size("auto.tif", {"--tiff-compression", "auto"});
    EXPECT_LT(automatic, uncompressed);
    EXPECT_LT(automatic, size("lzw.tif", {"--tiff-compression", "lzw"})); // the predictor helps
    EXPECT_LT(jpeg, size("auto2.tif", {}));
    EXPECT_LT(jpeg, size("jpeg12.tif", {"--tiff-compression", "jpeg", "--quality", "12"}));
}

TEST(ConvertCommand, UsageErrorsWriteNothing) {
    const std::string in = CoreFixture("rgb.png");
    const std::string out = TemporaryPicturePath("never.png");
    // Each case pairs the arguments with a part of the message they must cause. The value -1 after
    // --quality is read as its value and not as an unknown option, so the message is the one about
    // the range.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"convert", in, TemporaryPicturePath("never.xyz")}, "--format or an output ending in"},
        {{"convert", in, TemporaryPicturePath("never")}, "--format or an output ending in"},
        {{"convert", in, out, "--format", "ico"}, "the format is"},
        {{"convert", in, out, "--format"}, "--format needs a value"},
        {{"convert", in, out, "--quality", "13"}, "from 0 to 12"},
        {{"convert", in, out, "--quality", "-1"}, "from 0 to 12"},
        {{"convert", in, out, "--quality", "high"}, "from 0 to 12"},
        {{"convert", in, out, "--gif-compression", "zip"}, "lzw, rle or none"},
        {{"convert", in, out, "--tiff-compression", "zip"}, "auto, none, lzw or jpeg"},
        {{"convert", in, out, "--lossless"}, "unknown option"},
        {{"convert", in}, "an input and an output"},
        {{"convert", in, out, out}, "an input and an output"},
    };
    for (const auto& [arguments, message] : cases) {
        const CliResult r = RunCli(arguments);
        EXPECT_EQ(r.exitCode, 2) << message;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        // The usage text follows the specific message.
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(out)) << message;
    }
}

TEST(ConvertCommand, AFailedReadOrWriteLeavesTheExistingFileIntact) {
    const std::string out = TemporaryPicturePath("existing.bmp");
    const std::string folder = std::filesystem::path(out).parent_path().string();
    std::ofstream(out) << "earlier contents";
    // The .rgba fixture is no picture file, so the command fails while reading, before there is
    // anything to write.
    const CliResult unreadable = RunCli({"convert", CoreFixture("rgb.png.rgba"), out});
    EXPECT_EQ(unreadable.exitCode, 1);
    // The message names the file without its folder, and the whole text must match.
    EXPECT_EQ(unreadable.err, "Can't open file \"rgb.png.rgba\" or unknown format::\n");

    // The disk fills up halfway through the file, for a file written at once and for a JPEG
    // written while it is encoded.
    CxImage big;
    // The BMP of this picture takes 600 x 400 x 3 = 720000 bytes, far above the limit of 8192 set
    // below. The busy pattern of products and XORs keeps the JPEG from compressing to less than
    // that.
    ASSERT_TRUE(big.Create(600, 400, 24));
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x)
            Put(big, x, y,
                {static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(x ^ y), 9, 255});
    const std::string in = TemporaryPicturePath("big.png");
    // The input is written here by the test itself; the size limit is handed just to the command's
    // run.
    WritePng(big, in);
    CliRestriction smallDisk;
    smallDisk.maxFileBytes = 8192;
    // The two targets take the two ways of writing: BMP at once, JPEG while it is encoded.
    for (const std::string& target : {out, TemporaryPicturePath("existing.jpg")}) {
        std::ofstream(target) << "earlier contents";
        const CliResult full = RunCli({"convert", in, target}, smallDisk);
        EXPECT_EQ(full.exitCode, 1) << target;
        EXPECT_NE(full.err.find("cannot write"), std::string::npos) << full.err;
        EXPECT_EQ(FileText(target), "earlier contents");
        ExpectNoLeftovers(folder);
    }

    // A folder we may not write into.
    const std::string locked = TemporaryPicturePath("locked");
    std::filesystem::create_directory(locked);
    const std::string lockedOut = locked + "/existing.bmp";
    std::ofstream(lockedOut) << "earlier contents";
    // Mode 0555 allows listing and reading the folder but not creating files in it, so no
    // temporary file can be made there.
    chmod(locked.c_str(), 0555);
    CliRestriction nobody;
    // Permission bits do not stop root, so a test run as root needs this for the write to fail.
    nobody.unprivileged = true;
    const CliResult readOnly = RunCli({"convert", CoreFixture("rgb.png"), lockedOut}, nobody);
    // Restored before the checks, so that the folder can be cleaned up even when one of them
    // fails.
    chmod(locked.c_str(), 0755);
    EXPECT_EQ(readOnly.exitCode, 1);
    EXPECT_NE(readOnly.err.find("cannot write"), std::string::npos) << readOnly.err;
    EXPECT_EQ(FileText(lockedOut), "earlier contents");
    ExpectNoLeftovers(locked);
}

TEST(RetouchCommands, WriteEveryFormat) {
    CxImage sky;
    ASSERT_TRUE(sky.Create(40, 30, 24));
    // A dark column at x = 20 stands for the wire, and --at 20,15 lies on it. The stamp's target
    // and pattern are ten pixels to either side, where a brush of 11 does not reach the column.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            Put(sky, x, y, x == 20 ? Rgba{20, 20, 20, 255} : Rgba{120, 160, 200, 255});
    const std::string in = TemporaryPicturePath("sky.png");
    WritePng(sky, in);
    for (const char* name : {"w.bmp", "w.gif", "w.jpg", "w.png", "w.tif", "w.tga", "w.pcx"}) {
        const std::string wired = TemporaryPicturePath(name);
        const CliResult wire = RunCli({"wire", in, wired, "--size", "11", "--at", "20,15"});
        ASSERT_EQ(wire.exitCode, 0) << name << ": " << wire.err;
        EXPECT_EQ(ReadPicture(wired).Width(), 40) << name;
        // The prefix keeps the extension, and with it the format, but gives the stamped picture a
        // file of its own.
        const std::string stamped = TemporaryPicturePath(std::string("s") + name);
        const CliResult stamp = RunCli(
            {"stamp", in, stamped, "--size", "11", "--target", "10,10", "--pattern", "30,20"});
        ASSERT_EQ(stamp.exitCode, 0) << name << ": " << stamp.err;
        EXPECT_EQ(ReadPicture(stamped).Height(), 30) << name;
    }
}

} // namespace
