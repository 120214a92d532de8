/*
 * Loads one picture and prints its width, height, bit depth and X resolution on standard output.
 * It returns 2 for a wrong argument count, 1 when the picture cannot be read and 0 otherwise.
 */
#include "cli/commands.h"
#include "cli/messages.h"
#include "core/image.h"

#include <cstdio>
#include <string>

// Prints the line the status bar shows for an opened picture.
int RunInfo(Arguments arguments) {
    if (arguments.size() != 1) {
        PrintUsage();
        return 2;
    }
    const std::string path(arguments[0]);
    CxImage image;
    if (!ReadInputPicture(path, image))
        return 1;
    // Zero is printed as a missing resolution, not as a number.
    if (image.DpiX() == 0)
        std::printf("%lix%lix%lib; no dpi\n", static_cast<long>(image.Width()),
                    static_cast<long>(image.Height()), static_cast<long>(image.BitsPerPixel()));
    else
        std::printf("%lix%lix%lib; %lidpi\n", static_cast<long>(image.Width()),
                    static_cast<long>(image.Height()), static_cast<long>(image.BitsPerPixel()),
                    static_cast<long>(image.DpiX()));
    return 0;
}
