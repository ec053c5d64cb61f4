// Departures flown in the flight harness: the pilot tunes what the hint asks,
// presses Transmit when a call waits and the radio is quiet, and flies the
// aircraft along a path. Once the flight has stopped, the transcript and the
// recording show what was said and that it was heard.
#pragma once

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "FlightHarness.h"
#include "FlightPath.h"

class DepartureFlight : public FlightHarness {
protected:
  // The lines of transcript.txt, once the flight has stopped.
  std::vector<std::string> transcript() const {
    return readTranscript(outputFolder);
  }
  // The simulator time a transcript line gives.
  static double timeOf(const std::string &line) { return std::stod(line); }

  // Each phrase appears in a later line than the one before; returns the lines
  // found, -1 for none.
  static std::vector<int>
  linesInOrder(const std::vector<std::string> &lines,
               const std::vector<std::string> &phrases) {
    return transcriptLinesInOrder(lines, phrases);
  }

  // Expects the phrases in the transcript in this order, printing it whole when
  // one is missing.
  static void expectInOrder(const std::vector<std::string> &lines,
                            const std::vector<std::string> &phrases) {
    std::string all;
    for (const auto &line : lines)
      all += line + "\n";
    const std::vector<int> found = linesInOrder(lines, phrases);
    for (size_t i = 0; i < phrases.size(); ++i)
      EXPECT_GE(found[i], 0) << phrases[i] << "\n" << all;
  }

  // Each call said was heard on the radio.
  void expectEveryCallHeard(const std::vector<std::string> &lines) const {
    for (const std::string &line : unheardCalls(outputFolder, lines))
      ADD_FAILURE() << "not heard: " << line;
  }

  // What a pilot does at each frame: tunes what the hint asks and presses
  // Transmit when a pilot call waits and the radio is quiet.
  static void actAsPilot() {
    ATCManager &m = manager();
    if (m.m_TuneHint.m_frequency)
      tune(m.m_TuneHint.m_frequency);
    if (m.hasPilotTransmission() && !gSoundFile.playSound &&
        !gSoundFile.isPlaying)
      m.transmit();
  }

  // From the runway end lined up, along the runway and up to `feet`.
  static void takeOffAndClimb(const cRunway &runway, double feet) {
    const double now = simTime();
    const double heading = runway.trueHeading;
    const double north = std::cos(heading * M_PI / 180) / 60,
                 east = std::sin(heading * M_PI / 180) / 60 / 0.74;
    const std::string track = "hdg=" + std::to_string(heading);
    sim::addPathPoint(now, {"lat=" + std::to_string(runway.latitude),
                            "lon=" + std::to_string(runway.longitude), "msl=20",
                            "agl=0", "ground=1", "gs=0", "ias=0", track});
    sim::addPathPoint(now + 25,
                      {"lat=" + std::to_string(runway.latitude + north * 0.6),
                       "lon=" + std::to_string(runway.longitude + east * 0.6),
                       "gs=70", "ias=70"});
    sim::addPathPoint(now + 26, {"ground=0"});
    sim::addPathPoint(now + 90,
                      {"lat=" + std::to_string(runway.latitude + north * 4),
                       "lon=" + std::to_string(runway.longitude + east * 4),
                       "msl=" + std::to_string(feet),
                       "agl=" + std::to_string(feet - 20), "gs=90", "ias=90",
                       "vs=700"});
  }
};
