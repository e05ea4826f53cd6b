#pragma once
// Sample source used while the GStreamer back end plays: a pipeline
//   uridecodebin ! audioconvert ! audioresample ! appsink (signed 8-bit mono, 44100 Hz)
// that runs without a clock, as fast as the decoders deliver. Only sound is decoded: autoplugging stops
// at every other stream, so a video file opens no window and decodes no picture. A range is a seek with
// a stop position once the pipeline has prerolled. The app sink's callback places each buffer by its
// time stamp, trims it to the range and folds it on GStreamer's streaming thread (RangeFolder); the bus
// is watched, so an error, the end of the stream or a recording without sound always ends the
// extraction (nothing waits on the sink). Building, starting, stopping and releasing the pipeline run
// on the engine thread. In a constant-bitrate MP3 with damaged stretches (player/FrameScan.h) the
// parser's time falls behind the recording's at each of them, also after a seek (it counts the frames
// from the start): the range is sought in the parser's time and the folder puts the sound after each
// stretch at the time its bytes give.
#include "player/waveform/SourceChannel.h"
#include "player/waveform/Waveform.h"

#include <memory>
#include <string>
#include <vector>

namespace lv::player::waveform {

class GstWaveform : public Waveform {
public:
    explicit GstWaveform(WaveformEventHandler* handler);
    ~GstWaveform() override;
    GstWaveform(const GstWaveform&) = delete;
    GstWaveform& operator=(const GstWaveform&) = delete;

    int start(const std::string& path, int startMs, int durationMs, int bucketsPerSecond) override;
    int decodeMore(int startMs, int durationMs) override;
    void stop() override;
    int engineVersion() override;
    int type() const override { return TYPE_GSTREAMER; }

    // True when GStreamer starts and has the elements of the pipeline.
    static bool isAvailable();
    // Names of the decoder elements the last pipeline used (for tests: no video decoder).
    std::vector<std::string> decoders() const;

    struct Run;  // one range's pipeline (the source file's own)

private:
    int launch(int startMs, int durationMs);
    void onReport(const EngineReport& report);
    void halt();

    std::unique_ptr<SourceChannel> channel_;
    std::shared_ptr<Run> run_;
    std::shared_ptr<Run> lastRun_;  // for decoders()
    std::string path_;
    uint64_t storeGeneration_ = 0;
};

}  // namespace lv::player::waveform
