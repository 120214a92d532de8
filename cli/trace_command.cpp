/*
 * Traces a wire between two given points of a picture and prints the result as one line of JSON,
 * without changing the picture. The points are parsed first and checked against the picture once
 * it is loaded. Course data goes to standard output and messages to standard error, so the output
 * can be piped.
 */
#include "cli/commands.h"
#include "cli/messages.h"
#include "cli/retouch_arguments.h"
#include "core/image.h"
#include "retouch/wire_course.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

struct TraceRequest {
    std::string in;
    Point from;
    Point to;
};

// Fills `request`, or returns the message that says what is wrong.
std::optional<std::string> ParseTrace(Arguments arguments, TraceRequest& request) {
    // Kept optional so that a point left out is told apart from 0,0. If an option is repeated, its
    // last value counts.
    std::optional<Point> from, to;
    std::vector<std::string_view> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view word = arguments[i];
        if (word != "--from" && word != "--to") {
            if (word.starts_with("--"))
                return "unknown option \"" + std::string(word) + "\"";
            files.push_back(word);
            continue;
        }
        if (i + 1 == arguments.size())
            return std::string(word) + " needs a value";
        const std::string_view value = arguments[++i];
        const auto point = ParsePoint(value);
        if (!point)
            return "a point is X,Y, not \"" + std::string(value) + "\"";
        (word == "--from" ? from : to) = point;
    }
    if (files.size() != 1)
        return std::string("trace needs one input file");
    if (!from || !to)
        return std::string("trace needs --from and --to");
    // The file name is copied into a string, so the request does not depend on the argument words.
    request = {std::string(files[0]), *from, *to};
    return std::nullopt;
}

void PrintCourse(const WireCourse& course) {
    std::printf("{\"found\": %s, \"points\": [", course.found ? "true" : "false");
    // The separator goes before each point but the first, so no comma trails and an empty course
    // prints as [].
    for (std::size_t i = 0; i < course.points.size(); ++i)
        std::printf("%s[%.3f, %.3f]", i == 0 ? "" : ", ", course.points[i].x, course.points[i].y);
    std::printf("]}\n");
}

} // namespace

// The wire's course between two points of the picture, as JSON on standard output.
int RunTrace(Arguments arguments) {
    TraceRequest request;
    if (const auto error = ParseTrace(arguments, request))
        return UsageError(*error);
    CxImage picture;
    if (!ReadInputPicture(request.in, picture))
        return 1;
    // This check has to wait for the picture's size. Unlike in the wire and stamp commands, a
    // point outside ends the command, with exit code 2.
    for (const Point p : {request.from, request.to})
        if (!picture.Bounds().Contains(p))
            return UsageError("point " + std::to_string(p.x) + "," + std::to_string(p.y) +
                              " lies outside the " + std::to_string(picture.Width()) + "x" +
                              std::to_string(picture.Height()) + " picture");
    PrintCourse(TraceWireCourse(picture, request.from, request.to));
    return 0;
}
