#pragma once

#include <QWidget>

// The Hand tool's page in the tools panel: what the tool does, nothing more.
class CToolHandDlg : public QWidget {
public:
    explicit CToolHandDlg(QWidget* parent);
};
