// The moves every exchange is made of, and the exchanges that cut across the
// phases: hand-off, squawk and radar contact, say again.
#include "ATCManager.h"
#include "SimState.h"
#include "common/Common.h"

namespace {

// How long the controller waits, counted from the transmission's lastTransmissionTime, for the
// transponder to show the assigned code before answering with a negative radar contact.
constexpr int64_t SQUAWK_GRACE_MS = 10000;
// Within this many nm of a towered origin, the radar-contact call leaves out the altimeter
// setting.
constexpr double NEAR_ORIGIN_NM = 10;

// True when m_text holds any character other than a space, so an empty or all-space text counts as
// no words yet.
bool hasText(const Transmission& transmission) {
    return transmission.m_text.find_first_not_of(' ') != std::string::npos;
}

// Not yet built, spoken or finished: the step may (re)compose it.
bool waitsForWords(const Transmission& transmission) {
    return !hasText(transmission) && !transmission.m_Active && !transmission.m_Complete;
}

}  // namespace

// Clears the pending transmission, sets its type and lets buildAudio compose the words for that
// type. A controller call is then spoken at once, while a pilot call waits for the pilot's
// Transmit.
void ATCManager::startTransmission(TransmisionType type) {
    m_NextTransmission.clear();
    m_NextTransmission.m_type = type;
    m_NextTransmission.buildAudio();
    sendControllerCall();
}

// Takes the words as given instead of composing them, so buildAudio does not run. An empty text
// leaves the call for a later step to fill.
void ATCManager::startTransmission(TransmisionType type, std::string text, std::string readback) {
    m_NextTransmission.clear();
    m_NextTransmission.m_type = type;
    m_NextTransmission.m_text = std::move(text);
    m_NextTransmission.m_readback = std::move(readback);
    sendControllerCall();
}

// Composes the words again for the type already set and keeps the transmission's other fields,
// then speaks the call if it is a controller call that is ready.
void ATCManager::rebuildTransmission() {
    m_NextTransmission.buildAudio();
    sendControllerCall();
}

// A controller speaks as soon as the words are there; the pilot waits for Transmit.
void ATCManager::sendControllerCall() {
    if (!isPilotCall(m_NextTransmission.m_type) && m_NextTransmission.isReadyToTransmit())
        m_NextTransmission.transmit();
}

// A frequency below 1 counts as tuned, since there is nothing to tune to. While the radio is on
// another frequency, the hint text and frequency are stored and the result is false; once tuned,
// the hint is cleared. Example: a hand-off to 124350 with the radio on 118700 gives false and a
// hint for 124350.
bool ATCManager::tunedOrHint(const cFrequency& frequency, const std::string& hint) {
    if (frequency.freq >= 1 && getCurrentFrequency() != frequency.freq) {
        m_TuneHint.m_text = hint;
        m_TuneHint.m_frequency = frequency.freq;
        return false;
    }
    m_TuneHint.clear();
    return true;
}

// Returns true while a hand-off or its acknowledgement is the pending call, which makes advance
// skip the phase work for that step. The controller's HAND_OFF is composed while it has no words.
// Its completion starts the pilot's acknowledgement, which carries the read-back. The completed
// acknowledgement becomes HAND_OFF_COMPLETE only once the new frequency is tuned.
bool ATCManager::doHandOff() {
    Transmission& next = m_NextTransmission;
    if (next.m_type == HAND_OFF) {
        if (next.m_Complete) {
            startTransmission(ACKNOWLEDGE_HAND_OFF, next.m_readback, next.m_readback);
        } else if (waitsForWords(next)) {
            // Phases up to and including DEPARTURE ask for departure-style names, and later phases
            // ask for approach-style ones.
            const std::string name = getFrequencyName(nextHandOffFrequency, m_Phase <= DEPARTURE);
            const std::string frequency = Transmission::getFrequency(nextHandOffFrequency);
            next.m_text = Transmission::getCallSign(false) + ", contact " + name + " on " + frequency +
                          Transmission::getRandomGoodbye();
            // getRandomGoodbye is called again here, so the read-back's goodbye may differ from
            // the controller's.
            next.m_readback = name + " on " + frequency + Transmission::getRandomGoodbye() + ", " +
                              Transmission::getCallSign(false);
            sendControllerCall();
        }
        return true;
    }
    if (next.m_type == ACKNOWLEDGE_HAND_OFF) {
        if (next.m_Complete) {
            // The text stays empty while the pilot tunes. Each step checks the radio again and
            // refreshes the hint until it matches.
            next.m_text.clear();
            if (tunedOrHint(nextHandOffFrequency, "Tune to")) next.m_type = HAND_OFF_COMPLETE;
        }
        return true;
    }
    return false;
}

// Drives the squawk exchange: ASSIGN_SQUAK, then the pilot's ACKNOWLEDGE_SQUAK, then the
// controller's CONFIRM_SQUAK. That leads to another acknowledgement, an altimeter acknowledgement
// or SQUAK_COMPLETE. Returns true while any of these types is pending so the phase waits, and
// false for every other type.
bool ATCManager::doSquak() {
    Transmission& next = m_NextTransmission;
    const std::string callSign = Transmission::getCallSign(false);
    const std::string code = Transmission::phonetic(m_SquakCode);
    switch (next.m_type) {
        case ASSIGN_SQUAK:
            if (next.m_Complete)
                startTransmission(ACKNOWLEDGE_SQUAK, next.m_readback + ", " + callSign, next.m_readback);
            else if (waitsForWords(next))
                startTransmission(ASSIGN_SQUAK, callSign + ", squawk " + code, "squawk " + code);
            return true;
        case ACKNOWLEDGE_SQUAK:
            // Started with no words, so the next step sees waitsForWords and lets confirmSquawk
            // compose the check.
            if (next.m_Complete) startTransmission(CONFIRM_SQUAK, "", next.m_readback);
            return true;
        case CONFIRM_SQUAK:
            if (next.m_Complete) {
                // Copied first because next refers to the pending transmission, which
                // startTransmission clears.
                const std::string readback = next.m_readback;
                // The branch is chosen from the controller's own words. A negative contact sends
                // the pilot back to read the squawk again, which returns here. An altimeter part
                // asks for its read-back. Plain radar contact ends the exchange.
                if (next.m_text.find("Negative") != std::string::npos)
                    startTransmission(ACKNOWLEDGE_SQUAK, readback, readback);
                else if (next.m_text.find("Altimeter") != std::string::npos ||
                         next.m_text.find("Q-N-H") != std::string::npos)
                    startTransmission(ACKNOLWDGE_ALTIMETER, readback, readback);
                else
                    startTransmission(SQUAK_COMPLETE, "", readback);
            } else if (waitsForWords(next)) {
                // confirmSquawk may compose nothing inside the grace time, so this runs again on
                // later steps until it has words.
                confirmSquawk(callSign, code);
            }
            return true;
        case ACKNOLWDGE_ALTIMETER:
            if (next.m_Complete) startTransmission(SQUAK_COMPLETE, "", next.m_readback);
            return true;
        default:
            return false;
    }
}

// Radar contact once the transponder shows the code; after the grace time
// without it, the controller asks again.
void ATCManager::confirmSquawk(const std::string& callSign, const std::string& code) {
    // While the code does not show and the grace time has not passed, no words are composed. The
    // read-back is replaced only in the altimeter and negative cases; otherwise the one carried in
    // from the acknowledgement stays.
    Transmission& next = m_NextTransmission;
    if (getXPDRCode() == m_SquakCode) {
        next.m_text = callSign + Transmission::getRandomHello() + ", Radar Contact";
        // Example: an untowered origin always counts as away, and a towered origin counts as away
        // at 12 nm but not at 8 nm. Even then, the altimeter is added only below the plan's
        // transition altitude.
        const bool awayFromTower = !m_pOrigin->isTowered() || m_pOrigin->getDistance() > NEAR_ORIGIN_NM;
        if (awayFromTower && getTrueAltitude() < getTransisionAltitude()) {
            const std::string altimeter = Transmission::getAltimeterText();
            next.m_text += ", " + altimeter;
            next.m_readback = altimeter + ", " + callSign;
        }
    } else if (getElapsedMilliSeconds() - next.lastTransmissionTime > SQUAWK_GRACE_MS) {
        next.m_text = callSign + ", Negative Radar Contact" + ", squawk " + code;
        next.m_readback = "squawk " + code + ", " + callSign;
    }
    sendControllerCall();
}

// With request set, this is the pilot's request. It is refused while a pending call is not ready,
// when the history is empty, when the history's front entry is a pilot call, or when the radio is
// not on that entry's frequency. Without request, it steps an ongoing say-again exchange and
// returns true while one is pending.
bool ATCManager::doSayAgain(bool request) {
    Transmission& next = m_NextTransmission;
    if (request) {
        if (next.m_type != NO_TRANSMISSION && !next.isReadyToTransmit()) return false;
        // The lock covers reading and copying the history's front entry.
        std::lock_guard<std::mutex> lock(m_HistoryLock);
        if (m_PrevousTransmissions.empty()) return false;
        const Transmission& newest = m_PrevousTransmissions.front();
        if (isPilotCall(newest.m_type) || getCurrentFrequency() != newest.m_TransmissionFrequency) return false;
        // The interrupted call is kept whole so it can be put back once the repeat has been heard.
        m_SavedTransmission = next;
        m_SayAgainTransmission = newest;
        startTransmission(SAY_AGAIN_REQUEST, "", next.m_readback);
        return true;
    }
    if (next.m_type == SAY_AGAIN_REQUEST) {
        if (next.m_Complete) {
            // The controller repeats the words of the saved history entry.
            startTransmission(SAY_AGAIN_REPEAT, m_SayAgainTransmission.m_text, next.m_readback);
        } else if (waitsForWords(next)) {
            next.m_text = "Say again for " + Transmission::getCallSign(false);
            // Sent at once rather than waiting for the pilot's Transmit.
            next.transmit();
        }
        return true;
    }
    if (next.m_type == SAY_AGAIN_REPEAT) {
        if (next.m_Complete) {
            // Waits on the completed repeat before the saved call overwrites it, so the call the
            // request interrupted resumes as it was.
            next.wait();
            next = m_SavedTransmission;
        }
        return true;
    }
    return false;
}
