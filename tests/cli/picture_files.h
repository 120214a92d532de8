#pragma once

#include "core/image.h"
#include "tests/support/pictures.h"

#include <string>

// Pictures for the retouching commands, written and read through the program's own codecs.

// A fresh path in the test's temporary folder.
std::string TemporaryPicturePath(const std::string& name);
// Writes a 24-bit picture as PNG.
void WritePng(const CxImage& picture, const std::string& path);
CxImage ReadPicture(const std::string& path);
