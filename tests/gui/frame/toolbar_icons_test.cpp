#include "gui/frame/toolbar_icons.h"
#include "gui/framework/command_ids.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// On a screen at scale factor 2 the toolbars take the icons drawn with twice the pixels, not
// the ordinary ones blown up.
TEST(ToolbarIcons, EachIsDrawnAgainForDoubleDensityScreens) {
    for (const int id :
         {ID_FILE_OPEN, ID_FILE_SAVE_AS, ID_EDIT_UNDO, ID_EDIT_REDO, ID_ZOOM_IN, ID_ZOOM_OUT,
          ID_FIT_IMAGE, ID_ACTUAL_SIZE, ID_HAND_TOOL, ID_WIRE_TOOL, ID_STAMP_TOOL}) {
        const QIcon icon = CommandIcon(id);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(26, 24))) << id;
        ASSERT_TRUE(icon.availableSizes().contains(QSize(52, 48))) << id;
        const QPixmap sharp = icon.pixmap(QSize(26, 24), 2.0);
        EXPECT_EQ(sharp.size(), QSize(52, 48)) << id;
        const QImage blownUp = icon.pixmap(QSize(26, 24), 1.0)
                                   .toImage()
                                   .scaled(52, 48)
                                   .convertToFormat(QImage::Format_ARGB32);
        EXPECT_NE(sharp.toImage().convertToFormat(QImage::Format_ARGB32), blownUp) << id;
    }
}

} // namespace
