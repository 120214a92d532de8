#pragma once

#include "core/geometry.h"

#include <QString>
#include <QTimer>

#include <map>
#include <optional>

class CxImage;
class QLabel;
class QStatusBar;

// The status bar's panes that describe the picture: its size, depth and resolution (101), the
// zoom (102) and the pointer's raster position (103). Their sizes are fixed: a pane's new
// text (at every pointer move) then repaints the pane alone instead of laying out the status
// bar again.
class StatusPanes {
public:
    static constexpr int kImageInfo = 101;
    static constexpr int kZoom = 102;
    static constexpr int kRaster = 103;

    explicit StatusPanes(QStatusBar& bar);

    // "WxHxBb; Ddpi" ("no dpi" without one); empty without a picture.
    void ShowImageInfo(const CxImage* picture);
    // "Z%", truncated; empty without a zoom.
    void ShowZoom(std::optional<double> zoom);
    // "Raster XY = x y"; empty when the pointer is not over the picture.
    void ShowRasterPosition(std::optional<Point> pixel);
    void Clear();

    // A pane's text; the raster pane's newest, even while it waits to be shown.
    QString Text(int paneId) const;
    // The pane 101, 102 or 103; null for any other id.
    const QLabel* Pane(int paneId) const;

private:
    void SetText(int paneId, const QString& text);
    void OnRasterTimer();

    std::map<int, QLabel*> panes_;
    // The raster pane's position; shown at once after a pause, then at most once a timer
    // period. Its text is made only when shown.
    std::optional<Point> rasterPixel_;
    QTimer rasterTimer_;
};
