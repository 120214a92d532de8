/*
 * Runs mendora-cli in a forked child and collects its exit code and both output streams. The child
 * sends its streams to two files, takes on the restrictions and becomes the program; the parent
 * waits and then reads the files. Runs within one process share these files, so they must follow
 * one another.
 */
#include "run_cli.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

CliResult RunCli(const std::vector<std::string>& arguments) {
    return RunCli(arguments, CliRestriction{});
}

CliResult RunCli(const std::vector<std::string>& arguments, const CliRestriction& restriction) {
    const auto folder =
        std::filesystem::path(testing::TempDir()) / ("mendora-cli-run-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string out = (folder / "out").string();
    const std::string err = (folder / "err").string();

    const pid_t child = fork();
    if (child == 0) {
        std::freopen(out.c_str(), "w", stdout);
        std::freopen(err.c_str(), "w", stderr);
        // The limit and the ignored signal both survive execv, so they hold for the program
        // itself.
        if (restriction.maxFileBytes >= 0) {
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
            const rlimit limit{static_cast<rlim_t>(restriction.maxFileBytes),
                               static_cast<rlim_t>(restriction.maxFileBytes)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // The group changes first, because after setuid the process may no longer change it.
        if (restriction.unprivileged && geteuid() == 0 &&
            (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(126);
        const char* program =
            restriction.program.empty() ? MENDORA_CLI : restriction.program.c_str();
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program, argv.data());
        // Reached only if execv fails; the test then sees exit code 127.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A program ended by a signal has no exit code and gives -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

std::string CoreFixture(const std::string& name) {
    return std::string(MENDORA_FIXTURES) + "/" + name;
}
