// The flight's step: the phase machine, the facilities in radio range, the
// pilot's inputs and the queries the panels and commands make.
#include <algorithm>
#include <cmath>

#include "ATCManager.h"
#include "FacilityEvaluation.h"
#include "Quillon.h"
#include "Settings.h"
#include "SimState.h"
#include "common/Common.h"
#include "nav/AirSpaceManager.h"
#include "nav/Facility.h"
#include "panels/ZuruvoZEVTransmitWidget.h"

namespace {
// Facility lists are refreshed only after the aircraft has moved more than this many nm.
constexpr double FACILITY_REFRESH_NM = 5;
// With debug output on, the phase is logged at most once a minute.
constexpr int64_t PHASE_LOG_INTERVAL_MS = 60000;
// The distance given when either frequency is not among the facilities in range.
constexpr int OUT_OF_RANGE_NM = 50000;

// The plan view is shared through this lock, and getPlanView hands out a copy.
std::mutex gPlanViewLock;
ATCManager::PlanView gPlanView;
}  // namespace

const char* ATCManager::getPhaseName(FlightPhase phase) {
    static const char* const names[] = {"REQUEST_CLEARANCE", "INFLIGHT_CLEARANCE", "REQUEST_TAXI", "TAKEOFF",
                                        "DEPARTURE",         "ENROUTE",            "APPROACH",     "VECTORS",
                                        "DIVERT",            "LAND",               "MISSED_APPROACH", "CLOSE_PLAN"};
    const int index = static_cast<int>(phase);
    // Relies on names following the FlightPhase order with CLOSE_PLAN last. Any index outside
    // 0..CLOSE_PLAN reads "UNKNOWN".
    return index >= 0 && index <= CLOSE_PLAN ? names[index] : "UNKNOWN";
}

ATCManager::PlanView ATCManager::getPlanView() {
    std::lock_guard<std::mutex> lock(gPlanViewLock);
    return gPlanView;
}

void ATCManager::publishPlanView() const {
    std::lock_guard<std::mutex> lock(gPlanViewLock);
    gPlanView = PlanView{m_Phase, m_Filed, m_pOrigin, m_pDestination};
}

void ATCManager::clearPlanView() {
    std::lock_guard<std::mutex> lock(gPlanViewLock);
    gPlanView = PlanView();
}

void ATCManager::FlightState::clear() {
    stateSaved = false;
    transmission.clear();
}

// ---- the step ----------------------------------------------------------------

void ATCManager::processPhase() {
    // The phase machine runs only for a filed plan with both airports, but the plan view is
    // published on every step.
    inFlight = !isOnGround();
    if (m_Filed && m_pOrigin && m_pDestination) advance();
    publishPlanView();
}

void ATCManager::advance() {
    logPhase();
    // A finished call is waited on and fixed up before the exchanges read it.
    if (m_NextTransmission.m_Complete) {
        m_NextTransmission.wait();
        m_NextTransmission.fixText();
    }
    refreshFacilities();
    // Say-again is checked first and, when active, ends the step without endOfStep. An active
    // squawk or hand-off exchange also holds the phase where it is.
    if (doSayAgain(false)) return;
    if (doSquak() || doHandOff()) return endOfStep();
    switch (m_Phase) {
        case REQUEST_CLEARANCE:
            // Plain VFR without origin radar services skips the clearance. Flight following with
            // no clearance available takes the departure frequency and goes straight to taxi.
            if (type == VFR && !originRadarServices) {
                m_Phase = REQUEST_TAXI;
            } else if (type == VFR_WITH_FLIGHT_FOLLOWING && !isClearanceAvailable()) {
                assignedDepartureFrequency = getDepatureFrequency();
                m_Phase = REQUEST_TAXI;
            } else {
                processClearance();
            }
            break;
        case INFLIGHT_CLEARANCE: processInflightClearance(); break;
        case REQUEST_TAXI: processTaxi(); break;
        case TAKEOFF: processTakeOff(); break;
        case DEPARTURE: processDeparture(); break;
        // The flight is reset and endOfStep is skipped.
        case CLOSE_PLAN: resetFlight(); return;
        default: break;  // the en-route and arrival phases hold the flight where it is
    }
    endOfStep();
}

void ATCManager::endOfStep() {
    // coPilotTrigger is reset only on the first step after a phase change.
    if (m_LastPhase != m_Phase) {
        coPilotTrigger = false;
        m_LastPhase = m_Phase;
    }
}

void ATCManager::logPhase() {
    if (!gSettings.debugOutput) return;
    const int64_t now = getElapsedMilliSeconds();
    if (lastDebugLogTime != 0 && now - lastDebugLogTime < PHASE_LOG_INTERVAL_MS) return;
    // Never stored as 0, because 0 means nothing has been logged yet. A first log at time 0 stores
    // 1.
    lastDebugLogTime = std::max<int64_t>(now, 1);
    // Reached only through advance, which runs only with a destination set.
    sLogMsg("Current Phase: %s Current Transmission Type: %d Distance to %s: %.1f", getPhaseName(m_Phase),
            static_cast<int>(m_NextTransmission.m_type), m_pDestination->icaoCode.c_str(),
            m_pDestination->getDistance());
}

// ---- facilities in radio range -------------------------------------------------

void ATCManager::refreshFacilities() {
    double latitude, longitude;
    getLocation(latitude, longitude);
    // Measured from the last refresh position, so within FACILITY_REFRESH_NM nothing changes.
    if (distanceLatLon(lastLatitude, lastLongtitude, latitude, longitude, 'N') <= FACILITY_REFRESH_NM) return;
    const double range = getRadioRange();
    // Makes two queries: every controller type goes into facilities, and centers alone go into
    // centers, keyed by their current distance.
    facilityCount = getNearestFacilities(facilities, MAX_FACILITIES, range,
                                         FILTER_GND | FILTER_TWR | FILTER_DEP | FILTER_CTR | FILTER_APP | FILTER_UNICOM);
    Facility* found[MAX_FACILITIES];
    const int count = getNearestFacilities(found, MAX_FACILITIES, range, FILTER_CTR);
    centers.clear();
    for (int i = 0; i < count; ++i) centers.emplace(found[i]->currentDistance.load(), found[i]);
    lastLatitude = latitude;
    lastLongtitude = longitude;
}

Facility* ATCManager::findFacility(int frequency) const {
    // Returns the first facility in range on that frequency, or null when there is none.
    for (int i = 0; i < facilityCount && i < MAX_FACILITIES; ++i)
        if (facilities[i] && facilities[i]->freq == frequency) return facilities[i];
    return nullptr;
}

int ATCManager::getFrequencyDistance(int frequency1, int frequency2) const {
    const Facility* first = findFacility(frequency1);
    const Facility* second = findFacility(frequency2);
    // Example: when the first frequency is not in range, the result is 50000 rather than a real
    // distance.
    if (!first || !second) return OUT_OF_RANGE_NM;
    return static_cast<int>(distanceLatLon(first->lat, first->lon, second->lat, second->lon, 'N'));
}

// Returns the origin's departure or approach frequency when it is above zero, else the first radar
// facility in range.
cFrequency ATCManager::getDepatureFrequency() const {
    if (m_pOrigin) {
        const cFrequency departure = m_pOrigin->getDepartureOrApproach();
        if (departure.freq > 0) return departure;
    }
    std::string kind;
    return getNearestFacilityFrequency(kind);
}

cFrequency ATCManager::getNearestCenterFrequency() const {
    // Tries three sources in order. First comes the airspace's center transmitter in radio range.
    // Next is a center whose altitude band holds the rounded altimeter reading, with negative
    // readings counting as 0. Last is any radar facility in range.
    const cFrequency center = AirSpaceManager::findNearestCenterTransmitter(getRadioRange());
    if (center.freq > 0) return center;
    const int altimeter = std::max(0, static_cast<int>(std::lround(getPilotAltimeter())));
    for (const auto& [distance, facility] : centers)
        if (altimeter >= facility->minAlt && altimeter <= facility->maxAlt)
            return cFrequency(facility->freq, "Ctr", facility->name);
    std::string kind;
    return getNearestFacilityFrequency(kind);
}

// ---- the pilot's inputs ----------------------------------------------------------

bool ATCManager::transmit() {
    // A press can send only when no sound is queued or playing and a pilot call is ready.
    const bool radioBusy = gSoundFile.playSound || gSoundFile.isPlaying;
    const bool sendable =
        !radioBusy && m_NextTransmission.isReadyToTransmit() && isPilotCall(m_NextTransmission.m_type);
    ZuruvoZEVTransmitWidget* window =
        gSettings.showPilotTransmissionWindow ? ZuruvoZEVTransmitWidget::getInstance() : nullptr;
    // A brief expansion collapses again after the auto-collapse delay.
    const auto toggleWindow = [&](bool restartDelay) {
        window->toggleShow();
        if (restartDelay && gSettings.autoHideTransmissionWindow && gSettings.autoHideTransmissionWindowDelay > 0)
            window->resetAutoHideDelay();
    };
    bool send = sendable;
    if (!sendable) {
        // A press that can't send expands the window when there are ATC actions to offer.
        if (window && hasATCActions()) toggleWindow(true);
    } else if (window && !(window->isShowing() && hasPilotTransmission())) {
        switch (gSettings.transmitWidgetPTTBehavior) {
            case ALWAYS_UNCOLLAPSE: send = false; toggleWindow(false); break;
            case UNCOLLAPSE_IF_INPUT_NEEDED:
                if (window->needsInput()) {
                    send = false;
                    toggleWindow(false);
                }
                break;
            case BRIEFLY_UNCOLLAPSE: send = false; toggleWindow(true); break;
            default: break;
        }
    }
    const bool sent = send && m_NextTransmission.transmit();
    // Set whenever no call is ready after the press, whether or not one was sent.
    if (!m_NextTransmission.isReadyToTransmit()) coPilotTrigger = true;
    return sent;
}

void ATCManager::saveState() {
    // Waits on the pending call so the copy is stored together with the phase.
    m_NextTransmission.wait();
    savedState.phase = m_Phase;
    savedState.transmission = m_NextTransmission;
    savedState.stateSaved = true;
}

void ATCManager::restoreState() {
    if (!savedState.stateSaved) return;
    // A call still being spoken would otherwise finish onto the restored one.
    m_NextTransmission.wait();
    m_Phase = savedState.phase;
    m_NextTransmission = savedState.transmission;
    savedState.clear();
}

void ATCManager::requestFlightLevelChange(uint32_t newAltitude) {
    // Allowed only en route, with no call under way, and not for plain VFR.
    if (m_Phase != ENROUTE || !noTransmissionUnderWay() || type == VFR) return;
    altitudeChangeWhenReady = false;
    flightLevelChange = newAltitude;
    saveState();
    // Only the type changes; the rest of the pending call stays as it was when saved.
    m_NextTransmission.m_type = REQUEST_FLIGHT_LEVEL_CHANGE;
}

void ATCManager::requestCancelFlightFollowing() {
    if (!allowCancelFlightFollowing()) return;
    saveState();
    m_NextTransmission.m_type = MANUAL_REQUEST_CANCEL_VFR;
}

void ATCManager::missedApproach() {
    if (!allowMissedApproach()) return;
    saveState();
    m_NextTransmission.clear();
    // The phase being left is kept for the missed-approach flow.
    m_PriorToMissedPhase = m_Phase;
    m_Phase = MISSED_APPROACH;
}

// ---- queries ----------------------------------------------------------------------

bool ATCManager::isPilotCall(TransmisionType type) { return type > NO_TRANSMISSION && type < ATC_TRANSMISION; }

bool ATCManager::isComplete(TransmisionType type) const {
    return m_NextTransmission.m_type == type && m_NextTransmission.m_Complete;
}

bool ATCManager::hasPilotTransmission() const {
    return m_Filed && m_NextTransmission.isReadyToTransmit() && isPilotCall(m_NextTransmission.m_type);
}

bool ATCManager::allowCancelFlightFollowing() const {
    return m_Filed && noTransmissionUnderWay() && m_Phase == ENROUTE && type == VFR_WITH_FLIGHT_FOLLOWING;
}

bool ATCManager::allowMissedApproach() const {
    // Allowed only for IFR into a towered destination, and only once continuing the approach is
    // confirmed. In LAND, a confirmed landing clearance also allows it.
    if (!m_Filed || type != IFR || !m_pDestination || !m_pDestination->isTowered()) return false;
    if (m_Phase == APPROACH) return isComplete(CONTINUE_APPROACH_CONFIRMATION);
    if (m_Phase == LAND) return isComplete(CONTINUE_APPROACH_CONFIRMATION) || isComplete(LANDING_CLAERANCE_CONFIRMAION);
    return false;
}

bool ATCManager::hasATCActions() const {
    if (!m_Filed || !gSettings.showATCActions) return false;
    // Offers actions when a missed approach or a cancellation is allowed, in VECTORS, or en route
    // with no call under way on a plan other than plain VFR.
    return allowMissedApproach() || allowCancelFlightFollowing() || m_Phase == VECTORS ||
           (noTransmissionUnderWay() && m_Phase == ENROUTE && type != VFR);
}

float ATCManager::getLandingClearanceDistance() const {
    // Destination radar services select the large-airport distance setting.
    return destinationRadarServices ? gSettings.landingClearanceLargeAirports : gSettings.landingClearanceSmallAirports;
}
