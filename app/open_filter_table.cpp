/*
 * Keeps the image formats of the file dialogs in one table and derives ids, positions, patterns
 * and filter texts from it. The functions that take `openList` skip rows outside the chosen list
 * as they count or collect, so positions and filter texts built with the same flag line up.
 * FormatPattern and DefaultExtension look through the whole table.
 */
#include "app/open_filter_table.h"

#include <array>

namespace {

// Row order sets the positions. With the WMF EMF row last, the other rows hold the same position
// in both lists. The first extension of a pattern needs three letters, as DefaultExtension cuts
// that many.
constexpr std::array<OpenFilterRow, 9> kRows = {{
    {-1, true, true, "Supported files",
     "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.tga;*.pcx;*.wmf;*.emf"},
    {1, true, true, "BMP files", "*.bmp"},
    {2, true, true, "GIF files", "*.gif"},
    {3, true, true, "JPG files", "*.jpg;*.jpeg"},
    {4, true, true, "PNG files", "*.png"},
    {6, true, true, "TIF files", "*.tif;*.tiff"},
    {7, true, true, "TGA files", "*.tga"},
    {8, true, true, "PCX files", "*.pcx"},
    {10, true, false, "WMF EMF files", "*.wmf;*.emf"},
}};

bool InList(const OpenFilterRow& row, bool openList) {
    return openList ? row.inOpenList : row.inSecondList;
}

} // namespace

std::span<const OpenFilterRow> OpenFilterTable() {
    return kRows;
}

int FilterIndexFromFormat(int formatId, bool openList) {
    int position = 0;
    for (const OpenFilterRow& row : kRows) {
        if (!InList(row, openList)) {
            continue;
        }
        if (row.formatId == formatId) {
            return position;
        }
        // Positions run without gaps while ids do not: id 6 is at position 5.
        ++position;
    }
    return -1;
}

int FormatFromFilterIndex(int position, bool openList) {
    int current = 0;
    for (const OpenFilterRow& row : kRows) {
        if (!InList(row, openList)) {
            continue;
        }
        if (current == position) {
            return row.formatId;
        }
        ++current;
    }
    return -1;
}

std::string FormatPattern(int formatId) {
    for (const OpenFilterRow& row : kRows) {
        if (row.formatId == formatId) {
            return row.pattern;
        }
    }
    return {};
}

std::string DefaultExtension(int formatId) {
    const std::string pattern = FormatPattern(formatId);
    // Skips the "*.", so "*.tif;*.tiff" gives "tif".
    return pattern.size() > 2 ? pattern.substr(2, 3) : std::string();
}

std::string BuildFilterString(bool openList) {
    std::string filter;
    for (const OpenFilterRow& row : kRows) {
        if (InList(row, openList)) {
            filter += row.name;
            // Appended as a character, so the text has NULs inside and its length must come from
            // size(), not from a scan for the terminator.
            filter += '\0';
            filter += row.pattern;
            filter += '\0';
        }
    }
    return filter;
}

std::vector<std::string> BuildNameFilters(bool openList) {
    std::vector<std::string> filters;
    for (const OpenFilterRow& row : kRows) {
        if (!InList(row, openList)) {
            continue;
        }
        std::string patterns = row.pattern;
        for (char& c : patterns) {
            // "*.jpg;*.jpeg" ends up as "JPG files (*.jpg *.jpeg)".
            c = c == ';' ? ' ' : c;
        }
        filters.push_back(std::string(row.name) + " (" + patterns + ")");
    }
    return filters;
}
