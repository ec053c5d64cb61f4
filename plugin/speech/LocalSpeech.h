// "Local": speech made on this computer, with no key and no network. The
// Flite voices are built into the plug-in; where the espeak-ng program is
// installed its English accents and European languages are offered too.
#pragma once

#include <string>
#include <vector>

#include "TTSBase.h"

struct VoiceSelection;

class LocalSpeech : public TTSBase {
public:
    // Looks for "espeak-ng" on the executable search path.
    LocalSpeech();
    // `espeakProgram`: a path, or a name looked up on the search path.
    explicit LocalSpeech(const std::string& espeakProgram);

    // Writes WAV; synthesises sentence by sentence.
    bool createWaveFile(const std::string& fileName, int voiceIndex, const std::string& text) override;
    std::string getServiceName() const override { return "Local"; }
    bool usesWAV() const override { return true; }

    // The roles a voice of this service plays on a fresh install, so that the
    // controllers, the traffic pilots and the crew do not all share one voice.
    static VoiceSelection defaultRoles(const Voice& voice);

    // Empty when espeak-ng was not found.
    std::string espeakCommand;

private:
    bool synthesiseFlite(const Voice& voice, const std::vector<std::string>& sentences,
                         std::vector<int16_t>& samples, int& rate);
    bool synthesiseEspeak(const Voice& voice, const std::vector<std::string>& sentences,
                          std::vector<int16_t>& samples, int& rate);
};

// The text cut after each ".", "!", "?" or ";" that a blank follows, and at
// line breaks; a dot inside a number ("119.5") does not end a sentence.
std::vector<std::string> splitSentences(const std::string& text);
