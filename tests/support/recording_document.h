#pragma once

#include "document/retouch_document.h"

#include <vector>

// A document that remembers the rectangles the tools and Undo report as changed.
class RecordingDocument : public RetouchDocument {
public:
    std::vector<Rect> changes;

protected:
    void ShowChange(const Rect& rect) override { changes.push_back(rect); }
};
