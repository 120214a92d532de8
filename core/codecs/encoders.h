#pragma once

#include <cstdint>
#include <vector>

class CxImage;

// Each encoder turns the whole picture into the bytes of one file, losslessly: palette
// pictures keep their 1, 4 or 8-bit indices and palette, 24-bit pictures their colours, and
// the resolution is stated when the picture has one. False, with `file` in any state, when the
// picture is empty or does not fit the format.
bool EncodePng(const CxImage& image, std::vector<std::uint8_t>& file); // keeps the alpha plane
bool EncodeBmp(const CxImage& image, std::vector<std::uint8_t>& file); // drops the alpha plane
