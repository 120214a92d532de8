/*
 * Takes the picture through opening, saving and closing, and keeps the path, caption, recent-file
 * list and recovery file in step with it. Opening, closing and starting anew first pass
 * ConfirmDiscard, which may run a whole save, and only then DeleteContents, so a refusal leaves
 * the picture in place. Questions, file choices and messages go through UserDialogs. The frame may
 * be null, so it is tested before each use.
 */
#include "gui/document/mendora_doc.h"

#include "app/open_filter_table.h"
#include "app/options.h"
#include "app/recent_file_list.h"
#include "app/save_settings.h"
#include "core/image_save.h"
#include "gui/document/document_frame.h"
#include "gui/document/save_options_dlg.h"
#include "gui/document/user_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

// The wait cursor while a picture loads, taken back on every path.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time for a single override.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QString Quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

CMendoraDoc::CMendoraDoc(COptions& options, UserDialogs& dialogs, CRecentFileList& recentFiles,
                         QString applicationTitle)
    : options_(options), dialogs_(dialogs), recentFiles_(recentFiles),
      applicationTitle_(std::move(applicationTitle)) {}

QString CMendoraDoc::DisplayName(const QString& path) const {
    if (path.isEmpty()) {
        return QStringLiteral("No File");
    }
    return options_.showFullPath ? path : QFileInfo(path).fileName();
}

void CMendoraDoc::SetPathName(const QString& path, bool addToRecentList) {
    pathName_ = path;
    if (addToRecentList) {
        recentFiles_.Add(path.toStdString());
    }
    title_ = DisplayName(path);
    if (frame_ != nullptr) {
        frame_->SetCaption(applicationTitle_ + QStringLiteral(" - ") + DisplayName(path));
    }
}

bool CMendoraDoc::ConfirmDiscard() {
    if (frame_ != nullptr) {
        frame_->EndToolWork();
    }
    if (!DiffersFromFile()) {
        return true;
    }
    const QString text = QStringLiteral("Save changes to the \"\"%1\"\" before closing?")
                             .arg(DisplayName(pathName_));
    switch (dialogs_.AskYesNoCancel(text)) {
    case UserDialogs::Answer::Cancel:
        return false;
    case UserDialogs::Answer::Yes:
        return SaveDocumentAs(pathName_) == SaveResult::Saved;
    case UserDialogs::Answer::No:
        // The steps are given up, so their recovery file goes too. The Yes case needs no such
        // call, because a successful SaveDocumentAs does it.
        ForgetRecovery();
        break;
    }
    return true;
}

namespace {

// The file the save dialog suggests: the picture's own, without an extension that cannot be
// written (the chosen file type then adds its own).
QString SuggestedSavePath(const QString& path) {
    // If the extension of "photo.old.xyz" cannot be written, the suggestion becomes "photo.old" in
    // the same folder: completeBaseName cuts only the last extension.
    if (path.isEmpty() || SaveFormatFromPath(path.toStdString())) {
        return path;
    }
    const QFileInfo file(path);
    return file.dir().filePath(file.completeBaseName());
}

// The file type the save dialog starts at: the suggested file's own when it can be written, so
// that the dialog keeps its extension, else the one chosen last.
int SuggestedSaveFormat(const QString& path, int chosenLast) {
    const std::optional<ImageFormat> own = SaveFormatFromPath(path.toStdString());
    return own ? FormatIdFromSaveFormat(*own) : chosenLast;
}

} // namespace

CMendoraDoc::SaveResult CMendoraDoc::SaveDocumentAs(const QString& path) {
    if (frame_ != nullptr) {
        frame_->EndToolWork();
    }
    FileDialogRequest request;
    request.title = QStringLiteral("Save Image File");
    for (const std::string& filter : BuildNameFilters(false)) {
        request.filters.append(QString::fromStdString(filter));
    }
    const QString suggested = path.isEmpty() ? pathName_ : path;
    // A format without a filter of its own gives a negative index; max then selects the first
    // filter.
    request.filterIndex = std::max(
        FilterIndexFromFormat(SuggestedSaveFormat(suggested, options_.saveFormat), false), 0);
    // The suffix is derived from the index rather than from the format, so it matches the selected
    // filter even when the index was raised to 0.
    request.defaultSuffix =
        QString::fromStdString(DefaultExtension(FormatFromFilterIndex(request.filterIndex, false)));
    request.folder = SuggestedSavePath(suggested);
    const std::optional<FileDialogChoice> choice = dialogs_.ChooseFileToSave(request);
    if (!choice) {
        return SaveResult::NotSaved;
    }
    // The chosen type is remembered at once, even if the options are then cancelled or the save
    // fails.
    options_.saveFormat = FormatFromFilterIndex(choice->filterIndex, false);
    // From here on the resolved path and format count, not the dialog's raw choice: for the
    // options, the writing and the document's new path.
    const SaveTarget target = ResolveSaveTarget(choice->path.toStdString(), options_.saveFormat);
    if (!AskSaveOptions(target.format, options_, dialogs_)) {
        return SaveResult::NotSaved;
    }
    std::string error;
    bool saved = false;
    {
        // The inner block ends the wait cursor before a message can appear.
        const WaitCursor wait;
        saved = SaveImageFile(Picture(), target.path, target.format,
                              SaveOptionsFromSettings(options_), error);
    }
    const QString savedPath = QString::fromStdString(target.path);
    if (!saved) {
        QString reason = QString::fromStdString(error);
        if (!reason.endsWith(QLatin1Char('.'))) {
            reason += QLatin1Char('.');
        }
        dialogs_.ShowMessage(QStringLiteral("Can't save file %1: %2")
                                 .arg(Quoted(QDir::toNativeSeparators(savedPath)), reason));
        return SaveResult::NotSaved;
    }
    SetPathName(savedPath);
    MarkSaved();
    ForgetRecovery();
    // The file now holds the steps up to the current point, so a later recovery record starts
    // there: after a save at point 7, it needs only what follows 7.
    recoveryBase_ = Record().Current();
    return SaveResult::Saved;
}

void CMendoraDoc::DeleteContents() {
    if (frame_ != nullptr) {
        frame_->EndToolWork();
    }
    // Tool work has to end before this, while the picture it belongs to still exists.
    ClosePicture();
    ForgetRecovery();
    // With the picture gone, no recorded step is in a file any more.
    recoveryBase_ = 0;
    UpdateAllViews(nullptr, kHintNewPicture);
    if (frame_ != nullptr) {
        frame_->SetCaption(applicationTitle_);
    }
}

bool CMendoraDoc::OnNewDocument() {
    if (!ConfirmDiscard()) {
        return false;
    }
    DeleteContents();
    // DeleteContents keeps the path and title, so a new document clears them itself.
    pathName_.clear();
    title_.clear();
    if (frame_ != nullptr) {
        frame_->ClearStatusPanes();
    }
    return true;
}

bool CMendoraDoc::OnOpenDocument(const QString& path) {
    // The question comes before the file is tried, so the user may have saved or discarded changes
    // even when the opening then fails.
    if (!ConfirmDiscard()) {
        return false;
    }
    // A file that cannot even be opened leaves the current picture as it is.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs_.ShowMessage(QStringLiteral("Can't open file %1: %2.")
                                 .arg(Quoted(QDir::toNativeSeparators(path)), file.errorString()));
        return false;
    }
    // The file was opened only as a test; LoadFile gets the path and does its own reading.
    file.close();
    DeleteContents();

    CxImage picture;
    {
        const WaitCursor wait;
        // The old picture is already gone here, so a file that opens but cannot be decoded leaves
        // the document empty, unlike one that fails the test above.
        if (!picture.LoadFile(path.toStdString())) {
            dialogs_.ShowMessage(QStringLiteral("Can't open file %1 or unknown format::")
                                     .arg(Quoted(QFileInfo(path).fileName())));
            // The panes described the picture that is gone now.
            if (frame_ != nullptr) {
                frame_->ClearStatusPanes();
            }
            return false;
        }
        OpenPicture(std::move(picture));
        UpdateAllViews(nullptr, kHintNewPicture);
    }
    title_ = DisplayName(path);
    if (frame_ != nullptr) {
        frame_->UpdateImageInfo();
    }
    SetPathName(path);
    // This comes last because restoring replays steps on the picture just opened. Whatever the
    // user answers, the opening counts as successful.
    OfferRecovery(path);
    return true;
}

void CMendoraDoc::OnFileOpen() {
    const int position = FilterIndexFromFormat(options_.openFormat, true);
    FileDialogRequest request;
    request.title = QStringLiteral("Open Image File");
    for (const std::string& filter : BuildNameFilters(true)) {
        request.filters.append(QString::fromStdString(filter));
    }
    // A remembered format that has no filter gives a negative position, and the dialog then starts
    // at the first one.
    request.filterIndex = position < 0 ? 0 : position;
    request.defaultSuffix = QString::fromStdString(DefaultExtension(options_.openFormat));
    request.folder = QString::fromStdString(options_.lastOpenFolder);

    const std::optional<FileDialogChoice> choice = dialogs_.ChooseFileToOpen(request);
    if (!choice) {
        return;
    }
    options_.openFormat = FormatFromFilterIndex(choice->filterIndex, true);
    // The file type is remembered in any case, the folder only once the file has opened.
    if (OnOpenDocument(choice->path)) {
        QString folder = QFileInfo(choice->path).absolutePath();
        // The stored folder ends in one slash: "/pics" becomes "/pics/", while the root "/" stays
        // as it is.
        if (!folder.endsWith(QLatin1Char('/'))) {
            folder += QLatin1Char('/');
        }
        options_.lastOpenFolder = folder.toStdString();
    }
}

void CMendoraDoc::OnFileClose() {
    if (!ConfirmDiscard()) {
        return;
    }
    // Unlike OnNewDocument, closing leaves the path and title as they were.
    DeleteContents();
    UpdateAllViews(nullptr, kHintRepaintAll);
    if (frame_ != nullptr) {
        frame_->ClearStatusPanes();
    }
}

void CMendoraDoc::OnEditUndo() {
    Undo();
}

void CMendoraDoc::OnEditRedo() {
    Redo();
}

bool CMendoraDoc::CanUndo() const {
    return History().UndoCount() > 0;
}

bool CMendoraDoc::CanRedo() const {
    return History().RedoCount() > 0;
}
