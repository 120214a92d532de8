#pragma once

#include "document/retouch_document.h"

#include <vector>

// A document that remembers the rectangles the tools and Undo report as changed.
class RecordingDocument : public RetouchDocument {
public:
    void PictureChanged(const Rect& rect) override { changes.push_back(rect); }
    std::vector<Rect> changes;
};
