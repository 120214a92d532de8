/*
 * Builds and runs the option dialogs shown before saving. AskSaveOptions picks the dialog for the
 * format, its constructor fills the controls from COptions, and OK leads through the shared accept
 * to the dialog's own Store, which writes the choices back. The number of a radio button in its
 * group is the value kept in the settings, so the order of the button texts is part of what is
 * stored.
 */
#include "gui/document/save_options_dlg.h"

#include "app/options.h"
#include "gui/document/quality_controls.h"
#include "gui/document/user_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// A group box at the end of `layout`; returns the layout of its contents.
QBoxLayout* AddGroupBox(QBoxLayout& layout, const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    layout.addWidget(box);
    // The layout installs itself in the box, which then owns it; callers add to it but do not
    // delete it.
    return new QVBoxLayout(box);
}

// Radio buttons numbered from 0 in their group; `checked` outside the list checks the first,
// the default of every such setting.
QButtonGroup* AddRadioButtons(QBoxLayout& layout, const QStringList& texts, int checked,
                              QWidget* parent) {
    // The group is no widget and shows nothing. It makes the buttons exclusive and belongs to
    // `parent`.
    auto* group = new QButtonGroup(parent);
    for (int i = 0; i < texts.size(); ++i) {
        auto* button = new QRadioButton(texts.at(i), parent);
        // The id is the position in `texts`. Putting a new text before others would change the
        // meaning of settings already stored.
        group->addButton(button, i);
        layout.addWidget(button);
    }
    // A stored 7 with three texts checks button 0, and OK then stores 0 in its place. As one
    // button is checked from the start, checkedId gives a real id in every Store.
    group->button(checked >= 0 && checked < texts.size() ? checked : 0)->setChecked(true);
    return group;
}

} // namespace

// Builds the frame common to the dialogs. The derived constructors run afterwards and fill
// Controls(), which is already in place in the left half by then.
CSaveOptionsDlg::CSaveOptionsDlg(const QString& caption, COptions& options, QWidget* parent)
    : QDialog(parent), options_(options), controls_(new QVBoxLayout) {
    setWindowTitle(caption);
    auto* buttons = new QVBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // accept is virtual, so this click reaches CSaveOptionsDlg::accept and with it Store. Cancel
    // goes to reject, which stores nothing.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // Takes up the spare height, which keeps the two buttons at the top.
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    // Until this call controls_ has no parent; adding it hands it to the dialog's layout. The
    // stretch of 1 gives the controls the extra width.
    layout->addLayout(controls_, 1);
    layout->addLayout(buttons);
}

// Stores before closing, so the settings are up to date when the caller sees the dialog accepted.
void CSaveOptionsDlg::accept() {
    Store();
    QDialog::accept();
}

CJpegOptionsDlg::CJpegOptionsDlg(COptions& options, QWidget* parent)
    : CSaveOptionsDlg(QStringLiteral("JPEG  Options"), options, parent) {
    quality_ = new CQualityControls(this);
    quality_->SetQuality(options.jpegQuality);
    AddGroupBox(*Controls(), QStringLiteral("Image Options"), this)->addWidget(quality_);

    QBoxLayout* format = AddGroupBox(*Controls(), QStringLiteral("Format Options"), this);
    // Stored as 0 for baseline and 1 for progressive.
    formatType_ = AddRadioButtons(
        *format, {QStringLiteral("Baseline (Default)"), QStringLiteral("Progressive")},
        options.jpegFormatType, this);
    optimize_ = new QCheckBox(QStringLiteral("Optimize"), this);
    optimize_->setChecked(options.jpegOptimize);
    format->addWidget(optimize_);
}

void CJpegOptionsDlg::Store() {
    Options().jpegQuality = quality_->Quality();
    Options().jpegFormatType = formatType_->checkedId();
    Options().jpegOptimize = optimize_->isChecked();
}

CGifOptionsDlg::CGifOptionsDlg(COptions& options, QWidget* parent)
    : CSaveOptionsDlg(QStringLiteral("GIF Options"), options, parent) {
    // Stored as 0 for LZW, 1 for RLE and 2 for none.
    compression_ = AddRadioButtons(
        *AddGroupBox(*Controls(), QStringLiteral("Compression"), this),
        {QStringLiteral("LZW (Default)"), QStringLiteral("RLE"), QStringLiteral("NONE")},
        options.gifCompression, this);
}

void CGifOptionsDlg::Store() {
    Options().gifCompression = compression_->checkedId();
}

CPngOptionsDlg::CPngOptionsDlg(COptions& options, QWidget* parent)
    : CSaveOptionsDlg(QStringLiteral("PNG Options"), options, parent) {
    // The setting is a bool, so it is turned into a button number here and back in Store.
    interlace_ = AddRadioButtons(*AddGroupBox(*Controls(), QStringLiteral("Interlace"), this),
                                 {QStringLiteral("None (Default)"), QStringLiteral("Interlace")},
                                 options.pngInterlace ? 1 : 0, this);
}

void CPngOptionsDlg::Store() {
    Options().pngInterlace = interlace_->checkedId() == 1;
}

CTiffOptionsDlg::CTiffOptionsDlg(COptions& options, QWidget* parent)
    : CSaveOptionsDlg(QStringLiteral("TIFF Options"), options, parent) {
    QBoxLayout* box = AddGroupBox(*Controls(), QStringLiteral("Image Compression"), this);
    compression_ = AddRadioButtons(*box,
                                   {QStringLiteral("Auto (Default)"), QStringLiteral("None"),
                                    QStringLiteral("LZW"), QStringLiteral("JPEG")},
                                   options.tiffCompression, this);
    quality_ = new CQualityControls(this);
    quality_->SetQuality(options.tiffJpegQuality);
    box->addWidget(quality_);
    // The quality only matters to JPEG compression.
    constexpr int kJpeg = 3;
    // Set once by hand, because the button was checked before the connection below existed and its
    // signal is past.
    quality_->setEnabled(compression_->checkedId() == kJpeg);
    // A change of choice sends this signal twice, once for the button left and once for the one
    // chosen. Asking the group for its checked id, rather than using the arguments, makes both
    // calls agree.
    connect(compression_, &QButtonGroup::idToggled, quality_,
            [this](int, bool) { quality_->setEnabled(compression_->checkedId() == kJpeg); });
}

// The quality is stored whatever the compression, so a number set for JPEG is still there when the
// user comes back to it.
void CTiffOptionsDlg::Store() {
    Options().tiffCompression = compression_->checkedId();
    Options().tiffJpegQuality = quality_->Quality();
}

// The settings in `options` change only when OK closes the dialog, so a caller that gets false
// finds them as they were.
bool AskSaveOptions(ImageFormat format, COptions& options, UserDialogs& dialogs) {
    std::unique_ptr<CSaveOptionsDlg> dialog;
    switch (format) {
    case ImageFormat::Jpeg:
        dialog = std::make_unique<CJpegOptionsDlg>(options, dialogs.Parent());
        break;
    case ImageFormat::Gif:
        dialog = std::make_unique<CGifOptionsDlg>(options, dialogs.Parent());
        break;
    case ImageFormat::Png:
        dialog = std::make_unique<CPngOptionsDlg>(options, dialogs.Parent());
        break;
    case ImageFormat::Tiff:
        dialog = std::make_unique<CTiffOptionsDlg>(options, dialogs.Parent());
        break;
    default:
        return true;
    }
    // Goes through the virtual ShowDialog so that tests can fill in and close the dialog without a
    // window. The answer is then read from the dialog itself, whose result is Rejected until
    // something accepts it.
    dialogs.ShowDialog(*dialog);
    return dialog->result() == QDialog::Accepted;
}
