#pragma once

#include <span>
#include <string_view>

// Each command takes the arguments after its name and returns the process exit code:
// 0 done, 1 the work failed (a file that cannot be read or written), 2 a usage error.
using Arguments = std::span<const std::string_view>;

int RunInfo(Arguments arguments);
int RunWire(Arguments arguments);
int RunTrace(Arguments arguments);
int RunStamp(Arguments arguments);
int RunConvert(Arguments arguments);
int RunReplay(Arguments arguments);
int RunFindWires(Arguments arguments);
int RunRemoveWires(Arguments arguments);
