#pragma once

#include "document/retouching_record.h"
#include "tools/record_format.h"

#include <QFile>
#include <QLockFile>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A picture's unsaved retouching steps kept on disk while they are made, so that they outlive
// a crash: a record file in the user's state folder, appended and flushed after each step.
// Each file is locked by the process that writes or takes it over (a lock that a dead process
// left is taken), so two Mendora processes never share one.
class RecoveryFile {
public:
    RecoveryFile() = default;
    RecoveryFile(const RecoveryFile&) = delete;
    RecoveryFile& operator=(const RecoveryFile&) = delete;

    // $XDG_STATE_HOME/mendora/recovery, or the application's local data folder's "recovery".
    static QString Folder();

    bool IsOpen() const { return file_.isOpen(); }
    // A new file for `picture` holding the record's steps from `base` on, and its current point.
    // False when the file cannot be written; then nothing is kept.
    bool Start(const RecordedPicture& picture, const RetouchingRecord& record, std::int32_t base);
    // Adds a line and hands it to the system, so that a kill loses nothing written.
    void Append(const std::string& line);
    // Closes and deletes the file.
    void Remove();

private:
    QFile file_;
    std::unique_ptr<QLockFile> lock_;
};

// A record file that a Mendora process left behind, taken over by this one.
struct LeftRecord {
    QString path;
    std::unique_ptr<QLockFile> lock;
    std::optional<ParsedRecord> parsed; // none when it cannot be read
    std::string error;                  // why it cannot
};

// The record files left behind, each locked for this process; the files of running processes
// are not among them.
std::vector<LeftRecord> TakeLeftRecords();
// Deletes a file taken over, and its lock.
void DeleteLeftRecord(LeftRecord& left);

// Reads a record file, refusing one too large to be a record; none with `error` saying why.
std::optional<ParsedRecord> ReadRecordFile(const QString& path, std::string& error);

// The file's fingerprint: a hash of its bytes; empty when it cannot be read.
std::string FileFingerprint(const QString& path);
