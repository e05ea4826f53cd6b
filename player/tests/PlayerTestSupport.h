#pragma once
// Helpers of the playback tests: a handler that records what a back end reports, a WAV writer, sound
// measurements, and capture of the decoded sound of both engines.
#include "player/Player.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velloro::test {

// Records every report with the thread it arrived on.
class RecordingHandler : public lv::player::MediaEventHandler {
public:
    struct Call {
        std::string what;  // "length", "time", "end", "state", "priming", "error"
        int value = 0;
        bool onMainThread = false;
    };

    void lengthChanged() override { add("length", 0); }
    void timeChanged() override { add("time", 0); }
    void endReached() override { add("end", 0); }
    void stateChanged(int state) override { add("state", state); }
    void setPriming(bool priming) override { add("priming", priming ? 1 : 0); }
    void mediaError() override { add("error", 0); }

    // Called for each report after it was recorded (on the thread it arrived on).
    std::function<void(const Call&)> onCall;

    std::vector<Call> calls() const;
    void clear();
    int count(const std::string& what) const;
    bool hasState(int state) const;
    // The states in the order they arrived.
    std::vector<int> states() const;
    bool allOnMainThread() const;

private:
    void add(const std::string& what, int value);
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

// Writes a 16-bit mono WAV: a sine of the given frequency (0: silence) and amplitude (0..1).
bool writeWav(const std::string& path, double seconds, int sampleRate, double frequency, double amplitude = 0.5);

// Dominant frequency of 16-bit mono samples, from the rate of upward zero crossings.
double zeroCrossingFrequency(const std::vector<int16_t>& samples, int sampleRate);
// Root mean square of the samples.
double rms(const std::vector<int16_t>& samples);

// Collects decoded 16-bit mono samples at kCaptureRate from a back end's output.
class SoundCapture {
public:
    static constexpr int kCaptureRate = 44100;
    // libVLC: routes the player's sound into this capture (call before load).
    void attachVlc(lv::player::Player* vlcPlayer);
    // GStreamer: the description to give GstPlayer::setAudioSinkDescription before the back end is
    // made, and the hook-up after it was made.
    static std::string gstSinkDescription();
    void attachGst(lv::player::Player* gstPlayer);

    std::size_t size() const;
    std::vector<int16_t> samples() const;
    void clear();
    void append(const int16_t* data, std::size_t count);

private:
    mutable std::mutex mutex_;
    std::vector<int16_t> samples_;
};

// Milliseconds of the steady clock.
int64_t steadyMs();


}  // namespace velloro::test
