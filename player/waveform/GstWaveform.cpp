#include "player/waveform/GstWaveform.h"

#include "player/GstPlayer.h"
#include "player/Player.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <algorithm>
#include <climits>
#include <cstring>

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
    std::lock_guard<std::mutex> lock(mutex_);
    return decoders_;
}

int GstWaveform::start(const std::string& path, int startMs, int durationMs, int bucketsPerSecond)
{
    halt();
    const uint64_t gen = beginExtraction(bucketsPerSecond);
    length_ = 0;
    // As the source it stands in for, the whole recording is always decoded.
    (void)startMs;
    (void)durationMs;
    folder_.reset(0.0);
    folderRate_ = 0;
    audioLinked_.store(false);
    streamsSeen_.store(false);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        decoders_.clear();
    }
    if (!isReadableFile(path.c_str()))
        return START_NO_FILE;
    if (!isAvailable())
        return START_NO_ENGINE;
    gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
    if (!uri)
        return START_NO_FILE;

    pipeline_ = gst_pipeline_new("waveform");
    GstElement* source = gst_element_factory_make("uridecodebin", nullptr);
    convert_ = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!pipeline_ || !source || !convert_ || !resample || !sink) {
        for (GstElement* e : {source, convert_, resample, sink})
            if (e)
                gst_object_unref(e);
        if (pipeline_)
            gst_object_unref(pipeline_);
        pipeline_ = nullptr;
        g_free(uri);
        return START_PIPELINE;
    }
    gst_object_ref_sink(pipeline_);
    // Plain truncation to 8 bits: dither noise would turn silence into a waveform.
    g_object_set(convert_, "dithering", 0, "noise-shaping", 0, nullptr);
    g_object_set(source, "uri", uri, nullptr);
    g_free(uri);
    GstCaps* caps = gst_caps_from_string("audio/x-raw,format=S8,channels=1,rate=44100,layout=interleaved");
    g_object_set(sink, "caps", caps, "sync", FALSE, "emit-signals", FALSE, nullptr);
    gst_caps_unref(caps);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = reinterpret_cast<GstFlowReturn (*)(GstAppSink*, gpointer)>(&GstWaveform::onNewSample);
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);

    gst_bin_add_many(GST_BIN(pipeline_), source, convert_, resample, sink, nullptr);
    if (!gst_element_link_many(convert_, resample, sink, nullptr)) {
        halt();
        return START_PIPELINE;
    }
    g_signal_connect(source, "autoplug-select", G_CALLBACK(onAutoplugSelect), nullptr);
    g_signal_connect(source, "pad-added", G_CALLBACK(&GstWaveform::onPadAdded), this);
    g_signal_connect(source, "no-more-pads", G_CALLBACK(&GstWaveform::onNoMorePads), this);
    // A stream left undecoded (a picture) still shows that the file was read.
    g_signal_connect(source, "unknown-type", G_CALLBACK(+[](GstElement*, GstPad*, GstCaps*, gpointer data) {
                         static_cast<GstWaveform*>(data)->streamsSeen_.store(true);
                     }),
                     this);
    g_signal_connect(pipeline_, "deep-element-added",
                     G_CALLBACK(+[](GstBin*, GstBin*, GstElement* element, gpointer data) {
                         onElementAdded(nullptr, element, data);
                     }),
                     this);
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, reinterpret_cast<GstBusSyncHandler>(&GstWaveform::onBusMessage), this, nullptr);
    gst_object_unref(bus);

    channel_->begin(gen);
    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        halt();
        return START_RUN;
    }
    return 0;
}

void GstWaveform::halt()
{
    channel_->end();
    if (!pipeline_)
        return;
    // Going to NULL joins the streaming threads: no callback of this extraction runs afterwards.
    gst_element_set_state(pipeline_, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(pipeline_);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline_);
    pipeline_ = nullptr;
    convert_ = nullptr;
}

void GstWaveform::stop()
{
    halt();
}

int GstWaveform::queryLength()
{
    gint64 d = 0;
    if (pipeline_ && gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &d) && d > 0)
        return nsToMs(d);
    return 0;
}

// ---- GStreamer threads ----

int GstWaveform::onBusMessage(GstBus*, GstMessage* message, void* data)
{
    auto* self = static_cast<GstWaveform*>(data);
    const uint64_t gen = self->channel_->generation();
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS: self->channel_->post(SourceChannel::K_END, 0, gen); break;
    case GST_MESSAGE_ERROR: self->channel_->post(SourceChannel::K_ERROR, 0, gen); break;
    case GST_MESSAGE_DURATION_CHANGED: self->channel_->post(SourceChannel::K_LENGTH, 0, gen); break;
    default: break;
    }
    // Dropping a message takes it over.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void GstWaveform::onPadAdded(GstElement*, GstPad* pad, void* data)
{
    auto* self = static_cast<GstWaveform*>(data);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    bool audio = false;
    if (caps) {
        const GstStructure* s = gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
        audio = s && std::strcmp(gst_structure_get_name(s), "audio/x-raw") == 0;
        gst_caps_unref(caps);
    }
    self->streamsSeen_.store(true);
    if (!audio || self->audioLinked_ || !self->convert_)
        return;  // the first sound stream only; nothing else is decoded
    GstPad* target = gst_element_get_static_pad(self->convert_, "sink");
    if (target && gst_pad_link(pad, target) == GST_PAD_LINK_OK)
        self->audioLinked_.store(true);
    if (target)
        gst_object_unref(target);
}

void GstWaveform::onNoMorePads(GstElement*, void* data)
{
    auto* self = static_cast<GstWaveform*>(data);
    if (!self->audioLinked_)
        self->channel_->post(SourceChannel::K_NO_AUDIO, 0, self->channel_->generation());
}

void GstWaveform::onElementAdded(GstElement*, GstElement* element, void* data)
{
    auto* self = static_cast<GstWaveform*>(data);
    GstElementFactory* factory = gst_element_get_factory(element);
    if (!factory)
        return;
    const char* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    if (!klass || !std::strstr(klass, "Decoder"))
        return;
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->decoders_.push_back(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)));
}

int GstWaveform::onNewSample(GstAppSink* sink, void* data)
{
    auto* self = static_cast<GstWaveform*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);  // one is waiting: never blocks here
    if (!sample)
        return GST_FLOW_OK;
    if (self->folderRate_ == 0) {
        int rate = 44100;
        if (GstCaps* caps = gst_sample_get_caps(sample))
            gst_structure_get_int(gst_caps_get_structure(caps, 0), "rate", &rate);
        self->folderRate_ = rate > 0 ? rate : 44100;
        self->folder_.reset(self->samplesPerBucket(self->folderRate_));
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        self->pairs_.clear();
        self->folder_.foldFrames(map.data, map.size, BucketFolder::S8, 1, self->pairs_);
        gst_buffer_unmap(buffer, &map);
        const uint64_t gen = self->channel_->generation();
        store().append(self->channel_->storeGeneration(), self->pairs_.data(), self->pairs_.size());
        if (GST_BUFFER_PTS_IS_VALID(buffer))
            self->channel_->postThrottled(SourceChannel::K_TIME, nsToMs(GST_BUFFER_PTS(buffer)), gen);
        else
            self->channel_->alive();
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

// ---- GUI thread ----

void GstWaveform::onReport(const EngineReport& report)
{
    switch (report.kind) {
    case SourceChannel::K_LENGTH: length_ = queryLength(); break;
    case SourceChannel::K_TIME:
        if (length_ <= 0)
            length_ = queryLength();
        if (length_ > 0)
            reportProgress(static_cast<int>(1000.0 / length_ * static_cast<double>(report.value)));
        break;
    case SourceChannel::K_END:
        declaredLength_ = length_ > 0 ? length_ : queryLength();
        halt();
        reportFinished(RESULT_OK);
        break;
    case SourceChannel::K_NO_AUDIO:
        halt();
        reportFinished(RESULT_OK);  // no pair: a recording without sound
        break;
    case SourceChannel::K_ERROR:
        halt();
        // Streams but none with sound (decodebin reports the skipped picture as a missing element).
        reportFinished(!audioLinked_.load() && streamsSeen_.load() ? RESULT_OK : RESULT_FAILED);
        break;
    default: break;
    }
}

}  // namespace lv::player::waveform
