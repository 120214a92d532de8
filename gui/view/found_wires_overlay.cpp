#include "gui/view/found_wires_overlay.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QString>

namespace {

// The label keeps this far from the line, so that it never hides the pixels a user aims at.
constexpr int kLabelGap = 6;

// The client point over picture point `p`: the middle of its zoomed pixel.
QPointF ClientOf(QPointF p, QPointF origin, double zoom) {
    return origin + (p + QPointF(0.5, 0.5)) * zoom;
}

QFont LabelFont() {
    QFont font;
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

} // namespace

QColor FoundWireColour(bool highlighted) {
    return highlighted ? QColor(255, 230, 0) : QColor(0, 230, 255);
}

QRect FoundWireLabelRect(const FoundWireMark& mark, QPointF origin, double zoom) {
    if (mark.points.empty()) {
        return {};
    }
    const QPointF middle = ClientOf(mark.points[mark.points.size() / 2], origin, zoom);
    const QFontMetrics metrics(LabelFont());
    const QSize size(metrics.horizontalAdvance(QString::number(mark.number)) + 6,
                     metrics.height() + 2);
    // Above and to the right of the line's middle.
    return QRect(QPoint(static_cast<int>(middle.x()) + kLabelGap,
                        static_cast<int>(middle.y()) - kLabelGap - size.height()),
                 size);
}

// Not smoothed: a smoothed line of one pixel spreads over two at half strength, and the line
// is to show exactly which pixels the wire runs through.
void DrawFoundWires(QPainter& painter, const std::vector<FoundWireMark>& marks,
                    std::optional<int> highlighted, QPointF origin, double zoom,
                    const QRect& drawn) {
    if (marks.empty()) {
        return;
    }
    painter.save();
    painter.setClipRect(drawn);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(LabelFont());
    for (const FoundWireMark& mark : marks) {
        if (mark.points.empty()) {
            continue;
        }
        const bool lit = highlighted == mark.number;
        std::vector<QPointF> client;
        client.reserve(mark.points.size());
        for (const QPointF& p : mark.points) {
            client.push_back(ClientOf(p, origin, zoom));
        }
        QPen pen(FoundWireColour(lit), lit ? 2 * kHighlightReach + 1 : 1);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawPolyline(client.data(), static_cast<int>(client.size()));

        const QRect label = FoundWireLabelRect(mark, origin, zoom);
        painter.fillRect(label, QColor(0, 0, 0, 170));
        painter.setPen(FoundWireColour(lit));
        painter.drawText(label, Qt::AlignCenter, QString::number(mark.number));
    }
    painter.restore();
}
