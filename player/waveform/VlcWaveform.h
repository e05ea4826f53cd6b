#pragma once
// Sample source on a second libVLC instance of its own: its stream output transcodes the sound to signed
// 8-bit mono at 44100 Hz and hands every block to the smem output's callbacks, without pacing to real
// time ("--no-sout-smem-time-sync") and without video. The audio thread folds each block and appends its
// pairs to the store; libVLC's event thread only hands time, end and error over to the GUI thread.
#include "player/waveform/SourceChannel.h"
#include "player/waveform/Waveform.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

struct libvlc_instance_t;
struct libvlc_media_player_t;
struct libvlc_event_t;

namespace lv::player::waveform {

class VlcWaveform : public Waveform {
public:
    explicit VlcWaveform(WaveformEventHandler* handler);
    ~VlcWaveform() override;
    VlcWaveform(const VlcWaveform&) = delete;
    VlcWaveform& operator=(const VlcWaveform&) = delete;

    int start(const std::string& path, int startMs, int durationMs, int bucketsPerSecond) override;
    void stop() override;
    int engineVersion() override;
    int type() const override { return TYPE_VLC; }

    // The smem chain for the callbacks' addresses and their data.
    static std::string chain(const void* prerender, const void* postrender, const void* data);

private:
    static void onPrerender(void* data, uint8_t** buffer, size_t size);
    static void onPostrender(void* data, uint8_t* pcm, unsigned channels, unsigned rate, unsigned samples,
                             unsigned bits, size_t size, int64_t pts);
    static void onEvent(const libvlc_event_t* event, void* data);
    void onReport(const EngineReport& report);
    void halt();
    bool hasStreams();

    libvlc_instance_t* instance_ = nullptr;
    libvlc_media_player_t* player_ = nullptr;
    std::unique_ptr<SourceChannel> channel_;
    std::string sout_;
    int endTimeMs_ = -1;
    int length_ = 0;
    bool fullLength_ = false;

    // Audio thread only while an extraction runs.
    std::vector<uint8_t> pcm_;
    std::vector<int32_t> pairs_;
    BucketFolder folder_;
    unsigned folderRate_ = 0;
};

}  // namespace lv::player::waveform
