/*
 * Builds a step's display name from its kind, size and, for wire steps, position count.
 */
#include "document/step_info.h"

namespace {

const char* WireName(StepInfo::Kind kind) {
    switch (kind) {
    case StepInfo::Kind::StraightWire:
        return "Straight wire";
    case StepInfo::Kind::TracedWire:
        return "Traced wire";
    // Only WireStroke comes here from StepName, which returns earlier for Stamp.
    default:
        return "Wire stroke";
    }
}

} // namespace

std::string StepName(const StepInfo& info) {
    const std::string size = std::to_string(info.size) + " px";
    if (info.kind == StepInfo::Kind::Stamp)
        return "Stamp: " + size;
    std::string name = WireName(info.kind);
    if (info.refined)
        name += " (refined)";
    // 1 gives "1 position, "; 0 and 37 take the plural.
    const char* unit = info.positions == 1 ? " position, " : " positions, ";
    return name + ": " + std::to_string(info.positions) + unit + size;
}
