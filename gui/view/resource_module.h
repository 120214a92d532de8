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

// The hands as drawn for ordinary screens and, with twice the pixels, for screens at a scale
// factor of 1.5 and more, where X shows a cursor's pixels as they are and the ordinary hands
// would look half their size.
struct HandCursorSizes {
    HandCursors normal;
    HandCursors doubled; // resources 402@2x and 401@2x
    const HandCursors& ForScale(qreal devicePixelRatio) const;
};

// "OrbelleRes_rus.dll" for the Cyrillic code page, "OrbelleRes_eng.dll" for any other.
QString ResourceModuleFileName(int codePage);
// The message shown when the module cannot be loaded.
QString ResourceModuleMissingText(int codePage);

// Registers the module in `folder` (once; it stays loaded) and takes its cursors. Empty when
// the file is missing, unreadable or lacks a cursor.
std::optional<HandCursorSizes> LoadResourceModule(const QString& folder, int codePage);

// The cursors from the module beside the program, loaded on the first call. When it cannot be
// loaded, tells the user and ends the program with kExitResourceModuleMissing.
const HandCursorSizes& ResourceModuleCursors(const QString& folder,
                                             int codePage = kCodePageWestern);
