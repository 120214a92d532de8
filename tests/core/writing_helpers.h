#pragma once

#include "core/codecs/image_format.h"
#include "core/codecs/save_options.h"
#include "core/image.h"

#include <cstdint>
#include <string>
#include <vector>

// Pictures for the writing tests, and the files they become.

// A picture whose every pixel differs from its neighbours, at any depth; with `alpha` an alpha
// plane that varies too.
CxImage Pattern(int width, int height, int bits, bool alpha, int dpi);
// A photo-like 24-bit picture: smooth gradients, so that JPEG keeps it closely.
CxImage SmoothPicture(int width, int height);
// Default save options with one choice changed.
SaveOptions With(TiffCompression tiff);
SaveOptions With(GifCompression gif);
SaveOptions Interlaced();
SaveOptions Progressive(bool optimize = false);
// A fresh path in the test's own temporary folder.
std::string TemporaryPath(const std::string& name);
// Encodes with EncodeImage (expecting success) and returns the bytes.
std::vector<std::uint8_t> Encoded(const CxImage& image, ImageFormat format,
                                  const SaveOptions& options = {});
// Saves with SaveImageFile and loads the file back with LoadFile.
CxImage SavedAndLoaded(const CxImage& image, ImageFormat format, const SaveOptions& options = {});
// The mean absolute difference of the colour channels over the whole picture.
double MeanDifference(const CxImage& a, const CxImage& b);
