/* A plug-in of the smallest kind for the check of built plug-ins: the five
 * entry points, a simulator call and a glibc call; each fault the check must
 * catch is added by one definition. */
#include <stdio.h>
#include <stdlib.h>

#define EXPORT __attribute__((visibility("default")))

void XPLMDebugString(const char* text);

#ifdef FORBIDDEN_LIBRARY
int httplib_stub(void);
#endif
#ifdef FOREIGN_SYMBOL
void* curl_easy_init(void);
#endif

EXPORT int XPluginStart(char* name, char* signature, char* description) {
    snprintf(name, 256, "%s", "Fixture");
    snprintf(signature, 256, "%s", "fixture");
    snprintf(description, 256, "%s", "fixture");
    XPLMDebugString(getenv("HOME") ? "fixture\n" : "fixture without a home\n");
#ifdef FORBIDDEN_LIBRARY
    httplib_stub();
#endif
#ifdef NEWER_GLIBC
    return (int)(arc4random() & 1) + 1;
#endif
#ifdef FOREIGN_SYMBOL
    return curl_easy_init() != NULL;
#endif
    return 1;
}

EXPORT void XPluginStop(void) {}
EXPORT int XPluginEnable(void) { return 1; }
EXPORT void XPluginDisable(void) {}
EXPORT void XPluginReceiveMessage(int from, int message, void* parameter) {
    (void)from;
    (void)message;
    (void)parameter;
}

#ifdef EXTRA_EXPORT
EXPORT int fixtureHelper(void) { return 2; }
#endif
