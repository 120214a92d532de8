#pragma once

#include <QWidget>

class CInplaceSliderWnd;
class CxView;
class QLabel;
class QVBoxLayout;

// What the Wire and Stamp pages share: the size label over the in-place slider, the tool size
// (2 x slider position + 1, so always odd) and the hand-over of the page's size range and size
// to the view whenever the page is shown or hidden. Wheel turns that reach the page (after the
// user touched its slider) go on to the view, as if turned over it.
class CToolSizePage : public QWidget {
public:
    int ToolSize() const { return toolSize_; }
    int SmallestSize() const { return smallestSize_; }
    int LargestSize() const { return largestSize_; }
    CInplaceSliderWnd& Slider() const { return *slider_; }
    QLabel& SizeLabel() const { return *sizeLabel_; }

    // Shows or hides the page, then hands the view the page's size range and size; of two
    // pages switched, the one shown last decides the outline.
    void ShowPage(bool show);

protected:
    // The initial size is 25; the slider's range follows from the sizes.
    CToolSizePage(CxView& view, int smallestSize, int largestSize, QWidget* parent);

    CxView& View() const { return view_; }
    // The page's column of controls: the size label and the slider are in it already.
    QVBoxLayout& Layout() const { return *layout_; }
    // The instruction text, last in the column.
    void AddInstructions(const QString& text);

    // The user moved the slider to `position`.
    virtual void OnSliderMoved(int position) = 0;
    // Moves the slider one position up (delta > 0) or down (delta < 0) within its range; the
    // label and the tool size follow, the view's outline does not (its own wheel handling
    // grows or shrinks it alike).
    void StepSlider(int delta);
    // The label and the tool size show `size`.
    void SetToolSize(int size);

    void wheelEvent(QWheelEvent* event) override;

private:
    CxView& view_;
    const int smallestSize_;
    const int largestSize_;
    int toolSize_ = 25;
    QVBoxLayout* layout_;
    QLabel* sizeLabel_;
    CInplaceSliderWnd* slider_;
};

// "Size: 25 px".
QString SizeLabelText(int size);
