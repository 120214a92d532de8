/*
 * Ties an edit box, a band list and a slider to one quality number. The slider holds the value,
 * and Quality reads it from there. Changes from the user and from SetQuality alike go through
 * ShowQuality, which clamps the number and updates the other controls with their signals blocked.
 */
#include "gui/document/quality_controls.h"

#include "core/codecs/save_options.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

CQualityControls::CQualityControls(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), list_(new QComboBox(this)),
      slider_(new QSlider(Qt::Horizontal, this)) {
    // The pattern accepts an empty box on purpose: QLineEdit sends editingFinished only for
    // acceptable input, and that signal is what brings the number back.
    edit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit_));
    edit_->setMaxLength(2);
    edit_->setMaximumWidth(40);
    // The order must follow the values of QualityBand, since the index is cast to a band and back.
    list_->addItems({QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High"),
                     QStringLiteral("Maximum")});
    slider_->setRange(kSmallestQualityNumber, kLargestQualityNumber);
    slider_->setTickPosition(QSlider::NoTicks);
    slider_->setPageStep(1);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Quality:"), this), 0, 0);
    layout->addWidget(edit_, 0, 1);
    layout->addWidget(list_, 0, 2, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("small file"), this), 1, 0);
    layout->addWidget(slider_, 1, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("large file"), this), 1, 3);

    // While the user types, the edit keeps what was typed; it shows the number in use once
    // the typing ends.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // An emptied box is on its way to a new number, so the slider keeps its value meanwhile.
        if (!text.isEmpty()) {
            ShowQuality(text.toInt(), false);
        }
    });
    connect(edit_, &QLineEdit::editingFinished, this, [this] { ShowQuality(Quality(), true); });
    connect(slider_, &QSlider::valueChanged, this, [this](int value) { ShowQuality(value, true); });
    // Unlike currentIndexChanged, activated comes only from the user's choice, also when the same
    // band is chosen again.
    connect(list_, &QComboBox::activated, this, [this](int index) {
        ShowQuality(QualityNumberOf(static_cast<QualityBand>(index)), true);
    });
    SetQuality(kDefaultQualityNumber);
}

void CQualityControls::SetQuality(int qualityNumber) {
    ShowQuality(qualityNumber, true);
}

int CQualityControls::Quality() const {
    return slider_->value();
}

void CQualityControls::ShowQuality(int qualityNumber, bool rewriteEdit) {
    const int number = std::clamp(qualityNumber, kSmallestQualityNumber, kLargestQualityNumber);
    // Without this the slider's valueChanged would call back with rewriteEdit true and overwrite
    // the text while it is being typed.
    const QSignalBlocker blockSlider(slider_);
    const QSignalBlocker blockList(list_);
    slider_->setValue(number);
    list_->setCurrentIndex(static_cast<int>(QualityBandOf(number)));
    if (rewriteEdit) {
        edit_->setText(QString::number(number));
    }
}
