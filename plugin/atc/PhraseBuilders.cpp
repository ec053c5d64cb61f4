// The standard calls of the exchange, composed from the plan, the airport
// records and the simulator state. buildAudio runs again whenever the panels
// change a runway, the ATIS letter or a pattern option, so every builder
// starts from an empty text.
#include "ATCManager.h"
#include "SimState.h"
#include "Transmission.h"
#include "common/CLocale.h"
#include "common/Common.h"

namespace {

// Minutes added to the current Zulu time to give a clearance void time.
constexpr int CLEARANCE_VOID_MINUTES = 30;
// Height in feet above the origin's elevation that the aircraft must pass before the departure
// hand-off is composed.
constexpr double HANDOFF_HEIGHT_FEET = 500;
// Distance in nm from an untowered origin before the clear-of-area call is composed.
constexpr double CLEAR_OF_AREA_NM = 2;
// Treated like the field's own CTAF frequency.
constexpr int COMMON_CTAF_FREQUENCY = 127000;

// A frequency at or below zero never counts as tuned.
bool tunedTo(int kHz) { return kHz > 0 && getCurrentFrequency() == kHz; }

bool tunedToCtaf(const cAirport& airport) {
    // True when the radio is on the field's CTAF, or when the field's CTAF is the common
    // frequency, whatever the radio is on. Example: a field with CTAF 127000 passes with the radio
    // on 121500.
    const int ctaf = airport.getCtafFrequency().freq;
    return tunedTo(ctaf) || ctaf == COMMON_CTAF_FREQUENCY;
}

std::string spelledIcao(const cAirport& airport) { return Transmission::phonetic(airport.icaoCode, false); }

std::string selectedRunwayText(const cAirport& airport) { return Transmission::runwayText(airport.m_SelectedRunway); }

std::string privateOrCommercialTail(const ATCManager& plan) {
    // Passes !m_Commercial as phonetic's second argument, so private and commercial flights get
    // their tails spelled differently.
    return Transmission::phonetic(plan.flight_tailnumber, !plan.m_Commercial);
}

// The Zulu time a clearance from an untowered field stays valid until, as "hhmm".
std::string clearanceVoidTime() {
    // Example: 23:45 Zulu gives minute 75, so hour 24 and minute 15, printed as "0015".
    int hour, minute;
    getZuluTime(hour, minute);
    minute += CLEARANCE_VOID_MINUTES;
    hour += minute / 60;
    minute %= 60;
    return formatC("%02d%02d", hour % 24, minute);
}

// Every builder needs the filed airports; without them the call stays empty.
bool haveAirports(const ATCManager& plan, const char* builder) {
    if (plan.m_pOrigin && plan.m_pDestination) return true;
    sLogMsg("%s: the flight plan has no origin or destination airport; nothing to say", builder);
    return false;
}

}  // namespace

void Transmission::buildAudio() {
    // Types outside the switch below still have their text cleared and fixed.
    if (m_type == NO_TRANSMISSION || m_type == MISSED_APPROACH_CLEARANCE_ACKNOWLEDGE) return;
    // A call being spoken is read by its speech worker; rebuilding would take its words away.
    if (m_Active) return;
    m_text.clear();
    switch (m_type) {
        case CLEARANCE_REQUEST: buildClearanceRequest(); break;
        case CLEARANCE_READBACK: buildClearanceReadBack(); break;
        case REQUEST_DEPARTURE_TAXI: buildDepartureTaxiRequest(); break;
        case DEPARTURE_TAXI_CLEARANCE_ACKNOWLEDGE: buildDepartureTaxiReadback(); break;
        case TAKEOFF_REQUEST: buildTakeOffRequest(); break;
        case TAKEOFF_CONFIRMATION: buildTakeOffConfirmation(); break;
        case TAKEOFF_HANDOFF_CONFIRMATION: buildTakeOffHandoffConfirmation(); break;
        case DEPARTURE_CHECKIN: buildDepartureCheckIn(); break;
        case APPROACH_CHECKIN: buildApproachCheckIn(); break;
        case TOWER_CHECKIN: buildTowerCheckIn(); break;
        case CLEARANCE: buildClearance(); break;
        case CLEARANCE_CONFIRMATION: buildClearanceReadBackConfirmation(); break;
        case DEPARTURE_TAXI_CLEARANCE: buildDepartureTaxiClearance(); break;
        case TAKEOFF_CLEARANCE: buildTakeOffClearance(); break;
        case TAKEOFF_HANDOFF: buildTakeOffHandoff(); break;
        default: break;
    }
    // Checked again because buildTakeOffHandoff calls transmit itself.
    if (!m_Active) fixText();
}

void Transmission::buildClearanceRequest() {
    // Set before the airports are checked, so it is kept even when nothing is said.
    m_TransmissionRunwayType = ORIGIN_AIRPORT;
    ATCManager& plan = *ATCManager::getInstance();
    if (!haveAirports(plan, "buildClearanceRequest")) return;
    const cAirport& origin = *plan.m_pOrigin;
    // Addresses the first of clearance, ground and tower that the origin has. With none, the call
    // is a plain greeting and m_fss is set.
    if (origin.getClearanceFrequency().freq > 0) {
        m_text = "Clearance, ";
    } else if (origin.getGroundFrequency().freq > 0) {
        m_text = plan.m_OriginName + " Ground, ";
    } else if (origin.getTowerFrequency().freq > 0) {
        m_text = plan.m_OriginName + " Tower, ";
    } else {
        m_text = "Hello this is ";
        m_fss = true;
    }
    m_text += getCallSign(true) + ",";
    // Towered fields get the gate and ATIS. Untowered ones get the field, its spelled ICAO code
    // and the runway.
    if (origin.isTowered()) {
        const std::string gate = origin.getGateString();
        if (!gate.empty()) m_text += " at " + gate;
        if (origin.hasAtis()) {
            m_allowAtisChange = true;
            m_text += " with information " + getCurrentAtis();
        }
    } else {
        m_text += " we are at " + plan.m_OriginName + ", " + spelledIcao(origin) + ", we will be departing runway " +
                  selectedRunwayText(origin);
    }
    if (plan.type == IFR) {
        m_text += ", ready to copy I-F-R to " + plan.m_DestinationName + ", " + spelledIcao(*plan.m_pDestination);
    } else {
        m_text += ", V-F-R to " + plan.m_DestinationName + ", " + spelledIcao(*plan.m_pDestination);
        if (plan.type == VFR_WITH_FLIGHT_FOLLOWING) m_text += ", request flight following";
    }
}

void Transmission::buildClearance() {
    ATCManager& plan = *ATCManager::getInstance();
    if (!haveAirports(plan, "buildClearance")) return;
    cAirport& origin = *plan.m_pOrigin;
    // The check-in position is reset before composing.
    plan.lastCheckinPosition.init();
    // Only IFR plans and plans with origin radar services get a destination, climb and departure
    // frequency. The others get only the squawk.
    const bool cleared = plan.type == IFR || plan.originRadarServices;
    m_text = getCallSign(false);
    if (cleared) {
        m_text += " is cleared to " + plan.m_DestinationName + ", " + spelledIcao(*plan.m_pDestination);
        cProcedure sid;
        // The SID is used only for IFR with a selected procedure of type SID. Otherwise the call
        // gives runway heading and the initial climb altitude.
        if (plan.type == IFR && origin.getSelectedProcedure(sid) && sid.m_type == SID)
            m_text += ", climb to " + getAltitudeText(static_cast<float>(plan.altitude), false) + " via the " +
                      sid.getSpeechText();
        else
            m_text += formatC(", fly runway heading, climb to %u", plan.initialClimbAltitude);
        m_text += ", departure on " + getFrequency(plan.assignedDepartureFrequency);
    }
    m_text += ", squawk " + getSquakText();
    // The void time is added only for IFR from an untowered field.
    if (plan.type == IFR && !origin.isTowered())
        m_text += ", clearance void after " + phonetic(clearanceVoidTime(), false) + " Zulu";
    // The read-back is set only for a full clearance, and a squawk-only call leaves it as it was.
    if (cleared) m_readback = m_text;
    // Only flight following without origin radar services goes on to say where to call when ready
    // to taxi.
    if (plan.type != VFR_WITH_FLIGHT_FOLLOWING || plan.originRadarServices) return;
    const cFrequency ground = origin.getGroundFrequency();
    const cFrequency contact = ground.freq > 0 ? ground : origin.getTowerFrequency();
    if (contact.freq <= 0) return;
    // Example: with the radio already on ground, the pilot is told to call on this frequency.
    // Otherwise ground is given, or tower when there is no ground, with its frequency.
    if (tunedTo(contact.freq))
        m_text += ", contact me this frequency when ready to taxi";
    else
        m_text += (ground.freq > 0 ? ", ground on " : ", tower on ") + getFrequency(contact);
}

void Transmission::buildClearanceReadBack() {
    ATCManager& plan = *ATCManager::getInstance();
    if (!haveAirports(plan, "buildClearanceReadBack")) return;
    const cAirport& origin = *plan.m_pOrigin;
    if (plan.type == IFR || plan.originRadarServices) {
        // IFR and radar plans read back the controller's words as stored in m_readback.
        m_text = m_readback;
        // m_fss is set for an untowered origin without a clearance frequency.
        if (!origin.isTowered() && origin.getClearanceFrequency().freq <= 0) m_fss = true;
        return;
    }
    // Other plans read back the squawk, where to call next, and the tail.
    m_text = "Squawk " + getSquakText();
    const cFrequency ground = origin.getGroundFrequency();
    const cFrequency tower = origin.getTowerFrequency();
    if (ground.freq > 0)
        m_text += tunedTo(ground.freq) ? ", contact you on this frequency when ready to taxi"
                                       : ", ground on " + getFrequency(ground);
    else if (tower.freq > 0)
        m_text += tunedTo(tower.freq) ? ", contact you this frequency when ready to taxi"
                                      : ", tower on " + getFrequency(tower);
    m_text += ", " + privateOrCommercialTail(plan);
}

void Transmission::buildClearanceReadBackConfirmation() {
    ATCManager& plan = *ATCManager::getInstance();
    if (!haveAirports(plan, "buildClearanceReadBackConfirmation")) return;
    if (plan.type != IFR && !plan.originRadarServices) {
        // Nothing to confirm: the read-back was a squawk and a frequency.
        m_Complete = true;
        return;
    }
    const cAirport& origin = *plan.m_pOrigin;
    const cFrequency ground = origin.getGroundFrequency();
    const cFrequency contact = ground.freq > 0 ? ground : origin.getTowerFrequency();
    std::string contactPart;
    // With the radio already on the contact frequency, the pilot is told to call back, asking for
    // push-back or engine start when either is planned. Off that frequency, the frequency is given
    // instead. With no ground or tower, contactPart stays empty.
    if (contact.freq > 0 && tunedTo(contact.freq))
        contactPart = "contact me this frequency when ready " +
                      (plan.pushBack || plan.engineStart ? "for " + getPushBackText(plan) : std::string("to taxi"));
    else if (contact.freq > 0)
        contactPart = (ground.freq > 0 ? "ground on " : "tower on ") + getFrequency(contact);
    m_text = getCallSign(false) + ", Read back correct, " + contactPart + ", have a great day";
}

void Transmission::buildDepartureTaxiRequest() {
    m_TransmissionRunwayType = ORIGIN_AIRPORT;
    ATCManager& plan = *ATCManager::getInstance();
    if (!haveAirports(plan, "buildDepartureTaxiRequest")) return;
    const cAirport& origin = *plan.m_pOrigin;
    // At an untowered field a call is made only on CTAF. Otherwise the text stays empty and the
    // phase waits.
    if (!origin.isTowered()) {
        if (tunedToCtaf(origin))
            m_text = plan.m_OriginName + " traffic, " + getCallSign(true) + "," + " taxiing to runway " +
                     selectedRunwayText(origin) + ", " + plan.m_OriginName;
        return;
    }
    if (tunedTo(origin.getGroundFrequency().freq))
        m_text = plan.m_OriginName + " Ground, ";
    else if (tunedTo(origin.getTowerFrequency().freq))
        m_text = plan.m_OriginName + " Tower, ";
    else
        return;  // the phase waits for the pilot to tune
    m_text += getCallSign(true) + getRandomHello() + ",";
    const std::string gate = origin.getGateString();
    if (!gate.empty()) m_text += " at " + gate;
    if (origin.hasAtis()) {
        m_allowAtisChange = true;
        m_text += " with information " + getCurrentAtis();
    }
    // Plans other than IFR add the destination.
    if (plan.type != IFR) m_text += ", V-F-R to " + plan.m_DestinationName + ", " + spelledIcao(*plan.m_pDestination);
    m_text += ", ready to taxi";
}

void Transmission::buildDepartureTaxiClearance() {
    m_TransmissionRunwayType = ORIGIN_AIRPORT;
    ATCManager& plan = *ATCManager::getInstance();
    // An untowered origin gets no taxi clearance, and the text stays empty.
    if (!haveAirports(plan, "buildDepartureTaxiClearance") || !plan.m_pOrigin->isTowered()) return;
    m_readback = "taxi to runway " + selectedRunwayText(*plan.m_pOrigin);
    m_text = getCallSign(false) + "," + m_readback;
}

// Built from the read-back that the taxi clearance left in place.
void Transmission::buildDepartureTaxiReadback() { m_text = m_readback + ", " + getCallSign(false); }

void Transmission::buildTakeOffRequest() {
    ATCManager& plan = *ATCManager::getInstance();
    if (!haveAirports(plan, "buildTakeOffRequest")) return;
    const cAirport& origin = *plan.m_pOrigin;
    const std::string runway = selectedRunwayText(origin);
    if (origin.isTowered()) {
        // At a towered field the request is made only on the tower frequency.
        if (tunedTo(origin.getTowerFrequency().freq))
            m_text = plan.m_OriginName + " Tower, " + getCallSign(true) + "," + " ready at runway " + runway;
        return;
    }
    if (!tunedToCtaf(origin)) return;
    // Says either back taxi then departure, or the departing runway, followed by a 45 crosswind or
    // a straight-out departure.
    m_text = plan.m_OriginName + " traffic, " + getCallSign(true) + "," +
             (plan.backTaxi ? "Back taxi on runway " + runway + " then " : " Departing runway " + runway + ", ") +
             (origin.crossWind45Departure ? "departing on the 45 crosswind, " : "straight out departure, ") +
             plan.m_OriginName;
}

void Transmission::buildTakeOffClearance() {
    ATCManager& plan = *ATCManager::getInstance();
    if (!haveAirports(plan, "buildTakeOffClearance")) return;
    const cAirport& origin = *plan.m_pOrigin;
    const std::string clearance = "Runway " + selectedRunwayText(origin) +
                                  (plan.backTaxi && !plan.lineupAndWait ? ", back taxi" : "") + ", Cleared for takeoff";
    m_text = getCallSign(false) + ", " + buildWind(static_cast<float>(origin.elevation), true) + ", " + clearance;
    m_readback = clearance + ", " + getCallSign(false);
}

void Transmission::buildTakeOffConfirmation() {
    // Speaks the stored read-back and then clears it.
    m_text = m_readback;
    m_readback.clear();
}

void Transmission::buildTakeOffHandoff() {
    ATCManager& plan = *ATCManager::getInstance();
    if (!haveAirports(plan, "buildTakeOffHandoff")) return;
    const cAirport& origin = *plan.m_pOrigin;
    // Below 500 ft above the field nothing is composed, so later builds try again.
    if (getTrueAltitude() <= origin.elevation + HANDOFF_HEIGHT_FEET) return;
    cFrequency next = origin.getDepartureFrequency();
    if (next.freq <= 0) next = origin.getApproachFrequency();
    // Without a departure or approach frequency, a VFR plan gets a frequency change, and other
    // plans get the nearest radar facility. A frequency of 0 leaves nothing to hand off to.
    if (next.freq <= 0) {
        if (plan.type == VFR) {
            m_text = getCallSign(false) + ", departing airspace, " + "Frequency change approved ";
            m_readback = std::string("Frequency change approved ") + ", " + getCallSign(false);
            // Sent at once as a controller call.
            transmit();
            return;
        }
        std::string kind;
        next = plan.getNearestFacilityFrequency(kind);
    }
    if (next.freq == 0) return;
    const std::string name = plan.getFrequencyName(next, true);
    m_text = getCallSign(false) + ", contact " + name + " on " + getFrequency(next) + getRandomGoodbye();
    m_readback = name + " on " + getFrequency(next) + ", " + getCallSign(false);
    transmit();
}

void Transmission::buildTakeOffHandoffConfirmation() {
    ATCManager& plan = *ATCManager::getInstance();
    if (!haveAirports(plan, "buildTakeOffHandoffConfirmation")) return;
    const cAirport& origin = *plan.m_pOrigin;
    // Made only from an untowered field and only beyond 2 nm.
    if (origin.isTowered() || origin.getDistance() <= CLEAR_OF_AREA_NM) return;
    std::string compass;
    getBearingText(&origin, compass, nullptr);
    m_text = plan.m_OriginName + " traffic, " + getCallSign(true) + ", clear of the area to the " + compass + ", " +
             plan.m_OriginName;
}

void Transmission::buildDepartureCheckIn() {
    ATCManager& plan = *ATCManager::getInstance();
    // Composed only while tuned to the assigned departure frequency.
    if (!haveAirports(plan, "buildDepartureCheckIn") || !tunedTo(plan.assignedDepartureFrequency.freq)) return;
    plan.lastCheckinPosition.init();
    const cAirport& origin = *plan.m_pOrigin;
    m_text = plan.getFrequencyName(plan.assignedDepartureFrequency, true) + ", " + getCallSign(true);
    const std::string altitude = getAltitudeText(0, true) + getClimbAltitudeText();
    // Flight following from an untowered field adds the position and the request. Other plans give
    // only the altitude.
    if (plan.type == VFR_WITH_FLIGHT_FOLLOWING && !origin.isTowered())
        m_text += ", " + getPositionText(&origin, false, nullptr) + " of " + plan.m_OriginName + ", " +
                  spelledIcao(origin) + " at " + altitude + ", V-F-R to " + plan.m_DestinationName + ", " +
                  spelledIcao(*plan.m_pDestination) + ", request flight following";
    else
        m_text += " at " + altitude;
}

void Transmission::buildApproachCheckIn() {
    ATCManager& plan = *ATCManager::getInstance();
    if (!haveAirports(plan, "buildApproachCheckIn")) return;
    cAirport& destination = *plan.m_pDestination;
    // Addressed by the name of the destination's approach or departure frequency.
    m_text = plan.getFrequencyName(destination.getApproachOrDeparture(), false) + ", " + getCallSign(true);
    const std::string altitude = getAltitudeText(0, true);
    if (plan.type == VFR) {
        m_text += ", " + getPositionText(&destination, false, nullptr) + " of " + plan.m_DestinationName + ", " +
                  spelledIcao(destination) + " at " + altitude + ", inbound for full stop landing";
    } else if (plan.type == VFR_WITH_FLIGHT_FOLLOWING) {
        m_text += ", at " + altitude + getClimbAltitudeText() + ", inbound for full stop landing";
    } else {
        m_text += ", at " + altitude;
        // The STAR phrase is added only with a selected STAR, but both flags are cleared either
        // way, so it is said at most once.
        if (plan.decendingViaStar) {
            cProcedure star;
            if (destination.getSelectedProcedure(star) && star.m_type == STAR) m_text += " descending via the " + star.getSpeechText();
            plan.decendingViaStar = plan.expectStar = false;
        } else {
            m_text += getClimbAltitudeText();
        }
    }
    if (destination.hasAtis()) m_text += " with information " + getCurrentAtis();
}

void Transmission::buildTowerCheckIn() {
    ATCManager& plan = *ATCManager::getInstance();
    if (!haveAirports(plan, "buildTowerCheckIn")) return;
    const cAirport& destination = *plan.m_pDestination;
    std::string kind;
    m_text = plan.getFrequencyName(destination.getBestTowerFrequency(kind), false) + ", " + getCallSign(true);
    // With radar services, the call gives the distance out and the runway and ends there.
    // Otherwise it gives position and altitude, says inbound for non-IFR plans, and adds ATIS.
    if (plan.destinationRadarServices) {
        m_text += ", " + getPositionText(&destination, true, nullptr) + " out for runway " +
                  selectedRunwayText(destination);
        return;
    }
    m_text += ", " + getPositionText(&destination, false, nullptr) + " of the airport at " + getAltitudeText(0, true);
    if (plan.type != IFR) m_text += ", inbound for full stop landing";
    if (destination.hasAtis()) m_text += " with information " + getCurrentAtis();
}
