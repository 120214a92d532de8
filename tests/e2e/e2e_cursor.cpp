// Prints the pointer's cursor on the X display as the server shows it: its size and hot spot
// in screen pixels, "WIDTH HEIGHT HOTX HOTY". Exit 1 when there is no display.
//   e2e_cursor
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "e2e_cursor: no X display\n");
        return 1;
    }
    XFixesCursorImage* cursor = XFixesGetCursorImage(display);
    if (cursor == nullptr) {
        XCloseDisplay(display);
        return 1;
    }
    std::printf("%d %d %d %d\n", cursor->width, cursor->height, cursor->xhot, cursor->yhot);
    XFree(cursor);
    XCloseDisplay(display);
    return 0;
}
