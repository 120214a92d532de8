#include "gui/view/resource_module.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <QResource>

#include <cstdlib>

namespace {

// Both hands are drawn round the middle of their 32 x 32 picture.
constexpr int kHotSpot = 15;

std::optional<QCursor> LoadCursor(const QString& root, int id) {
    QPixmap pixmap;
    if (!pixmap.load(root + QString::number(id))) {
        return std::nullopt;
    }
    return QCursor(pixmap, kHotSpot, kHotSpot);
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

std::optional<HandCursors> LoadResourceModule(const QString& folder, int codePage) {
    const QString path = folder + QLatin1Char('/') + ResourceModuleFileName(codePage);
    // Each module file has its own root, so registering the same one again is harmless and
    // a module of another code page never answers for this one.
    const QString root =
        QStringLiteral(":/OrbelleRes/") + QString::number(codePage) + QStringLiteral("/cursors/");
    if (!QFile::exists(path) || !QResource::registerResource(path, QStringLiteral("/OrbelleRes/") +
                                                                       QString::number(codePage))) {
        return std::nullopt;
    }
    const std::optional<QCursor> open = LoadCursor(root, 402);
    const std::optional<QCursor> grab = LoadCursor(root, 401);
    if (!open || !grab) {
        return std::nullopt;
    }
    return HandCursors{*open, *grab};
}

const HandCursors& ResourceModuleCursors(const QString& folder, int codePage) {
    static const HandCursors cursors = [&] {
        std::optional<HandCursors> loaded = LoadResourceModule(folder, codePage);
        if (!loaded) {
            QMessageBox::critical(nullptr, QCoreApplication::applicationName(),
                                  ResourceModuleMissingText(codePage), QMessageBox::Ok);
            std::exit(kExitResourceModuleMissing);
        }
        return *loaded;
    }();
    return cursors;
}
