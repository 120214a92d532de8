#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QSlider;

// The quality controls of the JPEG and TIFF option dialogs: the number in the edit box, its
// band in the list ("Low" to "Maximum") and the slider always show the same quality. Typing a
// number moves the slider and the list, moving the slider rewrites the number and the list,
// choosing a band sets its own number.
class CQualityControls : public QWidget {
public:
    explicit CQualityControls(QWidget* parent = nullptr);

    // A number outside the slider's range is taken as its nearest end.
    void SetQuality(int qualityNumber);
    int Quality() const;

    QLineEdit* Edit() const { return edit_; }
    QComboBox* List() const { return list_; }
    QSlider* Slider() const { return slider_; }

private:
    void ShowQuality(int qualityNumber, bool rewriteEdit);

    QLineEdit* edit_;
    QComboBox* list_;
    QSlider* slider_;
};
