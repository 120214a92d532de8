/*
 * Mirrors the undo history in a list where row n stands for the state after the oldest n kept
 * steps. A click only hands the row number to the callback; the panel changes nothing in the
 * document. It does not watch the document either, so Refresh must be called after the history
 * changes.
 */
#include "gui/document/history_panel.h"

#include "gui/document/mendora_doc.h"

#include <QListWidget>
#include <QSignalBlocker>

#include <utility>

CHistoryPanel::CHistoryPanel(const CMendoraDoc& document, std::function<void(int)> jump,
                             QWidget* parent)
    : QDockWidget(QStringLiteral("History"), parent), document_(document),
      list_(new QListWidget(this)) {
    setObjectName(QStringLiteral("HistoryPanel"));
    setWidget(list_);
    // The view keeps the keyboard: its tool keys and \ work right after a click here.
    list_->setFocusPolicy(Qt::NoFocus);
    // A click, not a change of the current row: Refresh sets that too.
    connect(list_, &QListWidget::itemClicked, this,
            [this, jump = std::move(jump)](QListWidgetItem* item) { jump(list_->row(item)); });
}

QStringList CHistoryPanel::RowTexts() const {
    // Without a picture even row 0 is left out, so the list empties and no row is current.
    if (!document_.Picture().HasPixels()) {
        return {};
    }
    const UndoHistory& history = document_.History();
    QStringList rows;
    rows.append(history.DroppedCount() > 0 ? QStringLiteral("Oldest kept step")
                                           : QStringLiteral("Open: ") + document_.Title());
    for (std::int32_t step = 0; step < history.StepCount(); ++step) {
        rows.append(QString::fromStdString(StepName(history.Info(step))));
    }
    return rows;
}

void CHistoryPanel::Refresh() {
    const QStringList rows = RowTexts();
    const QSignalBlocker blocker(list_);
    for (int row = 0; row < rows.size(); ++row) {
        if (row == list_->count()) {
            list_->addItem(rows[row]);
        } else if (list_->item(row)->text() != rows[row]) {
            list_->item(row)->setText(rows[row]);
        }
    }
    // takeItem hands the item over to the caller, hence the delete.
    while (list_->count() > rows.size()) {
        delete list_->takeItem(list_->count() - 1);
    }
    // UndoCount is also the row of the current state: with 5 steps and an UndoCount of 3, rows 0
    // to 3 are drawn normally and rows 4 and 5 greyed.
    const int current = rows.isEmpty() ? -1 : document_.History().UndoCount();
    const QColor done = palette().color(QPalette::Active, QPalette::Text);
    const QColor undone = palette().color(QPalette::Disabled, QPalette::Text);
    for (int row = 0; row < list_->count(); ++row) {
        list_->item(row)->setForeground(row <= current ? done : undone);
    }
    list_->setCurrentRow(current);
}
