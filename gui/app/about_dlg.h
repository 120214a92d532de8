#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class UserDialogs;

// The About box: the logo, the program's name and version, and links to the project's web
// page and its mail address.
class CAboutDlg : public QDialog {
public:
    CAboutDlg(UserDialogs& dialogs, QWidget* parent = nullptr);

    QString VersionLabelText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage logo_;
    QLabel* version_ = nullptr;
};
