// The screen: an off-screen OpenGL framebuffer (OSMesa) that the visible
// windows draw into each frame, and screenshots of it.
//
// simhost links OSMesa, so its OpenGL functions are in the process's global
// scope before the plug-in is loaded: the plug-in's calls to libGL's names
// bind to OSMesa's and draw into this framebuffer.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// Draws every visible window that is not in VR, back to front.
void drawScreen();
// Writes the screen, or only the named window's rectangle, as a PNG; false
// with a message when it cannot.
bool writeScreenshot(const std::string& path, const std::string& windowTitle, std::string& error);
// The colour of one screen pixel (global boxels), 0xRRGGBBAA; 0 before the first draw.
uint32_t screenPixel(int x, int y);
// Makes the screen's GL context current, creating it on first use.
bool makeScreenCurrent();

}  // namespace sim
