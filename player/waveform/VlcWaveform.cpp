#include "player/waveform/VlcWaveform.h"

#include "player/Player.h"
#include "player/waveform/EngineThread.h"

#include <vlc/vlc.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace lv::player::waveform {

namespace {
const libvlc_event_type_t kEvents[] = {libvlc_MediaPlayerEndReached, libvlc_MediaPlayerLengthChanged,
                                       libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerESAdded};
}  // namespace

// One range's engine. Made on the GUI thread, opened and closed on the engine thread; libVLC's threads
// call back into it between the two, and it lives until it is closed (the jobs hold it).
struct VlcWaveform::Run {
    Run(std::shared_ptr<ChannelPort> p, const RangeFolder::Range& range) : port(std::move(p)), folder(port, range) {}

    void open(const std::string& path);
    void close();

    static void onPrerender(void* data, uint8_t** buffer, size_t size);
    static void onPostrender(void* data, uint8_t* pcm, unsigned channels, unsigned rate, unsigned samples,
                             unsigned bits, size_t size, int64_t pts);
    static void onEvent(const libvlc_event_t* event, void* data);

    std::shared_ptr<ChannelPort> port;
    RangeFolder folder;
    libvlc_instance_t* instance = nullptr;
    libvlc_media_player_t* player = nullptr;
    std::atomic<bool> closed{false};
    std::atomic<bool> streams{false};
    // Audio thread only.
    std::vector<uint8_t> pcm;
    int64_t firstPts = -1;
    bool ended = false;
};

Waveform* Waveform::createVlcWaveform(WaveformEventHandler* handler)
{
    return new VlcWaveform(handler);
}

std::string VlcWaveform::chain(const void* prerender, const void* postrender, const void* data)
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "#transcode{acodec=s8,channels=1,samplerate=44100}:smem{audio-prerender-callback=%" PRIdPTR
                  ",audio-postrender-callback=%" PRIdPTR ",audio-data=%" PRIdPTR "}",
                  reinterpret_cast<intptr_t>(prerender), reinterpret_cast<intptr_t>(postrender),
                  reinterpret_cast<intptr_t>(data));
    return text;
}

VlcWaveform::VlcWaveform(WaveformEventHandler* handler) : Waveform(handler)
{
    channel_ = std::make_unique<SourceChannel>([this](const EngineReport& r) { onReport(r); },
                                               [this] {
                                                   halt();
                                                   reportFinished(RESULT_FAILED);
                                               });
}

VlcWaveform::~VlcWaveform()
{
    halt();
    channel_.reset();
}

int VlcWaveform::start(const std::string& path, int startMs, int durationMs, int bucketsPerSecond)
{
    halt();
    storeGeneration_ = beginExtraction(bucketsPerSecond);
    path_ = path;
    return launch(startMs, durationMs);
}

int VlcWaveform::decodeMore(int startMs, int durationMs)
{
    halt();
    return launch(startMs, durationMs);
}

int VlcWaveform::launch(int startMs, int durationMs)
{
    beginRange(startMs, durationMs);
    if (path_.empty() || !isReadableFile(path_.c_str()))
        return -1;
    run_ = std::make_shared<Run>(channel_->port(), RangeFolder::begin(*channel_, storeGeneration_, bucketsPerSecond_,
                                                                      rangeStart_, rangeEnd_));
    EngineThread::post([run = run_, path = path_] { run->open(path); });
    return 0;
}

void VlcWaveform::halt()
{
    channel_->retire(run_);  // stopping joins libVLC's decoding threads
}

void VlcWaveform::stop()
{
    halt();
}

int VlcWaveform::engineVersion()
{
    const char* v = libvlc_get_version();
    return v ? std::atoi(v) : 0;
}

// ---- engine thread ----

void VlcWaveform::Run::open(const std::string& path)
{
    if (closed.load())
        return;  // halted before it could begin
    const uint64_t gen = folder.range().generation;
    const char* args[] = {"--ignore-config", "--quiet",  "--no-sout-smem-time-sync", "--no-sout-video",
                          "--no-sout-spu",   "--no-video", "--aout=adummy",           "--no-xlib"};
    instance = libvlc_new(static_cast<int>(sizeof args / sizeof args[0]), args);
    player = instance ? libvlc_media_player_new(instance) : nullptr;
    libvlc_media_t* media = player ? libvlc_media_new_path(instance, path.c_str()) : nullptr;
    if (!media) {
        port->post(SourceChannel::K_ERROR, 0, gen);
        return;
    }
    // The stream output goes with each media (libVLC 3 takes no "--sout" from the instance's arguments).
    const std::string sout = ":sout=" + chain(reinterpret_cast<const void*>(&Run::onPrerender),
                                              reinterpret_cast<const void*>(&Run::onPostrender), this);
    libvlc_media_add_option(media, sout.c_str());
    libvlc_media_add_option(media, ":no-sout-smem-time-sync");
    libvlc_media_add_option(media, ":no-sout-video");
    char option[64];
    const RangeFolder::Range& range = folder.range();
    if (range.startMs > 0) {
        std::snprintf(option, sizeof option, ":start-time=%.3f", range.startMs / 1000.0);
        libvlc_media_add_option(media, option);
    }
    if (range.endMs >= 0) {
        std::snprintf(option, sizeof option, ":stop-time=%.3f", range.endMs / 1000.0);
        libvlc_media_add_option(media, option);
    }
    libvlc_media_player_set_media(player, media);
    libvlc_media_release(media);
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(player);
    for (libvlc_event_type_t e : kEvents)
        libvlc_event_attach(events, e, &Run::onEvent, this);
    if (libvlc_media_player_play(player) != 0)
        port->post(SourceChannel::K_ERROR, 0, gen);
}

void VlcWaveform::Run::close()
{
    if (player) {
        libvlc_media_player_stop(player);
        libvlc_event_manager_t* events = libvlc_media_player_event_manager(player);
        for (libvlc_event_type_t e : kEvents)
            libvlc_event_detach(events, e, &Run::onEvent, this);
        libvlc_media_player_release(player);
        player = nullptr;
    }
    if (instance)
        libvlc_release(instance);
    instance = nullptr;
}

// ---- libVLC threads ----

void VlcWaveform::Run::onPrerender(void* data, uint8_t** buffer, size_t size)
{
    auto* self = static_cast<Run*>(data);
    if (self->pcm.size() < size)
        self->pcm.resize(size);
    *buffer = self->pcm.data();
}

void VlcWaveform::Run::onPostrender(void* data, uint8_t* pcm, unsigned channels, unsigned rate, unsigned, unsigned bits,
                                    size_t size, int64_t pts)
{
    auto* self = static_cast<Run*>(data);
    if (size == 0 || rate == 0 || self->ended)
        return;
    // The stamps count from an origin of libVLC's own: the first block is the start of the range.
    if (self->firstPts < 0)
        self->firstPts = pts;
    const double timeMs = self->folder.range().startMs + (pts - self->firstPts) / 1000.0;
    const BucketFolder::Format format = bits == 16 ? BucketFolder::S16 : BucketFolder::S8;
    if (!self->folder.block(pcm, size, format, channels ? static_cast<int>(channels) : 1, static_cast<int>(rate), timeMs)) {
        // Past the end of the range: what the engine still delivers before it stops is not wanted.
        self->ended = true;
        self->port->post(SourceChannel::K_END, 1, self->folder.range().generation);
    }
}

void VlcWaveform::Run::onEvent(const libvlc_event_t* event, void* data)
{
    auto* self = static_cast<Run*>(data);
    const uint64_t gen = self->folder.range().generation;
    switch (event->type) {
    case libvlc_MediaPlayerLengthChanged:
        self->port->post(SourceChannel::K_LENGTH, event->u.media_player_length_changed.new_length, gen);
        break;
    case libvlc_MediaPlayerESAdded: self->streams.store(true); break;
    case libvlc_MediaPlayerEndReached:
        self->port->post(SourceChannel::K_END, self->streams.load() || self->folder.wroteAny() ? 1 : 0, gen);
        break;
    case libvlc_MediaPlayerEncounteredError: self->port->post(SourceChannel::K_ERROR, 0, gen); break;
    default: break;
    }
}

// ---- GUI thread ----

void VlcWaveform::onReport(const EngineReport& report)
{
    switch (report.kind) {
    case SourceChannel::K_LENGTH: declaredLength_ = static_cast<int>(report.value); break;
    case SourceChannel::K_TIME: reportReached(static_cast<int>(report.value)); break;
    case SourceChannel::K_DAMAGE: noteDamage(static_cast<int>(report.value)); break;
    case SourceChannel::K_END: {
        // An end without a single stream: the engine could not read the file at all.
        const bool read = report.value != 0 || store().size() > 0;
        if (run_)
            reportReached(run_->folder.reachedMs());
        halt();
        reportFinished(read ? RESULT_OK : RESULT_FAILED);
        break;
    }
    case SourceChannel::K_ERROR:
        halt();
        reportFinished(RESULT_FAILED);
        break;
    default: break;
    }
}

}  // namespace lv::player::waveform
