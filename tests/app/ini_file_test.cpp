/*
 * Checks how INI text is split into lines and how integers and texts are looked up in it. Three
 * tests share one parsed sample that gathers the odd cases, such as signs, quotes, overflow and
 * repeated names; the others parse small texts of their own. Between them they fix the difference
 * between a missing value, an empty one and one that isn't a number. They also fix the decoding to
 * UTF-8 and the line breaks kept for writing the file back.
 */
#include "app/ini_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Shared by the lookup tests below and never changed. "plain" occurs twice within [Numbers], and
// [NUMBERS] repeats that section in another case, so adding a key to the later section makes it
// unreachable.
const IniFile kFile = IniFile::FromBytes("; a comment line\r\n"
                                         "top=outside any section\r\n"
                                         "[Numbers]\r\n"
                                         "plain=42\r\n"
                                         "  Spaced  =  -7  \r\n"
                                         "signed=+13\r\n"
                                         "text=abc\r\n"
                                         "suffix=12abc\r\n"
                                         "hex=0x1F\r\n"
                                         "spaceAfterSign=- 5\r\n"
                                         "empty=\r\n"
                                         "blank=   \r\n"
                                         "quotedEmpty=\"\"\r\n"
                                         "quoted=\"15\"\r\n"
                                         "big=99999999999\r\n"
                                         "small=-99999999999\r\n"
                                         "max=2147483647\r\n"
                                         "min=-2147483648\r\n"
                                         "plain=first key wins, this is not read\r\n"
                                         "[ texts ]\r\n"
                                         "double=\"  kept blanks  \"\r\n"
                                         "single='x'\r\n"
                                         "unpaired=\"x'\r\n"
                                         "lonely=\"\r\n"
                                         "equals=a=b\r\n"
                                         "tab=\tvalue\t\r\n"
                                         "[NUMBERS]\r\n"
                                         "late=1\r\n");

} // namespace

TEST(IniFile, ReadsIntegers) {
    const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const struct {
        const char* key;
        std::int32_t expected;
    } cases[] = {
        {"plain", 42},   {"spaced", -7},      {"SIGNED", 13},        {"text", 0},
        {"suffix", 12},  {"hex", 0},          {"spaceAfterSign", 0}, {"empty", 99},
        {"blank", 99},   {"quotedEmpty", 99}, {"quoted", 15},        {"big", kMax},
        {"small", kMin}, {"max", kMax},       {"min", kMin},         {"missing", 99},
    };
    // The fallback 99 stands for a key that is missing or has no content, even when that is a pair
    // of quotes. Text without a leading number gives 0: "0x1F" stops at the x, and "- 5" has a
    // blank after its sign. Digits before other text count, so "12abc" is 12, and values beyond 32
    // bits stop at the nearest limit.
    for (const auto& c : cases) {
        EXPECT_EQ(kFile.GetInt("numbers", c.key, 99), c.expected) << c.key;
    }
}

TEST(IniFile, ReadsTexts) {
    const struct {
        const char* key;
        const char* expected;
    } cases[] = {
        {"double", "  kept blanks  "},
        {"single", "x"},
        {"unpaired", "\"x'"},
        {"lonely", "\""},
        {"equals", "a=b"},
        {"tab", "value"},
        {"missing", "fallback"},
    };
    // Outer blanks go first, then one pair of matching quotes, so blanks inside quotes stay.
    // Quotes that differ or stand alone are part of the text, and only the first "=" separates key
    // from value.
    for (const auto& c : cases) {
        EXPECT_EQ(kFile.GetString("Texts", c.key, "fallback"), c.expected) << c.key;
    }
}

TEST(IniFile, FirstSectionOfANameWins) {
    // "late" stands in the second section of that name, which isn't consulted, so the fallback
    // comes back.
    EXPECT_EQ(kFile.GetInt("Numbers", "late", -1), -1);
    EXPECT_FALSE(kFile.Value("Numbers", "top"));
    // Lines before the first header belong to no section, and an empty section name doesn't reach
    // them either.
    EXPECT_FALSE(kFile.Value("", "top"));
}

TEST(IniFile, CutsTextsTo255Characters) {
    const std::string longValue(300, 'p');
    const IniFile file = IniFile::FromBytes("[S]\nk=" + longValue + "\n");
    EXPECT_EQ(file.GetString("S", "k", ""), longValue.substr(0, 255));
    // The fallback is cut like a stored value: 300 characters become 255.
    EXPECT_EQ(file.GetString("S", "missing", longValue), longValue.substr(0, 255));
}

TEST(IniFile, DecodesWindows1252WhenNotUtf8) {
    // E9 followed by a backslash isn't valid UTF-8, so the bytes are taken as Windows-1252. The
    // text still comes out as UTF-8, with C3 A9 for the letter.
    const IniFile latin = IniFile::FromBytes("[S]\nfolder=C:\\Caf\xE9\\\n");
    EXPECT_FALSE(latin.IsUtf8());
    EXPECT_EQ(latin.GetString("S", "folder", ""), "C:\\Caf\xC3\xA9\\");
    // The byte order mark must not hide the section header behind it.
    const IniFile utf8 = IniFile::FromBytes("\xEF\xBB\xBF[S]\nfolder=/home/Caf\xC3\xA9/\n");
    EXPECT_TRUE(utf8.IsUtf8());
    EXPECT_EQ(utf8.GetString("s", "FOLDER", ""), "/home/Caf\xC3\xA9/");
}

TEST(IniFile, MissingFileReadsEmpty) {
    TempFolder folder;
    const IniFile file = IniFile::Read(folder.File("none.ini"));
    EXPECT_TRUE(file.Lines().empty());
    EXPECT_EQ(file.GetInt("S", "k", 5), 5);
    // A folder in place of the file cannot be read either.
    EXPECT_TRUE(IniFile::Read(folder.Path().string()).Lines().empty());
}

TEST(IniFile, KeepsLinesAndTheirBreaks) {
    // Each line keeps its own break, and the last has none, so joining text and ending restores
    // the exact bytes.
    const IniFile file = IniFile::FromBytes("a\r\nb\nc");
    ASSERT_EQ(file.Lines().size(), 3u);
    EXPECT_EQ(file.Lines()[0].text, "a");
    EXPECT_EQ(file.Lines()[0].ending, "\r\n");
    EXPECT_EQ(file.Lines()[1].ending, "\n");
    EXPECT_EQ(file.Lines()[2].text, "c");
    EXPECT_EQ(file.Lines()[2].ending, "");
}
