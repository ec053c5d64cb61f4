/*
 * Posts a JSON speech request with a bearer key to an HTTP service and saves the returned MP3 to a
 * file. Each failure becomes a logged line and a message box that name the service.
 */
#include "CurlSpeech.h"

#include <nlohmann/json.hpp>

#include "ServiceRequest.h"
#include "SpeechHttp.h"
#include "common/Common.h"
#include "panels/MsgBox.h"

namespace {

// The service's own explanation in an error object, or "Unknown".
std::string errorMessage(const std::string& body) {
    // Parsing without exceptions turns bad JSON into a discarded value, which fails is_object and
    // gives "Unknown".
    nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_object() && j.contains("error") && j["error"].is_object() && j["error"].contains("message") &&
        j["error"]["message"].is_string())
        return j["error"]["message"].get<std::string>();
    return "Unknown";
}

bool fail(const std::string& service, const std::string& reason) {
    std::string text = service + " manager encountered an error generating text to speech: " + reason;
    logMsg(text.c_str());
    msgBox("ERROR", text);
    return false;
}

bool isAudioContentType(const std::string& type) {
    // An empty type is accepted, as is any audio/ type and application/octet-stream with or
    // without parameters.
    return type.empty() || type.compare(0, 6, "audio/") == 0 || type.compare(0, 24, "application/octet-stream") == 0;
}

}  // namespace

bool postSpeechRequest(const std::string& service, const std::string& url, const std::string& apiKey,
                       const std::string& body, const std::string& fileName) {
    HttpReply reply = postHttp(url, {"Authorization: Bearer " + apiKey, "Content-Type: application/json"}, body);
    if (reply.cancelled) {
        logCancelledRequest(service);
        return false;
    }
    if (!reply.ok) return fail(service, reply.error);
    // A body starting with { is read as the service's JSON error, even when the status is 200.
    if (!reply.body.empty() && reply.body[0] == '{') return fail(service, errorMessage(reply.body));
    if (reply.status != 200 || !isAudioContentType(reply.contentType) || !isMp3Audio(reply.body))
        return fail(service, describeReply(reply.status, reply.contentType, reply.body));

    if (!writeAudioFile(fileName, reply.body)) {
        std::string text = service + " Manager was unable to open : " + fileName;
        logMsg(text.c_str());
        msgBox("ERROR", text);
        return false;
    }
    return true;
}
