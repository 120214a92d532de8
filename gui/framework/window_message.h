#pragma once

#include <QEvent>

#include <cstdint>

class QObject;

// A private window message: an event whose type is the message id (1025 and up lie in Qt's
// user range) with two 32-bit parameters. Messages that pass a text carry it separately, as a
// text a 32-bit parameter cannot point to; it is valid only while the message is handled.
class WindowMessage : public QEvent {
public:
    WindowMessage(int id, std::int32_t first, std::int32_t second, const char* text = nullptr)
        : QEvent(static_cast<QEvent::Type>(id)), first_(first), second_(second), text_(text) {}

    int Id() const { return static_cast<int>(type()); }
    std::int32_t First() const { return first_; }
    std::int32_t Second() const { return second_; }
    // Null when the message passes no text.
    const char* Text() const { return text_; }

private:
    std::int32_t first_;
    std::int32_t second_;
    const char* text_;
};

// Sends the message synchronously: the target has handled it when this returns. Nothing is
// sent without a target.
void SendWindowMessage(QObject* target, int id, std::int32_t first, std::int32_t second,
                       const char* text = nullptr);
