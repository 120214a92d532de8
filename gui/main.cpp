// Mendora's desktop program.
#include "gui/app/mendora_app.h"
#include "gui/document/user_dialogs.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mendora"));
    QApplication::setStyle(QStringLiteral("Fusion"));

    UserDialogs dialogs;
    CMendoraApp app(dialogs);
    const bool started = app.InitInstance(QApplication::arguments());
    const int result = started ? QApplication::exec() : 1;
    app.ExitInstance();
    return result;
}
