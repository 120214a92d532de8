#pragma once

// Where the main window sends the pointer's picture points (top-down; (0, -1) for none).
// The tools panel receives them.
class ToolInput {
public:
    virtual ~ToolInput() = default;
    virtual void OnToolMouseMove(int x, int y) = 0;
    virtual void OnToolButtonDown(int x, int y) = 0;
    virtual void OnToolButtonUp(int x, int y) = 0;
};
