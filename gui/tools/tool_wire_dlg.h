#pragma once

#include "gui/framework/tool_input.h"
#include "gui/tools/tool_size_page.h"
#include "tools/wire_tool.h"

#include <optional>

class CMendoraView;
class COptions;
class QCheckBox;
class RetouchDocument;

// The Wire tool's page in the tools panel and its controller: the size slider, the Refined and
// Show detection boxes (kept in the options), and the view's presses, drags and releases
// handed to the Wire tool's retouching steps at the view's outline size. While the button is
// up and Show detection is on, the pixels a press would change are tinted over the picture.
class CToolWireDlg : public CToolSizePage {
public:
    CToolWireDlg(RetouchDocument& document, CMendoraView& view, COptions& options, QWidget* parent);

    // Nothing off the picture. With Shift held the press draws a straight segment from the
    // previous position.
    void OnToolButtonDown(const ViewPointer& pointer);
    // Repeats the press while the left mouse button is held; otherwise the detection preview
    // follows the pointer.
    void OnToolMouseMove(const ViewPointer& pointer);
    // Ends the stroke. The picture may change now in other ways too (Undo, another picture),
    // so the preview waits for the next pointer move.
    void OnToolButtonUp();
    void OnToolMouseWheel(int delta);
    // The D key over the view.
    void ToggleDetection();

    QCheckBox& RefinedBox() const { return *refined_; }
    QCheckBox& ShowDetectionBox() const { return *showDetection_; }

    // Makes the removals repeatable.
    void SeedJitter(std::uint32_t seed) { tool_.SeedJitter(seed); }

protected:
    void OnSliderMoved(int position) override;

private:
    // Shows the detection at the pointer's last picture point, or hides it.
    void UpdateDetection();

    CMendoraView& view_;
    COptions& options_;
    WireTool tool_;
    QCheckBox* refined_;
    QCheckBox* showDetection_;
    // The pointer's picture point while it is over the picture with the button up.
    std::optional<Point> pointer_;
};
