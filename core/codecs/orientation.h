#pragma once

class CxImage;

// Turns a picture stored with the EXIF orientation `orientation` (1..8) upright: 2 mirrors it,
// 3 turns it half round, 4 flips it, 5 to 8 also swap width and height. Alpha plane,
// palette, resolution and metadata come along. Other values leave the picture as it is.
// False when the turned picture's memory cannot be had.
bool ApplyExifOrientation(CxImage& image, int orientation);
