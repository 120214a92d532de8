/*
 * Keeps the link between document and view the same on both sides, so that whichever is destroyed
 * first is forgotten by the other.
 */
#include "gui/framework/document_view.h"

#include <algorithm>

CDocument::~CDocument() {
    for (CView* view : views_) {
        // Cleared directly, as RemoveView would erase from the list being walked.
        view->document_ = nullptr;
    }
}

void CDocument::AddView(CView* view) {
    if (view->document_ != nullptr) {
        // A view has one document at most.
        view->document_->RemoveView(view);
    }
    views_.push_back(view);
    view->document_ = this;
}

void CDocument::RemoveView(CView* view) {
    std::erase(views_, view);
    if (view->document_ == this) {
        view->document_ = nullptr;
    }
}

void CDocument::UpdateAllViews(CView* sender, int hint, const Rect* rect) {
    // A copy: an update may add or remove views.
    const std::vector<CView*> views = views_;
    for (CView* view : views) {
        if (view != sender) {
            view->OnUpdate(sender, hint, rect);
        }
    }
}

CView::~CView() {
    if (document_ != nullptr) {
        document_->RemoveView(this);
    }
}
