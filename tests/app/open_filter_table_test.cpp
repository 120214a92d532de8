/*
 * Checks the table that ties image format numbers to positions in the file dialogs' filter lists,
 * and the filter texts built from it. There are two lists: the one for opening has nine entries,
 * the other lacks the last, WMF and EMF. Format numbers have gaps while positions run on, so the
 * tests convert both ways and then compare the two directions.
 */
#include "app/open_filter_table.h"

#include <gtest/gtest.h>

// Format -1 is the "Supported files" entry at position 0, while a result of -1 means the format
// isn't in the list. No entry has format 5, so later positions shift: format 8 is at 7 and format
// 10 at 8.
TEST(OpenFilterTable, FilterIndexFromFormat) {
    const struct {
        int format;
        bool openList;
        int expected;
    } cases[] = {
        {10, true, 8}, {10, false, -1}, {5, true, -1}, {-1, true, 0},
        {1, false, 1}, {8, false, 7},   {3, true, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FilterIndexFromFormat(c.format, c.openList), c.expected)
            << c.format << " " << c.openList;
    }
}

// Here -1 has two meanings: position 0 gives it as the format of "Supported files", and a position
// outside the list gives it too.
TEST(OpenFilterTable, FormatFromFilterIndex) {
    const struct {
        int position;
        bool openList;
        int expected;
    } cases[] = {
        {0, true, -1}, {8, true, 10}, {8, false, -1}, {7, false, 8},
        {5, true, 6},  {9, true, -1}, {-1, true, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFromFilterIndex(c.position, c.openList), c.expected)
            << c.position << " " << c.openList;
    }
}

TEST(OpenFilterTable, PositionsAndFormatsAgree) {
    for (bool openList : {true, false}) {
        for (int position = 0; position < (openList ? 9 : 8); ++position) {
            EXPECT_EQ(FilterIndexFromFormat(FormatFromFilterIndex(position, openList), openList),
                      position);
        }
    }
}

TEST(OpenFilterTable, FormatPattern) {
    EXPECT_EQ(FormatPattern(3), "*.jpg;*.jpeg");
    EXPECT_EQ(FormatPattern(10), "*.wmf;*.emf"); // found although outside the second list
    EXPECT_EQ(FormatPattern(5), "");
}

TEST(OpenFilterTable, DefaultExtensionIsTheFirstOfThePattern) {
    // Format -1 has the pattern of "Supported files", which starts with *.bmp.
    EXPECT_EQ(DefaultExtension(-1), "bmp");
    EXPECT_EQ(DefaultExtension(3), "jpg");
    EXPECT_EQ(DefaultExtension(6), "tif");
    EXPECT_EQ(DefaultExtension(99), "");
}

TEST(OpenFilterTable, BuildFilterString) {
    using namespace std::string_literals;
    // Names and patterns each end in a null character, so the expected texts need the s suffix; a
    // plain literal would be cut at the first null. "Supported files" names WMF and EMF even in
    // the list without their own entry.
    const std::string second = BuildFilterString(false);
    EXPECT_EQ(second, "Supported files\0*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.tga;"
                      "*.pcx;*.wmf;*.emf\0BMP files\0*.bmp\0GIF files\0*.gif\0JPG files\0"
                      "*.jpg;*.jpeg\0PNG files\0*.png\0TIF files\0*.tif;*.tiff\0TGA files\0"
                      "*.tga\0PCX files\0*.pcx\0"s);
    EXPECT_EQ(BuildFilterString(true), second + "WMF EMF files\0*.wmf;*.emf\0"s);
}

TEST(OpenFilterTable, NameFiltersForQt) {
    const auto filters = BuildNameFilters(true);
    ASSERT_EQ(filters.size(), 9u);
    EXPECT_EQ(filters[0], "Supported files (*.bmp *.gif *.jpg *.jpeg *.png *.tif *.tiff *.tga "
                          "*.pcx *.wmf *.emf)");
    EXPECT_EQ(filters[3], "JPG files (*.jpg *.jpeg)");
    EXPECT_EQ(filters[8], "WMF EMF files (*.wmf *.emf)");
    EXPECT_EQ(BuildNameFilters(false).size(), 8u);
}
