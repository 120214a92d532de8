#pragma once

#include "tests/gui/document/document_test_support.h"
#include "tests/gui/view/view_test_support.h"
#include "tests/support/pictures.h"

#include "app/ini_file.h"
#include "gui/frame/main_frame.h"
#include "gui/framework/command_ids.h"
#include "gui/tools/tool_stamp_dlg.h"
#include "gui/tools/tool_wire_dlg.h"
#include "gui/tools/tools_panel.h"
#include "gui/view/mendora_view.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <vector>

inline constexpr Rgba kSky{150, 170, 200, 255};
inline constexpr Rgba kWire{40, 35, 30, 255};

// A plain sky crossed by a dark vertical wire one pixel wide at column `wireX`.
inline CxImage WirePicture(int width, int height, int wireX) {
    CxImage picture;
    EXPECT_TRUE(picture.Create(width, height, 24));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Put(picture, x, y, x == wireX ? kWire : kSky);
        }
    }
    return picture;
}

// The top-down points where two pictures of one size differ.
inline std::vector<QPoint> ChangedPixels(const CxImage& a, const CxImage& b) {
    std::vector<QPoint> changed;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (At(a, x, y) != At(b, x, y)) {
                changed.emplace_back(x, y);
            }
        }
    }
    return changed;
}

// The real main window with its document, view and tools panel, started as the program
// starts: no tool chosen until the view's first update chooses the Wire tool. The tests drive
// it by the view's mouse, key and wheel events and by the tool commands.
class ToolsTest : public testing::Test {
protected:
    ToolsTest() : options_("/home/someone/Documents") {
        options_.Load(IniFile());
        options_.ApplyStartupOverrides();
        frame_.resize(900, 700);
        frame_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame_));
        frame_.View().OnInitialUpdate();
    }

    CMendoraView& View() { return frame_.View(); }
    QWidget* Viewport() { return frame_.View().viewport(); }
    CToolsPanelDlg& Panel() { return frame_.ToolsPanelDialog(); }
    CToolWireDlg& WirePage() { return Panel().WirePage(); }
    CToolStampDlg& StampPage() { return Panel().StampPage(); }
    CxImage& Picture() { return document_.Picture(); }

    // Shows `picture` as a newly opened one, painted, at zoom 1.
    void Open(CxImage picture) {
        document_.OpenPicture(std::move(picture));
        View().AttachImage(&document_.Picture());
        frame_.UpdateCommandStates();
        Viewport()->repaint();
    }

    // The client point over picture point (x, y).
    QPoint ClientOf(int x, int y) {
        const ViewGeometry& geometry = View().Geometry();
        const Point client = geometry.DisplayToClient(geometry.ImageToDisplay({x, y}));
        return {client.x, client.y};
    }
    // The pointer goes where a user's would, through the platform, whose move event carries
    // the buttons held; the view asks the platform where the pointer is.
    void MoveTo(int x, int y) { MoveToClient(ClientOf(x, y)); }
    void MoveToClient(QPoint client) {
        QCursor::setPos(Viewport()->mapToGlobal(client));
        QApplication::processEvents();
    }
    void Press(int x, int y) { PressClient(ClientOf(x, y)); }
    void PressClient(QPoint client) {
        MoveToClient(client);
        PressHere();
    }
    // A press where the pointer is, without moving it, with the modifiers its event carries.
    void PressHere(Qt::KeyboardModifiers modifiers = {}) {
        QTest::mousePress(Window(), Qt::LeftButton, modifiers, PointerInWindow());
    }
    void Release() { QTest::mouseRelease(Window(), Qt::LeftButton, {}, PointerInWindow()); }
    QWindow* Window() { return frame_.windowHandle(); }
    QPoint PointerInWindow() { return Window()->mapFromGlobal(QCursor::pos()); }
    // A press at the first point, moves through the others with the button held, and the
    // release at the last.
    void Stroke(const std::vector<QPoint>& points) {
        Press(points.front().x(), points.front().y());
        for (std::size_t i = 1; i < points.size(); ++i) {
            MoveTo(points[i].x(), points[i].y());
        }
        Release();
    }
    void Key(Qt::Key key) { QTest::keyClick(&View(), key); }
    // Lets the view paint what waits for the next screen frame: in outline mode the view
    // gathers its repaints.
    void SettleRepaints() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !View().HasWaitingRepaints(); }, 1000));
        QApplication::processEvents();
    }
    // One wheel notch over the view, as the platform sends it to `receiver`.
    void Wheel(QWidget* receiver, int delta) {
        const QPoint at = receiver->rect().center();
        QWheelEvent event(at, receiver->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(receiver, &event);
    }
    void Wheel(int delta) { Wheel(Viewport(), delta); }
    void Trigger(int id) { frame_.Action(id)->trigger(); }
    bool Enabled(int id) { return frame_.Action(id)->isEnabled(); }
    bool Checked(int id) { return frame_.Action(id)->isChecked(); }

    COptions options_;
    ScriptedDialogs dialogs_;
    CRecentFileList recent_;
    CMendoraDoc document_{options_, dialogs_, recent_, QStringLiteral("Mendora")};
    CMainFrame frame_{document_, options_};
};
