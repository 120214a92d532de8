#include "gui/document/user_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

UserDialogs::Answer UserDialogs::AskYesNoCancel(const QString& text) {
    const auto button = QMessageBox::question(
        parent_, QApplication::applicationName(), text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (button == QMessageBox::Yes) {
        return Answer::Yes;
    }
    return button == QMessageBox::No ? Answer::No : Answer::Cancel;
}

void UserDialogs::ShowMessage(const QString& text) {
    QMessageBox::warning(parent_, QApplication::applicationName(), text, QMessageBox::Ok);
}

std::optional<OpenFileChoice> UserDialogs::ChooseFileToOpen(const OpenFileRequest& request) {
    QFileDialog dialog(parent_, request.title, request.folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(request.filters);
    if (request.filterIndex >= 0 && request.filterIndex < request.filters.size()) {
        dialog.selectNameFilter(request.filters.at(request.filterIndex));
    }
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return OpenFileChoice{dialog.selectedFiles().constFirst(),
                          static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter()))};
}

bool UserDialogs::OpenUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

void UserDialogs::ShowDialog(QDialog& dialog) {
    dialog.exec();
}
