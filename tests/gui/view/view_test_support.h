#pragma once

#include "core/image.h"
#include "gui/framework/cx_doc.h"
#include "gui/view/cx_view.h"
#include "view/pixel_text.h"

#include <QApplication>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// One report of the view's, as the main window would hear it.
struct Report {
    enum Kind { Zoom, Pointer, ToolDown, ToolUp } kind;
    double zoom = 0.0;
    std::optional<Point> pixel;
    Qt::MouseButtons buttons = Qt::NoButton;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    friend bool operator==(const Report&, const Report&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Report& r) {
        out << "{kind " << r.kind << ", zoom " << r.zoom;
        if (r.pixel) {
            out << ", pixel " << r.pixel->x << "," << r.pixel->y;
        }
        return out << ", buttons " << r.buttons.toInt() << ", modifiers " << r.modifiers.toInt()
                   << "}";
    }
};

inline Report ZoomReport(double zoom) {
    return {Report::Zoom, zoom, std::nullopt, Qt::NoButton, Qt::NoModifier};
}

inline Report PointerReport(Report::Kind kind, std::optional<Point> pixel,
                            Qt::MouseButtons buttons = Qt::NoButton,
                            Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {kind, 0.0, pixel, buttons, modifiers};
}

// Stands in for the main window: keeps everything the view reports, in order.
class RecordingListener : public ViewListener {
public:
    void OnZoomChanged(double zoom) override { reports.push_back(ZoomReport(zoom)); }
    void OnPointerMoved(const ViewPointer& pointer) override { Keep(Report::Pointer, pointer); }
    void OnToolButtonDown(const ViewPointer& pointer) override { Keep(Report::ToolDown, pointer); }
    void OnToolButtonUp(const ViewPointer& pointer) override { Keep(Report::ToolUp, pointer); }

    std::vector<Report> Of(Report::Kind kind) const {
        std::vector<Report> found;
        for (const Report& r : reports) {
            if (r.kind == kind) {
                found.push_back(r);
            }
        }
        return found;
    }
    std::vector<Report> reports;

private:
    void Keep(Report::Kind kind, const ViewPointer& pointer) {
        reports.push_back(PointerReport(kind, pointer.pixel, pointer.buttons, pointer.modifiers));
    }
};

// A view that lets the tests call its paint directly and keeps what each paint was asked for.
class TestView : public CxView {
public:
    std::vector<QRegion> painted;

    void OnDraw(QPainter& painter, const QRegion& invalid) override {
        painted.push_back(invalid);
        CxView::OnDraw(painter, invalid);
    }
};

// The colour of picture pixel (x, y), top-down: every pixel of a small picture differs from
// its neighbours.
inline Rgba PatternColour(int x, int y) {
    return {static_cast<std::uint8_t>(x * 7 + 3), static_cast<std::uint8_t>(y * 11 + 5),
            static_cast<std::uint8_t>((x + y) * 5)};
}

// A 24-bit picture filled with PatternColour, or with one colour.
inline CxImage MakePicture(int width, int height, std::optional<Rgba> colour = std::nullopt) {
    CxImage picture;
    EXPECT_TRUE(picture.Create(width, height, 24));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.SetColourAt({x, y}, colour ? *colour : PatternColour(x, y));
        }
    }
    return picture;
}

inline QRgb ToQRgb(Rgba c) {
    return qRgb(c.red, c.green, c.blue);
}

// The smallest rectangle holding every pixel in which the two pictures differ.
inline QRect ChangedBounds(const QImage& a, const QImage& b) {
    QRect bounds;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// Keeps the regions the widget is asked to paint.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return QObject::eventFilter(watched, event);
    }
    QRegion painted;
};

// A shown view of `client` size (no frame, no bars: the client area) on a document that owns
// the picture, reporting to a recording target.
class ViewTest : public testing::Test {
protected:
    void Open(CxImage picture, QSize client, Alignment alignment = Alignment::Centre) {
        document_.OpenPicture(std::move(picture));
        view_ = std::make_unique<TestView>();
        view_->SetClock([this] { return now_; });
        document_.AddView(view_.get());
        view_->SetListener(&listener_);
        view_->SetAlignment(alignment);
        view_->resize(client);
        view_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
        view_->AttachImage(&document_.Picture());
        Repaint();
    }
    // Paints now: the margins follow the last paint.
    void Repaint() { view_->viewport()->repaint(); }
    // The viewport painted afresh.
    QImage Grab() {
        return view_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // What the window shows now, pending repaints done: traces of earlier paints included.
    QImage OnScreen() {
        QApplication::processEvents();
        return view_->screen()
            ->grabWindow(view_->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32)
            .copy(view_->viewport()->geometry());
    }
    // Moves the pointer (the platform's and the event's) to a client point of the viewport.
    void MoveTo(QPoint client) { QTest::mouseMove(view_->viewport(), client); }
    // A press well after the window was activated.
    void Press(QPoint client) {
        now_ += std::chrono::seconds(1);
        MoveTo(client);
        QTest::mousePress(view_->viewport(), Qt::LeftButton, {}, client);
    }
    void Release(QPoint client) {
        QTest::mouseRelease(view_->viewport(), Qt::LeftButton, {}, client);
    }
    bool Captured() const { return view_->HasCapture(); }
    QColor Background() const { return view_->palette().color(QPalette::Dark); }

    CxDoc document_;
    RecordingListener listener_;
    std::unique_ptr<TestView> view_;
    std::chrono::steady_clock::time_point now_;
};
