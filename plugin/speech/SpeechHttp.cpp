/*
 * Sends the speech services' POST requests through libcurl and collects each answer in memory.
 * postHttp sets up a handle with the address, headers, body, time limits and certificate checks,
 * and appendBody gathers the reply but stops it past MAX_SPEECH_REPLY_BYTES. When the calling
 * thread has a Cancellation, the progress callback polls it, and the socket callbacks register
 * each connection with it and unregister the connection on close. After the transfer,
 * cancellation, an oversized reply and a libcurl error are checked in that order before a reply
 * counts as ok.
 */
#include "SpeechHttp.h"

#include <curl/curl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "ServiceRequest.h"
#include "common/Cancellation.h"

namespace {

// Shared between postHttp and appendBody through CURLOPT_WRITEDATA. tooLarge lets postHttp tell a
// size cut-off apart from other write errors.
struct Collected {
    std::string body;
    bool tooLarge = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* userdata) {
    auto* collected = static_cast<Collected*>(userdata);
    size_t bytes = size * count;
    // The check comes before appending, so body never grows past the limit. Returning fewer bytes
    // than were given makes libcurl end the transfer with a write error.
    if (collected->body.size() + bytes > MAX_SPEECH_REPLY_BYTES) {
        collected->tooLarge = true;
        return 0;  // ends the transfer
    }
    collected->body.append(data, bytes);
    return bytes;
}

// libcurl calls this about once a second while a transfer stalls; the
// sockets below end such a stall at once.
int checkCancelled(void* cancellation, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Cancellation*>(cancellation)->isCancelled() ? 1 : 0;
}

curl_socket_t openWatchedSocket(void* cancellation, curlsocktype, curl_sockaddr* address) {
    // SOCK_CLOEXEC keeps the socket out of any program started by exec. When watchSocket returns
    // false, the socket is closed here and libcurl is told that no socket could be made, so the
    // request fails at once.
    int fd = socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd < 0) return CURL_SOCKET_BAD;
    if (static_cast<Cancellation*>(cancellation)->watchSocket(fd)) return fd;
    close(fd);
    return CURL_SOCKET_BAD;
}

int closeWatchedSocket(void* cancellation, curl_socket_t fd) {
    // The socket is unregistered before it is closed, so the Cancellation no longer holds a number
    // that another open may reuse once the socket is closed.
    static_cast<Cancellation*>(cancellation)->forgetSocket(fd);
    return close(fd);
}

using Handle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

// The unique_ptr frees the handle on every return path of its caller.
Handle newHandle() { return Handle(curl_easy_init(), curl_easy_cleanup); }

}  // namespace

HttpReply postHttp(const std::string& url, const std::vector<std::string>& headers, const std::string& body) {
    HttpReply reply;
    Cancellation* cancellation = Cancellation::current();
    Handle curl = newHandle();
    if (!curl) {
        reply.error = "no HTTP handle could be made";
        return reply;
    }
    curl_slist* lines = nullptr;
    for (const std::string& line : headers) {
        curl_slist* longer = curl_slist_append(lines, line.c_str());
        // libcurl leaves the old list in place when an append fails, so that list is freed here
        // before giving up.
        if (!longer) {
            curl_slist_free_all(lines);
            reply.error = "out of memory";
            return reply;
        }
        lines = longer;
    }
    // The list must outlive curl_easy_perform, because the handle keeps only a pointer to it.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(lines, curl_slist_free_all);

    Collected collected;
    const SpeechTimeouts& timeouts = speechTimeouts();
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());
    // libcurl does not copy POSTFIELDS, so body must stay alive until the transfer ends. The
    // explicit size lets bodies that contain zero bytes through instead of stopping at the first
    // one.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &collected);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMilliseconds);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeouts.requestMilliseconds);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals: this runs on worker threads
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (cancellation) {
        // Progress callbacks are off by default. Without this line, checkCancelled would never
        // run.
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, checkCancelled);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, cancellation);
        curl_easy_setopt(h, CURLOPT_OPENSOCKETFUNCTION, openWatchedSocket);
        curl_easy_setopt(h, CURLOPT_OPENSOCKETDATA, cancellation);
        curl_easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, closeWatchedSocket);
        curl_easy_setopt(h, CURLOPT_CLOSESOCKETDATA, cancellation);
    }

    CURLcode result = curl_easy_perform(h);
    // This is checked first because aborting on cancellation also leaves libcurl with an error
    // code, which would otherwise be reported as an ordinary failure.
    if (cancellation && cancellation->isCancelled()) {
        reply.cancelled = true;
        reply.error = "cancelled";
        return reply;
    }
    // This is checked before the result code, because the cut-off appears there only as a write
    // error.
    if (collected.tooLarge) {
        reply.error = replyTooLargeText();
        return reply;
    }
    if (result != CURLE_OK) {
        reply.error = curl_easy_strerror(result);
        return reply;
    }
    // The content type string belongs to the handle, so it is copied before the handle is freed on
    // return. A missing header gives a null pointer and so an empty string.
    char* type = nullptr;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &type);
    reply.contentType = type ? type : "";
    reply.body = std::move(collected.body);
    // ok means only that a whole answer arrived. A status such as 500 is still ok, so callers must
    // judge status and contentType.
    reply.ok = true;
    return reply;
}

bool formBody(const std::vector<std::pair<std::string, std::string>>& fields, std::string& form) {
    form.clear();
    Handle curl = newHandle();
    if (!curl) return false;
    for (const auto& field : fields) {
        // Only values are escaped, and names are written as given: {"text","a b"},{"hl","en"}
        // gives text=a%20b&hl=en. On a false return, form keeps the fields built so far.
        char* value = curl_easy_escape(curl.get(), field.second.data(), static_cast<int>(field.second.size()));
        if (!value) return false;
        if (!form.empty()) form += '&';
        form += field.first + '=' + value;
        curl_free(value);
    }
    return true;
}
