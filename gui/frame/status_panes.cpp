#include "gui/frame/status_panes.h"

#include "core/image.h"

#include <QLabel>
#include <QStatusBar>

StatusPanes::StatusPanes(QStatusBar& bar) {
    const std::pair<int, const char*> panes[] = {
        {kImageInfo, "99999x99999x24b; 300dpi"},
        {kZoom, "2500%"},
        {kRaster, "Raster XY = 99999 99999"},
    };
    for (const auto& [id, widest] : panes) {
        auto* pane = new QLabel(&bar);
        pane->setFixedSize(pane->fontMetrics().horizontalAdvance(QString::fromLatin1(widest)) +
                               2 * pane->margin() + 6,
                           pane->sizeHint().height());
        bar.addPermanentWidget(pane);
        panes_[id] = pane;
    }
    rasterTimer_.setSingleShot(true);
    rasterTimer_.setInterval(15);
    QObject::connect(&rasterTimer_, &QTimer::timeout, &rasterTimer_, [this] { OnRasterTimer(); });
}

void StatusPanes::ShowImageInfo(const CxImage* picture) {
    if (picture == nullptr) {
        SetText(kImageInfo, QString());
        return;
    }
    QString text = QStringLiteral("%1x%2x%3b; ")
                       .arg(picture->Width())
                       .arg(picture->Height())
                       .arg(picture->BitsPerPixel());
    text += picture->DpiX() == 0 ? QStringLiteral("no dpi")
                                 : QStringLiteral("%1dpi").arg(picture->DpiX());
    SetText(kImageInfo, text);
}

void StatusPanes::ShowZoom(std::optional<double> zoom) {
    SetText(kZoom,
            zoom ? QStringLiteral("%1%").arg(static_cast<long long>(*zoom * 100.0)) : QString());
}

namespace {

QString RasterText(std::optional<Point> pixel) {
    return pixel ? QStringLiteral("Raster XY = %1 %2").arg(pixel->x).arg(pixel->y) : QString();
}

} // namespace

// The raster position changes at every pointer move, far more often than anyone can read it:
// during a drag its pane shows the newest position at most once a screen frame or so, so that
// each move repaints the picture without repainting the status bar as well.
void StatusPanes::ShowRasterPosition(std::optional<Point> pixel) {
    rasterPixel_ = pixel;
    if (rasterTimer_.isActive()) {
        return; // shown when the timer ends
    }
    SetText(kRaster, RasterText(pixel));
    rasterTimer_.start();
}

void StatusPanes::Clear() {
    rasterTimer_.stop();
    rasterPixel_.reset();
    for (const auto& [id, pane] : panes_) {
        SetText(id, QString());
    }
}

QString StatusPanes::Text(int paneId) const {
    if (paneId == kRaster) {
        return RasterText(rasterPixel_);
    }
    const QLabel* pane = Pane(paneId);
    return pane == nullptr ? QString() : pane->text();
}

const QLabel* StatusPanes::Pane(int paneId) const {
    const auto found = panes_.find(paneId);
    return found == panes_.end() ? nullptr : found->second;
}

// Painted with the view's own repaint, in one pass.
void StatusPanes::SetText(int paneId, const QString& text) {
    panes_.at(paneId)->setText(text);
}

void StatusPanes::OnRasterTimer() {
    const QString text = RasterText(rasterPixel_);
    if (panes_.at(kRaster)->text() != text) {
        SetText(kRaster, text);
        rasterTimer_.start();
    }
}
