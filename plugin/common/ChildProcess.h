// Runs an outside program from an argument vector, never through a shell, so
// that no argument is ever interpreted; collects what it writes to its
// standard output and its standard error.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class Cancellation;

struct ChildProcessResult {
    bool outputAvailable = false;  // false: no pipes for its output, so nothing was started
    bool started = false;          // false: the program could not be started (`error` says why)
    bool timedOut = false;         // it was killed when the time was up
    bool cancelled = false;        // it was killed because the work was cancelled
    int exitStatus = -1;           // its exit code, -1 when it did not exit by itself, 0 when unknown
    int error = 0;                 // errno of a failed start
    std::string output;            // at most `maxOutput` bytes of its standard output
    std::string errorOutput;       // at most `maxOutput` bytes of its standard error
};

// Starts args[0], looked up on the executable search path, with the arguments
// and this process's environment, in a process group of its own; its standard
// input is empty and no other descriptor of this process is passed on. Waits
// until it has finished, `timeoutMilliseconds` have passed or `cancellation`
// (when given) is cancelled; then it is killed with everything it started,
// within a few milliseconds of the cancellation. No finished child remains.
ChildProcessResult runChildProcess(const std::vector<std::string>& args, long timeoutMilliseconds,
                                   const Cancellation* cancellation = nullptr, size_t maxOutput = 16 * 1024 * 1024);

// Whether runChildProcess would find `program`: a path to an executable file,
// or a name found executable in one of the folders of PATH.
bool isOnSearchPath(const std::string& program);
