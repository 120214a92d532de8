/*
 * Paints each command's picture with QPainter calls. CommandIcon picks one drawing function by
 * command id, then runs it once per pixel ratio on a fresh transparent pixmap and collects the
 * results in the icon. The drawing functions share one 26 x 24 coordinate grid and set their own
 * pens and brushes, so none relies on what another left in the painter. Within a picture later
 * shapes cover earlier ones, so the order of the calls is part of the drawing. QPixmap needs a
 * running QGuiApplication, so CommandIcon does too.
 */
#include "gui/frame/toolbar_icons.h"

#include "gui/framework/command_ids.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Toolbar buttons hold 26 x 24 pictures; menus scale them down.
constexpr int kWidth = 26;
// The drawing functions write their coordinates for this size as plain numbers, so changing it
// alone would crop or misplace the pictures.
constexpr int kHeight = 24;

const QColor kInk(40, 48, 64);

void DrawFolder(QPainter& p) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(236, 190, 80));
    p.drawPolygon(QPolygonF({{3, 6}, {10, 6}, {12, 8}, {21, 8}, {21, 19}, {3, 19}}));
    // The lighter front goes on last and hides the lower part of the back.
    p.setBrush(QColor(250, 214, 120));
    p.drawPolygon(QPolygonF({{3, 19}, {6, 11}, {24, 11}, {21, 19}}));
}

void DrawDisk(QPainter& p) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(70, 110, 190));
    p.drawRoundedRect(QRectF(5, 3, 16, 17), 1.5, 1.5);
    // Both panels lie flush with the body: this one starts at its top, y 3, and the next ends at
    // its bottom, 13 + 7 = 3 + 17 = 20.
    p.setBrush(QColor(245, 245, 245));
    p.drawRect(QRectF(8, 3, 10, 6));
    p.setBrush(QColor(200, 205, 215));
    p.drawRect(QRectF(8, 13, 10, 7));
}

void DrawUndoArrow(QPainter& p) {
    p.setPen(QPen(QColor(30, 120, 60), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    // The shaft starts at x 8, inside the head that spans 3 to 9, so the head drawn last covers
    // its round cap.
    path.moveTo(8, 10);
    path.lineTo(16, 10);
    path.cubicTo(22, 10, 22, 19, 16, 19);
    path.lineTo(11, 19);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 120, 60));
    p.drawPolygon(QPolygonF({{3, 10}, {9, 5}, {9, 15}}));
}

// Undo's arrow turned to point the other way.
void DrawRedoArrow(QPainter& p) {
    // Together these map x to 26 - x: the arrow's tip moves from 3 to 23. The painter stays
    // mirrored afterwards, so nothing unmirrored may follow on it.
    p.translate(kWidth, 0);
    p.scale(-1, 1);
    DrawUndoArrow(p);
}

// A magnifier; its glass shows `sign`: '+', '-' or nothing.
void DrawMagnifier(QPainter& p, char sign) {
    p.setPen(QPen(kInk, 1.4));
    p.setBrush(QColor(215, 235, 250));
    p.drawEllipse(QRectF(4, 3, 13, 13));
    p.setPen(QPen(kInk, 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15.5, 14.5), QPointF(21, 20));
    p.setPen(QPen(kInk, 1.8));
    // Both signs share the horizontal bar and '+' adds the upright. The bars cross at (10.5, 9.5),
    // the centre of the glass.
    if (sign == '+' || sign == '-') {
        p.drawLine(QPointF(7, 9.5), QPointF(14, 9.5));
    }
    if (sign == '+') {
        p.drawLine(QPointF(10.5, 6), QPointF(10.5, 13));
    }
}

void DrawFit(QPainter& p) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(215, 235, 250));
    p.drawRect(QRectF(3.5, 3.5, 19, 17));
    p.setPen(QPen(kInk, 1.6));
    for (const QPointF& corner : {QPointF(7, 7), QPointF(19, 7), QPointF(7, 17), QPointF(19, 17)}) {
        // The frame's centre is (13, 12), and each corner's two arms run 3 units towards it: from
        // (19, 17) to (16, 17) and to (19, 14).
        const qreal dx = corner.x() < 13 ? 3 : -3;
        const qreal dy = corner.y() < 12 ? 3 : -3;
        p.drawLine(corner, corner + QPointF(dx, 0));
        p.drawLine(corner, corner + QPointF(0, dy));
    }
}

void DrawActualSize(QPainter& p) {
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(QColor(215, 235, 250));
    p.drawRect(QRectF(3.5, 3.5, 19, 17));
    QFont font = p.font();
    // A size in pixels, not points, keeps the text in proportion to the frame whatever the
    // screen's DPI; the painter scales it with the pixel ratio.
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(3.5, 3.5, 19, 17), Qt::AlignCenter, QStringLiteral("1:1"));
}

// An open hand, palm toward the viewer.
void DrawHand(QPainter& p) {
    p.setPen(QPen(kInk, 1.1));
    p.setBrush(QColor(245, 205, 165));
    for (const QRectF& finger : {QRectF(7, 4, 3, 10), QRectF(10.5, 2.5, 3, 11),
                                 QRectF(14, 3.5, 3, 10), QRectF(17.5, 6, 3, 9)}) {
        p.drawRoundedRect(finger, 1.5, 1.5);
    }
    QPainterPath palm;
    // The palm begins at y 11 while the fingers reach down to between 13.5 and 15, so filling it
    // after them covers their lower ends.
    palm.moveTo(7, 11);
    palm.lineTo(20.5, 11);
    palm.lineTo(20, 17);
    palm.cubicTo(19, 21, 11, 22, 9, 19);
    palm.lineTo(4, 13.5);
    palm.cubicTo(3.5, 12, 5.5, 11, 7, 12.5);
    palm.closeSubpath();
    p.drawPath(palm);
}

// A power line between two poles, gone inside the tool's circle.
void DrawWire(QPainter& p) {
    // Two poles with their crossarms.
    p.setPen(QPen(QColor(120, 80, 45), 1.6));
    p.drawLine(QPointF(4, 5), QPointF(4, 21.5));
    p.drawLine(QPointF(22, 5), QPointF(22, 21.5));
    p.drawLine(QPointF(2, 6.5), QPointF(6, 6.5));
    p.drawLine(QPointF(20, 6.5), QPointF(24, 6.5));
    // The cable sagging between them.
    QPainterPath cable;
    cable.moveTo(4, 7);
    // The curve goes only halfway to its control point: its lowest point is (7 + 17) / 2 = 12 at x
    // 13, the centre of the circle below.
    cable.quadTo(13, 17, 22, 7);
    p.setPen(QPen(QColor(30, 30, 30), 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(cable);
    // The tool's circle, the cable gone inside it.
    p.setPen(QPen(QColor(200, 40, 40), 1.2, Qt::DotLine));
    // The opaque fill is what removes the cable inside the circle, so the circle must come after
    // it.
    p.setBrush(QColor(200, 225, 250));
    p.drawEllipse(QPointF(13, 12), 4.5, 4.5);
}

// A rubber stamp: knob, stem and block over its print.
void DrawStamp(QPainter& p) {
    p.setPen(QPen(kInk, 1.1));
    p.setBrush(QColor(150, 90, 50));
    p.drawEllipse(QRectF(9.5, 2, 7, 6));
    p.drawRect(QRectF(11.5, 7.5, 3, 5));
    // The block starts at y 12 and covers the stem's end at 12.5.
    p.setBrush(QColor(90, 90, 100));
    p.drawRoundedRect(QRectF(5.5, 12, 15, 5), 1.2, 1.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    p.drawRect(QRectF(5, 19, 16, 2.5));
}

} // namespace

QIcon CommandIcon(int id) {
    // A plain function pointer: the magnifier's lambdas convert to it only because they capture
    // nothing.
    void (*draw)(QPainter&) = nullptr;
    switch (id) {
    case ID_FILE_OPEN:
    case ID_MENU_OPEN:
        draw = DrawFolder;
        break;
    case ID_FILE_SAVE_AS:
    case ID_MENU_SAVE_AS:
        draw = DrawDisk;
        break;
    case ID_EDIT_UNDO:
    case ID_MENU_UNDO:
        draw = DrawUndoArrow;
        break;
    case ID_EDIT_REDO:
    case ID_MENU_REDO:
        draw = DrawRedoArrow;
        break;
    case ID_ZOOM_IN:
    case ID_MENU_ZOOM_IN:
        draw = [](QPainter& p) { DrawMagnifier(p, '+'); };
        break;
    case ID_ZOOM_OUT:
    case ID_MENU_ZOOM_OUT:
        draw = [](QPainter& p) { DrawMagnifier(p, '-'); };
        break;
    case ID_FIT_IMAGE:
    case ID_MENU_FIT_IMAGE:
        draw = DrawFit;
        break;
    case ID_ACTUAL_SIZE:
    case ID_MENU_ACTUAL_SIZE:
        draw = DrawActualSize;
        break;
    case ID_HAND_TOOL:
        draw = DrawHand;
        break;
    case ID_WIRE_TOOL:
        draw = DrawWire;
        break;
    case ID_STAMP_TOOL:
        draw = DrawStamp;
        break;
    default:
        // Returns before anything is painted, as `draw` is still null here.
        return {};
    }
    // Drawn for ordinary screens and again with twice the pixels for high-density ones, so
    // that neither is scaled from the other.
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pixmap(QSize(kWidth, kHeight) * ratio);
        // Set before the painter opens, so that the same 26 x 24 coordinates fill the 52 x 48
        // pixels of ratio 2.
        pixmap.setDevicePixelRatio(ratio);
        // A new pixmap's pixels are undefined until filled.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
