#pragma once

#include <QIcon>

// The toolbars' and the menus' pictures, drawn here rather than loaded: Open, Save As, Undo, Redo,
// the four zoom commands and the three tools. A null icon for any other command.
QIcon CommandIcon(int id);
