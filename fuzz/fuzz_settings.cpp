// Quillon.ini as the user or a crash left it: any bytes at all.
#include <cstdint>
#include <string>

#include "FuzzHost.h"
#include "Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzPluginFolder();
    Settings settings;
    // The whole input is taken as the settings text, embedded zero bytes included.
    parseSettings(settings, std::string(reinterpret_cast<const char*>(data), size));
    // The traps below state what `parseSettings` must leave, whatever the text: a positive maximum
    // delay not below the minimum.
    if (settings.maxDelay <= 0 || settings.maxDelay < settings.minDelay) __builtin_trap();
    if (settings.activeController < 0 || settings.activeController > 9) __builtin_trap();
    if (settings.audioDevice.size() > 199) __builtin_trap();
    // Written as a negated range test so that NaN gains trap too.
    for (float gain : {settings.volume.load(), settings.sapiVolume.load(), settings.staticVolume.load()})
        if (!(gain >= 0 && gain <= 1)) __builtin_trap();
    if (settings.minDelay < 0 || settings.maxDelay > MAX_DELAY_SECONDS) __builtin_trap();
    if (settings.transmitWidgetPTTBehavior < 0 || settings.transmitWidgetPTTBehavior > 3) __builtin_trap();
    Settings again;
    // The formatted settings must parse again without harm; the result is not compared.
    parseSettings(again, formatSettings(settings));
    return 0;
}
