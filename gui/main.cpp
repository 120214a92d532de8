// Mendora's desktop program.
#include "gui/app/mendora_app.h"
#include "gui/document/user_dialogs.h"
#include "gui/frame/main_frame.h"
#include "gui/view/mendora_view.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

namespace {

// With MENDORA_REPORT_FIRST_PAINT=1 the program writes one line to standard error once the
// main window's view has been painted for the first time, so that scripts/measure-startup can
// time the start-up from outside.
class FirstPaintReport : public QObject {
public:
    explicit FirstPaintReport(QWidget& view) { view.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Queued, so that it comes after the painted pixels went to the window.
            QMetaObject::invokeMethod(
                this, [] { std::fputs("mendora: first paint\n", stderr); }, Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mendora"));
    // Ties the windows to the installed desktop entry, whose icon the desktop then shows.
    QApplication::setDesktopFileName(QStringLiteral("org.mendora.Mendora"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/mendora/logo.png")));
    QApplication::setStyle(QStringLiteral("Fusion"));

    UserDialogs dialogs;
    CMendoraApp app(dialogs);
    const bool started = app.InitInstance(QApplication::arguments());
    std::unique_ptr<FirstPaintReport> report;
    if (started && qEnvironmentVariable("MENDORA_REPORT_FIRST_PAINT") == QLatin1String("1")) {
        report = std::make_unique<FirstPaintReport>(*app.MainFrame()->View().viewport());
    }
    const int result = started ? QApplication::exec() : 1;
    app.ExitInstance();
    return result;
}
