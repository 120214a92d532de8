/*
 * Loads the hand cursors from a Qt resource file chosen by code page. LoadResourceModule registers
 * the file, then reads an open and a grabbing hand at both scales, and one missing cursor makes
 * the whole load fail. ResourceModuleCursors wraps this for the running program: it keeps the
 * first result, or shows a message and exits.
 */
#include "gui/view/resource_module.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <QResource>

#include <cstdlib>

namespace {

// Both hands are drawn round the middle of their 32 x 32 picture (64 x 64 when doubled).
constexpr int kHotSpot = 15;

std::optional<QCursor> LoadCursor(const QString& root, int id, int scale) {
    QPixmap pixmap;
    // Scale 2 turns id 402 into "402@2x" and moves the hot spot from (15, 15) to (30, 30), the
    // same place in the doubled drawing.
    const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
    if (!pixmap.load(root + QString::number(id) + suffix)) {
        return std::nullopt;
    }
    return QCursor(pixmap, kHotSpot * scale, kHotSpot * scale);
}

std::optional<HandCursors> LoadHands(const QString& root, int scale) {
    const std::optional<QCursor> open = LoadCursor(root, 402, scale);
    const std::optional<QCursor> grab = LoadCursor(root, 401, scale);
    if (!open || !grab) {
        return std::nullopt;
    }
    return HandCursors{*open, *grab};
}

} // namespace

QString ResourceModuleFileName(int codePage) {
    return codePage == kCodePageCyrillic ? QStringLiteral("OrbelleRes_rus.dll")
                                         : QStringLiteral("OrbelleRes_eng.dll");
}

QString ResourceModuleMissingText(int codePage) {
    return QStringLiteral("Can't load ") + ResourceModuleFileName(codePage) +
           QStringLiteral(" from program working directory.");
}

const HandCursors& HandCursorSizes::ForScale(qreal devicePixelRatio) const {
    // A ratio of 1.25 still gets the normal hands; 1.5 gets the doubled ones.
    return devicePixelRatio >= 1.5 ? doubled : normal;
}

std::optional<HandCursorSizes> LoadResourceModule(const QString& folder, int codePage) {
    const QString path = folder + QLatin1Char('/') + ResourceModuleFileName(codePage);
    // Each module file has its own root, so registering the same one again is harmless and
    // a module of another code page never answers for this one.
    const QString root =
        QStringLiteral(":/OrbelleRes/") + QString::number(codePage) + QStringLiteral("/cursors/");
    // The map root given here must agree with `root` above: for code page 1252 the open hand is
    // looked up as ":/OrbelleRes/1252/cursors/402".
    if (!QFile::exists(path) || !QResource::registerResource(path, QStringLiteral("/OrbelleRes/") +
                                                                       QString::number(codePage))) {
        return std::nullopt;
    }
    std::optional<HandCursors> normal = LoadHands(root, 1);
    std::optional<HandCursors> doubled = LoadHands(root, 2);
    if (!normal || !doubled) {
        return std::nullopt;
    }
    return HandCursorSizes{std::move(*normal), std::move(*doubled)};
}

const HandCursorSizes& ResourceModuleCursors(const QString& folder, int codePage) {
    // Initialised once, so later calls get these cursors whatever folder or code page they pass.
    // The message box and QCursor need a running QApplication, so the first call must come after
    // it is created.
    static const HandCursorSizes cursors = [&] {
        std::optional<HandCursorSizes> loaded = LoadResourceModule(folder, codePage);
        if (!loaded) {
            QMessageBox::critical(nullptr, QCoreApplication::applicationName(),
                                  ResourceModuleMissingText(codePage), QMessageBox::Ok);
            std::exit(kExitResourceModuleMissing);
        }
        return *loaded;
    }();
    return cursors;
}
