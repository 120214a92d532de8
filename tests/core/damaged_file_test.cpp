#include "core/image.h"
#include "fixture_files.h"

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

const char* const kFixtures[] = {
    "rgb.jpg",         "gray.jpg",       "cmyk.jpg",
    "progressive.jpg", "rgb.png",        "rgba.png",
    "palette.png",     "rgb16.png",      "interlaced.png",
    "rgb.tif",         "lzw.tif",        "tiled.tif",
    "palette.tif",     "bilevel.tif",    "ycbcr-jpeg.tif",
    "rgb.gif",         "interlaced.gif", "rgb.bmp",
    "top-down.bmp",    "rle8.bmp",       "rle4.bmp",
    "rgb565.bmp",      "os2.bmp",        "multi.ico",
    "png.ico",         "masked.ico",     "rgb.tga",
    "rle.tga",         "rle16.tga",      "rle-mapped.tga",
    "rgb.pcx",         "palette8.pcx",   "planar4-across.pcx",
    "bilevel.wbmp",    "rgb.jp2",        "lossy.j2k",
    "tiled.jp2",       "rgba.jp2",
};

bool Loads(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    CxImage image;
    const bool loaded = image.LoadFile(WriteTemporary(name, bytes));
    EXPECT_EQ(loaded, image.HasPixels()) << name;
    return loaded;
}

TEST(DamagedFiles, TruncatedFilesAreRefused) {
    for (const char* fixture : kFixtures) {
        const std::vector<std::uint8_t> whole = ReadBytes(FixturePath(fixture));
        for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{8}, std::size_t{30},
                                   whole.size() / 3, whole.size() * 2 / 3}) {
            const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + length);
            EXPECT_FALSE(Loads(fixture, cut)) << fixture << " cut to " << length << " bytes";
        }
    }
}

// Every header byte inverted in turn: the file may still load (a resolution byte, say), but
// nothing may crash, read outside the file or leak, which the sanitizer build checks.
TEST(DamagedFiles, FlippedHeaderBytesNeverCrash) {
    for (const char* fixture : kFixtures) {
        const std::vector<std::uint8_t> whole = ReadBytes(FixturePath(fixture));
        for (std::size_t at = 0; at < std::min<std::size_t>(whole.size(), 96); ++at) {
            std::vector<std::uint8_t> damaged = whole;
            damaged[at] ^= 0xFF;
            Loads(fixture, damaged);
        }
        // TGA has no magic number: its first byte is the length of an optional ID field.
        if (std::string(fixture).ends_with(".tga"))
            continue;
        std::vector<std::uint8_t> noMagic = whole;
        noMagic[0] ^= 0xFF;
        EXPECT_FALSE(Loads(fixture, noMagic)) << fixture;
    }
}

void PutBig32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v >> 24), b[at + 1] = std::uint8_t(v >> 16);
    b[at + 2] = std::uint8_t(v >> 8), b[at + 3] = std::uint8_t(v);
}
void PutLittle32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}
void PutLittle16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = std::uint8_t(v), b[at + 1] = std::uint8_t(v >> 8);
}

void ClaimHugePng(std::vector<std::uint8_t>& b) {
    PutBig32(b, 16, 100000); // IHDR width and height, then a CRC that matches them
    PutBig32(b, 20, 100000);
    PutBig32(b, 29, static_cast<std::uint32_t>(crc32(0, &b[12], 17)));
}

void ClaimHugeBmp(std::vector<std::uint8_t>& b) {
    PutLittle32(b, 18, 100000);
    PutLittle32(b, 22, 100000);
}

void ClaimHugeGif(std::vector<std::uint8_t>& b) { // 16-bit sizes: the largest there is
    PutLittle16(b, 6, 65535);
    PutLittle16(b, 8, 65535);
    for (std::size_t i = 13; i + 9 < b.size(); ++i) {
        if (b[i] == 0x2C) { // the first image descriptor, after the global colour table
            PutLittle16(b, i + 5, 65535);
            PutLittle16(b, i + 7, 65535);
            return;
        }
    }
}

void ClaimHugeJpeg(std::vector<std::uint8_t>& b) { // the frame header's 16-bit sizes
    for (std::size_t i = 2; i + 9 < b.size(); ++i) {
        if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) {
            b[i + 5] = b[i + 6] = b[i + 7] = b[i + 8] = 0xFF;
            return;
        }
    }
}

void ClaimHugeTiff(std::vector<std::uint8_t>& b) { // little-endian: II*
    const std::uint32_t ifd = b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24;
    const int entries = b[ifd] | b[ifd + 1] << 8;
    for (int i = 0; i < entries; ++i) {
        const std::size_t e = ifd + 2 + 12 * i;
        const int tag = b[e] | b[e + 1] << 8;
        if (tag == 256 || tag == 257) { // ImageWidth, ImageLength as LONG
            PutLittle16(b, e + 2, 4);
            PutLittle32(b, e + 4, 1);
            PutLittle32(b, e + 8, 100000);
        }
    }
}

void ClaimHugeIco(std::vector<std::uint8_t>& b) { // the first entry's BMP header
    const std::uint32_t entry = b[18] | b[19] << 8 | b[20] << 16 | b[21] << 24;
    PutLittle32(b, entry + 4, 100000);
    PutLittle32(b, entry + 8, 200000); // colour rows and mask rows
}

void ClaimHugeTga(std::vector<std::uint8_t>& b) { // 16-bit sizes: the largest there is
    PutLittle16(b, 12, 65535);
    PutLittle16(b, 14, 65535);
}

void ClaimHugePcx(std::vector<std::uint8_t>& b) { // the window's right and bottom edges
    PutLittle16(b, 8, 65535);
    PutLittle16(b, 10, 65535);
    PutLittle16(b, 66, 65535);
}

void ClaimHugeWbmp(std::vector<std::uint8_t>& b) { // 2^28 - 1 both ways, as multi-byte integers
    const std::uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0x7F};
    b.erase(b.begin() + 2, b.begin() + 4);
    b.insert(b.begin() + 2, std::begin(huge), std::end(huge));
    b.insert(b.begin() + 2, std::begin(huge), std::end(huge));
}

void ClaimHugeJpeg2000(std::vector<std::uint8_t>& b) { // the codestream's SIZ marker
    for (std::size_t i = 0; i + 14 < b.size(); ++i) {
        if (b[i] == 0xFF && b[i + 1] == 0x51) {
            PutBig32(b, i + 6, 100000); // Xsiz, Ysiz
            PutBig32(b, i + 10, 100000);
            return;
        }
    }
}

void ClaimHugeWmf(std::vector<std::uint8_t>& b) { // the placeable box, at one unit an inch
    PutLittle16(b, 10, 32767);
    PutLittle16(b, 12, 32767);
    PutLittle16(b, 14, 1);
    std::uint16_t checksum = 0; // over the ten words before it
    for (int i = 0; i < 10; ++i)
        checksum ^= static_cast<std::uint16_t>(b[2 * i] | b[2 * i + 1] << 8);
    PutLittle16(b, 20, checksum);
}

void ClaimHugeEmf(std::vector<std::uint8_t>& b) { // the header's frame, in 0.01 mm
    PutLittle32(b, 32, 0x7FFFFFFF);
    PutLittle32(b, 36, 0x7FFFFFFF);
}

TEST(DamagedFiles, HugeClaimedSizesAreRefusedWithoutAllocating) {
    const std::pair<const char*, std::function<void(std::vector<std::uint8_t>&)>> cases[] = {
        {"rgb.png", ClaimHugePng},          {"palette.png", ClaimHugePng},
        {"rgb.bmp", ClaimHugeBmp},          {"rle8.bmp", ClaimHugeBmp},
        {"rgb.gif", ClaimHugeGif},          {"rgb.jpg", ClaimHugeJpeg},
        {"progressive.jpg", ClaimHugeJpeg}, {"rgb.tif", ClaimHugeTiff},
        {"tiled.tif", ClaimHugeTiff},       {"rgba.ico", ClaimHugeIco},
        {"rle.tga", ClaimHugeTga},          {"rle-mapped.tga", ClaimHugeTga},
        {"rgb.pcx", ClaimHugePcx},          {"bilevel.wbmp", ClaimHugeWbmp},
        {"rgb.jp2", ClaimHugeJpeg2000},     {"lossy.j2k", ClaimHugeJpeg2000},
        {"shapes.wmf", ClaimHugeWmf},       {"shapes.emf", ClaimHugeEmf},
        {"bayer.dng", ClaimHugeTiff}, // the raw directory is IFD0
    };
    for (const auto& [fixture, claim] : cases) {
        std::vector<std::uint8_t> bytes = ReadBytes(FixturePath(fixture));
        claim(bytes);
        EXPECT_FALSE(Loads(fixture, bytes)) << fixture;
    }
}

// Inputs that once crashed a decoder under the fuzzers (fuzz/regressions/TARGET/...). Loading
// them goes through the format recognition, as an open does; the fuzzers replay them straight
// into their decoder.
TEST(DamagedFiles, InputsTheFuzzersFoundNeverCrash) {
    const std::filesystem::path folder = MENDORA_FUZZ_REGRESSIONS;
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder))
        if (file.is_regular_file())
            Loads(file.path().filename().string(), ReadBytes(file.path().string()));
}

} // namespace
