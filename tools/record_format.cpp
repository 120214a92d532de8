/*
 * Writes a retouching record as text with one JSON object per line, and reads it back. The first
 * line is the header with format, version and perhaps the picture; after it come wire and stamp
 * steps and lines that set the current step. ParseRecord cuts the text into lines and passes each
 * to ReadHeader or ReadLine, which check values through a Reader. The Reader's methods return
 * false after storing a message, and the first failure ends the parse. A change to what WireJson
 * or StampJson writes needs its match in Reader::Wire or Reader::Stamp.
 */
#include "tools/record_format.h"

#include "tools/stamp_tool.h"
#include "tools/wire_tool.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

// Ordered, so that each line reads in the order of the documentation.
using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kFormatName = "mendora-retouching";
// Farther than any picture reaches; keeps the squares around a position within int.
constexpr std::int64_t kFarthest = std::int64_t{1} << 24;
// A line this long holds some hundred thousand positions, far more than a stroke has; the cap
// bounds what parsing one line can allocate.
constexpr std::size_t kLongestLine = std::size_t{4} << 20;

// Used for writing and for reading, so a changed name makes records that hold the old one
// unreadable.
constexpr std::pair<StepInfo::Kind, const char*> kKindNames[] = {
    {StepInfo::Kind::WireStroke, "stroke"},
    {StepInfo::Kind::StraightWire, "straight"},
    {StepInfo::Kind::TracedWire, "traced"},
};

// The text at `key`, or an empty one when there is none or it is not text.
std::string Text(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string Line(const Json& json) {
    // dump() without an indent puts no line break in its output and escapes those inside strings,
    // so a value cannot run over into a second line.
    return json.dump() + '\n';
}

Json PointJson(Point p) {
    return Json::array({p.x, p.y});
}

// The size of the first position stands for the whole stroke, and "sizes" lists only the changes.
// Sizes 9, 9, 11, 11, 9 become "size" 9 and "sizes" [[2, 11], [4, 9]].
Json WireJson(const WireStrokeStep& step) {
    Json json = {{"step", "wire"}};
    for (const auto& [kind, name] : kKindNames)
        if (kind == step.kind)
            json["kind"] = name;
    // front() needs an element, so a stroke without positions gets 0.
    const int size = step.positions.empty() ? 0 : step.positions.front().size;
    json["size"] = size;
    json["refined"] = step.refined;
    json["seed"] = step.seed;
    Json positions = Json::array();
    Json sizes = Json::array();
    int current = size;
    for (std::size_t i = 0; i < step.positions.size(); ++i) {
        const WirePosition& p = step.positions[i];
        Json position = PointJson(p.point);
        // As doubles, which print exactly, so the floats read back bit for bit.
        if (step.refined) {
            position.push_back(static_cast<double>(p.direction.dx));
            position.push_back(static_cast<double>(p.direction.dy));
        }
        positions.push_back(std::move(position));
        // Compared with the position before, not with the first, so a return to the first size is
        // listed as well.
        if (p.size != current)
            sizes.push_back(Json::array({i, p.size}));
        current = p.size;
    }
    json["positions"] = std::move(positions);
    if (!sizes.empty())
        json["sizes"] = std::move(sizes);
    if (!step.renewals.empty())
        json["renewals"] = step.renewals;
    return json;
}

Json StampJson(const StampStep& step) {
    Json json = {{"step", "stamp"}, {"size", step.size}, {"target", PointJson(step.target)}};
    // A missing "pattern" is how the reader knows that the step has none.
    if (step.pattern)
        json["pattern"] = PointJson(*step.pattern);
    json["colourCorrection"] = step.colourCorrection;
    return json;
}

// Reading: each function checks one value and says what is wrong with it.
class Reader {
public:
    // The message goes into the caller's string, which has to outlive the Reader.
    explicit Reader(std::string& error) : error_(error) {}

    // Returns false so that a check can store its message and give up in one statement.
    bool Fail(const std::string& message) {
        error_ = message;
        return false;
    }

    // The whole number at `key` of an object.
    bool Field(const Json& object, const char* key, std::int64_t lowest, std::int64_t highest,
               std::int64_t& value) {
        const auto it = object.find(key);
        if (it == object.end())
            return Fail(std::string("\"") + key + "\" is missing");
        return Integer(*it, key, lowest, highest, value);
    }

    bool Integer(const Json& json, const char* what, std::int64_t lowest, std::int64_t highest,
                 std::int64_t& value) {
        // This must come before the signed read: 18446744073709551615 would turn into -1 there,
        // which is a valid coordinate. `highest` must not be negative, or the cast would make it
        // huge.
        if (json.is_number_unsigned() && json.get<std::uint64_t>() > std::uint64_t(highest))
            return OutOfRange(what, lowest, highest);
        // A number written with a fraction or an exponent, even 3.0, is parsed as floating point
        // and refused here.
        if (!json.is_number_integer())
            return Fail(std::string("\"") + what + "\" is not a whole number");
        value = json.get<std::int64_t>();
        if (value < lowest || value > highest)
            return OutOfRange(what, lowest, highest);
        return true;
    }

    bool Boolean(const Json& object, const char* key, bool& value) {
        const auto it = object.find(key);
        // A missing key and a value of another type get the same message.
        if (it == object.end() || !it->is_boolean())
            return Fail(std::string("\"") + key + "\" is not true or false");
        value = it->get<bool>();
        return true;
    }

    // An odd tool size within the tool's range.
    bool Size(const Json& json, int smallest, int largest, int& size) {
        std::int64_t value = 0;
        if (!Field(json, "size", smallest, largest, value))
            return false;
        if (value % 2 == 0)
            return Fail("\"size\" " + std::to_string(value) + " is not odd");
        size = static_cast<int>(value);
        return true;
    }

    // [x, y] and then `extra` numbers.
    bool PointArray(const Json& json, const char* what, std::size_t extra, Point& point) {
        // The length is checked exactly, so a caller may index the extra numbers afterwards. Their
        // values are left to the caller; only x and y are read here.
        if (!json.is_array() || json.size() != 2 + extra)
            return Fail(std::string("a ") + what + " is not [" +
                        (extra == 0 ? "x, y" : "x, y, dx, dy") + "]");
        std::int64_t x = 0, y = 0;
        if (!Integer(json[0], "x", -kFarthest, kFarthest, x) ||
            !Integer(json[1], "y", -kFarthest, kFarthest, y))
            return false;
        point = {static_cast<int>(x), static_cast<int>(y)};
        return true;
    }

    bool Float(const Json& json, float& value) {
        if (!json.is_number())
            return Fail("a direction is not a number");
        const double number = json.get<double>();
        value = static_cast<float>(number);
        // Checked after the narrowing, because 1e39 is finite as a double but not as a float.
        if (!std::isfinite(value))
            return Fail("a direction is out of range");
        return true;
    }

    bool Wire(const Json& json, WireStrokeStep& step);
    // The optional parts of a Wire step, after its positions.
    bool Renewals(const Json& json, WireStrokeStep& step);
    bool Sizes(const Json& json, WireStrokeStep& step);
    bool Stamp(const Json& json, StampStep& step);

private:
    bool OutOfRange(const char* what, std::int64_t lowest, std::int64_t highest) {
        return Fail(std::string("\"") + what + "\" is out of range " + std::to_string(lowest) +
                    ".." + std::to_string(highest));
    }

    std::string& error_;
};

// Reads the positions before the renewals and sizes, since both refer to positions by index and
// are checked against their number. A failure can leave `step` half filled; ReadLine then throws
// it away.
bool Reader::Wire(const Json& json, WireStrokeStep& step) {
    const auto kind = json.find("kind");
    bool known = false;
    for (const auto& [value, name] : kKindNames)
        if (kind != json.end() && *kind == name) {
            step.kind = value;
            known = true;
        }
    if (!known)
        return Fail("\"kind\" is not \"stroke\", \"straight\" or \"traced\"");
    int size = 0;
    std::int64_t seed = 0;
    // The limits on the seed let the cast below keep its value.
    if (!Size(json, WireTool::kSmallestSize, WireTool::kLargestSize, size) ||
        !Boolean(json, "refined", step.refined) || !Field(json, "seed", 0, UINT32_MAX, seed))
        return false;
    step.seed = static_cast<std::uint32_t>(seed);
    const auto positions = json.find("positions");
    if (positions == json.end() || !positions->is_array() || positions->empty())
        return Fail("\"positions\" is not a list of positions");
    step.positions.reserve(positions->size());
    for (const Json& position : *positions) {
        // Each position starts with the size of the stroke; Sizes overwrites it from the first
        // change on.
        WirePosition p{{}, size, {}};
        if (!PointArray(position, "position", step.refined ? 2 : 0, p.point))
            return false;
        // Elements 2 and 3 exist only in a refined stroke, where PointArray has just made sure of
        // four numbers.
        if (step.refined &&
            (!Float(position[2], p.direction.dx) || !Float(position[3], p.direction.dy)))
            return false;
        step.positions.push_back(p);
    }
    return Renewals(json, step) && Sizes(json, step);
}

bool Reader::Renewals(const Json& json, WireStrokeStep& step) {
    const auto renewals = json.find("renewals");
    if (renewals == json.end())
        return true;
    if (!renewals->is_array())
        return Fail("\"renewals\" is not a list of positions");
    // The positions are not empty here, so this is at least 0. With a single position the range is
    // 1..0, and any renewal is refused.
    const auto last = std::int64_t(step.positions.size()) - 1;
    for (const Json& renewal : *renewals) {
        std::int64_t at = 0;
        if (!Integer(renewal, "renewals", 1, last, at))
            return false;
        // The indexes must rise strictly, so a repeated one is refused too.
        if (!step.renewals.empty() && std::size_t(at) <= step.renewals.back())
            return Fail("\"renewals\" is not in the order of the positions");
        step.renewals.push_back(std::size_t(at));
    }
    return true;
}

bool Reader::Sizes(const Json& json, WireStrokeStep& step) {
    const auto sizes = json.find("sizes");
    if (sizes == json.end())
        return true;
    int size = 0;
    if (!sizes->is_array())
        return Fail("\"sizes\" is not a list of [position, size]");
    // Gathered first and applied afterwards, because a change ends where the next begins.
    std::vector<std::pair<std::size_t, int>> changes;
    const auto last = std::int64_t(step.positions.size()) - 1;
    for (const Json& change : *sizes) {
        std::int64_t at = 0;
        if (!change.is_array() || change.size() != 2)
            return Fail("\"sizes\" is not a list of [position, size]");
        // Size looks up a key in an object, so the bare number is wrapped in one to get the same
        // checks for range and oddness. Index 0 is accepted here, though WireJson does not write
        // it.
        if (!Integer(change[0], "sizes", 0, last, at) ||
            !Size(Json{{"size", change[1]}}, WireTool::kSmallestSize, WireTool::kLargestSize, size))
            return false;
        if (!changes.empty() && std::size_t(at) <= changes.back().first)
            return Fail("\"sizes\" is not in the order of the positions");
        changes.emplace_back(at, size);
    }
    // Each size holds up to the next change: one pass, however many changes a record claims.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // The last change runs to the end of the stroke. For five positions of size 9, [[2, 11],
        // [4, 9]] gives 11 to positions 2 and 3 and 9 to position 4; positions 0 and 1 keep
        // theirs.
        const std::size_t end =
            i + 1 < changes.size() ? changes[i + 1].first : step.positions.size();
        for (std::size_t p = changes[i].first; p < end; ++p)
            step.positions[p].size = changes[i].second;
    }
    return true;
}

bool Reader::Stamp(const Json& json, StampStep& step) {
    if (!Size(json, StampTool::kSmallestSize, StampTool::kLargestSize, step.size) ||
        !Boolean(json, "colourCorrection", step.colourCorrection))
        return false;
    const auto target = json.find("target");
    if (target == json.end())
        return Fail("\"target\" is missing");
    if (!PointArray(*target, "target", 0, step.target))
        return false;
    const auto pattern = json.find("pattern");
    // Only the target is required; without a "pattern" the optional stays empty.
    if (pattern == json.end())
        return true;
    Point point;
    if (!PointArray(*pattern, "pattern", 0, point))
        return false;
    step.pattern = point;
    return true;
}

bool ReadHeader(const Json& json, std::optional<RecordedPicture>& picture, Reader& reader) {
    // The object check comes first, since the first line may be any JSON value, such as a number
    // or a list.
    if (!json.is_object() || Text(json, "format") != kFormatName)
        return reader.Fail("this is not a Mendora retouching record");
    std::int64_t version = 0;
    if (!reader.Field(json, "version", 1, INT32_MAX, version))
        return false;
    // Older versions pass and are read by the same code, so a format change has to keep them
    // readable or tell them apart here.
    if (version > kRecordVersion)
        return reader.Fail("the record is of version " + std::to_string(version) +
                           ", made by a newer Mendora; this one reads version " +
                           std::to_string(kRecordVersion));
    const auto found = json.find("picture");
    // A record need not name its picture; `picture` then stays empty.
    if (found == json.end())
        return true;
    const Json& about = *found;
    std::int64_t width = 0, height = 0;
    if (!about.is_object() || Text(about, "path").empty())
        return reader.Fail("\"picture\" has no \"path\"");
    if (!reader.Field(about, "width", 1, INT32_MAX, width) ||
        !reader.Field(about, "height", 1, INT32_MAX, height))
        return false;
    // Path, width and height have been checked by now. The fingerprint is optional and becomes
    // empty text when it is missing or not text.
    picture = RecordedPicture{Text(about, "path"), static_cast<int>(width),
                              static_cast<int>(height), Text(about, "fingerprint")};
    return true;
}

bool ReadLine(const Json& json, RetouchingRecord& record, Reader& reader) {
    if (!json.is_object())
        return reader.Fail("the line is not a JSON object");
    // Looked at before "step", so a line with both keys only moves the current step.
    if (json.contains("current")) {
        std::int64_t current = 0;
        // The limit is the number of steps read so far, so the line has to follow the steps it
        // counts: after three steps, 0 to 3 are valid.
        if (!reader.Field(json, "current", 0, record.StepCount(), current))
            return false;
        record.MoveTo(static_cast<std::int32_t>(current));
        return true;
    }
    const std::string kind = Text(json, "step");
    if (kind == "wire") {
        WireStrokeStep step;
        if (!reader.Wire(json, step))
            return false;
        // Added only when the whole line has been read, so the record never receives a half-read
        // step.
        record.Add(std::move(step));
        return true;
    }
    if (kind == "stamp") {
        StampStep step;
        if (!reader.Stamp(json, step))
            return false;
        record.Add(std::move(step));
        return true;
    }
    return reader.Fail("the line is neither a \"wire\" nor a \"stamp\" step");
}

} // namespace

std::string RecordHeaderLine(const std::optional<RecordedPicture>& picture) {
    Json json = {{"format", kFormatName}, {"version", kRecordVersion}};
    if (picture)
        json["picture"] = {{"path", picture->path},
                           {"width", picture->width},
                           {"height", picture->height},
                           {"fingerprint", picture->fingerprint}};
    return Line(json);
}

std::string RecordStepLine(const RecordStep& step) {
    if (const auto* wire = std::get_if<WireStrokeStep>(&step))
        return Line(WireJson(*wire));
    return Line(StampJson(std::get<StampStep>(step)));
}

std::string RecordCurrentLine(std::int32_t current) {
    // The inner braces are a pair of key and value, the outer ones the object. One pair of braces
    // alone would make an array of two elements.
    return Line({{"current", current}});
}

// The first line that is not blank has to be the header. Any failure gives up the whole record and
// sets `error`; on success `error` is left as it was.
std::optional<ParsedRecord> ParseRecord(std::string_view text, std::string& error) {
    if (std::int64_t(text.size()) > kLargestRecordFile) {
        error = "the record is larger than " + std::to_string(kLargestRecordFile >> 20) + " MiB";
        return std::nullopt;
    }
    ParsedRecord parsed;
    // The Reader writes here and not into `error`, so that the line number can be put in front of
    // its message.
    std::string why;
    Reader reader(why);
    int number = 0;
    bool header = true;
    while (!text.empty()) {
        // A last line without its line break is dropped without an error, even when it is complete
        // JSON.
        const std::size_t end = text.find('\n');
        // Cut short by a stop while it was being written.
        if (end == std::string_view::npos)
            break;
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // Blank lines are counted too, so the number in a message matches what an editor shows.
        ++number;
        // The '\r' lets a blank line that ends in CRLF count as blank.
        if (line.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;
        bool read = false;
        if (line.size() > kLongestLine) {
            reader.Fail("the line is longer than " + std::to_string(kLongestLine >> 20) + " MiB");
        } else {
            // The last argument turns exceptions off; bad input then comes back as a discarded
            // value.
            const Json json = Json::parse(line, nullptr, false);
            if (json.is_discarded())
                reader.Fail("the line is not JSON");
            else
                read = header ? ReadHeader(json, parsed.picture, reader)
                              : ReadLine(json, parsed.record, reader);
        }
        if (!read) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        // Blank lines skip this through `continue`, so they may stand before the header.
        header = false;
    }
    // Still set when the text was empty or held only blank lines and an unfinished one.
    if (header) {
        error = "the record is empty";
        return std::nullopt;
    }
    return parsed;
}
