#pragma once

// Where the main window sends the pointer's picture points (top-down; (0, -1) for none), and
// the view its keys and wheel turns before handling them itself. The tools panel receives
// them.
class ToolInput {
public:
    virtual ~ToolInput() = default;
    virtual void OnToolMouseMove(int x, int y) = 0;
    virtual void OnToolButtonDown(int x, int y) = 0;
    virtual void OnToolButtonUp(int x, int y) = 0;
    // A key went down in the view: its virtual-key code (27 for Esc, 'A' to 'Z' for letters).
    // Receivers that use no keys ignore it.
    virtual void OnToolKeyDown(int key) { (void)key; }
    // The wheel turned over the view by `delta` (positive away from the user). Receivers that
    // use no wheel ignore it.
    virtual void OnToolMouseWheel(int delta) { (void)delta; }
};
