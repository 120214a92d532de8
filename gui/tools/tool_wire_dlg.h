#pragma once

#include "gui/framework/tool_input.h"
#include "gui/tools/tool_size_page.h"
#include "tools/found_wires.h"
#include "tools/wire_tool.h"

#include <cstddef>
#include <cstdint>
#include <optional>

class CMendoraView;
class COptions;
class QCheckBox;
class RetouchDocument;

// The Wire tool's page in the tools panel and its controller: the size slider, the Refined and
// Show detection boxes (kept in the options), and the view's presses, drags and releases
// handed to the Wire tool's retouching steps at the view's outline size. While the button is
// up and Show detection is on, the pixels a press would change are tinted over the picture;
// while it is up and Ctrl is held, the view shows the course a Ctrl+press would follow.
// The wires found in the whole picture are shown over it until Esc, or until the picture
// changes in another way than by removing them: a press on one removes it along its course.
class CToolWireDlg : public CToolSizePage {
public:
    CToolWireDlg(RetouchDocument& document, CMendoraView& view, COptions& options, QWidget* parent);

    // Nothing off the picture. With Ctrl held the press follows the wire traced from the
    // previous position, with Shift alone it draws a straight segment from there.
    void OnToolButtonDown(const ViewPointer& pointer);
    // Repeats the press while the left mouse button is held; otherwise the detection preview
    // and, with Ctrl held, the course follow the pointer.
    void OnToolMouseMove(const ViewPointer& pointer);
    // Ends the stroke. The picture may change now in other ways too (Undo, another picture),
    // so the previews wait for the next pointer move.
    void OnToolButtonUp();
    // Ctrl shows the course to where the pointer rests; its release hides it, and so does Esc
    // until Ctrl is pressed again.
    void OnToolKeyDown(Qt::Key key);
    void OnToolKeyUp(Qt::Key key);
    void OnToolMouseWheel(int delta);
    // The D key over the view.
    void ToggleDetection();

    // Edit > Find Wires: searches the whole picture, behind a progress dialog with Cancel when
    // that takes a while, and shows what it found in place of what was shown before. Returns
    // how many it found; none when the search was cancelled or could not be made.
    std::optional<std::size_t> OnFindWires();
    // Edit > Remove All Found: the wires shown, removed along their courses as one step.
    void OnRemoveAllFound();
    void HideFoundWires();
    bool AreFoundWiresShown() const { return !found_.Empty(); }
    const FoundWires& Found() const { return found_; }
    // The wires shown were found on the picture as it was: once it has changed otherwise, or
    // is gone, they are hidden.
    void DropStaleFoundWires();

    QCheckBox& RefinedBox() const { return *refined_; }
    QCheckBox& ShowDetectionBox() const { return *showDetection_; }

    // Makes the removals repeatable.
    void SeedJitter(std::uint32_t seed) { tool_.SeedJitter(seed); }
    // How long a search runs before its progress shows (half a second).
    void SetProgressDelay(int milliseconds) { progressDelayMs_ = milliseconds; }

protected:
    void OnSliderMoved(int position) override;

private:
    // Shows the detection at the pointer's last picture point, or hides it.
    void UpdateDetection();
    // Shows the course to the pointer's last picture point while Ctrl is held, or hides it.
    void UpdateCourse();
    // The index of the found wire within a few screen pixels of `pixel`.
    std::optional<std::size_t> FoundWireAt(Point pixel) const;
    void RemoveFound(std::vector<FoundWire> wires);
    // The view shows found_, the one under the pointer highlighted.
    void ShowFound();
    void HighlightFoundAt(std::optional<Point> pixel);

    RetouchDocument& document_;
    CMendoraView& view_;
    COptions& options_;
    WireTool tool_;
    FoundWires found_;
    // The picture's revision that found_ belongs to.
    std::uint64_t foundRevision_ = 0;
    // A press removed a found wire: the drag that follows until the release repairs nothing.
    bool pressTookWire_ = false;
    int progressDelayMs_ = 500;
    QCheckBox* refined_;
    QCheckBox* showDetection_;
    // The pointer's picture point while it is over the picture with the button up.
    std::optional<Point> pointer_;
    bool ctrlHeld_ = false;
    bool courseDismissed_ = false;
};
