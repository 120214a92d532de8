#pragma once

#include <QString>

// The folder of the program's own files (resource module, manual) for the program in
// `programFolder`: that folder itself as built, else ../share/mendora beside it as installed
// under a prefix. The program's folder when neither holds `fileName`, so that the message about
// a missing file names the place the build puts it.
QString ProgramFilesFolder(const QString& programFolder, const QString& fileName);
