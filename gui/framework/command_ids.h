#pragma once

// Command ids: the framework's ones (used by accelerators and the main toolbar) and the
// program's own (used by the menus) for the same actions.
enum CommandId : int {
    ID_VIEW_MENUBAR = 23366,
    ID_WEB_PAGE = 32800,
    ID_VIEW_TOOLS_PANEL = 32802,
    ID_ZOOM_IN = 32803,
    ID_ZOOM_OUT = 32804,
    ID_FIT_IMAGE = 32805,
    ID_ACTUAL_SIZE = 32806,
    ID_VIEW_SCROLL_BARS = 32808,
    ID_MENU_OPEN = 32809,
    ID_MENU_SAVE_AS = 32810,
    ID_MENU_UNDO = 32811,
    ID_MENU_ZOOM_IN = 32812,
    ID_MENU_ZOOM_OUT = 32813,
    ID_MENU_FIT_IMAGE = 32814,
    ID_MENU_ACTUAL_SIZE = 32815,
    ID_WIRE_TOOL = 32819,
    ID_STAMP_TOOL = 32820,
    ID_HAND_TOOL = 32821,
    ID_WIRE_SHOW_DETECTION = 32822, // the D key over the view; no menu item
    ID_MENU_REDO = 32823,
    ID_VIEW_HISTORY = 32824,
    ID_MENU_EXPORT_RETOUCHING = 32825,
    ID_MENU_APPLY_RETOUCHING = 32826,
    ID_VIEW_PIXEL_GRID = 32827,
    ID_EDIT_FIND_WIRES = 32828,       // also the F key over the view
    ID_EDIT_REMOVE_ALL_FOUND = 32829, // also Shift+F over the view
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_MRU_FILE1 = 57616,
    ID_FILE_MRU_LAST = 57631,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_FINDER = 57667,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};
