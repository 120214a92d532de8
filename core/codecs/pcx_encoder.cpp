#include "core/codecs/encoders.h"
#include "core/image.h"

#include <algorithm>

namespace {

constexpr std::size_t kHeaderSize = 128;

void Put16(std::vector<std::uint8_t>& file, std::size_t at, int value) {
    file[at] = static_cast<std::uint8_t>(value);
    file[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// PCX's run-length code for one line: a byte with both top bits set repeats the next byte
// (its low six bits) times, so single bytes of 0xC0 and above need a run of one.
void AppendRuns(const std::vector<std::uint8_t>& line, std::vector<std::uint8_t>& file) {
    for (std::size_t i = 0; i < line.size();) {
        std::size_t run = 1;
        while (i + run < line.size() && run < 63 && line[i + run] == line[i])
            ++run;
        if (run > 1 || line[i] >= 0xC0)
            file.push_back(static_cast<std::uint8_t>(0xC0 | run));
        file.push_back(line[i]);
        i += run;
    }
}

// One scan line in PCX's plane layout: 1-bit and 4-bit pictures as 1, respectively 4,
// planes of one bit per pixel; 8-bit as one plane of bytes; 24-bit as red, green and blue
// planes.
void FillLine(const CxImage& image, int row, int planes, int bytesPerLine,
              std::vector<std::uint8_t>& line) {
    std::fill(line.begin(), line.end(), 0);
    const std::uint8_t* pixels = image.RowPointer(row);
    const int width = image.Width();
    if (image.BitsPerPixel() == 24) {
        for (int x = 0; x < width; ++x)
            for (int p = 0; p < 3; ++p)
                line[p * bytesPerLine + x] = pixels[3 * x + 2 - p];
    } else if (image.BitsPerPixel() == 8) {
        std::copy(pixels, pixels + width, line.begin());
    } else {
        for (int x = 0; x < width; ++x)
            for (int p = 0; p < planes; ++p)
                if (pixels[x] >> p & 1)
                    line[p * bytesPerLine + x / 8] |= static_cast<std::uint8_t>(0x80 >> x % 8);
    }
}

// Other readers show a one-plane 1-bit PCX in black and white whatever its palette says, so
// only a picture of exactly those two colours, in that order, is written that way.
bool IsBlackAndWhite(const CxImage& image) {
    const auto opaque = [&image](int index) {
        const Rgba c = image.PaletteColor(index);
        return Rgba{c.red, c.green, c.blue};
    };
    return image.PaletteSize() == 2 && opaque(0) == Rgba{0, 0, 0} &&
           opaque(1) == Rgba{255, 255, 255};
}

// 1-bit pictures of other colours get 4 planes, which readers colour from the palette.
int PlaneCount(const CxImage& image) {
    switch (image.BitsPerPixel()) {
    case 24:
        return 3;
    case 4:
        return 4;
    case 1:
        return IsBlackAndWhite(image) ? 1 : 4;
    default:
        return 1;
    }
}

} // namespace

bool EncodePcx(const CxImage& image, std::vector<std::uint8_t>& file) {
    if (!image.HasPixels() || image.Width() > 0xFFFF || image.Height() > 0xFFFF)
        return false;
    const int bits = image.BitsPerPixel();
    const int bitsPerPlane = bits >= 8 ? 8 : 1;
    const int planes = PlaneCount(image);
    const int bytesPerLine = ((image.Width() * bitsPerPlane + 7) / 8 + 1) / 2 * 2; // even
    if (bytesPerLine > 0xFFFF)
        return false;
    file.assign(kHeaderSize, 0);
    file[0] = 0x0A;
    file[1] = 5; // version 3.0 with a palette
    file[2] = 1; // run-length coded
    file[3] = static_cast<std::uint8_t>(bitsPerPlane);
    Put16(file, 8, image.Width() - 1);
    Put16(file, 10, image.Height() - 1);
    const int dpi = std::clamp(image.DpiX(), 0, 0xFFFF);
    Put16(file, 12, dpi);
    Put16(file, 14, dpi);
    if (bits <= 4)
        for (int i = 0; i < image.PaletteSize(); ++i) {
            const Rgba c = image.PaletteColor(i);
            file[16 + 3 * i] = c.red;
            file[17 + 3 * i] = c.green;
            file[18 + 3 * i] = c.blue;
        }
    file[65] = static_cast<std::uint8_t>(planes);
    Put16(file, 66, bytesPerLine);
    Put16(file, 68, 1); // colour palette

    std::vector<std::uint8_t> line(static_cast<std::size_t>(bytesPerLine) * planes);
    for (int row = image.Height() - 1; row >= 0; --row) {
        FillLine(image, row, planes, bytesPerLine, line);
        AppendRuns(line, file);
    }
    if (bits == 8) {
        file.push_back(0x0C);
        for (int i = 0; i < 256; ++i) {
            const Rgba c = i < image.PaletteSize() ? image.PaletteColor(i) : Rgba{};
            file.insert(file.end(), {c.red, c.green, c.blue});
        }
    }
    return true;
}
