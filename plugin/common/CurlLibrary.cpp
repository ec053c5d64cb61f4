// The libcurl functions the plug-in calls, forwarded to libcurl.so.4 opened at
// first use, so the plug-in loads on systems without it. There every call
// fails as libcurl itself reports failures, and the cloud speech services are
// unavailable while local voices still speak.
#define CURL_DISABLE_TYPECHECK  // the type-checking macros would rename these definitions
#include <curl/curl.h>

#include <cstdarg>

#include "SharedLibrary.h"

#define CURL_FUNCTIONS(X)                                                                                        \
    X(curl_global_init) X(curl_global_cleanup) X(curl_easy_init) X(curl_easy_cleanup) X(curl_easy_setopt)       \
    X(curl_easy_perform) X(curl_easy_getinfo) X(curl_easy_strerror) X(curl_easy_escape) X(curl_free)           \
    X(curl_slist_append) X(curl_slist_free_all)

namespace {

// The resolved functions, or null without libcurl.
SHARED_LIBRARY_FUNCTIONS(Curl, curl, CURL_FUNCTIONS, "libcurl.so.4", "the cloud speech services are unavailable")

}  // namespace

// curl.h fixes the parameter before "..." to an enumeration, which clang warns
// of for va_start; it is an int in the x86-64 calling convention either way.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wvarargs"
#endif

extern "C" {

CURLcode curl_global_init(long flags) { return curl() ? curl()->curl_global_init(flags) : CURLE_FAILED_INIT; }

void curl_global_cleanup() {
    if (curl()) curl()->curl_global_cleanup();
}

CURL* curl_easy_init() { return curl() ? curl()->curl_easy_init() : nullptr; }

void curl_easy_cleanup(CURL* handle) {
    if (curl()) curl()->curl_easy_cleanup(handle);
}

// The one argument is passed on with the type the option's number range gives it.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    if (!curl()) return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = curl()->curl_easy_setopt(handle, option, va_arg(arguments, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        result = curl()->curl_easy_setopt(handle, option, va_arg(arguments, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        result = curl()->curl_easy_setopt(handle, option, va_arg(arguments, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        result = curl()->curl_easy_setopt(handle, option, va_arg(arguments, curl_off_t));
    else
        result = curl()->curl_easy_setopt(handle, option, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

CURLcode curl_easy_perform(CURL* handle) { return curl() ? curl()->curl_easy_perform(handle) : CURLE_FAILED_INIT; }

// Every piece of information is returned through a pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    if (!curl()) return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, info);
    CURLcode result = curl()->curl_easy_getinfo(handle, info, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

const char* curl_easy_strerror(CURLcode code) {
    return curl() ? curl()->curl_easy_strerror(code) : "libcurl.so.4 is not available";
}

char* curl_easy_escape(CURL* handle, const char* text, int length) {
    return curl() ? curl()->curl_easy_escape(handle, text, length) : nullptr;
}

void curl_free(void* pointer) {
    if (curl()) curl()->curl_free(pointer);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    return curl() ? curl()->curl_slist_append(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    if (curl()) curl()->curl_slist_free_all(list);
}

}  // extern "C"
