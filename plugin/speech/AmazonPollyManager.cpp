/*
 * Speaks text through Amazon Polly by running the AWS command-line tool as a child process. The
 * constructor only locates the tool. prepareVoices lists the voices once on a background thread;
 * enumerateVoices parses them with readVoices and publishes them with a status under m_Lock, which
 * getStatus reads. createWaveFile makes one synthesize-speech run per request, writing MP3
 * straight into the target file, and accepts the file only when the exit status is 0 and the file
 * holds MP3 audio. The listing is cancelled through m_StopListing, and synthesis through the
 * current request's cancellation.
 */
#include "AmazonPollyManager.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>
#include <nlohmann/json.hpp>

#include "ServiceRequest.h"
#include "common/Cancellation.h"
#include "common/ChildProcess.h"
#include "common/Common.h"
#include "panels/MsgBox.h"

namespace {

// The tool's output as one line: line breaks become spaces.
std::string flatten(std::string output) {
    // Both characters are replaced, so a CRLF line end becomes two spaces and no carriage return
    // is left inside a log line or status message.
    std::replace(output.begin(), output.end(), '\r', ' ');
    std::replace(output.begin(), output.end(), '\n', ' ');
    return output;
}

// All the tool said: its errors go to standard error.
std::string toolResponse(const ChildProcessResult& run) { return flatten(run.output + run.errorOutput); }

void toolNotDetected() { logMsg("Amazon Web services not detected"); }

// It logs, shows a message box and always returns false, so a failing path can end with return
// unableToCreate().
bool unableToCreate() {
    logMsg("ERROR: Amazon Polly Manager was unable to create the audio file");
    msgBox("ERROR", "Amazon Polly Manager was unable to create the audio file");
    return false;
}

// Reads at most the first 4096 bytes and passes them to isMp3Audio. A missing or unopenable file
// counts as no MP3. The string is cut to the count that fread returned, so a 100-byte file is
// judged on its 100 bytes and not on trailing zeros.
bool fileHoldsMp3(const std::string& fileName) {
    FILE* file = fopen(fileName.c_str(), "rb");
    if (!file) return false;
    std::string head(4096, '\0');
    head.resize(fread(&head[0], 1, head.size(), file));
    fclose(file);
    return isMp3Audio(head);
}

}  // namespace

AmazonPollyManager::AmazonPollyManager()
    : AmazonPollyManager({"/usr/local/bin/aws", "/usr/bin/aws", "/run/current-system/sw/bin/aws"}) {}

AmazonPollyManager::AmazonPollyManager(const std::vector<std::string>& knownLocations) {
    usesKey = false;
    // The first listed location that exists is used. Otherwise awsCommand keeps its default "aws",
    // which isOnSearchPath then looks for.
    auto found = std::find_if(knownLocations.begin(), knownLocations.end(), fileExists);
    if (found != knownLocations.end())
        awsCommand = *found;
    else
        logMsg("Unable to find AWS in either /usr/local/bin or /usr/bin");
    // The tool itself is asked only when the voices are needed (prepareVoices).
    m_ToolFound = found != knownLocations.end() || isOnSearchPath(awsCommand);
    // A found tool enables the manager with a warning status until the background listing replaces
    // it. Without the tool, enabled is not set here and the status stays an error.
    if (m_ToolFound) {
        enabled = true;
        m_StatusMessage = "Asking Amazon Polly for its voices";
        m_Status = TTS_STATUS_WARNING;
    } else {
        toolNotDetected();
        m_StatusMessage = "Amazon Web services not detected";
    }
}

// Cancelling first makes a running describe-voices call return early, so the join does not wait
// out its time limit. The join also ends the lambda, which uses this, before the members are
// destroyed.
AmazonPollyManager::~AmazonPollyManager() {
    m_StopListing.cancel();
    if (m_Listing.joinable()) m_Listing.join();
}

void AmazonPollyManager::prepareVoices() {
    // joinable stays true after the listing ends, because the thread is joined only in the
    // destructor. So the voices are listed at most once per manager, and later calls return at
    // once.
    if (!enabled || !m_ToolFound || m_Listing.joinable()) return;
    m_VoicesPending = true;
    m_Listing = std::thread([this] {
        setThreadName("QuillonPolly");
        enumerateVoices();
        // Both flags are set whether the listing succeeded, failed or was cancelled. On failure,
        // the status tells what happened, not m_Voices.
        m_VoicesPending = false;
        m_VoicesChanged = true;
    });
}

// A disabled manager always reports "Disabled". Otherwise the message and the code are read
// together under m_Lock, so the listing thread cannot change one between the two reads.
int AmazonPollyManager::getStatus(std::string& status) const {
    if (!enabled) {
        status = "Disabled";
        return TTS_STATUS_WARNING;
    }
    std::lock_guard<std::mutex> lock(m_Lock);
    status = m_StatusMessage;
    return m_Status;
}

void AmazonPollyManager::enumerateVoices() {
    ChildProcessResult run =
        // JSON whatever output format the user's AWS configuration prefers.
        runChildProcess({awsCommand, "polly", "describe-voices", "--output", "json"},
                        speechTimeouts().enumerateMilliseconds, &m_StopListing);
    // A cancelled listing, as when the destructor stops it, leaves the status unchanged.
    if (run.cancelled) return;
    if (!run.outputAvailable || !run.started) {
        toolNotDetected();
        setStatus("Amazon Web services not detected", TTS_STATUS_ERROR);
        return;
    }
    // A timeout is only logged. Whatever the tool printed before it was stopped is still parsed;
    // incomplete JSON simply yields no voices below.
    if (run.timedOut)
        sLogMsg("Amazon Polly: the AWS tool did not list the voices within %.1f seconds",
                speechTimeouts().enumerateMilliseconds / 1000.0);
    // Voice names are shown as plain ASCII.
    auto ascii = [](std::string text) {
        // Every byte with the high bit set becomes a space, each byte of a multi-byte UTF-8
        // character included, so a two-byte letter turns into two spaces.
        for (char& c : text)
            if (static_cast<unsigned char>(c) & 0x80) c = ' ';
        return text;
    };
    std::vector<Voice> voices = readVoices(ascii(flatten(run.output)));
    // No voices covers three cases: a tool that ran but printed an error, output that is not JSON,
    // and a list with no usable entry. The status then carries both output streams, so the user
    // sees what AWS said.
    if (voices.empty()) {
        const std::string output = ascii(toolResponse(run));
        sLogMsg("Amazon Polly failed to enumerate voices. AWS Response:\n%s", output.c_str());
        setStatus("Amazon Polly failed to enumerate voices. AWS Response:" + output, TTS_STATUS_ERROR);
        return;
    }
    // The new list and its count in the success status appear together under the lock.
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Voices = std::move(voices);
    m_StatusMessage = std::to_string(m_Voices.size()) + " voices are available";
    m_Status = TTS_STATUS_SUCCESS;
}

void AmazonPollyManager::setStatus(const std::string& message, int status) {
    std::lock_guard<std::mutex> lock(m_Lock);
    m_StatusMessage = message;
    m_Status = status;
}

std::vector<Voice> AmazonPollyManager::readVoices(const std::string& output) {
    std::vector<Voice> voices;
    // A plain text search skips the JSON parse for output that cannot be a voice list, such as an
    // error message.
    if (output.find("\"Voices\":") == std::string::npos) return voices;
    try {
        nlohmann::json j = nlohmann::json::parse(output);
        if (!j.contains("Voices") || !j["Voices"].is_array()) return voices;
        // Name, Id and LanguageName become empty strings when they are absent or not strings.
        // LanguageCode must be a string and SupportedEngines an array, or the entry is skipped.
        for (const auto& entry : j["Voices"]) {
            auto text = [&entry](const char* key) {
                return entry.contains(key) && entry[key].is_string() ? entry[key].get<std::string>() : std::string();
            };
            std::string name = text("Name");
            std::string id = text("Id");
            std::string languageName = text("LanguageName");
            if (!entry.contains("LanguageCode") || !entry["LanguageCode"].is_string() ||
                !entry.contains("SupportedEngines") || !entry["SupportedEngines"].is_array())
                continue;
            // One Voice is added per engine. An entry with engines standard and neural becomes two
            // voices with consecutive ttsIndex values; the second is named like Amazon Polly -
            // <language> - <name> - (neural). ttsIndex always equals the voice's position in the
            // returned list.
            for (const auto& engine : entry["SupportedEngines"]) {
                if (!engine.is_string()) continue;
                Voice voice;
                voice.id = id;
                voice.language = languageName;
                voice.engine = engine.get<std::string>();
                voice.m_Name = "Amazon Polly - " + languageName + " - " + name + " - (" + voice.engine + ")";
                voice.ttsIndex = static_cast<int>(voices.size());
                voice.pTTSEngine = this;
                voices.push_back(voice);
            }
        }
    } catch (const std::exception&) {
        // Any JSON error discards the voices gathered so far, so a partly read list is never
        // returned.
        voices.clear();
    }
    return voices;
}

bool AmazonPollyManager::createWaveFile(const std::string& fileName, int voiceIndex, const std::string& text) {
    Request request;
    // When takeRequest fails for this voice index, no tool is run.
    if (!takeRequest(voiceIndex, request)) return false;
    std::string cleaned = text;
    // Apostrophes become spaces before the text is passed to the tool as a single argument.
    std::replace(cleaned.begin(), cleaned.end(), '\'', ' ');
    // What is there afterwards must come from this call.
    std::remove(fileName.c_str());

    // "--text=": a text that starts with "-" is not taken for an option.
    ChildProcessResult run = runChildProcess({awsCommand, "polly", "synthesize-speech", "--output-format", "mp3",
                                              "--voice-id", request.voice.id, "--engine", request.voice.engine,
                                              "--text=" + cleaned, fileName},
                                             speechTimeouts().requestMilliseconds, Cancellation::current());
    // A cancelled run may have left part of a file, which is removed so that no truncated audio
    // stays behind.
    if (run.cancelled) {
        std::remove(fileName.c_str());
        logCancelledRequest("Amazon Polly");
        return false;
    }
    // outputAvailable is checked before started: missing output counts as failing to create the
    // file, while a run that never started means the tool is missing.
    if (!run.outputAvailable) return unableToCreate();
    if (!run.started) {
        toolNotDetected();
        msgBox("ERROR", "Amazon Polly Manager: Amazon Web Services not detected");
        return false;
    }
    // Success needs no timeout, an exit status of 0 and MP3 audio at the start of the file. The
    // log names the first of these that failed, checked in that order.
    if (run.timedOut || run.exitStatus != 0 || !fileHoldsMp3(fileName)) {
        if (run.timedOut)
            sLogMsg("Amazon Polly: the AWS tool did not finish within %.1f seconds",
                    speechTimeouts().requestMilliseconds / 1000.0);
        else if (run.exitStatus != 0)
            sLogMsg("Amazon Polly: the AWS tool ended with status %d: %s", run.exitStatus, toolResponse(run).c_str());
        else
            sLogMsg("Amazon Polly: the AWS tool wrote no MP3 audio: %s", toolResponse(run).c_str());
        std::remove(fileName.c_str());
        return unableToCreate();
    }
    // The count is of the original text, apostrophes included, and in bytes rather than
    // characters.
    reportCharacterUsage(static_cast<int>(text.size()));
    return true;
}
