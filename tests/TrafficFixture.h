// Traffic Global's AI aircraft around a small Boston Logan: the stand-in
// add-on's arrays, the monitor reading them, and the lines it queues for
// speech, taken from the speech queue.
#pragma once

#include <string>
#include <vector>

#include "FacilityEvaluation.h"
#include "Settings.h"
#include "SimState.h"
#include "TrafficGlobal.h"
#include "nav/Airport.h"
#include "nav/Facility.h"
#include "traffic/TGManager.h"
#include "traffic/TrafficChatter.h"
#include "unit/VoiceFixtures.h"

// One line queued for speech: its text, voice and the frequency carrying it.
struct QueuedLine {
    std::string text;
    int voice;
    // Taken from the request's traffic speech facility; 0 when the request has none.
    int frequency;
};

class TrafficTest : public VoiceTest {
protected:
    // Written without the decimal point, as the com1_frequency_hz_833 dataref takes them: 121900
    // stands for 121.900.
    static constexpr int GROUND = 121900, TOWER = 128800, APPROACH = 127200, DEPARTURE = 133000, CENTER = 133450,
                         NORWOOD_TOWER = 126000;
    // Boston Logan's runway ends (04R/22L and 09/27) and its tower.
    static constexpr double R04R_LAT = 42.35107249, R04R_LON = -71.01183012, R22L_LAT = 42.37691354,
                            R22L_LON = -70.99932612;

    void SetUp() override {
        VoiceTest::SetUp();
        gSettings.useTrafficGlobal = true;
        gSettings.debugOutput = true;
        initSimState();
        cAirport::removeAllAirports();
        clearFacilities();
        // Only Logan gets runways and the clearance, ground, tower, approach and departure
        // frequencies; Norwood has a tower alone, and Boston Center a single center frequency at
        // elevation 0.
        addAirport("KBOS", "Boston Logan Intl", 42.3629, -71.0064, 20,
                   {{121650, "Clr", "BOSTON CLNC DEL"}, {GROUND, "Gnd", "BOSTON GND"}, {TOWER, "Twr", "BOSTON TWR"},
                    {APPROACH, "App", "BOSTON APP"},
                    {DEPARTURE, "Dep", "BOSTON DEP"}},
                   true);
        addAirport("KOWD", "Norwood Memorial", 42.1905, -71.1729, 49, {{NORWOOD_TOWER, "Twr", "NORWOOD TWR"}}, false);
        addAirport("ZBW", "Boston Center", 42.6, -71.3, 0, {{CENTER, "Ctr", "BOSTON CENTER"}}, false);
        indexFacilities();
        // Puts the own aircraft at Logan's reference point, the same coordinates addAirport gave
        // it, before tuning ground.
        place(42.3629, -71.0064);
        tune(GROUND);

        // Voice 0 speaks for the controllers, voice 1 for the AI pilots.
        VoiceManager* voices = getVoiceManager();
        voices->services.clear();
        voices->services.push_back(std::make_unique<FakeSpeech>("Fake", 2));
        voices->refreshVoices();
        setRoles(*voices, 0, true, false, CREW_PILOT);
        setRoles(*voices, 1, false, true, CREW_NONE);

        // BAW, the airline of airliner(), is listed here as SPEEDBIRD; the file is written before
        // the add-on is published and the manager is created.
        writeFile(pluginFolder + "Doc8585.csv", "BAW,SPEEDBIRD\nDAL,DELTA\n");
        sim::publishTrafficGlobal();
        manager = TGManager::getInstance();
    }

    void TearDown() override {
        // Runs in reverse of SetUp: the manager goes before the add-on's arrays are withdrawn, and
        // traffic audio is drained before the voice manager is removed.
        TGManager::release();
        sim::withdrawTrafficGlobal();
        drainTrafficAudio();
        removeVoiceManager();
        clearFacilities();
        cAirport::removeAllAirports();
        VoiceTest::TearDown();
    }

    static void addAirport(const std::string& ident, const std::string& name, double lat, double lon, int elevation,
                           std::vector<cFrequency> frequencies, bool runways) {
        cAirport airport;
        airport.icaoCode = ident;
        airport.name = name;
        airport.latitude = lat;
        airport.longtitude = lon;
        airport.elevation = elevation;
        airport.frequencies = std::move(frequencies);
        if (runways) {
            addRunway(airport, "04R", R04R_LAT, R04R_LON, "22L", R22L_LAT, R22L_LON);
            addRunway(airport, "09", 42.35576765, -71.01292865, "27", 42.36023032, -70.98773848);
        }
        cAirport::addAirport(airport, false);
    }

    static void addRunway(cAirport& airport, const char* first, double lat1, double lon1, const char* second,
                          double lat2, double lon2) {
        // Each runway becomes two ends, each naming the other as its opposite: 04R with opposite
        // 22L, then 22L with opposite 04R. The one local is pushed, then rewritten for the second
        // end.
        cRunway end;
        end.number = first;
        end.oppositeNumber = second;
        end.latitude = lat1;
        end.longitude = lon1;
        airport.runways.push_back(end);
        end.number = second;
        end.oppositeNumber = first;
        end.latitude = lat2;
        end.longitude = lon2;
        airport.runways.push_back(end);
    }

    static void setDataRef(const std::string& name, const std::string& value) { sim::setDataRef(name, -1, {value}); }

    static void place(double lat, double lon) {
        setDataRef("sim/flightmodel/position/latitude", std::to_string(lat));
        setDataRef("sim/flightmodel/position/longitude", std::to_string(lon));
        // The datarefs are written first so that the samplers below read the new position; the
        // flags and radio power are sampled again too.
        sampleAircraftPosition();
        sampleSimulatorFlags();
        updateRadioPower();
    }

    static void tune(int com1) {
        setDataRef("sim/cockpit2/radios/actuators/com1_frequency_hz_833", std::to_string(com1));
        updateComs();
    }

    static void writeFile(const std::string& path, const std::string& content) {
        FILE* file = fopen(path.c_str(), "wb");
        fwrite(content.data(), 1, content.size(), file);
        fclose(file);
    }

    // An airliner of Speedbird, flight 212, or a private aircraft with only its tail number.
    static sim::AIAircraft airliner(int key, int phase, double lat = 42.36, double lon = -71.0) {
        // Both ends of its flight are KBOS, on runway 04R, and by default it sits at (42.36,
        // -71.0), close to Logan's reference point.
        sim::AIAircraft aircraft;
        aircraft.key = key;
        aircraft.airline = "BAW";
        aircraft.flightNumber = 212;
        aircraft.tailNumber = "G-EUUA";
        aircraft.source = "KBOS";
        aircraft.destination = "KBOS";
        aircraft.parking = "Gate B5";
        aircraft.runway = "04R";
        aircraft.phase = phase;
        aircraft.lat = lat;
        aircraft.lon = lon;
        return aircraft;
    }
    static sim::AIAircraft privateAircraft(int key, int phase, double lat = 42.36, double lon = -71.0) {
        sim::AIAircraft aircraft = airliner(key, phase, lat, lon);
        // Traffic type 1 with no airline, so only the tail number N123AB is left to name it.
        aircraft.trafficType = 1;
        aircraft.airline = "";
        aircraft.tailNumber = "N123AB";
        return aircraft;
    }

    // A reference into the add-on's array, so a test can change an aircraft between frames; throws
    // std::runtime_error when no aircraft has that key.
    static sim::AIAircraft& aircraft(int key) {
        for (auto& a : sim::trafficGlobal().aircraft)
            if (a.key == key) return a;
        throw std::runtime_error("no aircraft " + std::to_string(key));
    }

    // One frame of the add-on and the monitor.
    void frame() {
        // The add-on lays out its arrays first, so that the manager reads this frame's values.
        sim::layOutTrafficGlobal();
        manager->processUpdates();
    }

    // The lines queued for speech since the last call, in speaking order.
    static std::vector<QueuedLine> takeLines() {
        std::vector<QueuedLine> lines;
        auto& queue = getVoiceManager()->speechQueue;
        while (!queue.empty()) {
            const TextToSpeech& request = queue.front();
            // Every traffic line must already carry a resolved voice index, not one left for
            // translation.
            EXPECT_FALSE(request.translateVoiceIndex);
            lines.push_back({request.text, request.voiceIndex,
                             request.pTrafficSpeechFacility ? request.pTrafficSpeechFacility->freq : 0});
            queue.pop();
        }
        return lines;
    }

    static std::vector<std::string> texts(const std::vector<QueuedLine>& lines) {
        std::vector<std::string> out;
        for (const auto& line : lines) out.push_back(line.text);
        return out;
    }

    TGManager* manager = nullptr;
};
