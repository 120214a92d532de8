#pragma once

#include <QDockWidget>

#include <functional>

class CMendoraDoc;
class QListWidget;

// The History panel: the picture as opened, then the document's steps oldest first, the
// current state selected and the steps Redo would bring back greyed. Clicking a row asks for
// that state; when old steps have been dropped, the first row is the oldest state kept.
class CHistoryPanel : public QDockWidget {
public:
    // `jump` goes to the state after the oldest n steps (the row's number).
    CHistoryPanel(const CMendoraDoc& document, std::function<void(int)> jump,
                  QWidget* parent = nullptr);

    // Shows the steps as they stand now; rows that did not change stay as they are.
    void Refresh();
    QListWidget& List() const { return *list_; }

private:
    QStringList RowTexts() const;

    const CMendoraDoc& document_;
    QListWidget* list_;
};
