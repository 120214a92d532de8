#pragma once

#include "gui/tools/tool_size_page.h"
#include "tools/wire_tool.h"

class RetouchDocument;

// The Wire tool's page in the tools panel and its controller: the size slider, and the view's
// presses, drags and releases handed to the Wire tool's retouching steps at the view's
// outline size.
class CToolWireDlg : public CToolSizePage {
public:
    CToolWireDlg(RetouchDocument& document, CxView& view, QWidget* parent);

    // Points top-down; a negative y is off the picture.
    void OnToolButtonDown(int x, int y);
    // Repeats the press while the left mouse button is down.
    void OnToolMouseMove(int x, int y);
    void OnToolButtonUp();
    void OnToolMouseWheel(int delta);

    // Makes the removals repeatable.
    void SeedJitter(std::uint32_t seed) { tool_.SeedJitter(seed); }

protected:
    void OnSliderMoved(int position) override;

private:
    WireTool tool_;
};
