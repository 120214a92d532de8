#pragma once

#include <QIcon>

// The main toolbar's and the menus' pictures, drawn here rather than loaded: Open, Save As,
// Undo and the four zoom commands. A null icon for any other command.
QIcon CommandIcon(int id);
