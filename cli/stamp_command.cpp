/*
 * Runs a single stamp operation on a picture without a user interface by feeding a StampTool the
 * events a user would cause. Parsing fills a request and checks it whole before the picture is
 * loaded. The tool works on the document, so the result is read back from there and written out.
 * Usage errors return 2; a failed read or write returns 1.
 */
#include "cli/commands.h"
#include "cli/messages.h"
#include "cli/retouch_arguments.h"
#include "core/image.h"
#include "document/retouch_document.h"
#include "tools/stamp_tool.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// Filled by ParseStamp and to be used only when that returns no message, since a failed parse can
// leave some members already set.
struct StampRequest {
    std::string in;
    std::string out;
    int size = 0;
    Point target;
    std::vector<Point> patterns;
    bool colourCorrection = true;
    bool cancel = false;
};

// Fills `request`, or returns the message that says what is wrong.
std::optional<std::string> ParseStamp(Arguments arguments, StampRequest& request) {
    std::vector<std::string_view> files;
    // Optionals tell a missing option from a real value such as the point 0,0, so the checks after
    // the loop can name what was left out.
    std::optional<int> size;
    std::optional<Point> target;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view word = arguments[i];
        if (word == "--no-color-correction") {
            request.colourCorrection = false;
            continue;
        }
        if (word == "--cancel") {
            request.cancel = true;
            continue;
        }
        if (word != "--size" && word != "--target" && word != "--pattern") {
            if (word.starts_with("--"))
                return "unknown option \"" + std::string(word) + "\"";
            files.push_back(word);
            continue;
        }
        if (i + 1 == arguments.size())
            return std::string(word) + " needs a value";
        // The next word is taken as the value whatever it looks like, so a point such as -1,4 is
        // read as a point and not as an option.
        const std::string_view value = arguments[++i];
        if (word == "--size") {
            std::string error;
            // Assigns and tests in one step; an empty result leaves the reason in error.
            if (!(size = ParseToolSize(value, StampTool::kSmallestSize, StampTool::kLargestSize,
                                       error)))
                return error;
            continue;
        }
        const auto point = ParsePoint(value);
        if (!point)
            return "a point is X,Y, not \"" + std::string(value) + "\"";
        // A repeated --target replaces the earlier one, while each --pattern adds a point, and
        // their order on the command line is the order of the previews.
        if (word == "--target")
            target = point;
        else
            request.patterns.push_back(*point);
    }
    if (files.size() != 2)
        return std::string("stamp needs an input and an output file");
    if (!size)
        return std::string("stamp needs --size");
    if (!target)
        return std::string("stamp needs --target");
    if (request.patterns.empty())
        return std::string("stamp needs at least one --pattern point");
    request.in = files[0];
    request.out = files[1];
    request.size = *size;
    request.target = *target;
    if (!IsWritablePictureName(request.out))
        return "the output must end in " + std::string(kWritableExtensions) + ", not \"" +
               request.out + "\"";
    return std::nullopt;
}

} // namespace

// One Stamp, exactly as the tool runs it: the first click at the target, a preview at each
// pattern point in order, then the second click (at the target again: its point is not used),
// or Esc instead.
int RunStamp(Arguments arguments) {
    StampRequest request;
    if (const auto error = ParseStamp(arguments, request))
        return UsageError(*error);
    CxImage picture;
    if (!ReadInputPicture(request.in, picture))
        return 1;
    RetouchDocument document;
    document.OpenPicture(std::move(picture));
    StampTool tool(document);
    // The size comes from the document because picture was moved from above.
    const int width = document.Picture().Width();
    const int height = document.Picture().Height();
    // The result is not used: a point off the picture gets a warning and is still handed to the
    // tool, here and in the loop below.
    CheckPointOnPicture(request.target, width, height);
    tool.OnToolButtonDown(request.target, request.size);
    for (const Point& point : request.patterns) {
        CheckPointOnPicture(point, width, height);
        tool.OnToolMouseMove(point, request.colourCorrection);
    }
    if (request.cancel)
        tool.OnToolKeyDown(StampTool::Key::Escape);
    else
        tool.OnToolButtonDown(request.target, request.size);
    // Reached after a cancel as well, so the output is written in both cases.
    return WritePicture(document.Picture(), request.out);
}
