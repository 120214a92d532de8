/*
 * Builds the new text of an INI file in two passes. MakePlan looks up sections and keys in the
 * unchanged file and records new lines against original line indexes, so no edit shifts the
 * position of another. RewriteIni then settles the encoding from the finished plan and walks the
 * original lines once, with Writer copying, replacing or adding lines as it goes. Sections the
 * file lacks come last.
 */
#include "app/ini_rewrite.h"

#include "app/text_encoding.h"

#include <optional>

namespace {

bool IsBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The reader trims blanks and strips one pair of quotes, so such ends need a pair around them. A
// value already in quotes gets a second pair, of which Unquote removes only the outer one.
bool NeedsQuotes(std::string_view value) {
    if (value.empty()) {
        return false;
    }
    const auto special = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
    return special(value.front()) || special(value.back());
}

std::string KeyLine(const std::string& key, const std::string& value) {
    return key + "=" + (NeedsQuotes(value) ? "\"" + value + "\"" : value);
}

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// Where a section lies: its header line and its last non-blank line.
struct SectionSpan {
    std::size_t header = 0;
    std::size_t last = 0;
};

std::optional<SectionSpan> FindSection(const IniFile& file, std::string_view section) {
    std::optional<SectionSpan> span;
    for (std::size_t i = 0; i < file.Lines().size(); ++i) {
        const std::string_view line = file.LineContent(i);
        const auto name = IniSectionName(line);
        if (name && span) {
            break;
        }
        if (name && IniNamesEqual(*name, section)) {
            span = SectionSpan{i, i};
        } else if (span && !IsBlankLine(line)) {
            span->last = i;
        }
    }
    return span;
}

std::optional<std::size_t> FindKey(const IniFile& file, const SectionSpan& span,
                                   std::string_view key) {
    // For a section with only a header, `last` equals `header` and the loop does not run.
    for (std::size_t i = span.header + 1; i <= span.last; ++i) {
        const auto name = IniKeyName(file.LineContent(i));
        if (name && IniNamesEqual(*name, key)) {
            return i;
        }
    }
    return std::nullopt;
}

// The new lines in UTF-8, keyed by the index of the original line they replace or follow.
struct Plan {
    std::optional<SectionSpan> replaced;
    std::vector<std::string> sectionLines;
    std::vector<std::pair<std::size_t, std::string>> replacements;
    std::vector<std::pair<std::size_t, std::string>> insertionsAfter;
    std::vector<std::string> appended;
};

Plan MakePlan(const IniFile& file, const IniRewrite& rewrite) {
    Plan plan;
    plan.replaced = FindSection(file, rewrite.section);
    for (const auto& [key, value] : rewrite.entries) {
        if (!HasLineBreak(value)) {
            plan.sectionLines.push_back(KeyLine(key, value));
        }
    }
    // The header is written only along with an entry. With none, the list stays empty, which
    // removes an existing section and appends nothing when there is none.
    if (!plan.sectionLines.empty()) {
        plan.sectionLines.insert(plan.sectionLines.begin(), "[" + rewrite.section + "]");
    }
    if (!plan.replaced) {
        plan.appended = plan.sectionLines;
    }
    for (const IniRewrite::Key& key : rewrite.keys) {
        const std::string line = KeyLine(key.key, key.value);
        const auto span = FindSection(file, key.section);
        const auto keyLine = span ? FindKey(file, *span, key.key) : std::nullopt;
        if (keyLine) {
            plan.replacements.emplace_back(*keyLine, line);
        } else if (span) {
            // Placed after the last non-blank line, the key joins its section ahead of the blank
            // lines that separate it from the next.
            plan.insertionsAfter.emplace_back(span->last, line);
        } else {
            plan.appended.push_back("[" + key.section + "]");
            plan.appended.push_back(line);
        }
    }
    return plan;
}

// True when a Windows-1252 file can hold every new text.
bool FitsWindows1252(const Plan& plan) {
    // A new list of lines in Plan has to be checked here too, because RewriteIni dereferences the
    // conversion result without testing it.
    std::vector<std::string> texts = plan.sectionLines;
    for (const auto& list : {plan.replacements, plan.insertionsAfter}) {
        for (const auto& entry : list) {
            texts.push_back(entry.second);
        }
    }
    texts.insert(texts.end(), plan.appended.begin(), plan.appended.end());
    for (const std::string& text : texts) {
        if (!Utf8ToWindows1252(text)) {
            return false;
        }
    }
    return true;
}

class Writer {
public:
    Writer(const IniFile& file, bool toUtf8) : file_(file), toUtf8_(toUtf8) {
        for (const IniLine& line : file.Lines()) {
            // New lines take the first line break found in the file; "\n" serves when it has none.
            if (!line.ending.empty()) {
                newline_ = line.ending;
                break;
            }
        }
    }
    void Original(std::size_t index) {
        const IniLine& line = file_.Lines()[index];
        out_ += toUtf8_ ? Windows1252ToUtf8(line.text) : line.text;
        out_ += line.ending;
        lineOpen_ = line.ending.empty();
    }
    // The byte-order mark of a first line that is replaced.
    void KeepByteOrderMark(std::size_t index) {
        // The difference in length is the mark LineContent left off: three bytes on a marked first
        // line, nothing elsewhere.
        const std::string_view text = file_.Lines()[index].text;
        out_ += text.substr(0, text.size() - file_.LineContent(index).size());
    }
    void New(const std::string& encoded) {
        // A last line without a break must be closed first, or "x=1" followed by a new "y=2" would
        // become "x=1y=2".
        if (lineOpen_) {
            out_ += newline_;
            lineOpen_ = false;
        }
        out_ += encoded + newline_;
    }
    const std::string& Bytes() const { return out_; }

private:
    const IniFile& file_;
    bool toUtf8_;
    std::string newline_ = "\n";
    std::string out_;
    bool lineOpen_ = false;
};

} // namespace

std::string RewriteIni(const IniFile& file, const IniRewrite& rewrite) {
    const Plan plan = MakePlan(file, rewrite);
    // A Windows-1252 file stays one unless a new text needs more; then it all becomes UTF-8.
    const bool convert = !file.IsUtf8() && !FitsWindows1252(plan);
    const bool utf8 = file.IsUtf8() || convert;
    const auto encode = [utf8](const std::string& text) {
        // The dereference holds because this branch is taken only when FitsWindows1252 accepted
        // the whole plan.
        return utf8 ? text : *Utf8ToWindows1252(text);
    };

    Writer writer(file, convert);
    const std::size_t count = file.Lines().size();
    for (std::size_t i = 0; i < count; ++i) {
        if (plan.replaced && i == plan.replaced->header) {
            writer.KeepByteOrderMark(i);
            for (const std::string& line : plan.sectionLines) {
                writer.New(encode(line));
            }
            // Jumps over the old section; the loop's own step then moves to the line after it.
            // Edits planned inside it are passed over, so `rewrite.keys` must name other sections.
            i = plan.replaced->last;
            continue;
        }
        bool replaced = false;
        // A replaced key line lies below a header, so it is never the first line and has no
        // byte-order mark to keep.
        for (const auto& [index, line] : plan.replacements) {
            if (index == i) {
                writer.New(encode(line));
                replaced = true;
            }
        }
        if (!replaced) {
            writer.Original(i);
        }
        // Several keys added to one section share an index and come out in the order of
        // `rewrite.keys`.
        for (const auto& [index, line] : plan.insertionsAfter) {
            if (index == i) {
                writer.New(encode(line));
            }
        }
    }
    for (const std::string& line : plan.appended) {
        writer.New(encode(line));
    }
    return writer.Bytes();
}
