// Every simulator function is main-thread only. The stand-in ends the run at
// the first call from any other thread, so that such a call is seen in every
// test instead of corrupting the host's state now and then.
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "Sim.h"

namespace sim {
namespace {

std::atomic<std::thread::id> gSimulatorThread{};

std::string threadName() {
    char name[32] = "";
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) name[0] = '\0';
    return "\"" + std::string(name) + "\" (tid " + std::to_string(syscall(SYS_gettid)) + ")";
}

// Static initialisation runs on the main thread, which owns the host until
// a set-up names another.
Registrar registrar([] { adoptSimulatorThread(); });

}  // namespace

void adoptSimulatorThread() { gSimulatorThread = std::this_thread::get_id(); }

void requireSimulatorThread(const char* function) {
    if (std::this_thread::get_id() == gSimulatorThread.load()) return;
    fprintf(stderr, "simhost: FATAL: %s called on thread %s, not on the simulator thread\n", function,
            threadName().c_str());
    fflush(stderr);
    abort();
}

}  // namespace sim
