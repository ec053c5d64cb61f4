/*
 * Keeps a flight plan for each aircraft as lines of a key, a space and a value in the plug-in's
 * FlightPlans folder, and answers the questions the ATC flow asks of it. save writes twelve keys.
 * read walks the file line by line and overwrites only the fields whose key it finds, so the rest
 * keep their current values. The filed flag and the airports are not written, so file sets the
 * flag for the session and then saves. getTransisionAltitude and getFilingErrors work from the
 * airports the plan points to.
 */
#include "FlightPlan.h"

#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "common/Common.h"
#include "common/Files.h"
#include "panels/MsgBox.h"

namespace {

// Longer lines are cut to 1999 characters before parsing.
constexpr size_t MAX_PLAN_LINE = 2000;
// Size cap of 1 MiB, passed to readTextFile.
constexpr size_t MAX_PLAN_FILE = 1 << 20;

// An optional sign and the leading digits; 0 when there are none.
long long readInteger(const std::string& value) { return std::strtoll(value.c_str(), nullptr, 10); }

// Negative values and overflow end at the edge of the field's range rather than wrapping.
uint32_t readUnsigned(const std::string& value) {
    const long long number = readInteger(value);
    if (number < 0) return 0;
    // Example: "-5" reads as 0, "5000000000" as 4294967295 and "18000" as 18000.
    return number > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(number);
}

}  // namespace

std::string FlightPlan::getFileName() const {
    // Example: an aircraft path ending in "/Aircraft/Jets/A1/" with name "A1" gives
    // "Jets_A1_A1_FP.txt" under FlightPlans. A path without "/Aircraft/" gives no file name, so
    // save reports an error and read does nothing.
    const std::string aircraft = getAircraftPath() + getAircraftName() + "_FP.txt";
    const size_t folder = aircraft.find("/Aircraft/");
    if (folder == std::string::npos) return std::string();
    // 10 is the length of "/Aircraft/". The rest is capped at PATH_BUFFER_SIZE characters.
    std::string name = aircraft.substr(folder + 10, PATH_BUFFER_SIZE);
    for (char& c : name)
        if (c == '/') c = '_';
    return makePluginFileName("FlightPlans/" + name);
}

void FlightPlan::save() {
    const std::string path = getFileName();
    std::string content;
    content += "AIRLINE_TYPE " + airline_type + "\n";
    content += "TAIL_NUMBER " + flight_tailnumber + "\n";
    content += "ORIGIN_TRANSITION_ALTITUDE " + std::to_string(originTransitionAltitude) + "\n";
    content += "DESTINATION_TRANSITION_ALTITUDE " + std::to_string(destinationTransitionAltitude) + "\n";
    content += "PLAN_ALTITUDE " + std::to_string(altitude) + "\n";
    content += "TAXI_DESTINATION " + m_TaxiDestination + "\n";
    content += "PUSH_BACK " + std::to_string(pushBack) + "\n";
    content += "ENGINE_START " + std::to_string(engineStart) + "\n";
    content += "LINEUP_AND_WAIT " + std::to_string(lineupAndWait) + "\n";
    content += "COMMERCIAL " + std::to_string(m_Commercial) + "\n";
    // Written as its integer, 0 to 2, which read checks on the way back.
    content += "PLAN_TYPE " + std::to_string(static_cast<int>(type)) + "\n";
    content += "ISSUE_TRAFFIC_ALERTS " + std::to_string(issueTrafficAlerts) + "\n";
    // A fresh installation has no FlightPlans folder yet.
    std::error_code ignored;
    // The error_code overload keeps a failure here from throwing. The failure then shows up as a
    // failed write below.
    if (!path.empty()) std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    // An empty path is reported the same way, with nothing after "Unable to create: ".
    if (path.empty() || !writeFileAtomically(path, content)) msgBox("ERROR", "Unable to create: " + path);
}

void FlightPlan::read() {
    const std::string path = getFileName();
    std::string content;
    // A missing or unreadable file, or an empty path, leaves every field as it was.
    if (path.empty() || !readTextFile(path, content, MAX_PLAN_FILE)) return;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        // end - start is the line's length without its newline, capped here at MAX_PLAN_LINE - 1.
        std::string line = content.substr(start, std::min(end - start, MAX_PLAN_LINE - 1));
        // Skips past the newline. After a last line without one, start passes the end and the loop
        // stops.
        start = end + 1;
        // Drops a carriage return and anything after it, so files with CRLF endings read the same.
        line = line.substr(0, line.find('\r'));
        const size_t space = line.find(' ');
        // A line without a space, such as a bare key, is skipped, and its field keeps its value.
        if (space == std::string::npos) continue;
        const std::string value = line.substr(space + 1);
        // The first key name, in this order, found anywhere in the line.
        static const char* const keys[] = {"AIRLINE_TYPE", "TAIL_NUMBER", "TAXI_DESTINATION", "PUSH_BACK",
                                           "ISSUE_TRAFFIC_ALERTS", "ENGINE_START", "COMMERCIAL", "LINEUP_AND_WAIT",
                                           "ORIGIN_TRANSITION_ALTITUDE", "DESTINATION_TRANSITION_ALTITUDE",
                                           "PLAN_ALTITUDE", "PLAN_TYPE"};
        // After the search, key is the index of the first listed name found in the line. When none
        // is found it equals the count of names, which falls to default and ignores the line.
        size_t key = 0;
        while (key < std::size(keys) && line.find(keys[key]) == std::string::npos) ++key;
        // Any nonzero integer is true: "1" and "-1" are true, while "0" and "yes" are false.
        const bool flag = readInteger(value) != 0;
        switch (key) {
            case 0: airline_type = value; break;
            case 1: flight_tailnumber = value; break;
            case 2: m_TaxiDestination = value; break;
            case 3: pushBack = flag; break;
            case 4: issueTrafficAlerts = flag; break;
            case 5: engineStart = flag; break;
            case 6: m_Commercial = flag; break;
            case 7: lineupAndWait = flag; break;
            case 8: originTransitionAltitude = readUnsigned(value); break;
            case 9: destinationTransitionAltitude = readUnsigned(value); break;
            case 10: altitude = readUnsigned(value); break;
            case 11: {
                const long long planType = readInteger(value);
                // Values outside IFR..VFR_WITH_FLIGHT_FOLLOWING, 0 to 2, keep the current type.
                if (planType >= IFR && planType <= VFR_WITH_FLIGHT_FOLLOWING) type = static_cast<PlanType>(planType);
                break;
            }
            default: break;
        }
    }
}

void FlightPlan::file() {
    // The flag is set before saving, although save does not write it.
    m_Filed = true;
    save();
}

bool FlightPlan::isClearanceAvailable() const {
    // Needs a filed plan with an origin that has a clearance, ground or tower frequency above
    // zero.
    return m_Filed && m_pOrigin &&
           (m_pOrigin->getClearanceFrequency().freq > 0 || m_pOrigin->getGroundFrequency().freq > 0 ||
            m_pOrigin->getTowerFrequency().freq > 0);
}

uint32_t FlightPlan::getTransisionAltitude() const {
    // The airports' distance apart is truncated to whole nm and halved with integer division.
    // Beyond that distance from the origin, the destination's transition altitude applies.
    // Example: 101.7 nm apart gives 101, then 50, so at 50.4 nm from the origin the destination's
    // value is used. Without both airports, the origin's value is returned.
    if (m_pOrigin && m_pDestination) {
        const long long apart = static_cast<long long>(distanceLatLon(
            m_pOrigin->latitude, m_pOrigin->longtitude, m_pDestination->latitude, m_pDestination->longtitude, 'N'));
        if (m_pOrigin->getDistance() > static_cast<double>(apart / 2)) return destinationTransitionAltitude;
    }
    return originTransitionAltitude;
}

std::string FlightPlan::getFilingErrors() const {
    std::string message;
    if (!m_pOrigin) message += "You must specify a valid origin ICAO code\n";
    if (!m_pDestination) message += "You must specify a valid destination ICAO code\n";
    // The limits themselves, 1,000 and 60,000 feet, pass.
    if (altitude < 1000 || altitude > 60000) message += "You must specify a plan altitude between 1,000 and 60,000 feet\n";
    if (m_OriginName.empty()) message += "The origin airport name can not be blank\n";
    if (m_DestinationName.empty()) message += "The destination airport name can not be blank\n";
    if (airline_type.empty()) message += "The airline / type field can not be blank\n";
    if (flight_tailnumber.empty()) message += "The flight / tail number field can not be blank\n";
    // Runs only for an airport whose radar-services flag is set, and both of its messages can
    // appear for one airport.
    const auto radarChecks = [&](const cAirport* airport, bool radar, const char* which) {
        if (!radar || !airport) return;
        if (airport->getDepartureFrequency().freq <= 0 && airport->getApproachFrequency().freq <= 0)
            message += std::string("The ") + which +
                       " airport must have either an approach or departure frequency in order to use radar services\n";
        if (airport->getTowerFrequency().freq <= 0)
            message += std::string("The ") + which + " airport must have a control tower in order to use radar services\n";
    };
    radarChecks(m_pOrigin, originRadarServices, "origin");
    radarChecks(m_pDestination, destinationRadarServices, "destination");
    const auto frequencyCheck = [&](const cAirport* airport, const char* which) {
        if (airport && airport->getTowerFrequency().freq <= 0 && airport->getCtafFrequency().freq <= 0)
            message += std::string("The ") + which +
                       " airport must have a tower or a CTAF frequency. Must be something wrong with the scenery\n";
    };
    // The destination is checked before the origin, so its message comes first.
    frequencyCheck(m_pDestination, "destination");
    frequencyCheck(m_pOrigin, "origin");
    return message;
}

// Resets to the same values the member initializers give, including the 5000 ft altitude.
void Divertion::clear() {
    divertionAirportAIcao.clear();
    divertionAirportName.clear();
    pDivertionAirport = nullptr;
    requestDiversion = false;
    runwayChanged = false;
    altitude = 5000;
}
