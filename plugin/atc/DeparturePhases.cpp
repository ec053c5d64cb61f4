// From the parking position into the en-route phase: clearance, the clearance
// of a plan filed in the air, push-back and taxi, take-off and the departure
// check-in.
#include <algorithm>

#include "ATCManager.h"
#include "Settings.h"
#include "SimState.h"
#include "common/Common.h"

namespace {

// Converts the runway distance in nautical miles to feet for the back-taxi limit.
constexpr double FEET_PER_NM = 6076.12;
// Altimeter readings within this many feet of the plan altitude count as already at it.
constexpr float ALTITUDE_MATCH_FEET = 100;

// True for an empty text or one of spaces only, the sign that a call's words have not been
// composed yet.
bool isBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// A call neither on the air nor finished is one the pilot has not sent yet, so its words can still
// be rebuilt.
bool waitsToBeSpoken(const Transmission& transmission) {
    return !transmission.m_Active && !transmission.m_Complete;
}

}  // namespace

// VFR flights without origin radar leave the departure controllers out.
bool ATCManager::hasDepartureControllers() const { return type != VFR || originRadarServices; }

void ATCManager::enterArrivalPhase() {
    if (destinationRadarServices) {
        // With radar at the destination the next contact is approach, or departure when that is
        // what the airport has; otherwise it is the tower or, at an untowered field, the CTAF.
        nextHandOffFrequency = m_pDestination->getApproachOrDeparture();
        m_Phase = APPROACH;
    } else {
        nextHandOffFrequency =
            m_pDestination->isTowered() ? m_pDestination->getTowerFrequency() : m_pDestination->getCtafFrequency();
        m_Phase = LAND;
    }
}

void ATCManager::processClearance() {
    // Each frame the type of the current call decides the step; a step moves on only when its call
    // is complete, so the exchange runs request, clearance, read-back, confirmation.
    switch (m_NextTransmission.m_type) {
        case NO_TRANSMISSION:
            if (tunedOrHint(m_pOrigin->getBestClearanceFrequency(), "Contact clearance on"))
                startTransmission(CLEARANCE_REQUEST);
            break;
        case CLEARANCE_REQUEST:
            if (!m_NextTransmission.m_Complete) break;
            // The squawk and departure frequency are chosen before the clearance is built, so its
            // words can carry them.
            fillRandomSquakCode();
            assignedDepartureFrequency = getDepatureFrequency();
            startTransmission(CLEARANCE);
            break;
        case CLEARANCE:
            if (m_NextTransmission.m_Complete) startTransmission(CLEARANCE_READBACK);
            break;
        case CLEARANCE_READBACK:
            // Without radar at the origin the builder marks the confirmation as given.
            if (m_NextTransmission.m_Complete) startTransmission(CLEARANCE_CONFIRMATION);
            break;
        case CLEARANCE_CONFIRMATION:
            if (!m_NextTransmission.m_Complete) break;
            // Clearing the call returns the type to NO_TRANSMISSION, where the taxi phase begins
            // its own exchange.
            m_NextTransmission.clear();
            m_Phase = REQUEST_TAXI;
            break;
        default:
            break;
    }
}

void ATCManager::processInflightClearance() {
    // A VFR flight asks for no clearance in the air and goes straight to its destination's
    // controllers.
    if (type == VFR) return enterArrivalPhase();
    const std::string callSign = Transmission::getCallSign(false);
    const std::string destination = m_DestinationName + ", " + Transmission::phonetic(m_pDestination->icaoCode, false);
    switch (m_NextTransmission.m_type) {
        case NO_TRANSMISSION: {
            const cFrequency center = getNearestCenterFrequency();
            // Without a center in reach the hint is cleared so no stale frequency is shown, and
            // the request waits for a later frame.
            if (center.freq < 1) {  // no controller in reach to ask yet
                m_TuneHint.clear();
                break;
            }
            const std::string name = getFrequencyName(center, false);
            if (!tunedOrHint(center, "Contact " + name + " on")) {
                // The center is kept as the next hand-off so the radio can be tuned to it.
                nextHandOffFrequency = center;
                break;
            }
            const cAirport* closest = cAirport::getClosestAirport(false, false);
            // Falls back to the origin when no airport is found near the aircraft.
            if (!closest) closest = m_pOrigin;
            std::string text = name + ", " + Transmission::getCallSign(true) + ", " +
                               Transmission::getPositionText(closest, false, nullptr) + " of " +
                               Transmission::phonetic(closest->icaoCode, false) + " at " +
                               Transmission::getAltitudeText(getPilotAltimeter(), true) + ", ";
            if (type == VFR_WITH_FLIGHT_FOLLOWING)
                text += "V-F-R to " + destination + ", request flight following";
            else
                text += "Request I-F-R clearance to " + destination;
            startTransmission(INFLIGHT_CLEARANCE_REQUEST, text, "");
            break;
        }
        case INFLIGHT_CLEARANCE_REQUEST:
            if (!m_NextTransmission.m_Complete) break;
            fillRandomSquakCode();
            startTransmission(ASSIGN_SQUAK, "", "");
            break;
        case SQUAK_COMPLETE:
            if (type == VFR_WITH_FLIGHT_FOLLOWING) {
                startTransmission(INFLIGHT_FLIGHT_FOLLOWING_CONFIRMATION,
                                  callSign + ", remain this frequency for traffic advisories", "");
            } else {
                // Positive when the aircraft is above the plan altitude: at 10050 ft against 10000
                // the clearance says maintain, at 10200 descend and maintain, at 9800 climb and
                // maintain.
                const float above = getPilotAltimeter() - static_cast<float>(altitude);
                const char* climb = above > -ALTITUDE_MATCH_FEET && above < ALTITUDE_MATCH_FEET ? ",, maintain "
                                    : above > ALTITUDE_MATCH_FEET                              ? ",, descend and maintain "
                                                                                              : ",, climb and maintain ";
                const std::string text = callSign + " Is cleared to " + destination + climb +
                                         Transmission::getAltitudeText(static_cast<float>(altitude), false);
                startTransmission(::INFLIGHT_CLEARANCE, text, text);  // the call, not the phase
            }
            break;
        case ::INFLIGHT_CLEARANCE:
            if (m_NextTransmission.m_Complete)
                startTransmission(INFLIGHT_CLEARANCE_ACKNOWLEDGE, m_NextTransmission.m_readback, "");
            break;
        case INFLIGHT_CLEARANCE_ACKNOWLEDGE:
            if (m_NextTransmission.m_Complete)
                startTransmission(INFLIGHT_READBACK_CONFIRMATION, callSign + ", read-back correct, have a great flight",
                                  "");
            break;
        case INFLIGHT_FLIGHT_FOLLOWING_CONFIRMATION:
        case INFLIGHT_READBACK_CONFIRMATION:
            if (!m_NextTransmission.m_Complete) break;
            m_NextTransmission.clear();
            // Flight following and an IFR clearance both end here, in the en-route phase.
            m_Phase = ENROUTE;
            break;
        default:
            break;
    }
}

void ATCManager::processTaxi() {
    Transmission& next = m_NextTransmission;
    const std::string callSign = Transmission::getCallSign(false);
    switch (next.m_type) {
        case NO_TRANSMISSION:
            if (tunedOrHint(m_pOrigin->getBestGroundFrequency(), "For taxi tune to"))
                startTransmission(pushBack || engineStart ? REQUEST_DEPARTURE_PUSHBACK : REQUEST_DEPARTURE_TAXI);
            break;
        case REQUEST_DEPARTURE_PUSHBACK:
            if (next.m_Complete) {
                const std::string pushBackText = Transmission::getPushBackText(*this);
                startTransmission(PUSHBACK_CLEARANCE, callSign + ", " + pushBackText + " approved",
                                  pushBackText + " approved");
            } else if (waitsToBeSpoken(next)) {
                // The gate follows the aircraft until the call is made.
                next.m_text = m_OriginName + " Ground, " + Transmission::getCallSign(true) + ", at " +
                              m_pOrigin->getGateString() + ", request " + Transmission::getPushBackText(*this);
                next.fixText();
            }
            break;
        case PUSHBACK_CLEARANCE:
            // The pilot reads back the approval followed by the call sign.
            if (next.m_Complete) startTransmission(PUSHBACK_CLEARANCE_ACKNOWLEDGE, next.m_readback + ", " + callSign, "");
            break;
        case PUSHBACK_CLEARANCE_ACKNOWLEDGE:
            if (next.m_Complete) startTransmission(REQUEST_DEPARTURE_TAXI);
            break;
        case REQUEST_DEPARTURE_TAXI:
            if (next.m_Complete) {
                if (m_pOrigin->isTowered()) {
                    startTransmission(DEPARTURE_TAXI_CLEARANCE);
                } else {  // the CTAF "taxiing to runway" report needs no answer
                    next.clear();
                    m_Phase = TAKEOFF;
                }
            } else if (waitsToBeSpoken(next) && isBlank(next.m_text)) {
                next.buildAudio();
            }
            break;
        case DEPARTURE_TAXI_CLEARANCE:
            if (next.m_Complete) startTransmission(DEPARTURE_TAXI_CLEARANCE_ACKNOWLEDGE);
            break;
        case DEPARTURE_TAXI_CLEARANCE_ACKNOWLEDGE:
            if (!next.m_Complete) break;
            next.clear();
            m_Phase = TAKEOFF;
            break;
        default:
            break;
    }
}

// Unless the user fixed it, the aircraft back-taxis when it is too far from the runway end.
void ATCManager::chooseBackTaxi() {
    // Compares whole feet: 0.5 NM from the runway end is 3038 ft, so with a 2000 ft limit the
    // aircraft back-taxis.
    if (!lockBackTaxiChange)
        backTaxi = static_cast<long long>(m_pOrigin->getRunwayDistance() * FEET_PER_NM) >
                   static_cast<long long>(gSettings.backTaxiLimit);
}

void ATCManager::processTakeOff() {
    Transmission& next = m_NextTransmission;
    const bool towered = m_pOrigin->isTowered();
    switch (next.m_type) {
        case NO_TRANSMISSION: {
            std::string kind;
            const cFrequency tower = m_pOrigin->getBestTowerFrequency(kind);
            if (!tunedOrHint(tower, "Contact " + kind + " on")) break;
            // The pilot may send the request at once: its first words decide the back-taxi too.
            chooseBackTaxi();
            startTransmission(TAKEOFF_REQUEST);
            break;
        }
        case TAKEOFF_REQUEST:
            if (next.m_Complete) {
                // At an untowered field no clearance comes; the call goes out empty and is
                // composed later as the CTAF report.
                if (!towered)
                    startTransmission(TAKEOFF_HANDOFF_CONFIRMATION, "", "");
                else if (lineupAndWait)
                    startTransmission(LINEUP_CLEARANCE, "", "");
                else
                    startTransmission(TAKEOFF_CLEARANCE);
            } else if (!next.m_Active) {
                // Until the request is on the air, the back-taxi choice and its words follow the
                // aircraft's position.
                chooseBackTaxi();
                next.buildAudio();
            }
            break;
        case LINEUP_CLEARANCE:
            if (next.m_Complete) {
                startTransmission(LINEUP_ACKNOWLEDGE, next.m_readback, "");
                // Zero marks the line-up wait as not started yet.
                lineUpDelayStart = 0;
            } else if (waitsToBeSpoken(next) && isBlank(next.m_text)) {
                const std::string callSign = Transmission::getCallSign(false);
                const std::string clearance = "Runway " + Transmission::runwayText(m_pOrigin->m_SelectedRunway) +
                                              (backTaxi ? ", back taxi" : "") + ", line up and wait";
                startTransmission(LINEUP_CLEARANCE, callSign + ", " + clearance, clearance + ", " + callSign);
            }
            break;
        case LINEUP_ACKNOWLEDGE: {
            if (!next.m_Complete) break;
            next.m_text.clear();
            // Clamped to at least 1 so a start time is never taken for the zero that means not
            // started.
            const int64_t now = std::max<int64_t>(getElapsedMilliSeconds(), 1);
            if (lineUpDelayStart == 0 && m_pOrigin->isLinedUp()) lineUpDelayStart = now;
            // The take-off clearance follows once the aircraft has been lined up for longer than
            // the set delay; with a delay of 5 that is more than 5000 ms after it was first found
            // lined up.
            if (lineUpDelayStart != 0 && now - lineUpDelayStart > static_cast<int64_t>(gSettings.lineUpDelay) * 1000)
                startTransmission(TAKEOFF_CLEARANCE);
            break;
        }
        case TAKEOFF_CLEARANCE:
            if (next.m_Complete)
                startTransmission(TAKEOFF_CONFIRMATION);
            else if (waitsToBeSpoken(next) && isBlank(next.m_text))
                rebuildTransmission();
            break;
        case TAKEOFF_CONFIRMATION:
            if (!next.m_Complete) break;
            // Without departure controllers the flight skips the hand-off and the departure phase
            // and goes to the arrival controllers.
            if (hasDepartureControllers()) {
                startTransmission(TAKEOFF_HANDOFF);
            } else {
                next.clear();
                enterArrivalPhase();
            }
            break;
        case TAKEOFF_HANDOFF:
            // Silent until the aircraft has climbed 500 ft above the field.
            if (next.m_Complete)
                startTransmission(TAKEOFF_HANDOFF_CONFIRMATION, next.m_readback, "");
            else if (!next.m_Active)
                rebuildTransmission();
            break;
        case TAKEOFF_HANDOFF_CONFIRMATION:
            if (next.m_Complete) {
                next.clear();
                // The departure phase only follows when there are departure controllers; otherwise
                // the flight goes to its arrival phase.
                if (hasDepartureControllers())
                    m_Phase = DEPARTURE;
                else
                    enterArrivalPhase();
            } else if (!towered && !next.m_Active) {
                next.buildAudio();  // the CTAF report once clear of the area
            }
            break;
        default:
            break;
    }
}

void ATCManager::processDeparture() {
    Transmission& next = m_NextTransmission;
    switch (next.m_type) {
        case NO_TRANSMISSION:
            if (tunedOrHint(assignedDepartureFrequency, "For departure tune to")) startTransmission(DEPARTURE_CHECKIN);
            break;
        case DEPARTURE_CHECKIN:
            if (next.m_Complete) {
                const int vfrCode = gSettings.useEU_VFRCode ? 7000 : 1200;
                // A squawk still at the VFR code means none was assigned at clearance, so a new
                // code is drawn and assigned; otherwise the pilot is asked to confirm the one they
                // have.
                if (m_SquakCode == vfrCode) {
                    fillRandomSquakCode();
                    startTransmission(ASSIGN_SQUAK, "", "");
                } else {
                    startTransmission(CONFIRM_SQUAK, "", "");
                }
            } else if (!next.m_Active) {
                // Composed again each frame until it goes on the air, so the reported altitude
                // matches the climb.
                next.buildAudio();  // the altitude follows the climb
            }
            break;
        case SQUAK_COMPLETE:
            // The squawk exchange ends the departure phase.
            next.clear();
            m_Phase = ENROUTE;
            break;
        default:
            break;
    }
}
