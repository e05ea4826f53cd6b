#pragma once
// Sample source on a libVLC instance of its own per range: its stream output transcodes the sound to
// signed 8-bit mono at 44100 Hz and hands every block to the smem output's callbacks, without pacing to
// real time ("--no-sout-smem-time-sync") and without video. A range is given to libVLC as the media's
// start and stop times, and each block is placed by its own time stamp and trimmed to the range
// (RangeFolder). The audio thread folds each block and writes its pairs to the store; libVLC's event
// thread only hands length, end, error and the streams seen over to the GUI thread. Opening, stopping
// and releasing the engine run on the engine thread.
//
// A bare MPEG audio stream (MP3) is read by the source itself (player/FrameScan.h) and handed to libVLC
// through its "imem" input in blocks of up to 64 frames, from the frame of the range's start (a few
// earlier) to the one of its end: libVLC's own reading would wake two of its threads for every frame
// (twice the CPU of the decoding). The frames go with the time their count gives; at a constant
// bitrate the folder moves the sound after a damaged stretch to the time the stretch's bytes give, the
// jump is damage, and the length is the count of the frames. A recording in AMR is decoded as any
// other, but its decoder gives nothing for the frames of a pause: a jump of its time is no damage.
#include "player/waveform/SourceChannel.h"
#include "player/waveform/Waveform.h"

#include <memory>
#include <string>

namespace lv::player::waveform {

class VlcWaveform : public Waveform {
public:
    explicit VlcWaveform(WaveformEventHandler* handler);
    ~VlcWaveform() override;
    VlcWaveform(const VlcWaveform&) = delete;
    VlcWaveform& operator=(const VlcWaveform&) = delete;

    int start(const std::string& path, int startMs, int durationMs, int bucketsPerSecond) override;
    int decodeMore(int startMs, int durationMs) override;
    void stop() override;
    int engineVersion() override;
    int type() const override { return TYPE_VLC; }

    // The smem chain for the callbacks' addresses and their data.
    static std::string chain(const void* prerender, const void* postrender, const void* data);

    struct Run;  // one range's engine (the source file's own)

private:
    int launch(int startMs, int durationMs);
    void onReport(const EngineReport& report);
    void halt();

    std::unique_ptr<SourceChannel> channel_;
    std::shared_ptr<Run> run_;
    std::string path_;
    uint64_t storeGeneration_ = 0;
};

}  // namespace lv::player::waveform
