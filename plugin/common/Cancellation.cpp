/*
 * A Cancellation lets one thread stop another thread's blocking work. cancel() sets the flag and,
 * under the mutex, shuts down every socket registered with watchSocket. Scope sets the calling
 * thread's current() and restores the previous value on exit, so scopes nest.
 */
#include "Cancellation.h"

#include <sys/socket.h>

#include <algorithm>

namespace {

thread_local Cancellation* tCurrent = nullptr;

}  // namespace

void Cancellation::cancel() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Cancelled = true;
    for (int fd : m_Sockets) shutdown(fd, SHUT_RDWR);
}

bool Cancellation::watchSocket(int fd) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The flag is checked under the mutex that cancel() holds, so a socket is either shut down by
    // cancel() or refused here, never missed.
    if (m_Cancelled) return false;
    m_Sockets.push_back(fd);
    return true;
}

void Cancellation::forgetSocket(int fd) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Sockets.erase(std::remove(m_Sockets.begin(), m_Sockets.end(), fd), m_Sockets.end());
}

Cancellation* Cancellation::current() { return tCurrent; }

// Saves the outer cancellation so the destructor can bring it back when this scope ends.
Cancellation::Scope::Scope(Cancellation& cancellation) : m_Previous(tCurrent) { tCurrent = &cancellation; }

Cancellation::Scope::~Scope() { tCurrent = m_Previous; }
