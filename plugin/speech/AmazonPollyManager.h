// Amazon Polly through the AWS command-line tool, which brings the user's own
// AWS configuration; no key is stored here.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "TTSBase.h"
#include "common/Cancellation.h"

class AmazonPollyManager : public TTSBase {
public:
    // Looks for the tool; asks it for nothing yet.
    AmazonPollyManager();
    // The same, looking for the tool first at `knownLocations`, then on the search path.
    explicit AmazonPollyManager(const std::vector<std::string>& knownLocations);
    // Ends a listing still under way.
    ~AmazonPollyManager() override;

    bool createWaveFile(const std::string& fileName, int voiceIndex, const std::string& text) override;
    std::string getServiceName() const override { return "AWS"; }
    int getStatus(std::string& status) const override;
    // Once enabled, lists the voices on a thread of its own: the tool may take
    // up to its time limit, which the simulator must not wait for.
    void prepareVoices() override;

    std::string awsCommand = "aws";
    std::string m_StatusMessage = "Unknown Error";  // guarded by m_Lock
    int m_Status = TTS_STATUS_ERROR;                 // guarded by m_Lock

private:
    void enumerateVoices();
    std::vector<Voice> readVoices(const std::string& output);
    void setStatus(const std::string& message, int status);

    bool m_ToolFound = false;
    Cancellation m_StopListing;
    std::thread m_Listing;
};
