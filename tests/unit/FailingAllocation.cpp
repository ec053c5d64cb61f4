/*
 * Replaces the global operator new and delete so a test can make one allocation fail on a chosen
 * thread: the first allocation there after arming disarms, records the strike and throws
 * std::bad_alloc, while every other allocation uses malloc and free.
 */
#include "FailingAllocation.h"

#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

std::atomic<bool> gArmed{false};
std::atomic<bool> gStruck{false};
char gThreadName[16] = "";

bool onTargetThread() {
    char name[16] = "";
    pthread_getname_np(pthread_self(), name, sizeof name);
    return strcmp(name, gThreadName) == 0;
}

}  // namespace

void failNextAllocationOn(const std::string& threadName) {
    // Disarmed while the name is rewritten, so no allocation compares against a half-written name.
    gArmed = false;
    snprintf(gThreadName, sizeof gThreadName, "%s", threadName.c_str());
    gStruck = false;
    gArmed = true;
}

std::string currentThreadName() {
    char name[16] = "";
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

bool allocationFailed() { return gStruck; }

void disarmAllocationFailure() { gArmed = false; }

// Every other unaligned form of new and delete ends in these two.
void* operator new(std::size_t size) {
    // The exchange lets just one allocation claim the failure when several on that thread pass the
    // first check together.
    if (gArmed.load() && onTargetThread() && gArmed.exchange(false)) {
        gStruck = true;
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
