/*
 * Puts the program's questions, messages and file choices on screen with Qt's standard dialogs,
 * and passes addresses and programs to the desktop. The boxes take their title from the
 * application name and their owner from parent_. Both file choosers set up their own dialog and
 * then share ChooseFile, which applies the request, runs the dialog and turns its outcome into a
 * path and a filter index.
 */
#include "gui/document/user_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>

UserDialogs::Answer UserDialogs::AskYesNoCancel(const QString& text) {
    const auto button = QMessageBox::question(
        parent_, QApplication::applicationName(), text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (button == QMessageBox::Yes) {
        return Answer::Yes;
    }
    // Whatever is neither Yes nor No counts as Cancel, which includes closing the box.
    return button == QMessageBox::No ? Answer::No : Answer::Cancel;
}

// Offers no Cancel and so never returns it; callers need to tell only Yes from No.
UserDialogs::Answer UserDialogs::AskYesNo(const QString& text) {
    const auto button = QMessageBox::question(parent_, QApplication::applicationName(), text,
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void UserDialogs::ShowMessage(const QString& text) {
    QMessageBox::warning(parent_, QApplication::applicationName(), text, QMessageBox::Ok);
}

namespace {

// Expects the file and accept modes to be set already. The filter index it returns is -1 when the
// filter selected is not one of the request's, as can happen when the request names none.
std::optional<FileDialogChoice> ChooseFile(QFileDialog& dialog, const FileDialogRequest& request) {
    dialog.setNameFilters(request.filters);
    if (request.filterIndex >= 0 && request.filterIndex < request.filters.size()) {
        dialog.selectNameFilter(request.filters.at(request.filterIndex));
    }
    // This suffix holds until the user picks another file type, when ChooseFileToSave replaces it.
    dialog.setDefaultSuffix(request.defaultSuffix);
    // The check for an empty list protects constFirst below, which needs at least one entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return FileDialogChoice{dialog.selectedFiles().constFirst(),
                            static_cast<int>(request.filters.indexOf(dialog.selectedNameFilter()))};
}

} // namespace

std::optional<FileDialogChoice> UserDialogs::ChooseFileToOpen(const FileDialogRequest& request) {
    QFileDialog dialog(parent_, request.title, request.folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return ChooseFile(dialog, request);
}

std::optional<FileDialogChoice> UserDialogs::ChooseFileToSave(const FileDialogRequest& request) {
    QFileDialog dialog(parent_, request.title, request.folder);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension takes the one of the file type chosen last, so the
    // file's name and its format agree.
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            // Takes the first extension in the filter: "JPEG (*.jpg *.jpeg)" gives "jpg". A filter
            // such as "All files (*.*)" does not match, so the suffix becomes empty and the typed
            // name is left alone.
            static const QRegularExpression firstExtension(QStringLiteral("\\*\\.(\\w+)"));
            dialog.setDefaultSuffix(firstExtension.match(filter).captured(1));
        });
    return ChooseFile(dialog, request);
}

bool UserDialogs::OpenUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

void UserDialogs::ShowDialog(QDialog& dialog) {
    // Blocks until the dialog closes. The return value is not needed, as callers ask the dialog
    // for its result().
    dialog.exec();
}

bool UserDialogs::StartProcess(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}
