/*
 * Parses scenario files into three kinds of steps and runs them from hooks: setup steps in a start
 * hook, timed steps in a frame hook, and a chain of reactions checked in the same frame hook right
 * after the timed steps. Timed steps are kept sorted by time and consumed in order through gNext.
 * Reactions are consumed one at a time through gReaction, and each one that fires re-arms
 * gLogSeen, gArmedFrame and gArmedTime for the next. Every step runs through runStep, which turns
 * an exception into a scenario failure that names its line.
 */
#include "Scenario.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <stdexcept>

#include "WidgetProbe.h"

namespace sim {

namespace {

struct TimedStep {
    double time;
    int line;
    const StepType* type;
    Args args;
};

std::vector<TimedStep>& timeline() {
    static std::vector<TimedStep> steps;
    return steps;
}
// Index of the next timed step; every step before it has run.
size_t gNext = 0;

// One link of the reactive sequence: it waits, from the moment the link
// before it went, for its condition, then does its step (if any).
struct Reaction {
    enum Kind { LOG, WIDGET, AFTER } kind;
    int line;
    std::string pattern;  // LOG: the regex; WIDGET: the window title
    std::string label;    // WIDGET
    double seconds = 0;   // AFTER
    const StepType* type = nullptr;
    Args args;
    std::regex regex;     // LOG
};

std::vector<Reaction>& reactions() {
    static std::vector<Reaction> list;
    return list;
}
// Index of the waiting reaction; reactions before it have fired.
size_t gReaction = 0;
// Where the waiting link starts looking: the log line, the frame and the time the one before went.
size_t gLogSeen = 0;
// Starting at -1 means a first WIDGET link accepts a widget drawn in frame 1 or later, and a first
// AFTER link counts from time 0.
int64_t gArmedFrame = -1;
double gArmedTime = 0;

void runStep(int line, const StepType* type, const Args& args) {
    try {
        type->run(args);
    } catch (const std::exception& e) {
        // A failing step is reported through fail with its line and keyword instead of leaving the
        // frame hook by an exception.
        Sim::get().fail("scenario line " + std::to_string(line) + " (" + type->keyword + "): " + e.what());
    }
}

void runStep(const TimedStep& step) { runStep(step.line, step.type, step.args); }

bool conditionHolds(const Reaction& reaction) {
    Sim& sim = Sim::get();
    switch (reaction.kind) {
        // The 1e-9 slack lets a time reached by summing frame steps count as due even if rounding
        // leaves it just short.
        case Reaction::AFTER: return sim.simTime >= gArmedTime + reaction.seconds - 1e-9;
        case Reaction::WIDGET: {
            // A click is pressed in the frame the link before went and released in the next one: the
            // widget counts when drawn after both, where what the click changed is laid out.
            const ProbedWidget* widget = findProbedWidget(reaction.pattern, reaction.label);
            // Example: armed in frame 10, the widget must have been drawn in frame 12 or later.
            return widget && widget->frame > gArmedFrame + 1;
        }
        case Reaction::LOG: {
            const std::vector<LogLine> lines = sim.logFrom(gLogSeen);
            for (size_t i = 0; i < lines.size(); ++i)
                if (std::regex_search(lines[i].text, reaction.regex)) {
                    // Only the lines up to the match are consumed, so a later LOG link can still
                    // match lines after it.
                    gLogSeen += i + 1;
                    return true;
                }
            // Without a match, every line read is consumed, so each line is scanned once per link.
            gLogSeen += lines.size();
            return false;
        }
    }
    return false;
}

// Each frame, as many links as hold now, in order.
void react() {
    Sim& sim = Sim::get();
    auto& list = reactions();
    while (gReaction < list.size() && conditionHolds(list[gReaction])) {
        const Reaction& reaction = list[gReaction++];
        if (reaction.type) runStep(reaction.line, reaction.type, reaction.args);
        gArmedFrame = sim.frame;
        gArmedTime = sim.simTime;
    }
}

// "when log \"<regex>\" [step]", "when widget \"<window>\" \"<label>\" [step]" or "after <seconds> [step]".
Reaction parseReaction(Args args, int line) {
    // The kind starts as LOG, and the when log branch leaves it so.
    Reaction reaction{Reaction::LOG, line, "", "", 0, nullptr, {}, {}};
    size_t stepAt;
    if (args[0] == "after") {
        if (args.size() < 2) throw std::runtime_error("usage: after <seconds> [step]");
        reaction.kind = Reaction::AFTER;
        reaction.seconds = toDouble(args[1], "after");
        stepAt = 2;
    } else if (args.size() >= 3 && args[1] == "log") {
        reaction.pattern = args[2];
        try {
            // Patterns use the POSIX extended grammar; a bad one is reported at load time, not
            // during the run.
            reaction.regex = std::regex(reaction.pattern, std::regex::extended);
        } catch (const std::regex_error& e) {
            throw std::runtime_error("bad pattern '" + reaction.pattern + "': " + e.what());
        }
        stepAt = 3;
    } else if (args.size() >= 4 && args[1] == "widget") {
        reaction.kind = Reaction::WIDGET;
        reaction.pattern = args[2];
        reaction.label = args[3];
        stepAt = 4;
    } else {
        throw std::runtime_error("usage: when log \"<regex>\" [step] | when widget \"<window>\" \"<label>\" [step]");
    }
    if (stepAt < args.size()) {
        reaction.type = findStep(args[stepAt]);
        if (!reaction.type) throw std::runtime_error("unknown step '" + args[stepAt] + "'");
        // The words after the step keyword become its arguments, the same as for timed and setup
        // lines.
        reaction.args.assign(args.begin() + static_cast<std::ptrdiff_t>(stepAt) + 1, args.end());
    }
    return reaction;
}

Registrar registrar([] {
    // Timed steps run before anything else of the frame, as input would.
    registerFrameHook(10, [] {
        auto& steps = timeline();
        const double now = Sim::get().simTime + 1e-9;
        while (gNext < steps.size() && steps[gNext].time <= now) runStep(steps[gNext++]);
        react();
    });
    registerStep({"end", "end [+]<seconds>: stop the plug-in at that time, or that long from now",
                  [](const Args& args) {
                      if (args.size() != 1) throw std::runtime_error("usage: end [+]<seconds>");
                      Sim::get().endTime = toSimTime(args[0], "end");
                  }});
});

}  // namespace

// Blanks are spaces, tabs and CRs. A # starts a comment only where a token would start. Inside
// quotes a backslash takes the next character literally, except that \n gives a newline: say "a
// \"b\"" # x yields say and a "b". A quote in the middle of an unquoted token is kept as an
// ordinary character, and "" gives an empty token.
bool tokenize(const std::string& line, Args& out, std::string& error) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string token;
        if (line[i] == '"') {
            size_t close = ++i;
            while (close < line.size() && line[close] != '"') {
                if (line[close] == '\\' && close + 1 < line.size()) {
                    char next = line[close + 1];
                    token += next == 'n' ? '\n' : next;
                    close += 2;
                    continue;
                }
                token += line[close++];
            }
            if (close >= line.size()) {
                error = "unterminated quote";
                return false;
            }
            i = close + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') token += line[i++];
        }
        out.push_back(token);
    }
    return true;
}

// Keeps parsing after a bad line so that every error is reported, registers all the good lines
// anyway, and returns false if any line failed. Each call appends to the same timeline and
// reaction list and adds another start hook.
bool loadScenario(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        fprintf(stderr, "simhost: cannot open scenario %s\n", path.c_str());
        return false;
    }
    std::vector<TimedStep> setup;
    std::string text;
    int lineNumber = 0;
    bool ok = true;
    while (std::getline(file, text)) {
        ++lineNumber;
        Args args;
        std::string error;
        if (!tokenize(text, args, error)) {
            fprintf(stderr, "simhost: %s:%d: %s\n", path.c_str(), lineNumber, error.c_str());
            ok = false;
            continue;
        }
        if (args.empty()) continue;
        if (args[0] == "when" || args[0] == "after") {
            try {
                reactions().push_back(parseReaction(args, lineNumber));
            } catch (const std::exception& e) {
                fprintf(stderr, "simhost: %s:%d: %s\n", path.c_str(), lineNumber, e.what());
                ok = false;
            }
            continue;
        }
        // A time of -1 marks a setup line.
        double time = -1;
        if (args[0] == "at") {
            if (args.size() < 3) {
                fprintf(stderr, "simhost: %s:%d: 'at' needs a time and a step\n", path.c_str(), lineNumber);
                ok = false;
                continue;
            }
            try {
                time = toDouble(args[1], "at");
            } catch (const std::exception& e) {
                fprintf(stderr, "simhost: %s:%d: %s\n", path.c_str(), lineNumber, e.what());
                ok = false;
                continue;
            }
            args.erase(args.begin(), args.begin() + 2);
        }
        const StepType* type = findStep(args[0]);
        if (!type) {
            fprintf(stderr, "simhost: %s:%d: unknown step '%s'\n", path.c_str(), lineNumber, args[0].c_str());
            ok = false;
            continue;
        }
        args.erase(args.begin());
        (time < 0 ? setup : timeline()).push_back({time, lineNumber, type, args});
    }
    // The stable sort keeps file order among steps with equal times.
    std::stable_sort(timeline().begin(), timeline().end(),
                     [](const TimedStep& a, const TimedStep& b) { return a.time < b.time; });
    // Setup lines run before the plug-in starts, in file order.
    registerStartHook([setup] {
        for (const auto& step : setup) runStep(step);
    });
    return ok;
}

}  // namespace sim
