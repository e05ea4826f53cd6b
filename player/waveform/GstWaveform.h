#pragma once
// Sample source used while the GStreamer back end plays: a pipeline
//   uridecodebin ! audioconvert ! audioresample ! appsink (signed 8-bit mono, 44100 Hz)
// that runs without a clock, as fast as the decoders deliver. Only sound is decoded: autoplugging stops
// at every other stream, so a video file opens no window and decodes no picture. The app sink's callback
// folds each buffer on GStreamer's streaming thread; the bus is watched, so an error, the end of the
// stream or a recording without sound always ends the extraction (nothing waits on the sink).
#include "player/waveform/SourceChannel.h"
#include "player/waveform/Waveform.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _GstElement GstElement;
typedef struct _GstPad GstPad;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;
typedef struct _GstAppSink GstAppSink;

namespace lv::player::waveform {

class GstWaveform : public Waveform {
public:
    explicit GstWaveform(WaveformEventHandler* handler);
    ~GstWaveform() override;
    GstWaveform(const GstWaveform&) = delete;
    GstWaveform& operator=(const GstWaveform&) = delete;

    int start(const std::string& path, int startMs, int durationMs, int bucketsPerSecond) override;
    void stop() override;
    int engineVersion() override;
    int type() const override { return TYPE_GSTREAMER; }

    // True when GStreamer starts and has the elements of the pipeline.
    static bool isAvailable();
    // Names of the decoder elements the last pipeline used (for tests: no video decoder).
    std::vector<std::string> decoders() const;

private:
    static int onBusMessage(GstBus* bus, GstMessage* message, void* data);
    static int onNewSample(GstAppSink* sink, void* data);
    static void onPadAdded(GstElement* element, GstPad* pad, void* data);
    static void onNoMorePads(GstElement* element, void* data);
    static void onElementAdded(GstElement* bin, GstElement* element, void* data);
    void onReport(const EngineReport& report);
    void halt();
    int queryLength();

    GstElement* pipeline_ = nullptr;
    GstElement* convert_ = nullptr;
    std::unique_ptr<SourceChannel> channel_;
    int endTimeMs_ = -1;
    int startMs_ = 0;
    int length_ = 0;
    bool fullLength_ = false;
    std::vector<std::string> decoders_;  // GUI thread after the pipeline stopped; guarded by mutex_
    mutable std::mutex mutex_;

    // Streaming thread only while an extraction runs.
    std::vector<int32_t> pairs_;
    BucketFolder folder_;
    int folderRate_ = 0;
    std::atomic<bool> audioLinked_{false};
    std::atomic<bool> streamsSeen_{false};
};

}  // namespace lv::player::waveform
