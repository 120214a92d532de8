/*
 * Keeps the retouching steps of one document in a file on disk and finds such files again after a
 * crash. Start writes a header and the steps so far, Append adds lines, and Remove deletes the
 * file once it is not needed. A lock file beside each record marks it as in use; TakeLeftRecords
 * passes over records whose lock it cannot get, and parses the others.
 */
#include "gui/document/recovery_file.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

namespace {

const char* const kExtension = ".jsonl";

// Does not wait: a lock held elsewhere gives null at once. Destroying the returned object releases
// the lock.
std::unique_ptr<QLockFile> TryLock(const QString& path) {
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

} // namespace

std::optional<ParsedRecord> ReadRecordFile(const QString& path, std::string& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString().toStdString();
        return std::nullopt;
    }
    // Checked before readAll, so an oversized file is not loaded into memory. The shift turns
    // bytes into MiB: 8388608 >> 20 is 8.
    if (file.size() > kLargestRecordFile) {
        error = "the record is larger than " + std::to_string(kLargestRecordFile >> 20) + " MiB";
        return std::nullopt;
    }
    const QByteArray text = file.readAll();
    return ParseRecord(std::string_view(text.constData(), std::size_t(text.size())), error);
}

QString RecoveryFile::Folder() {
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset or relative XDG_STATE_HOME is ignored.
    const QString base =
        QDir::isAbsolutePath(state)
            ? state + QStringLiteral("/mendora")
            : QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return base + QStringLiteral("/recovery");
}

bool RecoveryFile::Start(const RecordedPicture& picture, const RetouchingRecord& record,
                         std::int32_t base) {
    // One object keeps at most one file, so an earlier one is deleted first.
    Remove();
    if (!QDir().mkpath(Folder()))
        return false;
    // Named by the moment, the process and a count, so that no two files pick the same name.
    static int started = 0;
    const QString path = QStringLiteral("%1/%2-%3-%4%5")
                             .arg(Folder())
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .arg(QCoreApplication::applicationPid())
                             .arg(++started)
                             .arg(QLatin1String(kExtension));
    // Locked before the file is created, so that another process listing the folder does not find
    // it unlocked.
    lock_ = TryLock(path);
    file_.setFileName(path);
    if (!lock_ || !file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Remove();
        return false;
    }
    std::string text = RecordHeaderLine(picture);
    // With base 2, 5 steps and the current point at 4, this writes the steps at indexes 2, 3 and
    // 4, then a current line saying 2. Without undone steps that line is left out.
    for (std::int32_t i = base; i < record.StepCount(); ++i)
        text += RecordStepLine(record.Steps()[i]);
    if (record.Current() != record.StepCount())
        text += RecordCurrentLine(record.Current() - base);
    Append(text);
    return true;
}

void RecoveryFile::Append(const std::string& line) {
    if (!file_.isOpen())
        return;
    file_.write(line.data(), qint64(line.size()));
    file_.flush();
}

void RecoveryFile::Remove() {
    if (file_.isOpen()) {
        // The file goes before its lock, so no other process can take it over in between.
        file_.close();
        file_.remove();
    }
    lock_.reset();
}

std::vector<LeftRecord> TakeLeftRecords() {
    std::vector<LeftRecord> found;
    const QDir folder(RecoveryFile::Folder());
    // Names begin with the time of their start, so name order puts older records first.
    const QStringList names = folder.entryList({QStringLiteral("*") + QLatin1String(kExtension)},
                                               QDir::Files, QDir::Name);
    for (const QString& name : names) {
        LeftRecord left;
        left.path = folder.filePath(name);
        left.lock = TryLock(left.path);
        if (!left.lock)
            continue; // another Mendora is writing it
        left.parsed = ReadRecordFile(left.path, left.error);
        found.push_back(std::move(left));
    }
    return found;
}

void DeleteLeftRecord(LeftRecord& left) {
    QFile::remove(left.path);
    left.lock.reset();
}

// The device is hashed as a stream, so a large picture is not held in memory whole.
std::string FileFingerprint(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex().toStdString();
}
