/*
 * Probes the disk for `fileName`, the program's own folder first, so that a copy beside the
 * program wins over an installed one.
 */
#include "gui/framework/program_files.h"

#include <QDir>
#include <QFileInfo>

QString ProgramFilesFolder(const QString& programFolder, const QString& fileName) {
    const QDir beside(programFolder);
    if (QFileInfo::exists(beside.filePath(fileName))) {
        return programFolder;
    }
    const QString installed = QDir::cleanPath(beside.filePath(QStringLiteral("../share/mendora")));
    if (QFileInfo::exists(QDir(installed).filePath(fileName))) {
        return installed;
    }
    return programFolder;
}
