#include "ATCManager.h"

#include <algorithm>

#include "Settings.h"
#include "SimState.h"
#include "common/Common.h"
#include "panels/MsgBox.h"

namespace {
ATCManager* gInstance = nullptr;
constexpr float HEAVY_WEIGHT_POUNDS = 300000;
}  // namespace

ATCManager::ATCManager() : m_PluginPath(getPluginPathString()) { readAliases(); }

ATCManager::~ATCManager() { writeAliases(); }

ATCManager* ATCManager::getInstance() {
    if (!gInstance) {
        gInstance = new ATCManager();
        gInstance->resetFlight();
    }
    return gInstance;
}

ATCManager* ATCManager::findInstance() { return gInstance; }

void ATCManager::removeInstance() {
    delete gInstance;
    gInstance = nullptr;
}

std::string ATCManager::aliasFor(const std::string& key) { return gInstance ? gInstance->getAlias(key) : std::string(); }

void ATCManager::resetFlight() {
    m_Phase = m_LastPhase = m_NextPhase = REQUEST_CLEARANCE;
    read();
    m_Filed = false;
    destinationRunwaySelected = false;
    departureRunwaySelected = false;
    clearedToPlanAltitude = false;
    clearedToAltitude = 0;
    inFlight = false;
}

bool ATCManager::requestFiling() {
    const std::string errors = getFilingErrors();
    if (!errors.empty()) {
        msgBox("ERROR", errors);
        return false;
    }
    if (!gSettings.copilotHandlesRadios && !gSettings.preselectRunways) {
        if (!departureRunwaySelected) m_pOrigin->m_SelectedRunway = m_pOrigin->getRecommendedRunway();
        if (!destinationRunwaySelected) m_pDestination->m_SelectedRunway = m_pDestination->getRecommendedRunway();
    }
    if (gSettings.debugOutput)
        sLogMsg("Destination Runway Selected is set to: %s", destinationRunwaySelected ? "TRUE" : "FALSE");
    assignedDepartureFrequency.clear();
    if (!m_pOrigin->isTowered()) pushBack = engineStart = lineupAndWait = false;
    heavy = getAircraftMaxWeight() >= HEAVY_WEIGHT_POUNDS;
    if (m_pDestination->useStandardOverheadJoin) m_pDestination->overfly = false;
    fileFlightPlan();
    return true;
}

void ATCManager::fileFlightPlan() {
    file();
    clearedToAltitude = static_cast<float>(type == IFR ? initialClimbAltitude : altitude);
    if (inFlight) {
        m_Phase = INFLIGHT_CLEARANCE;
        if (cAirport* closest = cAirport::getClosestAirport(false, false)) m_pOrigin = closest;
        clearedToAltitude = static_cast<float>(altitude);
        clearedToPlanAltitude = true;
    }
}

void ATCManager::cancelFlightPlan() {
    resetFlight();
    m_Filed = false;
    assignedDepartureFrequency.clear();
}

cAirport* ATCManager::chooseAirport(const std::string& icao, std::string& name, bool& radarServices,
                                    bool& runwaySelected) {
    cAirport* airport = cAirport::getAirport(icao);
    runwaySelected = false;
    if (!airport) {
        name.clear();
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
    if (m_pOrigin) initialClimbAltitude = static_cast<uint32_t>(std::max(m_pOrigin->elevation, 0) / 100 * 100 + 2000);
}

void ATCManager::chooseDestination(const std::string& icao) {
    m_pDestination = chooseAirport(icao, m_DestinationName, destinationRadarServices, destinationRunwaySelected);
}
