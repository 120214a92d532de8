#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QDialog;
class QUrl;
class QWidget;

// What the Open and Save dialogs are asked to show; the filter index counts from 0.
struct FileDialogRequest {
    QString title;
    QStringList filters;
    int filterIndex = 0;
    QString defaultSuffix;
    // The folder to start in, or a file there to suggest.
    QString folder;
};

struct FileDialogChoice {
    QString path;
    int filterIndex = 0;
};

// The questions and messages the program puts to the user, and the desktop services it calls.
// Tests derive from it and answer without a window; the program uses it as it is.
class UserDialogs {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~UserDialogs() = default;

    // The owner of the dialogs; none: they have no parent.
    void SetParent(QWidget* parent) { parent_ = parent; }
    QWidget* Parent() const { return parent_; }

    virtual Answer AskYesNoCancel(const QString& text);
    // Yes or No; closing the box counts as No.
    virtual Answer AskYesNo(const QString& text);
    // A message with an OK button.
    virtual void ShowMessage(const QString& text);
    // Empty when the user cancelled.
    virtual std::optional<FileDialogChoice> ChooseFileToOpen(const FileDialogRequest& request);
    // Asks before replacing an existing file; empty when the user cancelled.
    virtual std::optional<FileDialogChoice> ChooseFileToSave(const FileDialogRequest& request);
    // Opens the address in the user's browser or mail program; false when that failed.
    virtual bool OpenUrl(const QUrl& url);
    // Shows a modal dialog; its result() tells how it was closed.
    virtual void ShowDialog(QDialog& dialog);
    // Starts `program` as a process of its own, which outlives this one; false when it could
    // not be started.
    virtual bool StartProcess(const QString& program, const QStringList& arguments);

private:
    QWidget* parent_ = nullptr;
};
