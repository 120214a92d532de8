/*
 * Checks how a document hands updates to its views and how the two let go of each other. Both
 * tests attach views that append each call they get to one shared log, so a single comparison
 * covers who was called, in what order and with which arguments. The views keep only a reference
 * to that log, so it is declared first and outlives them.
 */
#include "gui/framework/cx_doc.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Update {
    const CView* view;
    const CView* sender;
    int hint;
    std::optional<Rect> rect;
    friend bool operator==(const Update&, const Update&) = default;
};

class LoggingView : public CView {
public:
    explicit LoggingView(std::vector<Update>& log) : log_(log) {}
    void OnUpdate(CView* sender, int hint, const Rect* rect) override {
        // The rectangle is copied, so the entry stays valid after the call; a null pointer becomes
        // nullopt.
        log_.push_back({this, sender, hint, rect ? std::optional(*rect) : std::nullopt});
    }

private:
    std::vector<Update>& log_;
};

TEST(DocumentView, UpdatesReachEveryViewButTheSender) {
    std::vector<Update> log;
    CxDoc document;
    LoggingView first(log), second(log);
    document.AddView(&first);
    document.AddView(&second);
    EXPECT_EQ(first.GetDocument(), &document);

    document.UpdateAllViews(&first, kHintRepaintAll);
    EXPECT_EQ(log, (std::vector<Update>{{&second, &first, kHintRepaintAll, std::nullopt}}));

    // A changed picture rectangle goes to every view with hint 4.
    log.clear();
    document.PictureChanged({1, 2, 3, 4});
    const Rect changed{1, 2, 3, 4};
    EXPECT_EQ(log, (std::vector<Update>{{&first, nullptr, kHintRepaintRect, changed},
                                        {&second, nullptr, kHintRepaintRect, changed}}));
}

TEST(DocumentView, ViewsAndDocumentsMayGoInEitherOrder) {
    std::vector<Update> log;
    auto document = std::make_unique<CxDoc>();
    auto view = std::make_unique<LoggingView>(log);
    LoggingView other(log);
    document->AddView(view.get());
    document->AddView(&other);
    // The view goes first here, and must drop out of the document's list. Then the document goes,
    // and the remaining view must lose its pointer to it.
    view.reset();
    EXPECT_EQ(document->Views(), (std::vector<CView*>{&other}));
    document.reset();
    EXPECT_EQ(other.GetDocument(), nullptr);
}

} // namespace
