/*
 * Runs one wire stroke on a picture by sending a WireTool the events of a press, drags and a
 * release. Parsing turns the options into an ordered list of stroke parts, and the run walks that
 * list without a break, so the parts form a single stroke. The tool works on the document, whose
 * picture is written out after the release. Usage errors return 2; a failed read or write returns
 * 1.
 */
#include "cli/commands.h"
#include "cli/messages.h"
#include "cli/retouch_arguments.h"
#include "core/image.h"
#include "document/retouch_document.h"
#include "tools/wire_tool.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// A position of the stroke (--at); or a straight line (--line) or a traced course (--trace):
// its start as a position, then a Shift+press or a Ctrl+press at its end.
struct StrokePart {
    Point point;
    // Empty for a plain position. traced has a meaning only when this is set.
    std::optional<Point> lineEnd;
    bool traced = false;
};

struct WireRequest {
    std::string in;
    std::string out;
    int size = 0;
    // In command-line order, with --at, --line and --trace mixed freely; this order is the path of
    // the stroke.
    std::vector<StrokePart> parts;
    bool mark = false;
    bool refined = false;
    // When empty, the tool's jitter is not seeded from here.
    std::optional<std::uint32_t> seed;
};

// "X1,Y1:X2,Y2".
std::optional<StrokePart> ParseLine(std::string_view text) {
    // 10,20:50,20 splits into 10,20 and 50,20. A second colon ends up in the end point and makes
    // it fail.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto start = ParsePoint(text.substr(0, colon));
    const auto end = ParsePoint(text.substr(colon + 1));
    if (!start || !end)
        return std::nullopt;
    // traced keeps its default of false here; ParseWire sets it from the option's name, since both
    // options share this form.
    return StrokePart{*start, *end};
}

// Fills `request`, or returns the message that says what is wrong.
std::optional<std::string> ParseWire(Arguments arguments, WireRequest& request) {
    std::vector<std::string_view> files;
    std::optional<int> size;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view word = arguments[i];
        if (word == "--mark" || word == "--refined") {
            (word == "--mark" ? request.mark : request.refined) = true;
            continue;
        }
        if (word != "--size" && word != "--at" && word != "--line" && word != "--trace" &&
            word != "--seed") {
            if (word.starts_with("--"))
                return "unknown option \"" + std::string(word) + "\"";
            files.push_back(word);
            continue;
        }
        if (i + 1 == arguments.size())
            return std::string(word) + " needs a value";
        const std::string_view value = arguments[++i];
        if (word == "--size") {
            std::string error;
            if (!(size =
                      ParseToolSize(value, WireTool::kSmallestSize, WireTool::kLargestSize, error)))
                return error;
        } else if (word == "--at") {
            const auto point = ParsePoint(value);
            if (!point)
                return "a point is X,Y, not \"" + std::string(value) + "\"";
            request.parts.push_back({*point, std::nullopt});
        } else if (word == "--line" || word == "--trace") {
            auto line = ParseLine(value);
            if (!line)
                return std::string(word == "--line" ? "a line" : "a course") +
                       " is X1,Y1:X2,Y2, not \"" + std::string(value) + "\"";
            // The only difference between the two options; later it decides which tool call gets
            // the end point.
            line->traced = word == "--trace";
            request.parts.push_back(*line);
        } else {
            const auto seed = ParseInteger(value);
            // ParseInteger already stops at the largest int, so with negatives refused the cast to
            // 32 unsigned bits loses nothing.
            if (!seed || *seed < 0)
                return "the seed is a number from 0, not \"" + std::string(value) + "\"";
            request.seed = static_cast<std::uint32_t>(*seed);
        }
    }
    if (files.size() != 2)
        return std::string("wire needs an input and an output file");
    if (!size)
        return std::string("wire needs --size");
    // RunWire sends its press with the first part, so an empty list would lead to a release
    // without a press.
    if (request.parts.empty())
        return std::string("wire needs at least one --at point, --line or --trace");
    request.in = files[0];
    request.out = files[1];
    request.size = *size;
    if (!IsWritablePictureName(request.out))
        return "the output must end in " + std::string(kWritableExtensions) + ", not \"" +
               request.out + "\"";
    return std::nullopt;
}

} // namespace

// One Wire stroke, exactly as the tool runs it: a press at the first point, a drag position
// at each further point, a Shift+press at the end of each line, a Ctrl+press at the end of
// each traced course, then the release.
int RunWire(Arguments arguments) {
    WireRequest request;
    if (const auto error = ParseWire(arguments, request))
        return UsageError(*error);
    CxImage picture;
    if (!ReadInputPicture(request.in, picture))
        return 1;
    RetouchDocument document;
    document.OpenPicture(std::move(picture));
    // Mode, detection and seed are set before the first press so that they hold for the whole
    // stroke.
    WireTool tool(document, request.mark ? WireMode::Mark : WireMode::Remove);
    tool.SetRefined(request.refined);
    if (request.seed)
        tool.SeedJitter(*request.seed);
    const int width = document.Picture().Width();
    const int height = document.Picture().Height();
    for (std::size_t i = 0; i < request.parts.size(); ++i) {
        const auto& [point, lineEnd, traced] = request.parts[i];
        // Only warns; the point goes to the tool all the same.
        CheckPointOnPicture(point, width, height);
        // The first part opens the stroke whatever its kind, so a leading line or course presses
        // at its start point.
        if (i == 0)
            tool.OnToolButtonDown(point, request.size);
        else
            tool.OnToolMouseMove(point, request.size, true);
        // The start was sent above, so only the end is left to send.
        if (lineEnd) {
            CheckPointOnPicture(*lineEnd, width, height);
            if (traced)
                tool.OnToolTrace(*lineEnd, request.size);
            else
                tool.OnToolSegment(*lineEnd, request.size);
        }
    }
    // A single release after the last part closes the stroke; the picture is written only after
    // it.
    tool.OnToolButtonUp();
    return WritePicture(document.Picture(), request.out);
}
