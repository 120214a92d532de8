#pragma once

#include <QSlider>

// The tool pages' size slider: a horizontal slider painted flat (an engraved channel and a
// raised thumb, no ticks) that never keeps the keyboard focus. A click hands the focus to the
// page that holds it, and wheel turns go on to that page, which forwards them to the view: so
// the wheel keeps sizing the tool after the user has touched the slider.
class CInplaceSliderWnd : public QSlider {
public:
    explicit CInplaceSliderWnd(QWidget* parent = nullptr);

    // The thumb's rectangle, as the style places it.
    QRect ThumbRect() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
