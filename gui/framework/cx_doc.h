#pragma once

#include "document/retouch_document.h"
#include "gui/framework/document_view.h"

// The viewer's document: it owns the picture (and what the tools keep with it) and repaints
// its views where the picture changed.
class CxDoc : public CDocument, public RetouchDocument {
protected:
    void ShowChange(const Rect& rect) override { UpdateAllViews(nullptr, kHintRepaintRect, &rect); }
};
