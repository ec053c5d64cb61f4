// Departures flown in the flight harness: the pilot tunes what the hint asks,
// presses Transmit when a call waits and the radio is quiet, and flies the
// aircraft along a path. Once the flight has stopped, the transcript and the
// recording show what was said and that it was heard.
#pragma once

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FlightHarness.h"
#include "FlightPath.h"

class DepartureFlight : public FlightHarness {
protected:
    static constexpr double FEET_PER_NM = 6076.12;

    // Settings of a flight: debug output writes the transcript; chatter plays
    // the tuned controller's clips between the calls, with short pauses so that
    // it is on the air often.
    static constexpr const char* FLIGHT_SETTINGS =
        "DEBUG_OUTPUT 1\nAUTOMATIC_CONTROLLERS 1\n"
        "AUTO_SELECT_REGION_AND_COUNTRY 1\nMINIMUM_DELAY 1\nMAXIMUM_DELAY 2\n";

    // The lines of transcript.txt, once the flight has stopped.
    std::vector<std::string> transcript() const { return readTranscript(outputFolder); }
    // The simulator time a transcript line gives.
    static double timeOf(const std::string& line) { return std::stod(line); }

    // One sound of the radio: a chatter clip or a call with its words.
    struct RadioSound {
        BusSound sound;
        bool call;
        std::string text;
    };

    // The radio's sounds, each known by the line the chatter thread logged as it
    // handed the audio over ("Clip started: " with debug output on,
    // "Transmitting:<audio>:<words>"): both go through the one radio channel,
    // in that order.
    std::vector<RadioSound> radioSounds() const {
        std::vector<RadioSound> handed;
        for (const sim::LogLine& line : sim::Sim::get().log) {
            const size_t clip = line.text.find("Clip started: ");
            const size_t call = line.text.find("Transmitting:");
            if (clip != std::string::npos) handed.push_back({{}, false, ""});
            else if (call != std::string::npos)
                handed.push_back({{}, true, line.text.substr(line.text.find(':', call + 13) + 1)});
        }
        std::vector<BusSound> played;
        for (const BusSound& sound : busSounds())
            if (sound.play.find("loop=0") != std::string::npos) played.push_back(sound);
        EXPECT_EQ(played.size(), handed.size()) << "sounds and hand-overs differ";
        handed.resize(std::min(handed.size(), played.size()));
        for (size_t i = 0; i < handed.size(); ++i) handed[i].sound = played[i];
        return handed;
    }

    // Every call spoken was on the air to its end, and no chatter clip played
    // while it was; at least one clip played in the flight.
    void expectChatterSilentDuringCalls() const {
        const std::vector<RadioSound> sounds = radioSounds();
        const auto until = [](const BusSound& sound) { return sound.end < 0 ? 1e9 : sound.end; };
        int clips = 0;
        for (const RadioSound& clip : sounds) {
            if (clip.call) continue;
            ++clips;
            for (const RadioSound& call : sounds) {
                const bool overlap =
                    call.call && clip.sound.start < until(call.sound) && call.sound.start < until(clip.sound);
                EXPECT_FALSE(overlap) << clip.sound.play << " during " << call.text;
            }
        }
        EXPECT_GT(clips, 0) << "no chatter played";
        std::vector<bool> matched(sounds.size());
        for (const sim::LogLine& line : sim::Sim::get().log) {
            const size_t at = line.text.find("Generating speech for: ");
            if (at == std::string::npos) continue;
            const std::string text = line.text.substr(at + 23);
            size_t i = 0;
            while (i < sounds.size() && (matched[i] || !sounds[i].call || sounds[i].text != text)) ++i;
            if (i == sounds.size()) {
                ADD_FAILURE() << "never on the air: " << text;
                continue;
            }
            matched[i] = true;
            EXPECT_EQ(sounds[i].sound.how, "end") << "cut off: " << text;
        }
    }

    // The pilot listens to the frequency until chatter is on the air; false
    // when none came within a minute.
    bool listenToChatter() {
        return stepUntil([] { return gSoundFile.isPlaying.load(); }, 60);
    }

    // What a pilot does at each frame: tunes what the hint asks and presses
    // Transmit when a pilot call waits and the radio is quiet.
    static void actAsPilot() {
        ATCManager& m = manager();
        if (m.m_TuneHint.m_frequency) tune(m.m_TuneHint.m_frequency);
        if (m.hasPilotTransmission() && !gSoundFile.playSound && !gSoundFile.isPlaying) m.transmit();
    }

    // Fills in a plan as the panel does (origin, destination, type, aircraft
    // and call sign, then what `choose` sets) and files it; false when the
    // origin is unknown or the plan is refused.
    static bool filePlan(const std::string& origin, const std::string& destination, PlanType planType,
                         const std::function<void(ATCManager&)>& choose = {}) {
        ATCManager& plan = manager();
        plan.chooseOrigin(origin);
        plan.chooseDestination(destination);
        if (!plan.m_pOrigin) return false;
        plan.type = planType;
        plan.airline_type = "C172";
        plan.flight_tailnumber = "N123AB";
        if (choose) choose(plan);
        return plan.requestFiling();
    }

    // Files a plan from the origin's runway `runwayName`; that runway, or null
    // when it is unknown or the plan is not filed.
    static cRunway* filePlanFromRunway(const std::string& origin, const std::string& destination, PlanType planType,
                                       const std::string& runwayName,
                                       const std::function<void(ATCManager&)>& choose = {}) {
        cRunway* runway = nullptr;
        const bool filed = filePlan(origin, destination, planType, [&](ATCManager& plan) {
            plan.m_pOrigin->m_SelectedRunway = runwayName;
            plan.departureRunwaySelected = true;
            runway = plan.m_pOrigin->findRunway(runwayName);
            if (choose) choose(plan);
        });
        return filed ? runway : nullptr;
    }

    // The point `feet` from the runway end along the runway, facing along it.
    static Placement alongRunway(const cRunway& runway, double feet, double fieldFeet) {
        const double heading = runway.trueHeading * M_PI / 180;
        const double degrees = feet / FEET_PER_NM / 60;
        return {runway.latitude + std::cos(heading) * degrees,
                runway.longitude + std::sin(heading) * degrees / std::cos(runway.latitude * M_PI / 180), fieldFeet,
                runway.getMagneticHeading(), true};
    }

    // From the runway end lined up, along the runway and up to `feet` above the
    // sea from a field `fieldFeet` high (Boston Logan's by default).
    static void takeOffAndClimb(const cRunway& runway, double feet, double fieldFeet = 20) {
        const double now = simTime();
        const auto at = [&](double nm) {
            const Placement point = alongRunway(runway, nm * FEET_PER_NM, fieldFeet);
            return std::vector<std::string>{"lat=" + std::to_string(point.latitude),
                                            "lon=" + std::to_string(point.longitude)};
        };
        const auto with = [](std::vector<std::string> values, const std::vector<std::string>& more) {
            values.insert(values.end(), more.begin(), more.end());
            return values;
        };
        sim::addPathPoint(now, with(at(0), {"msl=" + std::to_string(fieldFeet), "agl=0", "ground=1", "gs=0", "ias=0",
                                            "hdg=" + std::to_string(runway.trueHeading)}));
        sim::addPathPoint(now + 25, with(at(0.6), {"gs=70", "ias=70"}));
        sim::addPathPoint(now + 26, {"ground=0"});
        sim::addPathPoint(
            now + 90, with(at(4), {"msl=" + std::to_string(feet), "agl=" + std::to_string(feet - fieldFeet), "gs=90",
                                   "ias=90", "vs=700"}));
    }
};
