/*
 * Builds a page of fixed text; the widget owns the label and layout, and the stretch keeps the
 * text at the top.
 */
#include "gui/tools/tool_hand_dlg.h"

#include <QLabel>
#include <QVBoxLayout>

CToolHandDlg::CToolHandDlg(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(
        QStringLiteral(
            "Scroll Image by mouse\n\nNumPad \"+\"\t- Zoom In\nNumPad \"-\"\t- Zoom Out"),
        this));
    layout->addStretch(1);
}
