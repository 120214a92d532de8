/*
 * Asks Qt for the configuration, documents and program folders, and passes the first and last to
 * ChooseIniLocation to settle where the INI file lies.
 */
#include "gui/app/standard_folders.h"

#include <QCoreApplication>
#include <QStandardPaths>

std::string ConfigFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
}

std::string DocumentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
}

std::string ProgramFolder() {
    return QCoreApplication::applicationDirPath().toStdString() + "/";
}

IniLocation LocateIniFile() {
    return ChooseIniLocation(ConfigFolder(), ProgramFolder());
}
