#pragma once

#include "core/geometry.h"

#include <QtCore/qnamespace.h>

#include <optional>

// The pointer as the view reports it: the picture pixel under it (top-down; none when the
// pointer is not over the picture), and the mouse buttons and keyboard modifiers that the
// event that moved it, pressed or released it carried.
struct ViewPointer {
    std::optional<Point> pixel;
    Qt::MouseButtons buttons = Qt::NoButton;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Where the main window sends the pointer's moves, presses and releases over the view, and the
// view its keys and wheel turns before handling them itself. The tools panel receives them and
// hands them to the active tool's page.
class ToolInput {
public:
    virtual void OnToolMouseMove(const ViewPointer& pointer) = 0;
    virtual void OnToolButtonDown(const ViewPointer& pointer) = 0;
    virtual void OnToolButtonUp(const ViewPointer& pointer) = 0;
    // A key went down or came up in the view; a held key's repeats are not releases. Receivers
    // that use no keys ignore them.
    virtual void OnToolKeyDown(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        (void)key, (void)modifiers;
    }
    virtual void OnToolKeyUp(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        (void)key, (void)modifiers;
    }
    // The wheel turned over the view by `delta` (positive away from the user). Receivers that
    // use no wheel ignore it.
    virtual void OnToolMouseWheel(int delta, Qt::KeyboardModifiers modifiers) {
        (void)delta, (void)modifiers;
    }

protected:
    ~ToolInput() = default;
};
