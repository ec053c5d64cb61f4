// Mouse and keyboard as a user at the screen gives them: each event goes to
// the window under the pointer (or, for keys, the one with keyboard focus)
// through its callbacks.
#pragma once

#include <functional>
#include <string>

#include "host/XplmDisplay.h"

namespace sim {

void moveMouse(int x, int y);
// A press or a drag goes to the window under the pointer at the press; the
// release to the window that had the press.
void mouseButton(int x, int y, XPLMMouseStatus status, bool rightButton = false);
void turnWheel(int x, int y, int clicks);
// A key down and up; `key` 0 for keys without a character.
void pressKey(char key, int virtualKey, int modifierFlags);
void typeText(const std::string& text);
// Runs `action` at the start of a later frame (1 = the next one).
void later(int frames, std::function<void()> action);

}  // namespace sim
