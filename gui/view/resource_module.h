#pragma once

#include <QCursor>
#include <QString>

#include <optional>

// The view's resource module: a Qt binary resource file beside the program, named as the
// library it stands for, that supplies the hand cursors.

inline constexpr int kCodePageWestern = 1252;
inline constexpr int kCodePageCyrillic = 1251;
// The program ends with this code when the module is missing: its start failed.
inline constexpr int kExitResourceModuleMissing = 1;

struct HandCursors {
    QCursor open; // resource 402
    QCursor grab; // resource 401
};

// "OrbelleRes_rus.dll" for the Cyrillic code page, "OrbelleRes_eng.dll" for any other.
QString ResourceModuleFileName(int codePage);
// The message shown when the module cannot be loaded.
QString ResourceModuleMissingText(int codePage);

// Registers the module in `folder` (once; it stays loaded) and takes its two cursors. Empty
// when the file is missing, unreadable or lacks a cursor.
std::optional<HandCursors> LoadResourceModule(const QString& folder, int codePage);

// The cursors from the module beside the program, loaded on the first call. When it cannot be
// loaded, tells the user and ends the program with kExitResourceModuleMissing.
const HandCursors& ResourceModuleCursors(const QString& folder, int codePage = kCodePageWestern);
