// Mendora's desktop program. Until the main frame exists it shows one picture in a bare window
// with the image view: hand dragging, the keypad's + and - (and + and - on the main keys) to
// zoom, * to fit the picture, / for its actual size.
#include "app/options.h"
#include "core/image.h"
#include "gui/app/standard_folders.h"
#include "gui/framework/cx_doc.h"
#include "gui/view/mendora_view.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QShortcut>

#include <utility>

namespace {

void AddShortcut(CMendoraView& view, QKeySequence keys, void (*action)(CMendoraView&)) {
    QObject::connect(new QShortcut(keys, &view), &QShortcut::activated, &view,
                     [&view, action] { action(view); });
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mendora"));
    QApplication::setStyle(QStringLiteral("Fusion"));

    COptions options(DocumentsFolder());
    options.Load(LocateIniFile().iniPath);
    options.ApplyStartupOverrides();

    CxDoc document;
    CMendoraView view(options);
    document.AddView(&view);
    view.resize(1024, 720);
    view.setWindowTitle(QStringLiteral("Mendora"));

    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
        const QString path = arguments.at(1);
        CxImage picture;
        if (!picture.LoadFile(path.toStdString())) {
            QMessageBox::warning(nullptr, QApplication::applicationName(),
                                 QStringLiteral("Can't open file \"%1\" or unknown format::")
                                     .arg(QFileInfo(path).fileName()),
                                 QMessageBox::Ok);
            return 1;
        }
        document.OpenPicture(std::move(picture));
        view.setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - Mendora"));
    }
    view.show();
    view.OnInitialUpdate();
    if (document.Picture().HasPixels()) {
        view.AttachImage(&document.Picture());
        if (options.IsFitImageWhenOpen) {
            view.FitImage();
        }
        view.viewport()->update();
    }

    AddShortcut(view, QKeySequence(Qt::KeypadModifier | Qt::Key_Asterisk),
                [](CMendoraView& v) { v.FitImage(); });
    AddShortcut(view, QKeySequence(Qt::KeypadModifier | Qt::Key_Slash),
                [](CMendoraView& v) { v.SetZoom(1.0); });
    AddShortcut(view, QKeySequence(Qt::Key_Plus), [](CMendoraView& v) { v.ZoomIn(); });
    AddShortcut(view, QKeySequence(Qt::Key_Equal), [](CMendoraView& v) { v.ZoomIn(); });
    AddShortcut(view, QKeySequence(Qt::Key_Minus), [](CMendoraView& v) { v.ZoomOut(); });
    return QApplication::exec();
}
