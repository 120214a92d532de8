#pragma once

#include <string>

void PrintUsage();
// The program's open-failure message, on standard error.
void PrintOpenFailure(const std::string& path);
