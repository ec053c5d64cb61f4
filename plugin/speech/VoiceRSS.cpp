/*
 * Generates speech audio through the VoiceRSS web service. The constructor enables the manager,
 * marks it as needing a key, takes that key from the settings and registers a fixed table of
 * voices for each language code. createWaveFile takes a request for the chosen voice, posts it as
 * a form and sorts the reply by content type. MPEG audio with status 200 that passes the MP3 check
 * is written to the file and its character count reported. Plain text is shown as the service's
 * own error, and anything else is reported as unexpected; each failure returns false.
 */
#include "VoiceRSS.h"

#include "FixedVoices.h"
#include "Settings.h"
#include "ServiceRequest.h"
#include "SpeechHttp.h"
#include "common/Common.h"
#include "panels/MsgBox.h"

namespace {

// Logs the problem, shows it in a message box and returns false, so that callers can fail with a
// single return statement.
bool unexpectedResponse(const std::string& what) {
    sLogMsg("Unexpected response type generating VoiceRSS audio: %s", what.c_str());
    sMsgBox("ERROR", "VoiceRSS manager encountered an unexpected response type generating audio: %s", what.c_str());
    return false;
}

}  // namespace

VoiceRSSManager::VoiceRSSManager() {
    enabled = true;
    usesKey = true;
    apiKey = gSettings.voiceRSSAPIKey;
    // Each entry pairs a language code with its voice names; a chosen voice's language_code and id
    // become the hl and v form fields in createWaveFile.
    appendFixedVoices(*this, {
        {"en-au", {"Zoe", "Isla", "Evie", "Jack"}},
        {"en-ca", {"Rose", "Clara", "Emma", "Mason"}},
        {"en-gb", {"Alice", "Nancy", "Lily", "Harry"}},
        {"en-in", {"Eka", "Jai", "Ajit"}},
        {"en-ie", {"Oran"}},
        {"en-us", {"Linda", "Amy", "Mary", "John", "Mike"}},
        {"fr-fr", {"Bette", "Iva", "Zola", "Axel"}},
        {"fr-ca", {"Emile", "Olivia", "Logan", "Felix"}},
        {"fr-ch", {"Theo"}},
        {"de-de", {"Hanna", "Lina", "Jonas"}},
        {"de-ch", {"Tim"}},
        {"de-at", {"Lukas"}},
        {"hi-in", {"Puja", "Kabir"}},
        {"it-it", {"Bria", "Mia", "Pietro"}},
        {"ja-jp", {"Hina", "Airi", "Fumi", "Akira"}},
        {"es-mx", {"Juana", "Silvia", "Teresa", "Jose"}},
        {"es-es", {"Camila", "Sofia", "Luna", "Diego"}},
        {"zh-cn", {"Luli", "Shu", "Chow", "Wang"}},
        {"zh-hk", {"Jia", "Xia", "Chen"}},
        {"zh-tw", {"Akemi", "Lin", "Lee"}},
    });
}

bool VoiceRSSManager::createWaveFile(const std::string& fileName, int voiceIndex, const std::string& text) {
    Request request;
    // If no request can be taken for this voice index, the call fails without a message of its
    // own.
    if (!takeRequest(voiceIndex, request)) return false;
    std::string form;
    // The text is sent as the src field of a URL-encoded form; a failure to build the form is
    // reported as out of memory.
    if (!formBody({{"key", request.key},
                   {"c", "MP3"},
                   {"f", "22khz_16bit_mono"},
                   {"hl", request.voice.language_code},
                   {"v", request.voice.id},
                   {"src", text}},
                  form))
        return unexpectedResponse("out of memory");
    // serviceBaseUrl picks the endpoint from the named override or the default, and a trailing
    // slash is appended.
    HttpReply reply = postHttp(serviceBaseUrl("QUILLON_VOICERSS_URL", "https://api.voicerss.org") + "/",
                               {"Content-Type: application/x-www-form-urlencoded"}, form);
    // A cancelled request is only logged, with no message box, and yields false.
    if (reply.cancelled) {
        logCancelledRequest(getServiceName());
        return false;
    }
    if (!reply.ok) return unexpectedResponse(reply.error);

    // Audio must match the content type exactly, while the text branch below accepts any type
    // containing text/plain, so a charset parameter still counts as an error message.
    if (reply.contentType == "audio/mpeg") {
        if (reply.status != 200 || !isMp3Audio(reply.body))
            return unexpectedResponse(describeReply(reply.status, reply.contentType, reply.body));
        if (!writeAudioFile(fileName, reply.body)) {
            std::string message = "VoiceRSS Manager was unable to open : " + fileName;
            logMsg(message.c_str());
            msgBox("ERROR", message);
            return false;
        }
        // Usage is counted only after the file is written, and in bytes of the UTF-8 string rather
        // than in characters.
        reportCharacterUsage(static_cast<int>(text.size()));
        return true;
    }
    if (reply.contentType.find("text/plain") != std::string::npos) {
        sLogMsg("Error generating VoiceRRS audio: %s", reply.body.c_str());
        sMsgBox("ERROR", "VoiceRSS manager encountered an error generating text to speech: %s", reply.body.c_str());
        return false;
    }
    return unexpectedResponse(reply.contentType);
}
