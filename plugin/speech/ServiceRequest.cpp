#include "ServiceRequest.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "common/Common.h"

// A function-local static, built on the first call and then shared by every request, so a change
// made through the returned reference holds for all later requests.
SpeechTimeouts& speechTimeouts() {
    static SpeechTimeouts timeouts;
    return timeouts;
}

namespace {

bool startsWithNoCase(const std::string& text, const char* prefix) {
    const size_t length = strlen(prefix);
    return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

// The host of an http:// address names this machine: localhost, 127.0.0.0/8 or [::1].
bool isLoopbackHost(const std::string& url) {
    const size_t end = url.find_first_of("/?#", 7);
    const std::string authority = url.substr(7, end == std::string::npos ? end : end - 7);
    if (authority.find('@') != std::string::npos) return false;  // user info could hide the real host
    std::string host;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(1, close - 1);
        in6_addr address{};
        return inet_pton(AF_INET6, host.c_str(), &address) == 1 && IN6_IS_ADDR_LOOPBACK(&address);
    }
    host = authority.substr(0, authority.find(':'));
    if (strcasecmp(host.c_str(), "localhost") == 0) return true;
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

}  // namespace

bool isAcceptableServiceUrl(const std::string& url) {
    if (startsWithNoCase(url, "https://")) return url.size() > 8;
    return startsWithNoCase(url, "http://") && isLoopbackHost(url);
}

std::string serviceBaseUrl(const char* variable, const char* realUrl) {
    const char* value = getenv(variable);
    // An empty variable counts as unset.
    if (!value || !*value) return realUrl;
    if (isAcceptableServiceUrl(value)) return value;
    sLogMsg("Ignoring %s: an API key goes only to an https:// address, or to http:// on this computer", variable);
    return realUrl;
}

std::string replyTooLargeText() {
    // Shifting by 20 turns bytes into whole megabytes, which gives 64 for the present limit.
    return "the reply is larger than " + std::to_string(MAX_SPEECH_REPLY_BYTES >> 20) + " MB";
}

namespace {

bool isMpegFrameHeader(const std::string& bytes, size_t at) {
    if (bytes.size() < at + 4) return false;
    auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    // The 11 sync bits must all be set. The remaining tests reject the reserved version, layer and
    // sample-rate codes and the invalid bitrate index, so stray bytes that merely start with 0xff
    // are not taken for audio.
    if (b(0) != 0xff || (b(1) & 0xe0) != 0xe0) return false;
    int version = (b(1) >> 3) & 3;
    int layer = (b(1) >> 1) & 3;
    int bitrate = b(2) >> 4;
    int rate = (b(2) >> 2) & 3;
    return version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}

}  // namespace

bool isMp3Audio(const std::string& bytes) {
    size_t start = 0;
    if (bytes.compare(0, 3, "ID3") == 0 && bytes.size() >= 10) {
        // The tag size is four 7-bit bytes, then the header itself and an optional footer.
        size_t size = 0;
        // Size bytes 0, 0, 2, 1 give (2 << 7) | 1 = 257, so the frame header is looked for at
        // offset 267, or at 277 when there is a footer.
        for (int i = 6; i < 10; ++i) size = (size << 7) | (static_cast<unsigned char>(bytes[i]) & 0x7f);
        bool footer = (static_cast<unsigned char>(bytes[5]) & 0x10) != 0;
        start = 10 + size + (footer ? 10 : 0);
    }
    return isMpegFrameHeader(bytes, start);
}

bool writeAudioFile(const std::string& fileName, const std::string& bytes) {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out) return true;
    // A partly written file is deleted so that truncated audio is never played. When opening
    // fails, nothing is removed.
    std::remove(fileName.c_str());
    return false;
}

std::string describeReply(long status, const std::string& contentType, const std::string& body) {
    std::string text = "HTTP status " + std::to_string(status) + ", ";
    text += contentType.empty() ? std::string("no content type") : contentType;
    text += ", " + std::to_string(body.size()) + " bytes that are not MP3 audio";
    return text;
}

void logCancelledRequest(const std::string& service) { sLogMsg("%s: speech request cancelled", service.c_str()); }
