// Airports with runway ends placed around one point, their CIFP files and the
// navigation data the procedures name, written into the test's simulator folder.
#pragma once

#include <initializer_list>
#include <string>

#include "AirportFixture.h"
#include "NavDatabase.h"
#include "atc/ATCManager.h"

// Adds to AirportTest a reset navigation database and small fix and navaid files in the test's
// simulator folder, plus helpers that build runway ends and procedure lines.
class ProcedureTest : public AirportTest {
protected:
    void SetUp() override {
        AirportTest::SetUp();
        // Clears the navigation data a previous test loaded before this test's files are written.
        sim::resetNavDatabase();
        writeFile("Resources/default data/earth_fix.dat",
                  "I\n600 Version - test\n\n"
                  " 42.100000 -071.000000 AAA\n"
                  " 42.200000 -071.000000 BBB\n"
                  " 42.050000 -071.050000 ABC\n"
                  " 45.500000 -071.000000 FAR\n"
                  "99\n");
        writeFile("Resources/default data/earth_nav.dat",
                  "I\n810 Version - test\n"
                  "3  42.30000000 -071.10000000 100 11270 130 -16.0 VVV  VICTOR VOR-DME\n"
                  "4  42.00000000 -071.00000000 18 11030  40 40.0 ITST KTST 04R ILS-cat-I\n"
                  "5  42.01000000 -071.01000000 18 10950  40 220.0 ILOC KTST 22L LOC\n"
                  "4  42.00000000 -071.00000000 18 11150  40 40.0 IORG KORG 04R ILS-cat-I\n"
                  "99\n");
    }
    void TearDown() override {
        // The manager is removed before the navigation data is reset.
        ATCManager::removeInstance();
        sim::resetNavDatabase();
        AirportTest::TearDown();
    }

    // An airport at 42 N 71 W whose ends are the given numbers.
    static cAirport& addAirport(const std::string& ident, std::initializer_list<const char*> ends) {
        // Runway ends are placed northward from 42 N in steps of 0.001 degree, all at 71 W:
        // {"04R", "22L"} puts 04R at 42.000 and 22L at 42.001.
        cAirport airport;
        airport.icaoCode = ident;
        airport.name = ident + " Field";
        airport.latitude = 42;
        airport.longtitude = -71;
        double offset = 0;
        for (const char* number : ends) {
            cRunway runway;
            runway.number = number;
            runway.latitude = 42 + offset;
            runway.longitude = -71;
            offset += 0.001;
            airport.runways.push_back(runway);
        }
        cAirport::addAirport(airport, true);
        // The reference returned is the registered airport, not the local copy.
        return *cAirport::getAirport(ident);
    }

    void writeCifp(const std::string& ident, const std::string& lines,
                   const char* folder = "Resources/default data/CIFP/") {
        writeFile(folder + ident + ".dat", lines);
    }

    // A SID or STAR line as the files write it: blank fields hold a blank.
    static std::string line(const char* kind, const std::string& name, const std::string& transition,
                            const std::string& fix, const std::string& leg = "TF") {
        // An empty fix is written as a single blank. For example, line("SID", "ABC1", "RW04R",
        // "AAA") begins "SID:010,5,ABC1,RW04R,AAA,K6,P,C,E  , ,   ,TF".
        return std::string(kind) + ":010,5," + name + "," + transition + "," + (fix.empty() ? " " : fix) +
               ",K6,P,C,E  , ,   ," + leg + ", , , , , , , , , , , , , , , , , , , , , , , , , , ;\n";
    }
    static std::string approach(const std::string& routeType, const std::string& id,
                                const std::string& transition = " ") {
        // Every approach written here begins at CF04R with an IF leg. Only the route type, the id
        // and the transition vary, and the transition defaults to a blank.
        return "APPCH:010," + routeType + "," + id + "," + transition + ",CF04R,K6,P,F,E  , ,   ,IF, , , , , , , ;\n";
    }
};
