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

// Holds a run back so that writing fails on purpose.
struct CliRestriction {
    long maxFileBytes = -1;    // a file size limit: writing past it fails
    bool unprivileged = false; // run as nobody when the tests run as root, so that folder
                               // permissions apply
    std::string program;       // a copy of mendora-cli elsewhere to run instead, when set
};
CliResult RunCli(const std::vector<std::string>& arguments, const CliRestriction& restriction);
std::string CoreFixture(const std::string& name);
