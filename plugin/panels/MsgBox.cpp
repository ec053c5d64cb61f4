/*
 * Lets code on any thread ask for a message box: a request is queued, and a flight loop registered
 * by the manager drains the queue on the simulator thread, logs each message and opens a
 * MsgBoxWidget for it. The manager is made lazily by getMsgBoxManager, but only on the simulator
 * thread, and removeMsgBoxManager destroys it together with its flight loop; requests made while
 * no manager exists are dropped.
 */
#include "MsgBox.h"

#include "MsgBoxWidget.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <new>

#include "common/CLocale.h"
#include "common/Common.h"
#include "common/Guard.h"

namespace {

std::mutex gManagerMutex;
MsgBoxManager* gManager = nullptr;

// Returning -1 asks X-Plane to call again on the next frame; returning 0 once the plug-in has
// halted stops the loop.
float msgBoxFlightLoop(float, float, int, void* refcon) {
    if (isPluginHalted()) return 0.0f;
    guardedVoid("message boxes", [refcon] { static_cast<MsgBoxManager*>(refcon)->showPending(); });
    return -1.0f;
}

// The request is dropped when no manager exists, for example from another thread before start or
// after removal.
void queue(MsgBoxRequest request) {
    if (MsgBoxManager* manager = getMsgBoxManager()) manager->m_MsgBoxRequests.push_back(std::move(request));
}

}  // namespace

MsgBoxManager::MsgBoxManager() {
    // Runs after the flight model each frame, with the manager itself as refcon.
    XPLMCreateFlightLoop_t params{sizeof(XPLMCreateFlightLoop_t), xplm_FlightLoop_Phase_AfterFlightModel,
                                  msgBoxFlightLoop, this};
    m_FlightLoop = XPLMCreateFlightLoop(&params);
    // If the loop could not be created, queued requests are never shown.
    if (m_FlightLoop) XPLMScheduleFlightLoop(m_FlightLoop, -1.0f, 1);
}

MsgBoxManager::~MsgBoxManager() {
    if (m_FlightLoop) XPLMDestroyFlightLoop(m_FlightLoop);
}

void MsgBoxManager::showPending() {
    MsgBoxRequest request;
    // The log keeps the message too: after a crash it is where the user finds it.
    while (m_MsgBoxRequests.pop_front(request)) {
        sLogMsg("%s: %s", request.title.c_str(), request.message.c_str());
        MsgBoxWidget::create(request.title, request.message, std::move(request.okFunction));
    }
}

MsgBoxManager* getMsgBoxManager() {
    std::lock_guard<std::mutex> lock(gManagerMutex);
    // Created on the simulator thread at start; requests before or after its life are dropped.
    if (!gManager && isSimulatorThread()) gManager = new MsgBoxManager();
    return gManager;
}

// The mutex is held across the delete, so no getMsgBoxManager call can return the manager while it
// is being destroyed.
void removeMsgBoxManager() {
    std::lock_guard<std::mutex> lock(gManagerMutex);
    delete gManager;
    gManager = nullptr;
}

void msgBox(const std::string& title, const std::string& text) { queue({title, text, nullptr}); }

void msgBox(const std::string& title, const std::string& text, std::function<void()> okFunction) {
    queue({title, text, std::move(okFunction)});
}

void sMsgBox(const char* title, const char* format, ...) {
    // A failed allocation is logged and the message is dropped instead of throwing.
    char* buffer = new (std::nothrow) char[LOG_BUFFER_SIZE];
    if (!buffer) {
        logAllocationFailure("sMsgBox");
        return;
    }
    {
        CLocaleScope cLocale;
        va_list args;
        va_start(args, format);
        // Messages longer than LOG_BUFFER_SIZE - 1 characters are cut short.
        vsnprintf(buffer, LOG_BUFFER_SIZE, format, args);
        va_end(args);
    }
    // A null title becomes an empty one.
    queue({title ? title : "", buffer, nullptr});
    delete[] buffer;
}
