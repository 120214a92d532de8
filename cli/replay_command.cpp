/*
 * Applies the steps of a saved record to one picture or to a list of them. The arguments become a
 * request, the record is read once and cut at its current point, and the steps are then replayed
 * on each picture in a document of its own. Bad arguments return 2 and an unreadable record
 * returns 1, both before a picture is opened. A batch carries on past a failing picture and
 * returns 1 at its end.
 */
#include "cli/commands.h"
#include "cli/messages.h"
#include "cli/retouch_arguments.h"
#include "core/image.h"
#include "document/retouch_document.h"
#include "tools/record_format.h"
#include "tools/record_replay.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Only one of out and outDir is filled. An empty outDir marks the single-picture form, which keeps
// its one input in inputs.
struct ReplayRequest {
    std::string record;
    std::vector<std::string> inputs;
    std::string out;    // one picture: its output
    std::string outDir; // several: the folder their results go to
};

// Returns nothing on success, else the text for UsageError. Options may stand anywhere among the
// files, whose order alone decides their roles.
std::optional<std::string> ParseReplay(Arguments arguments, ReplayRequest& request) {
    std::vector<std::string> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view word = arguments[i];
        if (word == "--out-dir") {
            if (i + 1 == arguments.size())
                return std::string("--out-dir needs a value");
            // The increment steps over the value so that the loop does not take it for a file. A
            // repeated option replaces the earlier value.
            request.outDir = arguments[++i];
        } else if (word.starts_with("--")) {
            return "unknown option \"" + std::string(word) + "\"";
        } else {
            files.emplace_back(word);
        }
    }
    if (files.empty())
        return std::string("replay needs a record");
    // The first plain word is the record in both forms. With r a.bmp b.png, the list left after
    // the erase is a.bmp, b.png.
    request.record = files.front();
    files.erase(files.begin());
    if (request.outDir.empty()) {
        if (files.size() != 2)
            return std::string("replay needs a record, an input and an output file, or "
                               "--out-dir and inputs");
        request.inputs = {files[0]};
        request.out = files[1];
        if (!IsWritablePictureName(request.out))
            return "the output must end in " + std::string(kWritableExtensions) + ", not \"" +
                   request.out + "\"";
        return std::nullopt;
    }
    if (files.empty())
        return std::string("replay --out-dir needs at least one input");
    request.inputs = std::move(files);
    return std::nullopt;
}

// The steps done in the record file, or none with a message on standard error.
std::optional<std::vector<RecordStep>> ReadRecord(const std::string& path) {
    // With an error code, file_size reports a missing file here instead of throwing.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    if (error || !file) {
        std::fprintf(stderr, "mendora-cli: cannot read the record \"%s\"\n", path.c_str());
        return std::nullopt;
    }
    std::string why;
    std::optional<ParsedRecord> parsed;
    // The size is checked before reading, so an oversized file is not pulled into memory. parsed
    // stays empty then, and the case shares the failure message below.
    if (std::int64_t(size) > kLargestRecordFile) {
        // Shifting right by 20 divides by 1048576, which turns bytes into MiB.
        why = "the record is larger than " + std::to_string(kLargestRecordFile >> 20) + " MiB";
    } else {
        std::ostringstream text;
        text << file.rdbuf();
        parsed = ParseRecord(text.str(), why);
    }
    if (!parsed) {
        std::fprintf(stderr, "mendora-cli: \"%s\": %s\n", path.c_str(), why.c_str());
        return std::nullopt;
    }
    // Steps after the current point are dropped: with five steps and a current point of 3, the
    // first three are returned. They are copied because the parsed record ends with this function.
    const std::vector<RecordStep>& steps = parsed->record.Steps();
    return std::vector<RecordStep>(steps.begin(), steps.begin() + parsed->record.Current());
}

// Replays onto one picture and writes the result; 0 when done, else 1 (with the reason given).
int ReplayOnto(std::span<const RecordStep> steps, const std::string& in, const std::string& out) {
    CxImage picture;
    if (!ReadInputPicture(in, picture))
        return 1;
    RetouchDocument document;
    document.OpenPicture(std::move(picture));
    const ReplayResult result = ReplayRecord(document, steps);
    // Skipped points only cause a notice; the exit status comes from the write alone.
    if (result.pointsSkipped > 0)
        std::fprintf(stderr, "mendora-cli: %s: %lld point%s outside the picture skipped\n",
                     in.c_str(), static_cast<long long>(result.pointsSkipped),
                     result.pointsSkipped == 1 ? "" : "s");
    return WritePicture(document.Picture(), out);
}

// Each result is written under its input's name in the folder; a picture that fails is
// reported and the others are still done.
int ReplayIntoFolder(std::span<const RecordStep> steps, const ReplayRequest& request) {
    const std::filesystem::path folder(request.outDir);
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "mendora-cli: \"%s\" is not a folder\n", request.outDir.c_str());
        return 1;
    }
    int failed = 0;
    const std::size_t count = request.inputs.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& in = request.inputs[i];
        const std::filesystem::path out = folder / std::filesystem::path(in).filename();
        std::printf("%zu/%zu %s\n", i + 1, count, in.c_str());
        // Puts the progress line out before work on the picture starts, and so ahead of messages
        // about it on standard error.
        std::fflush(stdout);
        // equivalent compares the files themselves, so another spelling of the input's path is
        // caught too. With an error code, an output that does not exist yet gives false instead of
        // an exception.
        std::error_code error;
        // Stays 1 unless ReplayOnto runs, so both refusals below count as failures.
        int status = 1;
        if (!IsWritablePictureName(out.string()))
            std::fprintf(stderr,
                         "mendora-cli: cannot write \"%s\": its extension is not one of %s\n",
                         out.c_str(), kWritableExtensions);
        else if (std::filesystem::equivalent(in, out, error))
            std::fprintf(stderr, "mendora-cli: \"%s\" would replace its own input; left out\n",
                         out.c_str());
        else
            status = ReplayOnto(steps, in, out.string());
        failed += status != 0 ? 1 : 0;
    }
    if (failed > 0)
        std::fprintf(stderr, "mendora-cli: %d of %zu pictures failed\n", failed, count);
    return failed > 0 ? 1 : 0;
}

} // namespace

// Replays a retouching record, up to its current point, onto one picture or onto several.
int RunReplay(Arguments arguments) {
    ReplayRequest request;
    if (const auto error = ParseReplay(arguments, request))
        return UsageError(*error);
    const auto steps = ReadRecord(request.record);
    if (!steps)
        return 1;
    if (request.outDir.empty())
        return ReplayOnto(*steps, request.inputs.front(), request.out);
    return ReplayIntoFolder(*steps, request);
}
