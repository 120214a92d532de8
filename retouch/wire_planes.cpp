#include "retouch/wire_planes.h"

#include "retouch/pixel_buffer.h"

void ReadWirePlanes(const CxImage& patch, PatchBox inside, WirePlanes& planes) {
    planes.side = patch.Width();
    const int last = planes.side - 1;
    planes.inside = {std::clamp(inside.left, 0, last), std::clamp(inside.bottom, 0, last),
                     std::clamp(inside.right, 0, last), std::clamp(inside.top, 0, last)};
    // Kept from call to call, as the planes are.
    thread_local PixelBuffer keptRead;
    PixelBuffer& read = keptRead;
    ReadPixels(patch, read);
    std::swap(planes.colours, read.colours); // both keep their memory for the next call
    planes.values.resize(planes.colours.size());
    for (std::size_t i = 0; i < planes.colours.size(); ++i) {
        const Rgba c = planes.colours[i];
        planes.values[i] = std::max({c.red, c.green, c.blue});
    }
}
