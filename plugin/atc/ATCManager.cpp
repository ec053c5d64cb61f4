/*
 * Keeps one manager for the plug-in, created lazily and reset to a fresh flight, and handles
 * filing, cancelling and choosing the origin and destination airports. Each change to phase,
 * filing or airports is followed by publishPlanView so the chatter thread sees the plan whole. The
 * history of spoken calls is shared with the worker threads, so every access to it takes
 * m_HistoryLock. The destructor waits for every pending call before the aliases are written back
 * to disk.
 */
#include "ATCManager.h"

#include <algorithm>

#include "Settings.h"
#include "SimState.h"
#include "common/Common.h"
#include "panels/MsgBox.h"
#include "panels/UiManager.h"
#include "speech/VoiceManager.h"

namespace {
ATCManager* gInstance = nullptr;
// Aircraft whose maximum weight reaches this figure in pounds are flagged heavy when the plan is
// filed.
constexpr float HEAVY_WEIGHT_POUNDS = 300000;
}  // namespace

ATCManager::ATCManager() : m_PluginPath(getPluginPathString()) { readAliases(); }

ATCManager::~ATCManager() {
    // The workers record into the history, which goes before the calls do.
    for (Transmission* call : {&m_NextTransmission, &m_SavedTransmission, &m_SayAgainTransmission,
                               &speedCheckSavedTransmission, &savedState.transmission})
        call->wait();
    // Aliases changed through updateAlias reach the file only here, when removeInstance deletes
    // the manager.
    writeAliases();
}

ATCManager* ATCManager::getInstance() {
    if (!gInstance) {
        gInstance = new ATCManager();
        // The reset runs after construction, so the first caller gets a manager whose phase,
        // squawk and plan view are already in their starting state.
        gInstance->resetFlight();
    }
    return gInstance;
}

ATCManager* ATCManager::findInstance() { return gInstance; }

void ATCManager::removeInstance() {
    delete gInstance;
    // Nulling the pointer makes findInstance return null and aliasFor return "" from here on; the
    // next getInstance builds a new manager.
    gInstance = nullptr;
    clearPlanView();
}

std::string ATCManager::aliasFor(const std::string& key) { return gInstance ? gInstance->getAlias(key) : std::string(); }

VoiceManager* ATCManager::getVoiceManager() { return ::getVoiceManager(); }

void ATCManager::fillRandomSquakCode() {
    static const int codes[] = {2563, 5465, 4351, 6253, 2633, 4365, 4462, 6266, 4362, 2534, 3623, 5142, 3615};
    // Takes one code from the table at a random index; the table is not checked for repeats of an
    // earlier draw.
    m_SquakCode = codes[getUniformRandomNumber(0, 12)];
}

void ATCManager::addToHistory(const Transmission& call) {
    std::lock_guard<std::mutex> lock(m_HistoryLock);
    m_PrevousTransmissions.push_front(call);
    // New calls go in at the front and the oldest drop off the back, so if the limit were 10,
    // adding an eleventh call removes the first one recorded.
    while (m_PrevousTransmissions.size() > static_cast<size_t>(Transmission::MaxTransmissionHistory))
        m_PrevousTransmissions.pop_back();
}

std::vector<Transmission> ATCManager::getHistory() const {
    std::lock_guard<std::mutex> lock(m_HistoryLock);
    // Returns a copy so callers can walk the history without holding the lock while workers keep
    // adding to it.
    return {m_PrevousTransmissions.begin(), m_PrevousTransmissions.end()};
}

void ATCManager::resetFlight() {
    m_Phase = m_LastPhase = m_NextPhase = REQUEST_CLEARANCE;
    read();
    m_Filed = false;
    m_NextTransmission.clear();
    m_NextTransmission.m_readback.clear();
    {
        std::lock_guard<std::mutex> lock(m_HistoryLock);
        // Locked because the speech workers may be adding a call at this moment.
        m_PrevousTransmissions.clear();
    }
    // The squawk starts at the VFR code, 7000 with the EU setting and 1200 otherwise;
    // processDeparture checks for this value to decide whether a code must still be assigned.
    m_SquakCode = gSettings.useEU_VFRCode ? 7000 : 1200;
    currentATIS = 0;
    nextHandOffFrequency.clear();
    destinationRunwaySelected = departureRunwaySelected = false;
    clearedToPlanAltitude = false;
    atcControllerNumber = lastAtcFreq = 0;
    coPilotTrigger = false;
    flightLevelChange = 0;
    clearedToAltitude = 0;
    holdDistance = 0;
    lastSlowInstructionTime = 0;
    lineUpDelayStart = 0;
    savedState.clear();
    backTaxi = lockBackTaxiChange = altitudeChangeWhenReady = false;
    decendingViaStar = expectStar = false;
    vectorCount = 0;
    lastDebugLogTime = 0;
    deviateReason = 0;
    centers.clear();
    inFlight = departureVectorIssued = false;
    // Published after every field is reset, so the chatter thread never sees a half-reset plan.
    publishPlanView();
    UiManager::resetFlight();
}

bool ATCManager::requestFiling() {
    const std::string errors = getFilingErrors();
    if (!errors.empty()) {
        msgBox("ERROR", errors);
        return false;
    }
    if (!gSettings.copilotHandlesRadios && !gSettings.preselectRunways) {
        // Unless the copilot works the radios or runways are preselected, a runway the user did
        // not pick is replaced by the airport's recommended one.
        if (!departureRunwaySelected) m_pOrigin->m_SelectedRunway = m_pOrigin->getRecommendedRunway();
        if (!destinationRunwaySelected) m_pDestination->m_SelectedRunway = m_pDestination->getRecommendedRunway();
    }
    if (gSettings.debugOutput)
        sLogMsg("Destination Runway Selected is set to: %s", destinationRunwaySelected ? "TRUE" : "FALSE");
    assignedDepartureFrequency.clear();
    // At an untowered origin the push-back, engine-start and line-up-and-wait requests are
    // dropped, since no controller answers them.
    if (!m_pOrigin->isTowered()) pushBack = engineStart = lineupAndWait = false;
    heavy = getAircraftMaxWeight() >= HEAVY_WEIGHT_POUNDS;
    if (m_pDestination->useStandardOverheadJoin) m_pDestination->overfly = false;
    fileFlightPlan();
    return true;
}

void ATCManager::fileFlightPlan() {
    file();
    // On the ground, an IFR plan is first cleared to the initial climb altitude and any other plan
    // to its cruise altitude.
    clearedToAltitude = static_cast<float>(type == IFR ? initialClimbAltitude : altitude);
    if (inFlight) {
        m_Phase = INFLIGHT_CLEARANCE;
        // A plan filed in the air starts from the nearest airport when one is found, otherwise
        // from the chosen origin, and is cleared straight to the plan altitude.
        if (cAirport* closest = cAirport::getClosestAirport(false, false)) m_pOrigin = closest;
        clearedToAltitude = static_cast<float>(altitude);
        clearedToPlanAltitude = true;
    }
    publishPlanView();
}

void ATCManager::cancelFlightPlan() {
    resetFlight();
    m_Filed = false;
    // resetFlight leaves the assigned departure frequency alone, so it is cleared here.
    assignedDepartureFrequency.clear();
}

cAirport* ATCManager::chooseAirport(const std::string& icao, std::string& name, bool& radarServices,
                                    bool& runwaySelected) {
    cAirport* airport = cAirport::getAirport(icao);
    // Cleared on every lookup: a recommended runway does not count as one the user chose.
    runwaySelected = false;
    if (!airport) {
        name.clear();
        // On a failed lookup radarServices keeps its earlier value; only the name is cleared.
        return nullptr;
    }
    name = airport->name;
    airport->m_SelectedRunway = airport->getRecommendedRunway();
    radarServices = airport->hasRadarServices;
    airport->populateProcedures();
    airport->findNavAids();
    return airport;
}

void ATCManager::chooseOrigin(const std::string& icao) {
    m_pOrigin = chooseAirport(icao, m_OriginName, originRadarServices, departureRunwaySelected);
    // The field elevation is rounded down to whole hundreds and 2000 ft added, with negative
    // elevations taken as 0; a field at 1234 ft gives 3200, one at -50 ft gives 2000.
    if (m_pOrigin) initialClimbAltitude = static_cast<uint32_t>(std::max(m_pOrigin->elevation, 0) / 100 * 100 + 2000);
}

void ATCManager::chooseDestination(const std::string& icao) {
    m_pDestination = chooseAirport(icao, m_DestinationName, destinationRadarServices, destinationRunwaySelected);
}

void Hint::clear() {
    m_text.clear();
    m_frequency = 0;
}

void Position::init() { getLocation(lat, lon); }

double Position::distance() const {
    double latitude, longitude;
    getLocation(latitude, longitude);
    // The 'N' unit gives the distance in nautical miles from the stored point to where the
    // aircraft is now.
    return distanceLatLon(lat, lon, latitude, longitude, 'N');
}
