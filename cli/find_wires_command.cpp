/*
 * Finds the wires in a picture and either prints them as JSON or removes them and writes the
 * result. Both commands share one parser and one read-and-search step, and part only once the
 * wires are known. For removal the picture moves into a document, a Wire tool works on that
 * document, and the changed picture is written from there.
 */
#include "cli/commands.h"
#include "cli/messages.h"
#include "cli/retouch_arguments.h"
#include "core/image.h"
#include "document/retouch_document.h"
#include "retouch/wire_finder.h"
#include "tools/found_wires.h"
#include "tools/wire_tool.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

struct FindRequest {
    std::vector<std::string> files;
    bool refined = false;
    // Kept apart from a plain number so that seed 0 differs from no seed at all.
    std::optional<std::uint32_t> seed;
};

// Fills `request` with `fileCount` files and, when `removing`, the removal's options, or
// returns the message that says what is wrong.
std::optional<std::string> ParseFind(Arguments arguments, std::size_t fileCount, bool removing,
                                     FindRequest& request) {
    const std::string command = removing ? "remove-wires" : "find-wires";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view word = arguments[i];
        // The two options are tested together with `removing`, so find-wires lets them fall
        // through and reports them as unknown.
        if (removing && word == "--refined") {
            request.refined = true;
        } else if (removing && word == "--seed") {
            if (i + 1 == arguments.size())
                return std::string("--seed needs a value");
            const auto seed = ParseInteger(arguments[++i]);
            if (!seed || *seed < 0)
                return "the seed is a number from 0, not \"" + std::string(arguments[i]) + "\"";
            request.seed = static_cast<std::uint32_t>(*seed);
        } else if (word.starts_with("--")) {
            return "unknown option \"" + std::string(word) + "\"";
        } else {
            request.files.emplace_back(word);
        }
    }
    if (request.files.size() != fileCount)
        return command +
               (removing ? " needs an input and an output file" : " needs one input file");
    // The file count was checked above, so files[1] exists when removing. Testing the name here
    // refuses a bad output before the search is run.
    if (removing && !IsWritablePictureName(request.files[1]))
        return "the output must end in " + std::string(kWritableExtensions) + ", not \"" +
               request.files[1] + "\"";
    return std::nullopt;
}

// Reads the request's input picture and finds its wires; false, after saying why, when the
// picture cannot be read or searched. A picture too small to hold a wire has none.
bool ReadAndFind(const FindRequest& request, CxImage& picture, WireFinding& finding) {
    if (!ReadInputPicture(request.files[0], picture))
        return false;
    finding = FindWires(picture);
    if (finding.outcome == FindOutcome::TooLarge) {
        std::fprintf(stderr, "The picture is too large to search for wires.\n");
        return false;
    }
    // Goes to stderr and still counts as success, so find-wires keeps its standard output to JSON
    // alone.
    if (finding.outcome == FindOutcome::TooSmall)
        std::fprintf(stderr, "The picture is too small to hold a wire.\n");
    return true;
}

void PrintWires(const std::vector<FoundWire>& wires) {
    std::printf("{\"wires\": [");
    for (std::size_t w = 0; w < wires.size(); ++w) {
        // The separator goes before each item but the first, which leaves no trailing comma. A
        // dark wire through (1, 2) and (3, 4) of width 2 prints {"points": [[1.000, 2.000],
        // [3.000, 4.000]], "width": 2.000, "polarity": "dark"}.
        std::printf("%s{\"points\": [", w == 0 ? "" : ", ");
        const auto& points = wires[w].points;
        for (std::size_t i = 0; i < points.size(); ++i)
            std::printf("%s[%.3f, %.3f]", i == 0 ? "" : ", ", points[i].x, points[i].y);
        std::printf("], \"width\": %.3f, \"polarity\": \"%s\"}", wires[w].width,
                    wires[w].polarity == LinePolarity::Dark ? "dark" : "light");
    }
    std::printf("]}\n");
}

} // namespace

// Every wire of the picture, as JSON on standard output.
int RunFindWires(Arguments arguments) {
    FindRequest request;
    if (const auto error = ParseFind(arguments, 1, false, request))
        return UsageError(*error);
    CxImage picture;
    WireFinding finding;
    if (!ReadAndFind(request, picture, finding))
        return 1;
    PrintWires(finding.wires);
    return 0;
}

// Every wire of the picture removed along its course, as one traced Wire stroke.
int RunRemoveWires(Arguments arguments) {
    FindRequest request;
    if (const auto error = ParseFind(arguments, 2, true, request))
        return UsageError(*error);
    CxImage picture;
    WireFinding finding;
    if (!ReadAndFind(request, picture, finding))
        return 1;
    RetouchDocument document;
    // The search is finished by now, so the pixels can be moved; from here on the picture is read
    // through the document, not from `picture`.
    document.OpenPicture(std::move(picture));
    WireTool tool(document);
    tool.SetRefined(request.refined);
    // Seeding has to come before the removal for the seed to govern its stroke.
    if (request.seed)
        tool.SeedJitter(*request.seed);
    RemoveFoundWires(tool, finding.wires);
    return WritePicture(document.Picture(), request.files[1]);
}
