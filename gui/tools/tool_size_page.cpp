/*
 * Ties a tool's size to its slider and label. A move by the user arrives through valueChanged at
 * the derived page's OnSliderMoved, while StepSlider blocks that signal and sets size and label
 * itself. ShowPage passes the result to the view.
 */
#include "gui/tools/tool_size_page.h"

#include "gui/tools/inplace_slider_wnd.h"
#include "gui/view/cx_view.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int kInitialSize = 25;

// The inverse of 2 x position + 1: size 25 gives 12, and 12 gives 25 again. An even size rounds
// down, 26 also giving 12.
int SliderPosition(int size) {
    return (size - 1) / 2;
}

} // namespace

QString SizeLabelText(int size) {
    return QString::asprintf("%s: %li px", "Size", static_cast<long>(size));
}

CToolSizePage::CToolSizePage(CxView& view, int smallestSize, int largestSize, QWidget* parent)
    : QWidget(parent), view_(view), smallestSize_(smallestSize), largestSize_(largestSize),
      layout_(new QVBoxLayout(this)), sizeLabel_(new QLabel(this)),
      slider_(new CInplaceSliderWnd(this)) {
    // The slider hands the focus here when clicked.
    setFocusPolicy(Qt::ClickFocus);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(sizeLabel_);
    slider_->setRange(SliderPosition(smallestSize), SliderPosition(largestSize));
    slider_->setSingleStep(1);
    slider_->setPageStep(1);
    slider_->setTickInterval(1);
    slider_->setValue(SliderPosition(kInitialSize));
    layout_->addWidget(slider_);
    SetToolSize(kInitialSize);
    // Connected after setValue, which would otherwise call the pure virtual OnSliderMoved while
    // the derived page is not yet constructed.
    connect(slider_, &QSlider::valueChanged, this,
            [this](int position) { OnSliderMoved(position); });
}

void CToolSizePage::AddInstructions(const QString& text) {
    auto* instructions = new QLabel(text, this);
    instructions->setWordWrap(true);
    layout_->addSpacing(fontMetrics().height());
    layout_->addWidget(instructions);
    layout_->addStretch(1);
}

void CToolSizePage::ShowPage(bool show) {
    setVisible(show);
    view_.SetOutlineSizeRange(smallestSize_, largestSize_);
    view_.SetOutlineSize(toolSize_);
}

void CToolSizePage::StepSlider(int delta) {
    if (delta == 0) {
        return;
    }
    {
        // Set by the program, not moved by the user.
        const QSignalBlocker blocker(slider_);
        slider_->setValue(slider_->value() + (delta > 0 ? 1 : -1));
    }
    // Read back from the slider, which clamps to its range: a step past either end leaves the size
    // as it was.
    SetToolSize(2 * slider_->value() + 1);
}

void CToolSizePage::SetToolSize(int size) {
    toolSize_ = size;
    sizeLabel_->setText(SizeLabelText(size));
}

void CToolSizePage::wheelEvent(QWheelEvent* event) {
    QCoreApplication::sendEvent(view_.viewport(), event);
}
