/*
 * Keeps one process-wide OSMesa framebuffer the size of the screen layout and, as the frame hook
 * at order 60, draws the windows into it. drawScreen makes the context current, which creates it
 * or reallocates the pixel store first. It then publishes an orthographic view and its matrices as
 * datarefs, clears to the background colour and, for each visible window not in VR, draws the
 * decoration and calls the window's draw callback. screenPixel and writeScreenshot read the pixels
 * afterwards and refuse until a draw has completed; the drawn flag tracks this, and a resize
 * clears it. The registrar also provides a Roboto font at start and adds the screen options and
 * the screenshot step.
 */
#include "Screen.h"

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "DataRefs.h"
#include "Display.h"
#include "Sim.h"

namespace sim {
namespace {

// The context is created once and kept. width and height are the size pixels was allocated for.
// drawn is true only once a drawScreen has finished since the last resize.
struct Framebuffer {
    OSMesaContext context = nullptr;
    std::vector<uint8_t> pixels;  // RGBA, bottom row first
    int width = 0, height = 0;
    bool drawn = false;
};

// A function-local static, so the buffer exists on first use whatever order the files' static
// initialisers run in.
Framebuffer& framebuffer() {
    static Framebuffer buffer;
    return buffer;
}

// Decoration sizes in boxels: the title bar sits above the window's top, and the frame is on the
// other three sides. windowArea must use the same sizes as drawDecoration.
constexpr int kTitleBarHeight = 30;
constexpr int kFrameWidth = 4;

// Joins the values with single spaces; std::to_string gives six decimals, so {1, 0.5} becomes
// "1.000000 0.500000".
std::string numbers(const float* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? " " : "") + std::to_string(values[i]);
    return text;
}

// The 2-D view the simulator draws windows in: boxels, origin bottom-left.
void publishView(int width, int height) {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Column-major, as glLoadMatrixf reads it, with the translation (-1, -1) in the last column:
    // x' = 2x/width - 1, so at width 1920, x = 960 maps to 0 and x = 1920 maps to 1.
    const float ortho[16] = {2.0f / static_cast<float>(width), 0, 0, 0, 0, 2.0f / static_cast<float>(height), 0, 0,
                             0, 0, -1, 0, -1, -1, 0, 1};
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(ortho);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(identity);
    // Splits at every single space; text without a space yields one part.
    auto split = [](const std::string& text) {
        std::vector<std::string> parts;
        size_t start = 0, space;
        while ((space = text.find(' ', start)) != std::string::npos) {
            parts.push_back(text.substr(start, space - start));
            start = space + 1;
        }
        parts.push_back(text.substr(start));
        return parts;
    };
    // The matrices reach the datarefs through text, so each element keeps only to_string's six
    // decimals: 2/1920 is published as "0.001042".
    setDataRef("sim/graphics/view/modelview_matrix", -1, split(numbers(identity, 16)));
    setDataRef("sim/graphics/view/projection_matrix", -1, split(numbers(ortho, 16)));
    setDataRef("sim/graphics/view/viewport", -1, {"0", "0", std::to_string(width), std::to_string(height)});
}

// Texturing and blending are turned off because a window's callback may have left them on; the
// quad is then drawn opaque in exactly the given colour.
void fill(int left, int top, int right, int bottom, float red, float green, float blue) {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor4f(red, green, blue, 1);
    glBegin(GL_QUADS);
    glVertex2i(left, bottom);
    glVertex2i(right, bottom);
    glVertex2i(right, top);
    glVertex2i(left, top);
    glEnd();
}

// The simulator's frame and title bar around a decorated window.
void drawDecoration(const Window& window) {
    // Only round-rectangle decorated windows get a frame; every other window is drawn bare.
    if (window.params.decorateAsFloatingWindow != xplm_WindowDecorationRoundRectangle) return;
    // The outer rectangle: a window spanning 100..500 across and 200..400 upward gets 96..504
    // across and 196..430 upward.
    fill(window.left - kFrameWidth, window.top + kTitleBarHeight, window.right + kFrameWidth,
         window.bottom - kFrameWidth, 0.16f, 0.17f, 0.19f);
    // The title bar stops kFrameWidth short of the outer top and spans only the window's width, so
    // the frame colour shows as a band around it.
    fill(window.left, window.top + kTitleBarHeight - kFrameWidth, window.right, window.top, 0.24f, 0.26f, 0.3f);
}

// The area a screenshot of the window covers, inside the screen.
void windowArea(const Window& window, int& left, int& top, int& right, int& bottom) {
    // Must match drawDecoration's outer rectangle, so that a screenshot includes the frame and
    // title bar.
    const bool decorated = window.params.decorateAsFloatingWindow == xplm_WindowDecorationRoundRectangle;
    left = window.left - (decorated ? kFrameWidth : 0);
    right = window.right + (decorated ? kFrameWidth : 0);
    top = window.top + (decorated ? kTitleBarHeight : 0);
    bottom = window.bottom - (decorated ? kFrameWidth : 0);
}

}  // namespace

// Creates the context only once, then reallocates the pixel store whenever the layout's size
// changes. Returns false if the context cannot be created or made current.
bool makeScreenCurrent() {
    Framebuffer& buffer = framebuffer();
    const ScreenLayout& layout = screenLayout();
    if (!buffer.context) {
        // llvmpipe would draw on worker threads of its own, which the
        // sanitizers cannot follow; one thread draws this screen.
        setenv("LP_NUM_THREADS", "0", 1);
        // RGBA colour, a 16-bit depth buffer, 8 stencil bits, no accumulation buffer and no shared
        // context.
        buffer.context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 8, 0, nullptr);
        if (!buffer.context) return false;
    }
    if (buffer.width != layout.totalWidth() || buffer.height != layout.height) {
        buffer.width = layout.totalWidth();
        buffer.height = layout.height;
        // Reallocation moves the pixel store, so the context is bound again to the new pointer on
        // each call. drawn is cleared because the zeroed pixels are no frame.
        buffer.pixels.assign(static_cast<size_t>(buffer.width) * static_cast<size_t>(buffer.height) * 4, 0);
        buffer.drawn = false;
    }
    return OSMesaMakeCurrent(buffer.context, buffer.pixels.data(), GL_UNSIGNED_BYTE, buffer.width, buffer.height);
}

void drawScreen() {
    // With no windows, nothing is drawn and drawn keeps its old value, so screenshots still show
    // the last frame that was drawn.
    if (windows().empty() || !makeScreenCurrent()) return;
    Framebuffer& buffer = framebuffer();
    publishView(buffer.width, buffer.height);
    // A previous frame's callback may have left the scissor test on, and glClear honours it;
    // without this the clear would cover only part of the screen.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.33f, 0.47f, 0.62f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A draw callback may create or destroy windows while this loop runs. Iterating a copy of the
    // IDs and looking each one up again skips windows that have gone.
    std::vector<XPLMWindowID> order;
    for (const auto& window : windows()) order.push_back(window.get());
    for (XPLMWindowID id : order) {
        Window* window = findWindow(id);
        if (!window || !window->visible || window->mode == xplm_WindowVR) continue;
        // Reset for each window so that a scissor left on by one callback does not clip the next
        // window's decoration.
        glDisable(GL_SCISSOR_TEST);
        drawDecoration(*window);
        window->params.drawWindowFunc(id, window->params.refcon);
    }
    // Waits until every pixel has been written into buffer.pixels before drawn lets screenPixel
    // and writeScreenshot read them.
    glFinish();
    buffer.drawn = true;
}

uint32_t screenPixel(int x, int y) {
    const Framebuffer& buffer = framebuffer();
    if (!buffer.drawn || x < 0 || y < 0 || x >= buffer.width || y >= buffer.height) return 0;
    // Rows run bottom-first, so y = 0 is the bottom row: at width 1920, pixel (10, 2) starts at
    // byte (2*1920 + 10)*4 = 15400.
    const uint8_t* p = &buffer.pixels[(static_cast<size_t>(y) * static_cast<size_t>(buffer.width) + static_cast<size_t>(x)) * 4];
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool writeScreenshot(const std::string& path, const std::string& windowTitle, std::string& error) {
    const Framebuffer& buffer = framebuffer();
    if (!buffer.drawn) {
        error = "nothing has been drawn yet";
        return false;
    }
    // Defaults to the whole screen; top and right are exclusive.
    int left = 0, top = buffer.height, right = buffer.width, bottom = 0;
    if (!windowTitle.empty()) {
        const Window* window = findWindowByTitle(windowTitle);
        if (!window) {
            error = "no visible window \"" + windowTitle + "\"";
            return false;
        }
        // The area is clipped to the screen: a decorated window whose left edge is at 2 would
        // start at -2, which becomes 0.
        windowArea(*window, left, top, right, bottom);
        left = std::max(left, 0);
        bottom = std::max(bottom, 0);
        right = std::min(right, buffer.width);
        top = std::min(top, buffer.height);
        if (right <= left || top <= bottom) {
            error = "window \"" + windowTitle + "\" is off the screen";
            return false;
        }
    }
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng longjmps back here on any later error, which ends in the same cleanup and failure
    // message.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        error = "PNG encoding failed for " + path;
        return false;
    }
    png_init_io(png, file);
    // 8-bit RGBA matches the framebuffer's byte layout, so rows are written unconverted, each
    // starting at column left.
    png_set_IHDR(png, info, static_cast<png_uint_32>(right - left), static_cast<png_uint_32>(top - bottom), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The framebuffer's rows run bottom-up, a PNG's top-down.
    for (int y = top - 1; y >= bottom; --y) {
        // png_write_row takes a non-const pointer; it reads (right - left) * 4 bytes from the
        // row's start.
        auto* row = const_cast<uint8_t*>(&buffer.pixels[(static_cast<size_t>(y) * static_cast<size_t>(buffer.width) +
                                                         static_cast<size_t>(left)) * 4]);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Success depends on fclose, so a failure in the final flush returns false.
    return fclose(file) == 0;
}

namespace {

// The simulator ships Roboto in its fonts folder; so does this one, from
// Debian's fonts-roboto-unhinted, unless the folder has its own.
constexpr const char* kRobotoSource = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";

// Does nothing under --no-fonts or when the folder already has the font. A failed copy only prints
// a warning and never stops the run.
void provideFonts() {
    if (Sim::get().flag("no-fonts")) return;
    const std::filesystem::path fonts = Sim::get().simFolder + "Resources/fonts";
    std::error_code error;
    if (std::filesystem::exists(fonts / "Roboto-Regular.ttf", error)) return;
    std::filesystem::create_directories(fonts, error);
    std::filesystem::copy_file(kRobotoSource, fonts / "Roboto-Regular.ttf", error);
    if (error) fprintf(stderr, "simhost: no Roboto font for the simulator's fonts folder: %s\n", error.message().c_str());
}

// Runs while statics are initialised, before main parses options.
Registrar registrar([] {
    registerStartHook(provideFonts);
    registerOption({"--no-fonts", "", "leave the simulator's fonts folder without Roboto",
                    [](const std::string&) { Sim::get().flags["no-fonts"] = "1"; }});
    // Order 60: after the flight loops (50) and before sound (80), so the screen shows this
    // frame's state.
    registerFrameHook(60, drawScreen);
    registerOption({"--screen", "<width>x<height>", "the size of each monitor in pixels (default 1920x1080)",
                    [](const std::string& value) {
                        // Splits at the first 'x': "2560x1440" gives 2560 and 1440, while "1920"
                        // throws.
                        const size_t x = value.find('x');
                        if (x == std::string::npos) throw std::runtime_error("--screen wants <width>x<height>");
                        screenLayout().width = toInt(value.substr(0, x), "--screen width");
                        screenLayout().height = toInt(value.substr(x + 1), "--screen height");
                    }});
    registerOption({"--monitors", "<count>", "monitors side by side, 1 or 2 (default 1)", [](const std::string& value) {
                        const int count = toInt(value, "--monitors");
                        if (count < 1 || count > 2) throw std::runtime_error("--monitors takes 1 or 2");
                        screenLayout().monitorCount = count;
                    }});
    registerStep({"screenshot", "screenshot \"<file>.png\" [\"<window title>\"]: the last frame of the screen or of one window, "
                                "into the output folder",
                  [](const Args& args) {
                      // A missing file name throws. A failed write goes through Sim::fail instead,
                      // which counts a failure and lets the scenario continue.
                      if (args.empty()) throw std::runtime_error("screenshot needs a file name");
                      std::string error;
                      // The file name is appended directly to the output folder. Without a second
                      // argument the title is empty, which means the whole screen.
                      if (!writeScreenshot(Sim::get().outputFolder + args[0], args.size() > 1 ? args[1] : "", error))
                          Sim::get().fail("screenshot " + args[0] + ": " + error);
                  }});
});
}  // namespace

}  // namespace sim
