#pragma once

#include <QString>

// The string of a command: its status-bar prompt, a line break and its tooltip. Empty for a
// command without a string, which shows no prompt.
QString CommandString(int id);
// The part before the line break, and the part after it.
QString CommandPrompt(int id);
QString CommandTip(int id);
