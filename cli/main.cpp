/*
 * Runs the command whose name equals the first word and passes its result on as the exit code; a
 * missing or unknown name prints the usage and gives 2.
 */
#include "cli/commands.h"
#include "cli/messages.h"

#include <string_view>
#include <vector>

namespace {

struct Command {
    std::string_view name;
    int (*run)(Arguments);
};

constexpr Command kCommands[] = {
    {"info", RunInfo},
    {"wire", RunWire},
    {"trace", RunTrace},
    {"stamp", RunStamp},
    {"convert", RunConvert},
    {"replay", RunReplay},
    {"find-wires", RunFindWires},
    {"remove-wires", RunRemoveWires},
};

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> words(argv + 1, argv + argc);
    if (!words.empty()) {
        // The command receives only the words after its own name.
        for (const Command& command : kCommands)
            if (words[0] == command.name)
                return command.run(Arguments(words).subspan(1));
    }
    PrintUsage();
    return 2;
}
