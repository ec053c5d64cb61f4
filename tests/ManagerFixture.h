// A small world for the ATC manager: a towered radar airport with a gate and a
// runway, a radar destination, a towered field without radar and an
// untowered one, and a pilot who tunes, presses Transmit and hears calls end.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "PhraseFixture.h"
#include "Quillon.h"
#include "panels/MsgBox.h"
#include "speech/VoiceManager.h"

class ManagerTest : public PhraseTest {
protected:
    static constexpr int ORIGIN_CLEARANCE = 121650;
    static constexpr int ORIGIN_GROUND = 121900;
    static constexpr int ORIGIN_TOWER = 119100;
    static constexpr int ORIGIN_DEPARTURE = 124000;
    static constexpr int UNTOWERED_CTAF = 122725;
    // The private tail number N123AB after its first call.
    static constexpr const char* CALL_SIGN = "One Two Three Alpha Bravo";

    void SetUp() override {
        PhraseTest::SetUp();
        sim::Sim::get().aircraftPath = "Aircraft/Test/Plane/Plane.acf";
        localHour(0);  // no greetings: the texts are the same on every run
        getMsgBoxManager();
        gSoundFile.isPlaying = false;
        gSoundFile.playSound = false;
        addWorld();
        placeAircraft(42.3600, -71.0100, 20, true);
        manager = ATCManager::getInstance();
    }
    void TearDown() override {
        ATCManager::removeInstance();
        // Its voice listing threads would run on into the next test.
        removeVoiceManager();
        removeMsgBoxManager();
        PhraseTest::TearDown();
    }

    static void squawk(int code) { set("sim/cockpit2/radios/actuators/transponder_code", std::to_string(code)); }
    static void heading(float magnetic) { set("sim/flightmodel/position/mag_psi", formatC("%.1f", magnetic)); }

    static cAirport& addField(const std::string& ident, double latitude, double longitude,
                              std::vector<cFrequency> frequencies) {
        cAirport airport;
        airport.icaoCode = ident;
        airport.name = ident + " Field";
        airport.latitude = latitude;
        airport.longtitude = longitude;
        airport.elevation = 20;
        airport.frequencies = std::move(frequencies);
        cRunway end;
        end.number = "04R";
        end.oppositeNumber = "22L";
        end.latitude = latitude - 0.005;
        end.longitude = longitude - 0.005;
        end.trueHeading = 40;
        end.lengthInFeet = 8000;
        airport.runways.push_back(end);
        end.number = "22L";
        end.oppositeNumber = "04R";
        end.latitude = latitude + 0.005;
        end.longitude = longitude + 0.005;
        end.trueHeading = 220;
        airport.runways.push_back(end);
        airport.startLocations.push_back({"Gate B5", latitude, longitude});
        cAirport::addAirport(airport, true);
        return *cAirport::getAirport(ident);
    }

    static void addWorld() {
        addField("KORG", 42.3600, -71.0100,
                 {{ORIGIN_CLEARANCE, "Clr", "BOSTON CLNC"},
                  {ORIGIN_GROUND, "Gnd", "BOSTON GND"},
                  {ORIGIN_TOWER, "Twr", "BOSTON TWR"},
                  {ORIGIN_DEPARTURE, "Dep", "BOSTON DEP"}});
        addField("KDST", 41.7200, -71.4300,
                 {{121500 + 150, "Clr", "PVD CLNC"}, {120700, "Twr", "PVD TWR"}, {125750, "App", "PVD APP"}});
        addField("KNRD", 42.4700, -71.2900, {{121700, "Gnd", "HANSCOM GND"}, {118500, "Twr", "HANSCOM TWR"}});
        addField("KUNT", 42.5500, -71.6000, {{UNTOWERED_CTAF, "Unicom", "CTAF"}});
    }

    // Files the plan the way the panel does: airports, plan fields, file.
    void file(PlanType planType, const std::string& origin, const std::string& destination) {
        manager->chooseOrigin(origin);
        manager->chooseDestination(destination);
        manager->type = planType;
        manager->airline_type = "C172";
        manager->flight_tailnumber = "N123AB";
        manager->altitude = 6000;
        ASSERT_TRUE(manager->requestFiling());
    }

    // One frame of a pilot who tunes what the hint asks for and presses
    // Transmit for a waiting call, while every spoken call ends at once.
    void frame() {
        sampleAircraftPosition();
        manager->processPhase();
        if (beforePilot) beforePilot();
        Transmission& next = manager->m_NextTransmission;
        if (manager->hasPilotTransmission()) manager->transmit();
        if (next.m_Active) finish();
        if (manager->m_TuneHint.m_frequency != 0) {
            hints.push_back(manager->m_TuneHint.m_text + " " + std::to_string(manager->m_TuneHint.m_frequency));
            tune(manager->m_TuneHint.m_frequency);
        }
    }
    // Frames until the phase is reached, at most `limit`.
    bool flyUntil(ATCManager::FlightPhase phase, int limit = 200) {
        for (int i = 0; i < limit && manager->m_Phase != phase; ++i) frame();
        return manager->m_Phase == phase;
    }

    // The call on the air ends at once: its worker, cut short, completes it
    // and records it in the history.
    void finish() {
        Transmission& next = manager->m_NextTransmission;
        next.wait();
        EXPECT_TRUE(next.m_Complete) << next.m_text;
        spoken.push_back(next.m_type);
        texts.push_back(next.m_text);
    }

    ATCManager* manager = nullptr;
    std::vector<int> spoken;  // the types of the calls spoken, in order
    std::vector<std::string> texts;
    std::vector<std::string> hints;
    std::function<void()> beforePilot;  // what the pilot does in the frame besides talking
};
