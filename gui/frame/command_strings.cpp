/*
 * Gives each command its help text. CommandString looks up one string that holds two texts parted
 * by a line break, a longer prompt and a short tip, and CommandPrompt and CommandTip each cut out
 * their half. Keeping both in one string means that a command is described in a single place.
 */
#include "gui/frame/command_strings.h"

#include "gui/framework/command_ids.h"

#include <QStringList>

// Each fixed command's string needs exactly one line break, with the prompt before it and the tip
// after it. A second break would end up inside the tip, and a missing one would leave the tip
// empty.
QString CommandString(int id) {
    switch (id) {
    case ID_VIEW_MENUBAR:
        return QStringLiteral("Show / hide the Menubar\nShow / hide the Menubar");
    case ID_VIEW_TOOLS_PANEL:
        return QStringLiteral("Show or hide the tools panel\nToggle Tools Panel");
    // The zoom commands have two ids each, and both must lead to the same text. An id left out
    // here would fall to the default and show nothing.
    case ID_ZOOM_IN:
    case ID_MENU_ZOOM_IN:
        return QStringLiteral("Zoom in\nZoom In (+)");
    case ID_ZOOM_OUT:
    case ID_MENU_ZOOM_OUT:
        return QStringLiteral("Zoom out\nZoom Out (-)");
    case ID_FIT_IMAGE:
    case ID_MENU_FIT_IMAGE:
        return QStringLiteral("Fit to window\nFit (*)");
    case ID_ACTUAL_SIZE:
    case ID_MENU_ACTUAL_SIZE:
        return QStringLiteral("Actual size\nActual Size (/)");
    case ID_WIRE_TOOL:
        return QStringLiteral("Wire Tool\nWire Tool (W)");
    case ID_STAMP_TOOL:
        return QStringLiteral("Stamp Tool\nStamp Tool (S)");
    case ID_HAND_TOOL:
        return QStringLiteral("Hand Tool\nHand Tool (H)");
    case ID_VIEW_SCROLL_BARS:
        return QStringLiteral("Show or hide the scroll bars\nToggle Scroll Bars");
    case ID_FILE_OPEN:
        return QStringLiteral("Open an existing document\nOpen (Ctrl+O)");
    case ID_FILE_CLOSE:
        return QStringLiteral("Close the active image\nClose (Ctrl+Q)");
    case ID_FILE_SAVE_AS:
        return QStringLiteral("Save the active document with a new name\nSave As (Ctrl+S)");
    case ID_MENU_EXPORT_RETOUCHING:
        return QStringLiteral("Write the retouching steps to a file\nExport Retouching");
    // The two literals are joined into one string; the line break at the end of the first is the
    // separator, not layout.
    case ID_MENU_APPLY_RETOUCHING:
        return QStringLiteral("Make the retouching steps of a file on this picture\n"
                              "Apply Retouching");
    case ID_EDIT_UNDO:
        return QStringLiteral("Undo the last action\nUndo (Ctrl+Z)");
    case ID_EDIT_REDO:
        return QStringLiteral("Redo the previously undone action\nRedo (Ctrl+Y)");
    case ID_VIEW_HISTORY:
        return QStringLiteral("Show or hide the History panel\nToggle History Panel");
    case ID_VIEW_PIXEL_GRID:
        return QStringLiteral("Show or hide the lines between pixels from 800 %\nPixel Grid");
    case ID_EDIT_FIND_WIRES:
        // Here the separator sits inside the second literal, because the prompt itself runs over
        // two source lines.
        return QStringLiteral("Search the whole picture for wires and show them; a click on one "
                              "removes it\nFind Wires (F)");
    case ID_EDIT_REMOVE_ALL_FOUND:
        return QStringLiteral("Remove every wire found and still shown, as one step\n"
                              "Remove All Found (Shift+F)");
    case ID_APP_ABOUT:
        return QStringLiteral("Display program information, version number and copyright\nAbout");
    case ID_APP_EXIT:
        return QStringLiteral("Quit the application; prompts to save documents\nExit");
    case ID_VIEW_TOOLBAR:
        return QStringLiteral("Show or hide the toolbar\nToggle ToolBar");
    case ID_VIEW_STATUS_BAR:
        return QStringLiteral("Show or hide the status bar\nToggle StatusBar");
    default:
        // The recent files take a range of ids, both ends included, which is tested here instead
        // of listing a case for each. Their string has no line break, so they have a prompt but no
        // tip.
        if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) {
            return QStringLiteral("Open this document");
        }
        // An unknown id gives an empty string, and so an empty prompt and an empty tip; callers
        // need no check of their own.
        return {};
    }
}

// Takes just the section before the first line break: for ID_FILE_OPEN that is "Open an existing
// document".
QString CommandPrompt(int id) {
    return CommandString(id).section(QLatin1Char('\n'), 0, 0);
}

// Takes everything after the first line break: for ID_FILE_OPEN that is "Open (Ctrl+O)". Without a
// break there is no such section and the result is empty.
QString CommandTip(int id) {
    return CommandString(id).section(QLatin1Char('\n'), 1);
}
