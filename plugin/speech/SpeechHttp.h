// The one HTTP client of the web speech services: a POST through libcurl,
// limited in time (speechTimeouts) and size, and given up within
// milliseconds when the calling thread's Cancellation is cancelled.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct HttpReply {
    bool ok = false;         // an answer arrived whole
    bool cancelled = false;  // the work was cancelled: nobody waits for an answer any more
    std::string error;       // why there is no answer, for messages
    long status = 0;
    std::string contentType;
    std::string body;
};

// Posts `body` with the header lines `headers` to `url` (http or https only).
HttpReply postHttp(const std::string& url, const std::vector<std::string>& headers, const std::string& body);

// The fields as an application/x-www-form-urlencoded body, encoded by
// libcurl; false when memory ran out.
bool formBody(const std::vector<std::pair<std::string, std::string>>& fields, std::string& form);
