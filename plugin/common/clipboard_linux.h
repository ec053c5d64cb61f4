// The desktop clipboard (X11) for the windows' text fields.
#pragma once

#include <string>

// The clipboard's text; empty without a display, without an owner that
// answers within a second, or without text on it.
std::string getClipboard();
// Puts the text on the clipboard through "xclip -sel c"; false (with a log
// line) when xclip is missing or fails.
bool setClipboard(const std::string& text);
