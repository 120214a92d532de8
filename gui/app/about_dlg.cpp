/*
 * Lays out the version text, an OK button and two link buttons in a grid, and paints the logo by
 * hand into the margin left free beside them. The link buttons open nothing themselves: a click
 * passes the target to the UserDialogs object. That object is held by reference, so it must
 * outlive the dialog.
 */
#include "gui/app/about_dlg.h"

#include "gui/app/mendora_app.h"
#include "gui/document/user_dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

namespace {

constexpr const char* kMailAddress = "mendora@mendora.org";

// A link that opens its target through the desktop when clicked.
QPushButton* LinkButton(const QString& text, const QUrl& target, UserDialogs& dialogs,
                        QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("color: palette(link); text-decoration: underline;"
                                         "text-align: left; border: none;"));
    // The button as context object ends the connection with the button; the target is copied, the
    // dialogs object is not.
    QObject::connect(button, &QPushButton::clicked, button,
                     [&dialogs, target] { dialogs.OpenUrl(target); });
    return button;
}

} // namespace

CAboutDlg::CAboutDlg(UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), logo_(QStringLiteral(":/mendora/logo.png")) {
    setWindowTitle(QStringLiteral("About Mendora"));
    auto* layout = new QGridLayout(this);
    // The logo is painted at (10, 10); the texts start to its right.
    layout->setContentsMargins(10 + 64 + 16, 12, 12, 12);

    version_ = new QLabel(ProgramVersionText());
    layout->addWidget(version_, 0, 0, 1, 2);
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, 2, Qt::AlignTop);
    layout->setRowMinimumHeight(1, 40);

    layout->addWidget(new QLabel(QStringLiteral("web site:")), 2, 0, Qt::AlignRight);
    // The button shows the host alone, while a click opens the whole address with its query.
    const QUrl site(WebPageAddress());
    layout->addWidget(LinkButton(site.host(), site, dialogs, this), 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("e-mail:")), 3, 0, Qt::AlignRight);
    const QString mail = QString::fromLatin1(kMailAddress);
    layout->addWidget(LinkButton(mail, QUrl(QStringLiteral("mailto:") + mail), dialogs, this), 3,
                      1);
    // The layout knows nothing of the painted logo, so its 64 pixels and 10 above and below are
    // reserved here: 84 in all.
    setMinimumHeight(10 + 64 + 10);
}

QString CAboutDlg::VersionLabelText() const {
    return version_->text();
}

void CAboutDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(QPoint(10, 10), logo_);
}
