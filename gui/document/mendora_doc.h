#pragma once

#include "gui/document/recovery_file.h"
#include "gui/framework/cx_doc.h"

#include <QString>

#include <cstdint>
#include <span>

class COptions;
class CRecentFileList;
class DocumentFrame;
class UserDialogs;

// Mendora's document: the picture with its undo history, opened through the Open dialog, the
// recent-file list or the command line. It keeps the main window's caption in step with the
// file and asks before unsaved changes are lost.
class CMendoraDoc : public CxDoc {
public:
    CMendoraDoc(COptions& options, UserDialogs& dialogs, CRecentFileList& recentFiles,
                QString applicationTitle);

    // The main window; none until it exists, and then nothing is shown there.
    void SetFrame(DocumentFrame* frame) { frame_ = frame; }
    const QString& ApplicationTitle() const { return applicationTitle_; }

    const QString& PathName() const { return pathName_; }
    const QString& Title() const { return title_; }
    // "No File" for an empty path; the whole path or the file name, as the options say.
    QString DisplayName(const QString& path) const;
    // Stores the path (adding it to the recent-file list when asked) and names it in the
    // caption.
    void SetPathName(const QString& path, bool addToRecentList = true);

    // Loads the picture of `path` in place of the current one, after asking about unsaved
    // changes. False when the user cancelled or the file could not be opened or decoded.
    bool OnOpenDocument(const QString& path);
    // The framework's new document: ask, then empty the document. False when cancelled.
    bool OnNewDocument();
    // Asks whether unsaved changes may go; false when the caller must stop.
    bool ConfirmDiscard();
    // Empties the document; the path stays.
    void DeleteContents();
    // Save As: the user chooses the file (the dialog suggests `path`, or the picture's own
    // when empty), its type and that type's options. The saved file becomes the document's
    // path and the picture counts as saved; Undo still works. NotSaved when the user cancelled
    // or the save failed (with a message saying why), so a closing that asked must stop:
    // nothing is lost, the old file and the unsaved state stay.
    enum class SaveResult { Saved, NotSaved };
    SaveResult SaveDocumentAs(const QString& path);

    // Commands.
    void OnFileOpen();
    void OnFileClose();
    void OnEditUndo();
    void OnEditRedo();
    // Undo is enabled while the history holds a step to take back, Redo while it holds one to
    // bring back.
    bool CanUndo() const;
    bool CanRedo() const;

    // The records of unsaved steps that Mendora processes left behind (all of them, or only
    // those of the picture at `path`): each is offered for restoring, and kept or deleted as
    // the user answers.
    void OfferRecovery(const QString& path = QString());
    // Writes the record up to its current point to a file the user chooses.
    void OnFileExportRetouching();
    // Makes the steps of a record file the user chooses on the picture, each an undo step.
    void OnFileApplyRetouching();

protected:
    void RecordStepAdded(const RecordStep& step) override;
    void RecordPointMoved() override;

private:
    // Keeps the recovery file in step with the record: there while the picture differs from
    // its file, holding the steps since it was opened or saved.
    void KeepRecovery(const RecordStep* added);
    void ForgetRecovery();
    // Offers one record left behind: restored or deleted as the user answers.
    void OfferLeftRecord(LeftRecord& left);
    // Replays `steps`, with a progress dialog when it takes a while; says in the status bar
    // how many points were off the picture.
    void Replay(std::span<const RecordStep> steps);

    COptions& options_;
    UserDialogs& dialogs_;
    CRecentFileList& recentFiles_;
    QString applicationTitle_;
    DocumentFrame* frame_ = nullptr;
    QString pathName_;
    QString title_;
    RecoveryFile recovery_;
    // The record's steps up to here are in the file at the path.
    std::int32_t recoveryBase_ = 0;
    bool offering_ = false;
};
