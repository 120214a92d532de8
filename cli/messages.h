#pragma once

#include <string>

void PrintUsage();
class CxImage;

// Reads the input picture; when it cannot, prints the program's open-failure message on
// standard error and returns false.
bool ReadInputPicture(const std::string& path, CxImage& picture);
