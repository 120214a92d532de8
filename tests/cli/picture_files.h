#pragma once

#include "core/image.h"

#include <string>

// Pictures for the retouching commands, written and read through the program's own codecs.

// A fresh path in the test's temporary folder.
std::string TemporaryPicturePath(const std::string& name);
// Writes a 24-bit picture as PNG.
void WritePng(const CxImage& picture, const std::string& path);
CxImage ReadPicture(const std::string& path);

// Top-down pixel access, as the command line's points are given.
Rgba At(const CxImage& picture, int x, int y);
void Put(CxImage& picture, int x, int y, Rgba colour);
