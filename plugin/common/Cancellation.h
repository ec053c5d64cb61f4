// A request to give up work that blocks in system calls: the flag is polled,
// and sockets handed over are shut down, so that a wait on them ends at once
// instead of at the next poll.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

class Cancellation {
public:
    Cancellation() = default;
    Cancellation(const Cancellation&) = delete;
    Cancellation& operator=(const Cancellation&) = delete;

    void cancel();
    bool isCancelled() const { return m_Cancelled.load(); }

    // Shuts `fd` down when cancelled; false, and not kept, when that has
    // already happened. forgetSocket must come before the socket is closed.
    bool watchSocket(int fd);
    void forgetSocket(int fd);

    // The cancellation of the work on the calling thread, or null: lets code
    // below interfaces that know nothing of it (a speech service) honour it.
    static Cancellation* current();
    class Scope {
    public:
        explicit Scope(Cancellation& cancellation);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Cancellation* m_Previous;
    };

private:
    std::atomic<bool> m_Cancelled{false};
    std::mutex m_Mutex;  // keeps a socket open while cancel() shuts it down
    std::vector<int> m_Sockets;
};
