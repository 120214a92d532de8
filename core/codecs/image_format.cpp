#include "core/codecs/image_format.h"

#include <algorithm>
#include <array>

namespace {

template <std::size_t N> bool StartsWith(FileBytes file, const std::array<std::uint8_t, N>& magic) {
    return file.size() >= N && std::equal(magic.begin(), magic.end(), file.begin());
}

} // namespace

ImageFormat DetectImageFormat(FileBytes file) {
    constexpr std::array<std::uint8_t, 3> jpeg{0xFF, 0xD8, 0xFF};
    constexpr std::array<std::uint8_t, 8> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    constexpr std::array<std::uint8_t, 6> gif87{'G', 'I', 'F', '8', '7', 'a'};
    constexpr std::array<std::uint8_t, 6> gif89{'G', 'I', 'F', '8', '9', 'a'};
    constexpr std::array<std::uint8_t, 4> tiffLittle{'I', 'I', 42, 0};
    constexpr std::array<std::uint8_t, 4> tiffBig{'M', 'M', 0, 42};
    constexpr std::array<std::uint8_t, 4> bigTiffLittle{'I', 'I', 43, 0};
    constexpr std::array<std::uint8_t, 4> bigTiffBig{'M', 'M', 0, 43};
    constexpr std::array<std::uint8_t, 2> bmp{'B', 'M'};

    if (StartsWith(file, jpeg))
        return ImageFormat::Jpeg;
    if (StartsWith(file, png))
        return ImageFormat::Png;
    if (StartsWith(file, gif87) || StartsWith(file, gif89))
        return ImageFormat::Gif;
    if (StartsWith(file, tiffLittle) || StartsWith(file, tiffBig) ||
        StartsWith(file, bigTiffLittle) || StartsWith(file, bigTiffBig))
        return ImageFormat::Tiff;
    if (StartsWith(file, bmp))
        return ImageFormat::Bmp;
    return ImageFormat::Unknown;
}
