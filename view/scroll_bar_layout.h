#pragma once

#include "view/view_geometry.h"

// One scroll bar as the view sets it: shown or hidden, range 0..maximum, page and position.
struct ScrollBarState {
    bool shown = false;
    int maximum = 0;
    int page = 0;
    int position = 0;
    friend bool operator==(const ScrollBarState&, const ScrollBarState&) = default;
};

struct ScrollBarLayout {
    ScrollBarState horizontal;
    ScrollBarState vertical;
};

// The client area with the room of the bars now shown given back: what the view would have
// without bars. `thickness` serves for both bars.
Point FullClientArea(const ViewGeometry& geometry, int thickness, bool horizontalShown,
                     bool verticalShown);

// Which bars the picture needs and how they are set. The view asks only while the Scroll Bars
// option is on and there is an image; a bar that is not needed is hidden.
ScrollBarLayout LayOutScrollBars(const ViewGeometry& geometry, int thickness, bool horizontalShown,
                                 bool verticalShown);
