#pragma once

#include "gui/framework/tool_input.h"

// What the image view tells the main window, synchronously: the receiver has acted when the
// call returns (a press may have retouched the picture by then).
class ViewListener {
public:
    // A picture was attached, the zoom changed, or the view was activated by another.
    virtual void OnZoomChanged(double zoom) = 0;
    // The pointer moved over the view or left it, or the picture moved under it (a zoom, an
    // alignment change). The pointer's texts are made by the view only when asked
    // (CxView::PixelText, InfoText).
    virtual void OnPointerMoved(const ViewPointer& pointer) = 0;
    // A left press and release in outline mode, over the picture or not.
    virtual void OnToolButtonDown(const ViewPointer& pointer) = 0;
    virtual void OnToolButtonUp(const ViewPointer& pointer) = 0;

protected:
    ~ViewListener() = default;
};
