#pragma once

#include "gui/framework/tool_input.h"
#include "gui/tools/tool_size_page.h"
#include "tools/stamp_tool.h"

class QCheckBox;
class RetouchDocument;

// The Stamp tool's page in the tools panel and its controller: the size slider, the "Color
// Correction" box, and the view's presses, pointer moves and keys handed to the Stamp tool's
// retouching steps. Between the two clicks the view's outline size stays locked, and the
// wheel leaves the size alone.
class CToolStampDlg : public CToolSizePage {
public:
    CToolStampDlg(RetouchDocument& document, CxView& view, QWidget* parent);

    // Nothing off the picture.
    void OnToolButtonDown(const ViewPointer& pointer);
    void OnToolMouseMove(const ViewPointer& pointer);
    // Esc takes back a pending stamp.
    void OnToolKeyDown(Qt::Key key);
    void OnToolMouseWheel(int delta);
    // Takes back a pending stamp as Esc does; nothing when none is pending.
    void Cancel();

    StampTool::State CurrentState() const { return tool_.CurrentState(); }
    QCheckBox& ColourCorrectionBox() const { return *colourCorrection_; }

protected:
    void OnSliderMoved(int position) override;

private:
    // The view's outline size stays as it is while a stamp is pending.
    void SyncOutlineLock();

    StampTool tool_;
    QCheckBox* colourCorrection_;
};
