#pragma once

#include <QPoint>
#include <QRect>

#include <functional>

class QPainter;
class ViewGeometry;

// The tool outline the view draws in place of the cursor over the picture (its shape is
// view/tool_outline.h): its size in picture pixels, odd, within the tool's range and
// unchanged while locked; and where it is shown, in client coordinates (device pixels of the
// viewport, which stay under the pointer when the picture scrolls). Drawn in exclusive-or: every
// change repaints where it was and where it is now, so that no trace is left.
class OutlineCursor {
public:
    // `repaint` asks for a repaint of a client rectangle.
    OutlineCursor(const ViewGeometry& geometry, std::function<void(const QRect&)> repaint)
        : geometry_(geometry), repaint_(std::move(repaint)) {}

    int Size() const { return size_; }
    // Ignored while locked, out of range or even.
    void SetSize(int size);
    void SetRange(int minimum, int maximum);
    void Grow();
    void Shrink();
    void Lock(bool on) { locked_ = on; }

    bool IsShown() const { return shown_; }
    // Shows it centred at `client`, or moves it there.
    void ShowAt(QPoint client);
    void Hide();
    // The viewport's pixels moved by (dx, dy): the outline's copy among them is repainted.
    void Scrolled(int dx, int dy);
    // The outline once, when it is shown: twice restores the pixels.
    void Draw(QPainter& painter) const;

private:
    QRect Bounds() const;
    void Invalidate() const;

    const ViewGeometry& geometry_;
    std::function<void(const QRect&)> repaint_;
    bool shown_ = false;
    QPoint centre_;
    int size_ = 25;
    int minimum_ = 3;
    int maximum_ = 51;
    bool locked_ = false;
};
