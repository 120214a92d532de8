#include "app/text_encoding.h"

#include <gtest/gtest.h>

TEST(TextEncoding, TellsUtf8FromOtherBytes) {
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("/home/ren\xC3\xA9/Bilder"));      // é
    EXPECT_TRUE(IsValidUtf8("\xE2\x82\xAC \xF0\x9F\x93\xB7")); // € and a camera
    EXPECT_FALSE(IsValidUtf8("ren\xE9"));                      // Windows-1252 é
    EXPECT_FALSE(IsValidUtf8("\xC3"));                         // cut sequence
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));                     // overlong "/"
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));                 // surrogate
}

TEST(TextEncoding, Windows1252RoundTrip) {
    // é, the euro sign (0x80) and an undefined byte (0x81) that must survive.
    const std::string bytes = "ren\xE9 \x80 \x81";
    const std::string utf8 = Windows1252ToUtf8(bytes);
    EXPECT_EQ(utf8, "ren\xC3\xA9 \xE2\x82\xAC \xC2\x81");
    EXPECT_EQ(Utf8ToWindows1252(utf8), bytes);
    // Every byte value maps to a character and back.
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
}

TEST(TextEncoding, CharactersOutsideWindows1252HaveNoBytes) {
    EXPECT_FALSE(Utf8ToWindows1252("\xD0\x96")); // Cyrillic Zhe
}

TEST(TextEncoding, TruncatesWholeCharacters) {
    EXPECT_EQ(TruncateUtf8("abc", 2), "ab");
    EXPECT_EQ(TruncateUtf8("a\xC3\xA9z", 2), "a\xC3\xA9");
    EXPECT_EQ(TruncateUtf8("ab", 5), "ab");
    EXPECT_EQ(Utf8Length("a\xC3\xA9\xE2\x82\xAC"), 3u);
}
