#pragma once

#include <cstdint>
#include <span>

class CxImage;

// A whole file in memory. Every byte of it is untrusted.
using FileBytes = std::span<const std::uint8_t>;

// Each decoder fills `image` and returns true, or returns false and leaves `image` in any
// state (the caller discards it). None reads outside `file` or allocates a picture whose size
// IsAllocatableImageSize refuses.
bool DecodeBmp(FileBytes file, CxImage& image);
bool DecodeGif(FileBytes file, CxImage& image);
bool DecodeJpeg(FileBytes file, CxImage& image);
bool DecodePng(FileBytes file, CxImage& image);
bool DecodeTiff(FileBytes file, CxImage& image);
bool DecodeIco(FileBytes file, CxImage& image);
bool DecodeTga(FileBytes file, CxImage& image);
bool DecodePcx(FileBytes file, CxImage& image);
bool DecodeWbmp(FileBytes file, CxImage& image);
bool DecodeJpeg2000(FileBytes file, CxImage& image);
bool DecodeWmf(FileBytes file, CxImage& image);
bool DecodeEmf(FileBytes file, CxImage& image);
bool DecodeCameraRaw(FileBytes file, CxImage& image);
