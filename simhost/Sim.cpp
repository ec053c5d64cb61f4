/*
 * Holds the shared Sim singleton with its log, and the registries the capability files fill during
 * static initialisation. Each registry is a function-local static, so a Registrar in any file can
 * register whatever order the files initialise in. Frame hooks are re-sorted by their order on
 * every registration, and runFrame calls them in that order. Start and end hooks run in
 * registration order. Log text is appended under one mutex and split into complete lines stamped
 * with simTime, and onLogLine receives each completed line after the lock is released.
 */
#include "Sim.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

namespace sim {

namespace {
std::vector<Option>& optionList() {
    static std::vector<Option> list;
    return list;
}
std::map<std::string, StepType>& stepMap() {
    static std::map<std::string, StepType> map;
    return map;
}
std::vector<std::pair<int, std::function<void()>>>& frameHooks() {
    static std::vector<std::pair<int, std::function<void()>>> hooks;
    return hooks;
}
std::vector<std::function<void()>>& startHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
std::vector<std::function<void()>>& endHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}
}  // namespace

Sim& Sim::get() {
    static Sim instance;
    return instance;
}

// onLogLine runs outside the lock, so a listener may log again or hold its thread without
// deadlocking other loggers.
void Sim::appendLog(const char* text) {
    std::vector<std::string> completed;
    {
        std::lock_guard<std::mutex> lock(logMutex());
        appendLogLocked(text, completed);
    }
    if (onLogLine)
        for (const auto& line : completed) onLogLine(line);
}

// A first index at or past the end gives an empty vector.
std::vector<LogLine> Sim::logFrom(size_t first) const {
    std::lock_guard<std::mutex> lock(logMutex());
    if (first >= log.size()) return {};
    return std::vector<LogLine>(log.begin() + static_cast<std::ptrdiff_t>(first), log.end());
}

void Sim::appendLogLocked(const char* text, std::vector<std::string>& completed) {
    // The file gets the raw text, partial lines included, opening and closing it on each call;
    // this happens only when lines are kept.
    if (!simFolder.empty() && keepLog) {
        if (FILE* file = fopen((simFolder + "Log.txt").c_str(), "a")) {
            fputs(text, file);
            fclose(file);
        }
    }
    if (verbose) {
        fputs(text, stdout);
        fflush(stdout);
    }
    if (!keepLog) return;
    // The log is kept line by line, with the time each line was completed.
    m_PartialLine += text;
    size_t newline;
    // "a\nb" stores the line "a" and leaves "b" pending until a later newline completes it.
    while ((newline = m_PartialLine.find('\n')) != std::string::npos) {
        log.push_back({simTime, m_PartialLine.substr(0, newline)});
        completed.push_back(log.back().text);
        m_PartialLine.erase(0, newline + 1);
    }
}

void Sim::fail(const std::string& message) {
    ++failures;
    fprintf(stdout, "FAILED: %s\n", message.c_str());
    fflush(stdout);
}

void registerOption(Option option) { optionList().push_back(std::move(option)); }
const std::vector<Option>& options() { return optionList(); }

void registerStep(StepType step) {
    std::string keyword = step.keyword;
    // A second step with the same keyword replaces the first.
    stepMap()[keyword] = std::move(step);
}
const StepType* findStep(const std::string& keyword) {
    auto it = stepMap().find(keyword);
    return it == stepMap().end() ? nullptr : &it->second;
}
const std::map<std::string, StepType>& steps() { return stepMap(); }

void registerFrameHook(int order, std::function<void()> hook) {
    auto& hooks = frameHooks();
    hooks.emplace_back(order, std::move(hook));
    // stable_sort keeps hooks with equal orders in registration order.
    std::stable_sort(hooks.begin(), hooks.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}
void registerStartHook(std::function<void()> hook) { startHooks().push_back(std::move(hook)); }
void registerEndHook(std::function<void()> hook) { endHooks().push_back(std::move(hook)); }

void runFrame() {
    for (auto& hook : frameHooks()) hook.second();
}
void runStartHooks() {
    for (auto& hook : startHooks()) hook();
}
void runEndHooks() {
    for (auto& hook : endHooks()) hook();
}

double toDouble(const std::string& text, const std::string& what) {
    char* end = nullptr;
    double value = strtod(text.c_str(), &end);
    // Empty text and trailing characters are rejected: "1.5s" throws.
    if (text.empty() || *end != '\0') throw std::runtime_error("not a number for " + what + ": '" + text + "'");
    return value;
}

double toSimTime(const std::string& text, const std::string& what) {
    // "+2" at simTime 3 gives 5; without the '+' the time is absolute.
    if (!text.empty() && text[0] == '+') return Sim::get().simTime + toDouble(text.substr(1), what);
    return toDouble(text, what);
}

int toInt(const std::string& text, const std::string& what) {
    char* end = nullptr;
    // Base 0 accepts prefixes: "0x10" is 16 and "010" is 8.
    long value = strtol(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0') throw std::runtime_error("not an integer for " + what + ": '" + text + "'");
    return static_cast<int>(value);
}

}  // namespace sim
