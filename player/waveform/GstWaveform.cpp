#include "player/waveform/GstWaveform.h"

#include "player/FrameScan.h"
#include "player/GstPlayer.h"
#include "player/Player.h"
#include "player/waveform/EngineThread.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

namespace lv::player::waveform {

namespace {

// Answers of decodebin's "autoplug-select" signal.
constexpr int kAutoplugTry = 0;
constexpr int kAutoplugSkip = 2;

// Decodes only sound: every element for pictures or subtitles is passed over, so those streams stay
// undecoded. libav's MP3 decoders are slower than mpg123's and would win by rank.
int onAutoplugSelect(GstElement*, GstPad*, GstCaps*, GstElementFactory* factory, gpointer)
{
    const char* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    const std::string k = klass ? klass : "";
    if (k.find("Demuxer") == std::string::npos &&
        (k.find("Video") != std::string::npos || k.find("Image") != std::string::npos ||
         k.find("Subtitle") != std::string::npos))
        return kAutoplugSkip;
    const char* name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
    if (name && std::strncmp(name, "avdec_mp3", 9) == 0 && GstPlayer::hasElement("mpg123audiodec"))
        return kAutoplugSkip;
    return kAutoplugTry;
}

int nsToMs(gint64 ns)
{
    return static_cast<int>(std::clamp<gint64>(ns / GST_MSECOND, 0, INT_MAX));
}

}  // namespace

// One range's pipeline. Made on the GUI thread, built, started and released on the engine thread;
// GStreamer's threads call back into it between the two, and it lives until it is closed (the jobs hold
// it).
struct GstWaveform::Run {
    Run(std::shared_ptr<ChannelPort> p, const RangeFolder::Range& range) : port(std::move(p)), folder(port, range) {}

    void open(const std::string& path);
    void close();
    uint64_t generation() const { return folder.range().generation; }

    static int onBusMessage(GstBus* bus, GstMessage* message, void* data);
    static GstFlowReturn onNewSample(GstAppSink* sink, void* data);
    static void onPadAdded(GstElement* element, GstPad* pad, void* data);
    static void onNoMorePads(GstElement* element, void* data);
    static void onElementAdded(GstBin*, GstBin*, GstElement* element, void* data);

    std::shared_ptr<ChannelPort> port;
    RangeFolder folder;
    GstElement* pipeline = nullptr;
    GstElement* convert = nullptr;
    std::atomic<bool> closed{false};
    std::atomic<bool> finished{false};  // the bus has reported an end or an error
    std::atomic<bool> audioLinked{false};
    std::atomic<bool> streamsSeen{false};
    std::atomic<bool> lengthStale{true};
    mutable std::mutex mutex;
    std::vector<std::string> decoders;  // guarded by mutex
    // The range's ends in the decoders' time (engine thread).
    gint64 seekStartMs = 0;
    gint64 seekEndMs = -1;
    // Streaming thread only.
    bool ended = false;
};

Waveform* Waveform::createGstWaveform(WaveformEventHandler* handler)
{
    return new GstWaveform(handler);
}

bool GstWaveform::isAvailable()
{
    if (!GstPlayer::initGst())
        return false;
    for (const char* name : {"uridecodebin", "audioconvert", "audioresample", "appsink"})
        if (!GstPlayer::hasElement(name))
            return false;
    return true;
}

GstWaveform::GstWaveform(WaveformEventHandler* handler) : Waveform(handler)
{
    channel_ = std::make_unique<SourceChannel>([this](const EngineReport& r) { onReport(r); },
                                               [this] {
                                                   halt();
                                                   reportFinished(RESULT_FAILED);
                                               });
}

GstWaveform::~GstWaveform()
{
    halt();
    channel_.reset();
}

int GstWaveform::engineVersion()
{
    guint major = 0, minor = 0, micro = 0, nano = 0;
    gst_version(&major, &minor, &micro, &nano);
    return static_cast<int>(major);
}

std::vector<std::string> GstWaveform::decoders() const
{
    if (!lastRun_)
        return {};
    std::lock_guard<std::mutex> lock(lastRun_->mutex);
    return lastRun_->decoders;
}

int GstWaveform::start(const std::string& path, int startMs, int durationMs, int bucketsPerSecond)
{
    halt();
    storeGeneration_ = beginExtraction(bucketsPerSecond);
    path_ = path;
    lastRun_.reset();
    return launch(startMs, durationMs);
}

int GstWaveform::decodeMore(int startMs, int durationMs)
{
    halt();
    return launch(startMs, durationMs);
}

int GstWaveform::launch(int startMs, int durationMs)
{
    beginRange(startMs, durationMs);
    if (path_.empty() || !isReadableFile(path_.c_str()))
        return START_NO_FILE;
    if (!isAvailable())
        return START_NO_ENGINE;
    run_ = std::make_shared<Run>(channel_->port(), RangeFolder::begin(*channel_, storeGeneration_, bucketsPerSecond_,
                                                                      rangeStart_, rangeEnd_));
    lastRun_ = run_;
    EngineThread::post([run = run_, path = path_] { run->open(path); });
    return 0;
}

void GstWaveform::halt()
{
    channel_->retire(run_);  // going to NULL joins the streaming threads
}

void GstWaveform::stop()
{
    halt();
}

// ---- engine thread ----

void GstWaveform::Run::open(const std::string& path)
{
    if (closed.load())
        return;  // halted before it could begin
    seekStartMs = folder.range().startMs;
    seekEndMs = folder.range().endMs;
    {
        // The MPEG audio parser gives the sound after damage the time the sound before it reached, also
        // after a seek (it counts the frames from the start of the file to the place); at a constant
        // bitrate the bytes of the damage tell how long it was.
        ByteWindow bytes(path);
        MpegAudioStream stream;
        if (scanMpegAudio(bytes, stream, &closed) && !stream.gaps.empty()) {
            // At a variable bitrate the sound after damage follows on: the frames tell where it was.
            const RangeFolder::Range& range = folder.range();
            const size_t first = range.startMs > 0 ? stream.frameAt(int64_t(range.startMs) * 1000) : 0;
            const size_t last = range.endMs >= 0 ? stream.frameAt(int64_t(range.endMs) * 1000) + 1 : stream.frames.size();
            const int64_t damage = stream.damageUs(first, last);
            if (damage >= 0)
                port->post(SourceChannel::K_DAMAGE, damage / 1000, generation());
            std::vector<RangeFolder::Lag> lags;
            for (const MpegAudioStream::Lag& lag : stream.lagsAfter(0))
                lags.push_back({lag.atUs / 1000.0, lag.lagUs / 1000.0});
            folder.setLags(std::move(lags));
            // The range's ends in the parser's time.
            seekStartMs = stream.countedTimeUs(int64_t(range.startMs) * 1000) / 1000;
            if (range.endMs >= 0)
                seekEndMs = stream.countedTimeUs(int64_t(range.endMs) * 1000) / 1000 + 1;
        }
    }
    if (closed.load())
        return;
    gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
    pipeline = gst_pipeline_new("waveform");
    GstElement* source = gst_element_factory_make("uridecodebin", nullptr);
    convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!uri || !pipeline || !source || !convert || !resample || !sink) {
        for (GstElement* e : {source, convert, resample, sink})
            if (e)
                gst_object_unref(e);
        if (pipeline)
            gst_object_unref(pipeline);
        pipeline = nullptr;
        convert = nullptr;
        g_free(uri);
        port->post(SourceChannel::K_ERROR, 0, generation());
        return;
    }
    gst_object_ref_sink(pipeline);
    // Plain truncation to 8 bits: dither noise would turn silence into a waveform.
    g_object_set(convert, "dithering", 0, "noise-shaping", 0, nullptr);
    g_object_set(source, "uri", uri, nullptr);
    g_free(uri);
    GstCaps* caps = gst_caps_from_string("audio/x-raw,format=S8,channels=1,rate=44100,layout=interleaved");
    g_object_set(sink, "caps", caps, "sync", FALSE, "emit-signals", FALSE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &Run::onNewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);

    for (GstElement* e : {source, convert, resample, sink})
        gst_bin_add(GST_BIN(pipeline), e);
    if (!gst_element_link(convert, resample) || !gst_element_link(resample, sink)) {
        port->post(SourceChannel::K_ERROR, 0, generation());
        return;
    }
    g_signal_connect(source, "autoplug-select", G_CALLBACK(onAutoplugSelect), nullptr);
    g_signal_connect(source, "pad-added", G_CALLBACK(&Run::onPadAdded), this);
    g_signal_connect(source, "no-more-pads", G_CALLBACK(&Run::onNoMorePads), this);
    // A stream left undecoded (a picture) still shows that the file was read.
    g_signal_connect(source, "unknown-type", G_CALLBACK(+[](GstElement*, GstPad*, GstCaps*, gpointer data) {
                         static_cast<Run*>(data)->streamsSeen.store(true);
                     }),
                     this);
    g_signal_connect(pipeline, "deep-element-added", G_CALLBACK(&Run::onElementAdded), this);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, reinterpret_cast<GstBusSyncHandler>(&Run::onBusMessage), this, nullptr);
    gst_object_unref(bus);

    const RangeFolder::Range& range = folder.range();
    if (range.startMs > 0 || range.endMs >= 0) {
        // A range: preroll, then seek to it with its end as the stop position.
        if (gst_element_set_state(pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
            port->post(SourceChannel::K_ERROR, 0, generation());
            return;
        }
        GstStateChangeReturn state = GST_STATE_CHANGE_ASYNC;
        for (int i = 0; i < 200 && state == GST_STATE_CHANGE_ASYNC && !closed.load() && !finished.load(); ++i)
            state = gst_element_get_state(pipeline, nullptr, nullptr, 50 * GST_MSECOND);
        if (state == GST_STATE_CHANGE_FAILURE || closed.load() || finished.load())
            return;  // the bus has reported why (or the range was halted)
        gst_element_seek(pipeline, 1.0, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                         GST_SEEK_TYPE_SET, seekStartMs * GST_MSECOND,
                         range.endMs >= 0 ? GST_SEEK_TYPE_SET : GST_SEEK_TYPE_NONE,
                         range.endMs >= 0 ? seekEndMs * GST_MSECOND : GST_CLOCK_TIME_NONE);
    }
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        port->post(SourceChannel::K_ERROR, 0, generation());
}

void GstWaveform::Run::close()
{
    if (!pipeline)
        return;
    gst_element_set_state(pipeline, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
    pipeline = nullptr;
    convert = nullptr;
}

// ---- GStreamer threads ----

int GstWaveform::Run::onBusMessage(GstBus*, GstMessage* message, void* data)
{
    auto* self = static_cast<Run*>(data);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        self->finished.store(true);
        self->port->post(SourceChannel::K_END, 0, self->generation());
        break;
    case GST_MESSAGE_ERROR:
        self->finished.store(true);
        self->port->post(SourceChannel::K_ERROR, 0, self->generation());
        break;
    case GST_MESSAGE_DURATION_CHANGED: self->lengthStale.store(true); break;
    default: break;
    }
    // Dropping a message takes it over.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void GstWaveform::Run::onPadAdded(GstElement*, GstPad* pad, void* data)
{
    auto* self = static_cast<Run*>(data);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    bool audio = false;
    if (caps) {
        const GstStructure* s = gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
        audio = s && std::strcmp(gst_structure_get_name(s), "audio/x-raw") == 0;
        gst_caps_unref(caps);
    }
    self->streamsSeen.store(true);
    if (!audio || self->audioLinked || !self->convert)
        return;  // the first sound stream only; nothing else is decoded
    GstPad* target = gst_element_get_static_pad(self->convert, "sink");
    if (target && gst_pad_link(pad, target) == GST_PAD_LINK_OK)
        self->audioLinked.store(true);
    if (target)
        gst_object_unref(target);
}

void GstWaveform::Run::onNoMorePads(GstElement*, void* data)
{
    auto* self = static_cast<Run*>(data);
    if (!self->audioLinked) {
        self->finished.store(true);
        self->port->post(SourceChannel::K_NO_AUDIO, 0, self->generation());
    }
}

void GstWaveform::Run::onElementAdded(GstBin*, GstBin*, GstElement* element, void* data)
{
    auto* self = static_cast<Run*>(data);
    GstElementFactory* factory = gst_element_get_factory(element);
    if (!factory)
        return;
    const char* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    if (!klass || !std::strstr(klass, "Decoder"))
        return;
    std::lock_guard<std::mutex> lock(self->mutex);
    self->decoders.push_back(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)));
}

GstFlowReturn GstWaveform::Run::onNewSample(GstAppSink* sink, void* data)
{
    auto* self = static_cast<Run*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);  // one is waiting: never blocks here
    if (!sample)
        return GST_FLOW_OK;
    if (self->lengthStale.exchange(false)) {
        gint64 d = 0;
        if (gst_element_query_duration(GST_ELEMENT(sink), GST_FORMAT_TIME, &d) && d > 0)
            self->port->post(SourceChannel::K_LENGTH, nsToMs(d), self->generation());
    }
    int rate = 44100;
    if (GstCaps* caps = gst_sample_get_caps(sample))
        gst_structure_get_int(gst_caps_get_structure(caps, 0), "rate", &rate);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (!self->ended && buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        const double timeMs = GST_BUFFER_PTS_IS_VALID(buffer) ? static_cast<double>(GST_BUFFER_PTS(buffer)) / GST_MSECOND
                                                              : std::nan("");
        if (!self->folder.block(map.data, map.size, BucketFolder::S8, 1, rate > 0 ? rate : 44100, timeMs)) {
            self->ended = true;  // past the end of the range (the seek's stop position ends it soon)
            self->port->post(SourceChannel::K_END, 0, self->generation());
        }
        gst_buffer_unmap(buffer, &map);
    } else {
        self->port->alive();
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// ---- GUI thread ----

void GstWaveform::onReport(const EngineReport& report)
{
    switch (report.kind) {
    case SourceChannel::K_LENGTH: declaredLength_ = static_cast<int>(report.value); break;
    case SourceChannel::K_TIME: reportReached(static_cast<int>(report.value)); break;
    case SourceChannel::K_DAMAGE: noteDamage(static_cast<int>(report.value)); break;
    case SourceChannel::K_END:
        if (run_)
            reportReached(run_->folder.reachedMs());
        halt();
        reportFinished(RESULT_OK);
        break;
    case SourceChannel::K_NO_AUDIO:
        halt();
        reportFinished(RESULT_OK);  // no pair: a recording without sound
        break;
    case SourceChannel::K_ERROR: {
        // Streams but none with sound (decodebin reports the skipped picture as a missing element).
        const bool soundless = run_ && !run_->audioLinked.load() && run_->streamsSeen.load();
        halt();
        reportFinished(soundless ? RESULT_OK : RESULT_FAILED);
        break;
    }
    default: break;
    }
}

}  // namespace lv::player::waveform
