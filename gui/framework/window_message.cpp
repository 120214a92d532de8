/*
 * Wraps the arguments in an event on the stack, which sendEvent delivers without taking ownership.
 */
#include "gui/framework/window_message.h"

#include <QCoreApplication>

void SendWindowMessage(QObject* target, int id, std::int32_t first, std::int32_t second,
                       const char* text) {
    if (target == nullptr) {
        return;
    }
    WindowMessage message(id, first, second, text);
    QCoreApplication::sendEvent(target, &message);
}
