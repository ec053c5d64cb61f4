// What simhost leaves in its output folder, read as a listener would judge
// it: the sound bus's events ("sound-events.txt") and the radio recording
// ("radio.wav", 44.1 kHz mono, 16-bit). Shared by the end-to-end runs and the
// in-process flight harness.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// One sound of simhost's sound bus.
struct BusSound {
    int id = 0;
    double start = 0;
    double end = -1;    // -1: still playing when the run ended
    std::string how;    // "end" when it ran out, "stop" when cut off
    std::string play;   // the play event
    float volume = -1;  // the last volume set, -1 when none was
};

inline std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// Every sound of the run so far, in the order they started.
inline std::vector<BusSound> readBusSounds(const std::string& outputFolder) {
    std::vector<BusSound> list;
    std::stringstream events(readWholeFile(outputFolder + "sound-events.txt"));
    std::string line;
    while (std::getline(events, line)) {
        double time;
        char what[16];
        int id;
        float volume;
        if (sscanf(line.c_str(), "%lf %15s id=%d", &time, what, &id) != 3) continue;
        if (strcmp(what, "play") == 0) list.push_back({id, time, -1, "", line, -1});
        for (auto& sound : list) {
            if (sound.id != id) continue;
            if (strcmp(what, "end") == 0 || strcmp(what, "stop") == 0) {
                sound.end = time;
                sound.how = what;
            }
            if (strcmp(what, "volume") == 0 && sscanf(line.c_str(), "%*f volume id=%*d %f", &volume) == 1)
                sound.volume = volume;
        }
    }
    return list;
}

// The recording between two simulator times.
inline std::vector<int16_t> readRecording(const std::string& outputFolder, double from, double to) {
    const std::string wav = readWholeFile(outputFolder + "radio.wav");
    const size_t first = 44 + 2 * static_cast<size_t>(from * 44100), last = 44 + 2 * static_cast<size_t>(to * 44100);
    std::vector<int16_t> samples;
    for (size_t at = first; at + 1 < std::min(last, wav.size()); at += 2) {
        int16_t sample;
        memcpy(&sample, wav.data() + at, 2);
        samples.push_back(sample);
    }
    return samples;
}

// The RMS level of the recording between two simulator times.
inline double readRecordingLevel(const std::string& outputFolder, double from, double to) {
    double sum = 0;
    const std::vector<int16_t> samples = readRecording(outputFolder, from, to);
    for (int16_t sample : samples) sum += static_cast<double>(sample) * sample;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// The lines of "transcript.txt": each call spoken, with its simulator time
// first and the frequency tuned then.
inline std::vector<std::string> readTranscript(const std::string& outputFolder) {
    std::ifstream file(outputFolder + "transcript.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// For each phrase, the first line after the one found for the phrase before
// that holds it; -1 for none.
inline std::vector<int> transcriptLinesInOrder(const std::vector<std::string>& lines,
                                               const std::vector<std::string>& phrases) {
    std::vector<int> found;
    int from = 0;
    for (const std::string& phrase : phrases) {
        int at = -1;
        for (int i = from; i < static_cast<int>(lines.size()); ++i)
            if (lines[i].find(phrase) != std::string::npos) {
                at = i;
                break;
            }
        found.push_back(at);
        if (at >= 0) from = at + 1;
    }
    return found;
}

// The transcript lines whose stretch of the recording, up to the next line
// (or 5 s for the last), stays below an audible level.
inline std::vector<std::string> unheardCalls(const std::string& outputFolder, const std::vector<std::string>& lines) {
    std::vector<std::string> unheard;
    for (size_t i = 0; i < lines.size(); ++i) {
        const double from = std::stod(lines[i]);
        const double to = i + 1 < lines.size() ? std::stod(lines[i + 1]) : from + 5;
        if (readRecordingLevel(outputFolder, from, to) <= 100) unheard.push_back(lines[i]);
    }
    return unheard;
}

// The lines as one text, for a failure message.
inline std::string joinLines(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

// Expects the phrases in the transcript in this order, printing it whole when one is missing.
inline void expectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& phrases) {
    const std::string all = joinLines(lines);
    const std::vector<int> found = transcriptLinesInOrder(lines, phrases);
    for (size_t i = 0; i < phrases.size(); ++i) EXPECT_GE(found[i], 0) << phrases[i] << "\n" << all;
}

// Expects every call of the transcript heard on the radio.
inline void expectEveryCallHeard(const std::string& outputFolder, const std::vector<std::string>& lines) {
    for (const std::string& line : unheardCalls(outputFolder, lines)) ADD_FAILURE() << "not heard: " << line;
}
