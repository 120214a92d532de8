#pragma once

#include "core/codecs/image_format.h"

#include <QDialog>

class COptions;
class CQualityControls;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class UserDialogs;

// The option dialogs of the formats that have options. Each is filled from the settings
// variables and stores its choices back into them when OK closes it; Cancel changes nothing.

// What the four dialogs share: their controls at the left, OK and Cancel at the top right.
class CSaveOptionsDlg : public QDialog {
public:
    void accept() override;

protected:
    CSaveOptionsDlg(const QString& caption, COptions& options, QWidget* parent);
    // Where the dialog's own controls go, top to bottom.
    QBoxLayout* Controls() const { return controls_; }
    COptions& Options() const { return options_; }
    virtual void Store() = 0;

private:
    COptions& options_;
    QBoxLayout* controls_;
};

// 130: quality, baseline or progressive, optimized Huffman tables.
class CJpegOptionsDlg : public CSaveOptionsDlg {
public:
    CJpegOptionsDlg(COptions& options, QWidget* parent = nullptr);
    CQualityControls& Quality() const { return *quality_; }
    QButtonGroup& FormatType() const { return *formatType_; }
    QCheckBox& Optimize() const { return *optimize_; }

private:
    void Store() override;
    CQualityControls* quality_;
    QButtonGroup* formatType_;
    QCheckBox* optimize_;
};

// 131: LZW, RLE or no compression.
class CGifOptionsDlg : public CSaveOptionsDlg {
public:
    CGifOptionsDlg(COptions& options, QWidget* parent = nullptr);
    QButtonGroup& Compression() const { return *compression_; }

private:
    void Store() override;
    QButtonGroup* compression_;
};

// 132: interlaced or not.
class CPngOptionsDlg : public CSaveOptionsDlg {
public:
    CPngOptionsDlg(COptions& options, QWidget* parent = nullptr);
    QButtonGroup& Interlace() const { return *interlace_; }

private:
    void Store() override;
    QButtonGroup* interlace_;
};

// 133: the compression, and the quality when it is JPEG.
class CTiffOptionsDlg : public CSaveOptionsDlg {
public:
    CTiffOptionsDlg(COptions& options, QWidget* parent = nullptr);
    QButtonGroup& Compression() const { return *compression_; }
    CQualityControls& Quality() const { return *quality_; }

private:
    void Store() override;
    QButtonGroup* compression_;
    CQualityControls* quality_;
};

// Shows the option dialog of `format` through `dialogs`. False when the user cancelled it;
// true at once for the formats without options.
bool AskSaveOptions(ImageFormat format, COptions& options, UserDialogs& dialogs);
