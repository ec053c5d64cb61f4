/*
 * Runs a program with stdin set to /dev/null and stdout and stderr piped back, in a process group
 * of its own. Both pipes are read until end of file, the deadline or a cancellation, and then the
 * child is reaped. After a timeout or a cancellation, the whole group is killed and reaped, and
 * exitStatus is -1. isOnSearchPath checks, as posix_spawnp would search, whether a program name
 * can be run.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <thread>

#include "Cancellation.h"

// Passed to posix_spawnp so the child gets this process's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks at the cancellation.
constexpr long CANCEL_CHECK_MILLISECONDS = 10;

// Clamped at 0, so callers test for 0 to find an expired deadline.
long millisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<long>(left) : 0;
}

bool isCancelled(const Cancellation* cancellation) { return cancellation && cancellation->isCancelled(); }

enum class Ending { FINISHED, TIMED_OUT, CANCELLED };

// Reads both pipes until end of file on both, the deadline or the cancellation.
Ending readAll(int outFd, int errFd, Clock::time_point deadline, const Cancellation* cancellation, size_t maxOutput,
               std::string& output, std::string& errorOutput) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* texts[2] = {&output, &errorOutput};
    char buffer[4096];
    int open = 2;
    while (open > 0) {
        if (isCancelled(cancellation)) return Ending::CANCELLED;
        if (millisecondsLeft(deadline) == 0) return Ending::TIMED_OUT;
        // The wait lasts at most 10 ms, so a cancellation is noticed soon even when the child
        // writes nothing.
        int ready = poll(fds, 2, static_cast<int>(std::min(millisecondsLeft(deadline), CANCEL_CHECK_MILLISECONDS)));
        // A poll error other than an interruption ends reading as finished; waitUntil then judges
        // the child.
        if (ready < 0 && errno != EINTR) return Ending::FINISHED;
        for (int i = 0; i < 2 && ready > 0; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            // End of file, or a read error, closes that side; the loop ends once both sides are
            // closed.
            if (n <= 0) {
                fds[i].fd = -1;  // poll ignores it from now on
                --open;
                continue;
            }
            std::string& text = *texts[i];
            // Output past maxOutput is still read, so the child never blocks on a full pipe, but
            // it is dropped. With maxOutput 10, 8 bytes kept and 4 read, 2 are appended.
            size_t room = maxOutput - std::min(maxOutput, text.size());
            text.append(buffer, std::min(room, static_cast<size_t>(n)));
        }
    }
    return Ending::FINISHED;
}

// Waits for the child to exit until the deadline or the cancellation.
Ending waitUntil(pid_t pid, Clock::time_point deadline, const Cancellation* cancellation, int& exitStatus) {
    for (;;) {
        int status = 0;
        // WNOHANG lets the loop check the cancellation and the deadline every 5 ms between polls.
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // A child ended by a signal reports -1.
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return Ending::FINISHED;
        }
        if (done < 0 && errno != EINTR) {
            // Reaped elsewhere (SIGCHLD ignored by the host): gone, with an
            // unknown status that the caller judges by what it left behind.
            exitStatus = 0;
            return Ending::FINISHED;
        }
        if (isCancelled(cancellation)) return Ending::CANCELLED;
        if (millisecondsLeft(deadline) == 0) return Ending::TIMED_OUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

ChildProcessResult runChildProcess(const std::vector<std::string>& args, long timeoutMilliseconds,
                                   const Cancellation* cancellation, size_t maxOutput) {
    ChildProcessResult result;
    if (args.empty()) {
        result.error = EINVAL;
        return result;
    }
    int outPipe[2], errPipe[2];
    // O_CLOEXEC keeps these pipe ends out of other programs; the copies made by dup2 in the child
    // do not carry the flag.
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        result.error = errno;
        return result;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        result.error = errno;
        close(outPipe[0]);
        close(outPipe[1]);
        return result;
    }
    // Set once both pipes exist, even if the spawn below fails.
    result.outputAvailable = true;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    // The child closes every descriptor above stderr that it inherited from the host.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with no signals blocked and SIGPIPE at its default, whatever the calling
    // thread had set.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // A group of its own, so that ending it also ends whatever it started.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawnError = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent's write ends must close, or the read ends would never see end of file when the
    // child exits.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawnError != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        result.error = spawnError;
        return result;
    }
    result.started = true;

    // One deadline covers both reading the output and waiting for the exit.
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    Ending ending =
        readAll(outPipe[0], errPipe[0], deadline, cancellation, maxOutput, result.output, result.errorOutput);
    close(outPipe[0]);
    close(errPipe[0]);
    if (ending == Ending::FINISHED) ending = waitUntil(pid, deadline, cancellation, result.exitStatus);
    if (ending != Ending::FINISHED) {
        result.timedOut = ending == Ending::TIMED_OUT;
        result.cancelled = ending == Ending::CANCELLED;
        // A negative pid sends the signal to the whole process group, and the blocking waitpid
        // then reaps the child.
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        result.exitStatus = -1;
    }
    return result;
}

bool isOnSearchPath(const std::string& program) {
    if (program.empty()) return false;
    // A name containing a slash is checked as it stands, without searching.
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
    const char* path = getenv("PATH");
    // Used only when PATH is not set.
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        const size_t end = folders.find(':', start);
        // With no colon left, npos as the length takes the rest of the string.
        std::string folder = folders.substr(start, end == std::string::npos ? end : end - start);
        // An empty PATH entry means the current directory.
        if (folder.empty()) folder = ".";
        if (access((folder + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}
