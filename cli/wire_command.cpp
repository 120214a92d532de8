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

struct WireRequest {
    std::string in;
    std::string out;
    int size = 0;
    std::vector<PicturePoint> points;
    bool mark = false;
    std::optional<std::uint32_t> seed;
};

// Fills `request`, or returns the message that says what is wrong.
std::optional<std::string> ParseWire(Arguments arguments, WireRequest& request) {
    std::vector<std::string_view> files;
    std::optional<int> size;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view word = arguments[i];
        if (word == "--mark") {
            request.mark = true;
            continue;
        }
        if (word != "--size" && word != "--at" && word != "--seed") {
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
            request.points.push_back(*point);
        } else {
            const auto seed = ParseInteger(value);
            if (!seed || *seed < 0)
                return "the seed is a number from 0, not \"" + std::string(value) + "\"";
            request.seed = static_cast<std::uint32_t>(*seed);
        }
    }
    if (files.size() != 2)
        return std::string("wire needs an input and an output file");
    if (!size)
        return std::string("wire needs --size");
    if (request.points.empty())
        return std::string("wire needs at least one --at point");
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
// at each further point, then the release.
int RunWire(Arguments arguments) {
    WireRequest request;
    if (const auto error = ParseWire(arguments, request))
        return UsageError(*error);
    CxImage picture;
    if (!picture.LoadFile(request.in)) {
        PrintOpenFailure(request.in);
        return 1;
    }
    RetouchDocument document;
    document.OpenPicture(std::move(picture));
    WireTool tool(document, request.mark ? kWireMark : kWireRemove);
    if (request.seed)
        tool.SeedJitter(*request.seed);
    const int width = document.Picture().Width();
    const int height = document.Picture().Height();
    for (std::size_t i = 0; i < request.points.size(); ++i) {
        const PicturePoint point = request.points[i];
        CheckPointOnPicture(point, width, height);
        if (i == 0)
            tool.OnToolButtonDown(point.x, point.y, request.size);
        else
            tool.OnToolMouseMove(point.x, point.y, request.size, true);
    }
    tool.OnToolButtonUp();
    return WritePicture(document.Picture(), request.out);
}
