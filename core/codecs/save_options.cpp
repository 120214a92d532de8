/*
 * Converts quality numbers to libjpeg's scale and to and from the bands of the quality list.
 */
#include "core/codecs/save_options.h"

#include <algorithm>

int LibjpegQuality(int qualityNumber) {
    const int number = std::clamp(qualityNumber, kSmallestQualityNumber, kLargestQualityNumber);
    // For 5: (75 + 1) / 2 is 38, the rounded 37.5, and the result is 48.
    return 10 + (15 * number + 1) / 2; // 7.5 n rounded half up, in integers
}

QualityBand QualityBandOf(int qualityNumber) {
    if (qualityNumber <= 4)
        return QualityBand::Low;
    if (qualityNumber <= 7)
        return QualityBand::Medium;
    if (qualityNumber <= 9)
        return QualityBand::High;
    return QualityBand::Maximum;
}

int QualityNumberOf(QualityBand band) {
    switch (band) {
    case QualityBand::Low:
        return 3;
    case QualityBand::Medium:
        return 5;
    case QualityBand::High:
        return 8;
    case QualityBand::Maximum:
        // Maximum shares the final return with values outside the enum.
        break;
    }
    return 10;
}
