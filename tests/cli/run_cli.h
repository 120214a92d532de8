#pragma once

#include <string>
#include <vector>

// What one run of the real mendora-cli program did.
struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

CliResult RunCli(const std::vector<std::string>& arguments);
std::string CoreFixture(const std::string& name);
