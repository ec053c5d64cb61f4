/*
 * Reads the X11 clipboard by asking its owner to convert CLIPBOARD into a property on a private
 * 1x1 window, then waiting with a deadline for the SelectionNotify answer. Writes the clipboard by
 * feeding the text to a spawned xclip through a socket. Each read opens and closes its own display
 * connection, so no X state is shared between calls. Both directions bound their waits, so an
 * unresponsive owner or xclip cannot stall the caller for long.
 */
#include "clipboard_linux.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "Common.h"

extern char** environ;

namespace {

// Caps how many events readSelection looks at before giving up, even while its deadline has not
// yet passed.
constexpr int kMaxEvents = 200;
// Length limit for XGetWindowProperty, counted in 32-bit units; contents longer than this come
// back cut to it.
constexpr long kMaxPropertyUnits = 1000000;
// An owner that does not answer must not freeze the simulator.
constexpr int kAnswerDeadlineMs = 1000;
// How long runXclip waits for the first xclip process to exit before it kills it.
constexpr int kCopyDeadlineMs = 2000;

// Waits for the next X event until the deadline; false when none came.
bool nextEvent(Display* display, XEvent& event, std::chrono::steady_clock::time_point deadline) {
    // XPending first drains events Xlib already buffered. Only when none are queued does it poll
    // the connection's socket for the time left, so the wait never passes the deadline. A poll
    // error ends the wait as if nothing came.
    while (!XPending(display)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        if (poll(&connection, 1, static_cast<int>(left.count())) < 0) return false;
    }
    XNextEvent(display, &event);
    return true;
}

std::string readSelection(Display* display, Window window) {
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom property = XInternAtom(display, "DRT_DATA", False);
    // Asks the owner to convert CLIPBOARD to XA_STRING into the DRT_DATA property of our window;
    // its answer arrives as a SelectionNotify event.
    XConvertSelection(display, clipboard, XA_STRING, property, window, CurrentTime);
    XFlush(display);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerDeadlineMs);
    XEvent event;
    for (int i = 0; i < kMaxEvents && nextEvent(display, event, deadline); ++i) {
        // Other events, including a notify for a different selection, are skipped but still count
        // toward kMaxEvents.
        if (event.type != SelectionNotify || event.xselection.selection != clipboard) continue;
        // None as the property means the owner did not convert the selection to a string.
        if (event.xselection.property == None) return std::string();
        Atom type;
        int format;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;
        std::string text;
        if (XGetWindowProperty(display, window, event.xselection.property, 0, kMaxPropertyUnits, False,
                               AnyPropertyType, &type, &format, &items, &remaining, &data) == Success &&
            data) {
            // The byte count is the item count times the unit size: format 8 with 5 items gives 5
            // bytes, and format 16 with 3 items gives 6.
            text.assign(reinterpret_cast<const char*>(data), items * static_cast<unsigned long>(format / 8));
            XFree(data);
        }
        // The requestor removes the transferred property once it has read it.
        XDeleteProperty(display, window, event.xselection.property);
        return text;
    }
    // Reached when the deadline passed, poll failed, or kMaxEvents events came without the answer.
    sLogMsg("The clipboard's owner did not answer");
    return std::string();
}

// Feeds the text to xclip, which forks a child that serves the clipboard and
// keeps its descriptors: its output goes to /dev/null and is never waited
// for; only the first process's exit is.
bool runXclip(const std::string& text) {
    int channel[2];
    // A socket, so that a write to an xclip that died raises no SIGPIPE.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 gives the child its own stdin copy without close-on-exec, while both channel
    // descriptors themselves close on exec.
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its clipboard server outlives this call and must not get the simulator's signals.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    char* const args[] = {const_cast<char*>("xclip"), const_cast<char*>("-sel"), const_cast<char*>("c"), nullptr};
    pid_t pid = -1;
    // posix_spawnp looks xclip up on PATH and passes the simulator's environment, so DISPLAY
    // reaches it.
    const int spawned = posix_spawnp(&pid, "xclip", &actions, &attributes, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(channel[1]);
    if (spawned != 0) {
        close(channel[0]);
        return false;
    }
    size_t written = 0;
    // Sends until every byte is out or the socket fails; a short count makes the result false
    // through the written check.
    while (written < text.size()) {
        const ssize_t n = send(channel[0], text.data() + written, text.size() - written, MSG_NOSIGNAL);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    // Closing our end gives xclip its end of input.
    close(channel[0]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCopyDeadlineMs);
    int status = 0;
    // Polls every 2 ms instead of blocking, so a hung xclip is killed after kCopyDeadlineMs and
    // then reaped.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // True only when every byte was sent and the first xclip process exited with status 0.
    return written == text.size() && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string getClipboard() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::string();
    // An unmapped 1x1 window serves as the requestor that receives the converted property.
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    std::string text = readSelection(display, window);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return text;
}

bool setClipboard(const std::string& text) {
    // Any failure, whatever its cause, gives the same single log line.
    if (runXclip(text)) return true;
    sLogMsg("Copy command failed. Do you have xclip on your system?");
    return false;
}
