#pragma once

#include "document/undo_history.h"

#include <vector>

class CView;

// Update hints a document sends its views; they may be combined.
inline constexpr int kHintRepaintAll = 2;
// With a picture rectangle, top-down, right and bottom exclusive.
inline constexpr int kHintRepaintRect = 4;
// The document holds another picture, or none: each view shows it afresh.
inline constexpr int kHintNewPicture = 8;

// The document side of the document/view pair: it knows its views and asks them to update.
class CDocument {
public:
    CDocument() = default;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;
    virtual ~CDocument();

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& Views() const { return views_; }

    // Calls OnUpdate of every view but `sender`, in the order they were added.
    void UpdateAllViews(CView* sender, int hint = 0, const Rect* rect = nullptr);

private:
    std::vector<CView*> views_;
};

// The view side: shown beside a widget class, which does the drawing.
class CView {
public:
    CView() = default;
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;
    virtual ~CView();

    CDocument* GetDocument() const { return document_; }

    // The document's update request; hint 0 (the first update) does nothing here.
    virtual void OnUpdate(CView* sender, int hint, const Rect* rect) = 0;
    // Once, when the view first shows its document.
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    // The view becomes active (or stops being); a frame activating itself passes its active
    // view as both views.
    virtual void OnActivateView(bool activate, CView* activated, CView* deactivated) {
        (void)activate, (void)activated, (void)deactivated;
    }

private:
    friend class CDocument;
    CDocument* document_ = nullptr;
};
