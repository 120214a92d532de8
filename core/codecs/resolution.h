#pragma once

// Files state resolution per inch, per centimetre or per metre; the image keeps whole dots
// per inch, rounded to the nearest (2834 and 2835 per metre both give 72).
enum class ResolutionUnit { Inch, Centimetre, Metre };

int DotsPerInch(double value, ResolutionUnit unit);
