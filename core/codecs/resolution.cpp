/*
 * Scales a resolution to dots per inch and rounds it; negative, non-finite or huge results become
 * 0.
 */
#include "core/codecs/resolution.h"

#include <cmath>

int DotsPerInch(double value, ResolutionUnit unit) {
    double perInch = value;
    if (unit == ResolutionUnit::Centimetre)
        perInch = value * 2.54;
    else if (unit == ResolutionUnit::Metre)
        perInch = value * 0.0254;
    // The upper bound keeps the cast within int.
    if (!std::isfinite(perInch) || perInch < 0 || perInch > 1e9)
        return 0;
    return static_cast<int>(perInch + 0.5);
}
