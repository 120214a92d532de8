#pragma once

#include <span>
#include <string>
#include <vector>

// The image formats the Open dialog offers. The format id is the image container's format
// code (1 BMP, 2 GIF, 3 JPEG, 4 PNG, 6 TIFF, 7 TGA, 8 PCX, 10 WMF/EMF) or -1 for the row that
// lists every format. openFormat and saveFormat store these ids.
struct OpenFilterRow {
    int formatId;
    bool inOpenList;
    bool inSecondList; // the open list without the WMF EMF row
    const char* name;
    const char* pattern; // "*.jpg;*.jpeg"
};

std::span<const OpenFilterRow> OpenFilterTable();

// In the operations below `openList` picks the open list when true, the second list when
// false; positions count only the rows of the chosen list, from 0.

// The position of the row with `formatId`, -1 when the list has no such row.
int FilterIndexFromFormat(int formatId, bool openList);
// The format id at `position`, -1 past the end (which cannot be told from the first row's id).
int FormatFromFilterIndex(int position, bool openList);
// The pattern of the row with `formatId` in any list, empty when there is none.
std::string FormatPattern(int formatId);
// The extension the file dialogs add to a name without one: three characters from the third
// of the row's pattern ("jpg" for "*.jpg;*.jpeg", "bmp" for the all-formats row), empty when
// there is no row.
std::string DefaultExtension(int formatId);
// Name, NUL, pattern, NUL for each row of the list; the final NUL that a Windows-style file
// dialog wants after the last pair is the string's own terminator.
std::string BuildFilterString(bool openList);
// The same rows in the form QFileDialog takes: "Name (*.a *.b)", one filter per row.
std::vector<std::string> BuildNameFilters(bool openList);
