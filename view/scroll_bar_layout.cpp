/*
 * Works out from the zoomed picture's size which scroll bars are needed, then fills in their
 * range, page and position. The room of the bars now shown is added back first, so the result does
 * not depend on which bars happen to be up.
 */
#include "view/scroll_bar_layout.h"

Point FullClientArea(const ViewGeometry& geometry, int thickness, bool horizontalShown,
                     bool verticalShown) {
    return {geometry.ClientWidth() + (verticalShown ? thickness : 0),
            geometry.ClientHeight() + (horizontalShown ? thickness : 0)};
}

ScrollBarLayout LayOutScrollBars(const ViewGeometry& geometry, int thickness, bool horizontalShown,
                                 bool verticalShown) {
    const Point full = FullClientArea(geometry, thickness, horizontalShown, verticalShown);
    const int displayWidth = geometry.DisplayWidth();
    const int displayHeight = geometry.DisplayHeight();
    // One bar takes room from the other axis and may make the other bar needed too.
    bool horizontal = full.x < displayWidth;
    bool vertical = false;
    if (horizontal) {
        vertical = full.y - thickness < displayHeight;
    } else {
        // With a full area of 100 x 100, thickness 10 and a display of 95 x 120, the height needs
        // a bar; that leaves 90 columns for 95, so both are shown.
        vertical = full.y < displayHeight;
        horizontal = vertical && full.x - thickness < displayWidth;
    }
    ScrollBarLayout layout;
    if (horizontal) {
        layout.horizontal = {true, displayWidth - 1, full.x - (vertical ? thickness : 0),
                             geometry.Scroll().x};
    }
    if (vertical) {
        layout.vertical = {true, displayHeight - 1, full.y - (horizontal ? thickness : 0),
                           geometry.Scroll().y};
    }
    return layout;
}
