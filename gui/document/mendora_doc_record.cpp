// CMendoraDoc's retouching record: the recovery file, restoring it, export and apply.
#include "gui/document/document_frame.h"
#include "gui/document/mendora_doc.h"
#include "gui/document/user_dialogs.h"
#include "tools/record_format.h"
#include "tools/record_replay.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSaveFile>

namespace {

// Export and apply share this filter, and its extension matches the suffix that the export sets,
// so a file written by one is listed by the other.
const QString kRecordFilter = QStringLiteral("Retouching records (*.jsonl)");

// Shown only when the replay takes longer than this.
constexpr int kProgressDelayMs = 500;

QString StepCount(std::int32_t count) {
    return count == 1 ? QStringLiteral("1 step") : QStringLiteral("%1 steps").arg(count);
}

} // namespace

// Hands the step on so that an open recovery file grows by this step's line alone, instead of
// being written again.
void CMendoraDoc::RecordStepAdded(const RecordStep& step) {
    KeepRecovery(&step);
}

// The null says that no step came in and just the current point changed, so an open file gets a
// current line instead of a step line.
void CMendoraDoc::RecordPointMoved() {
    KeepRecovery(nullptr);
}

// Brings the recovery file in line with the document in one of three ways: it deletes the file
// when there is nothing to recover, starts one when none is open, or appends one line. A picture
// without a path gets no file, because a restore would have no picture to open.
void CMendoraDoc::KeepRecovery(const RecordStep* added) {
    // Undone past the save, the picture is no longer the file's plus steps.
    if (!DiffersFromFile() || pathName_.isEmpty() || Record().Current() <= recoveryBase_) {
        ForgetRecovery();
        return;
    }
    // Start writes the record from the base on together with its current point, so nothing is
    // appended after it. The picture is hashed here and not at each step. When Start fails the
    // file stays closed, and the next change tries again.
    if (!recovery_.IsOpen()) {
        const RecordedPicture picture{pathName_.toStdString(), Picture().Width(),
                                      Picture().Height(), FileFingerprint(pathName_)};
        recovery_.Start(picture, Record(), recoveryBase_);
        return;
    }
    // The file numbers its steps from the base, not from the start of the record. With
    // recoveryBase_ at 3 and the current point at 5, the line written says 2.
    recovery_.Append(added != nullptr ? RecordStepLine(*added)
                                      : RecordCurrentLine(Record().Current() - recoveryBase_));
}

void CMendoraDoc::ForgetRecovery() {
    recovery_.Remove();
}

// Makes the given steps on this document through ReplayRecord, with a progress box that can cancel
// them. The span is not copied, so the caller's steps must stay alive until this returns. Without
// a frame the steps are still made, but no result is shown.
void CMendoraDoc::Replay(std::span<const RecordStep> steps) {
    // A pending stamp would land between the steps.
    if (frame_ != nullptr)
        frame_->EndToolWork();
    QProgressDialog progress(QStringLiteral("Making the retouching steps..."),
                             QStringLiteral("Cancel"), 0, static_cast<int>(steps.size()),
                             dialogs_.Parent());
    // Cancel depends on this: setValue lets a modal progress dialog process its events, and
    // without that a click on Cancel would not be noticed during the loop.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(kProgressDelayMs);
    // The callback reports progress and also decides whether to go on: false asks the replay to
    // stop.
    const ReplayResult result =
        ReplayRecord(*this, steps, [&progress](std::int32_t done, std::int32_t) {
            progress.setValue(done);
            return !progress.wasCanceled();
        });
    progress.reset();
    if (frame_ == nullptr)
        return;
    // With 3 steps made and 2 points skipped, the message reads "3 steps replayed, 2 points
    // outside the picture skipped."
    QString text = QStringLiteral("%1 replayed").arg(StepCount(result.stepsReplayed));
    if (result.pointsSkipped > 0)
        text += QStringLiteral(", %1 points outside the picture skipped").arg(result.pointsSkipped);
    frame_->ShowStatusMessage(text + QLatin1Char('.'));
}

// Goes through the records left behind and offers those that belong to `path`, or every restorable
// one when `path` is empty. Records of other pictures stay on disk for a later call.
void CMendoraDoc::OfferRecovery(const QString& path) {
    if (offering_)
        return;
    // Restoring opens pictures, so a call that leads back here while the loop runs returns at once
    // instead of asking again.
    offering_ = true;
    // The returned vector lives until the loop ends, and with it the locks of the records not yet
    // reached.
    for (LeftRecord& left : TakeLeftRecords()) {
        if (!left.parsed) {
            dialogs_.ShowMessage(
                QStringLiteral("The retouching record \"%1\" cannot be read: %2. It is kept as "
                               "\"%1.unreadable\".")
                    .arg(QDir::toNativeSeparators(left.path), QString::fromStdString(left.error)));
            // The new name no longer ends in ".jsonl", so TakeLeftRecords passes over the file and
            // the user is not told about it at each start.
            QFile::rename(left.path, left.path + QStringLiteral(".unreadable"));
            continue;
        }
        // Nothing to restore.
        if (!left.parsed->picture || left.parsed->record.Current() == 0) {
            DeleteLeftRecord(left);
            continue;
        }
        // QFileInfo compares the files meant and not the text, so two spellings of one path still
        // match.
        const QString picture = QString::fromStdString(left.parsed->picture->path);
        if (path.isEmpty() || QFileInfo(picture) == QFileInfo(path))
            OfferLeftRecord(left);
    }
    // Nothing else clears the flag, so a return added inside the loop would have to do it too, or
    // no record would be offered again.
    offering_ = false;
}

// Asks about one record and restores it. No deletes the record; a cancelled file choice or a
// picture that fails to open keeps it for another time.
void CMendoraDoc::OfferLeftRecord(LeftRecord& left) {
    const RecordedPicture& recorded = *left.parsed->picture;
    QString picture = QString::fromStdString(recorded.path);
    const RetouchingRecord& record = left.parsed->record;
    const bool missing = !QFileInfo::exists(picture);
    // A picture that exists but cannot be read has an empty fingerprint, so it counts as changed
    // when the record holds a real one.
    const bool changed = !missing && FileFingerprint(picture) != recorded.fingerprint;
    QString text = QStringLiteral("Mendora closed before the retouching of \"%1\" was saved (%2). "
                                  "Restore it?")
                       .arg(DisplayName(picture), StepCount(record.Current()));
    if (missing)
        text += QStringLiteral("\n\nThe picture is no longer there: Yes lets you choose the "
                               "picture to restore it on.");
    else if (changed)
        text += QStringLiteral("\n\nThe picture has changed on disk since: Yes makes the steps on "
                               "it as it is now.");
    if (dialogs_.AskYesNo(text) == UserDialogs::Answer::No) {
        DeleteLeftRecord(left);
        return;
    }
    if (missing) {
        FileDialogRequest request;
        request.title = QStringLiteral("Open Image File");
        request.folder = QFileInfo(picture).absolutePath();
        const std::optional<FileDialogChoice> choice = dialogs_.ChooseFileToOpen(request);
        if (!choice)
            return; // kept for another time
        picture = choice->path;
    }
    // The open document is used as it is only when it shows this picture and its record has no
    // steps. Otherwise the picture is opened afresh, so that the replay does not land on top of
    // other steps.
    const bool open = Picture().HasPixels() && QFileInfo(pathName_) == QFileInfo(picture) &&
                      Record().StepCount() == 0;
    if (!open && !OnOpenDocument(picture))
        return;
    // Steps past the current point were undone and are left out: of 5 steps with the current point
    // at 3, the first 3 are made.
    const std::vector<RecordStep>& steps = record.Steps();
    // Its steps go into a recovery file of this process as they are made again.
    const std::vector<RecordStep> replayed(steps.begin(), steps.begin() + record.Current());
    // Reached only once the picture is open, so the early returns for a cancelled choice or a
    // failed opening leave the file in place.
    DeleteLeftRecord(left);
    Replay(replayed);
}

// Tool work is ended first, so that a pending stamp is dealt with before the steps are read.
void CMendoraDoc::OnFileExportRetouching() {
    if (frame_ != nullptr)
        frame_->EndToolWork();
    FileDialogRequest request;
    request.title = QStringLiteral("Export Retouching");
    request.filters = {kRecordFilter};
    request.defaultSuffix = QStringLiteral("jsonl");
    // Suggests a name beside the picture. completeBaseName drops just the last extension, so
    // "scan.v2.tif" becomes "scan.v2.jsonl".
    request.folder = QFileInfo(pathName_).dir().filePath(QFileInfo(pathName_).completeBaseName() +
                                                         QStringLiteral(".jsonl"));
    const std::optional<FileDialogChoice> choice = dialogs_.ChooseFileToSave(request);
    if (!choice)
        return;
    std::string text =
        RecordHeaderLine(RecordedPicture{pathName_.toStdString(), Picture().Width(),
                                         Picture().Height(), FileFingerprint(pathName_)});
    // Takes the steps from the very first one, not from recoveryBase_, and stops at the current
    // point. As undone steps are not written, no current line is needed.
    for (std::int32_t i = 0; i < Record().Current(); ++i)
        text += RecordStepLine(Record().Steps()[i]);
    // Written whole or not at all.
    QSaveFile file(choice->path);
    // A failed open or write skips the commit, and QSaveFile then drops its temporary file,
    // leaving an earlier file of that name as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) < 0 ||
        !file.commit())
        dialogs_.ShowMessage(QStringLiteral("Can't save file \"%1\": %2.")
                                 .arg(QDir::toNativeSeparators(choice->path), file.errorString()));
}

// Makes another record's steps on the open picture. The picture named in the record is not
// compared with this one, so a record can be applied to a different picture; the status message
// counts the points that fall outside it.
void CMendoraDoc::OnFileApplyRetouching() {
    FileDialogRequest request;
    request.title = QStringLiteral("Apply Retouching");
    request.filters = {kRecordFilter};
    request.folder = QFileInfo(pathName_).absolutePath();
    const std::optional<FileDialogChoice> choice = dialogs_.ChooseFileToOpen(request);
    if (!choice)
        return;
    std::string error;
    const std::optional<ParsedRecord> parsed = ReadRecordFile(choice->path, error);
    if (!parsed) {
        dialogs_.ShowMessage(
            QStringLiteral("Can't apply the retouching of \"%1\": %2.")
                .arg(QDir::toNativeSeparators(choice->path), QString::fromStdString(error)));
        return;
    }
    const std::vector<RecordStep>& steps = parsed->record.Steps();
    // The span points into `parsed`, which lives until Replay returns. Undone steps in the file
    // are not made.
    Replay(std::span(steps.begin(), steps.begin() + parsed->record.Current()));
}
