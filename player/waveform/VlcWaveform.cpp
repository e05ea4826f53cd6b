#include "player/waveform/VlcWaveform.h"

#include "player/Player.h"

#include <vlc/vlc.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace lv::player::waveform {

namespace {
const libvlc_event_type_t kEvents[] = {libvlc_MediaPlayerEndReached, libvlc_MediaPlayerTimeChanged,
                                       libvlc_MediaPlayerLengthChanged, libvlc_MediaPlayerEncounteredError};
}  // namespace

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
    // The stream output goes with each media (libVLC 3 takes no "--sout" from the instance's arguments).
    sout_ = ":sout=" + chain(reinterpret_cast<const void*>(&VlcWaveform::onPrerender),
                             reinterpret_cast<const void*>(&VlcWaveform::onPostrender), this);
    const char* args[] = {"--ignore-config", "--quiet",  "--no-sout-smem-time-sync", "--no-sout-video",
                          "--no-sout-spu",   "--no-video", "--aout=adummy",           "--no-xlib"};
    instance_ = libvlc_new(static_cast<int>(sizeof args / sizeof args[0]), args);
    if (!instance_)
        return;
    player_ = libvlc_media_player_new(instance_);
    if (!player_)
        return;
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(player_);
    for (libvlc_event_type_t e : kEvents)
        libvlc_event_attach(events, e, &VlcWaveform::onEvent, this);
}

VlcWaveform::~VlcWaveform()
{
    halt();
    if (player_) {
        libvlc_event_manager_t* events = libvlc_media_player_event_manager(player_);
        for (libvlc_event_type_t e : kEvents)
            libvlc_event_detach(events, e, &VlcWaveform::onEvent, this);
        libvlc_media_player_release(player_);
    }
    if (instance_)
        libvlc_release(instance_);
    channel_.reset();
}

int VlcWaveform::start(const std::string& path, int startMs, int durationMs, int bucketsPerSecond)
{
    halt();
    const uint64_t gen = beginExtraction(bucketsPerSecond);
    length_ = 0;
    fullLength_ = startMs <= 0 && durationMs < 0;
    endTimeMs_ = durationMs < 0 ? -1 : startMs + durationMs;
    folder_.reset(0.0);
    folderRate_ = 0;
    if (!player_ || !isReadableFile(path.c_str()))
        return -1;
    libvlc_media_t* media = libvlc_media_new_path(instance_, path.c_str());
    if (!media)
        return -1;
    libvlc_media_add_option(media, sout_.c_str());
    libvlc_media_add_option(media, ":no-sout-smem-time-sync");
    libvlc_media_add_option(media, ":no-sout-video");
    libvlc_media_player_set_media(player_, media);
    libvlc_media_release(media);
    channel_->begin(gen);
    if (libvlc_media_player_play(player_) != 0) {
        channel_->end();
        return -1;
    }
    if (startMs > 0)
        libvlc_media_player_set_time(player_, startMs);
    return 0;
}

void VlcWaveform::halt()
{
    channel_->end();
    // Stopping joins libVLC's decoding threads: no callback of this extraction runs afterwards.
    if (player_)
        libvlc_media_player_stop(player_);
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

// ---- libVLC threads ----

void VlcWaveform::onPrerender(void* data, uint8_t** buffer, size_t size)
{
    auto* self = static_cast<VlcWaveform*>(data);
    if (self->pcm_.size() < size)
        self->pcm_.resize(size);
    *buffer = self->pcm_.data();
}

void VlcWaveform::onPostrender(void* data, uint8_t* pcm, unsigned channels, unsigned rate, unsigned, unsigned bits,
                               size_t size, int64_t)
{
    auto* self = static_cast<VlcWaveform*>(data);
    if (size == 0 || rate == 0)
        return;
    if (rate != self->folderRate_) {
        self->folderRate_ = rate;
        self->folder_.reset(self->samplesPerBucket(static_cast<int>(rate)));
    }
    self->pairs_.clear();
    const BucketFolder::Format format = bits == 16 ? BucketFolder::S16 : BucketFolder::S8;
    self->folder_.foldFrames(pcm, size, format, channels ? static_cast<int>(channels) : 1, self->pairs_);
    store().append(self->channel_->storeGeneration(), self->pairs_.data(), self->pairs_.size());
    self->channel_->alive();
}

void VlcWaveform::onEvent(const libvlc_event_t* event, void* data)
{
    auto* self = static_cast<VlcWaveform*>(data);
    const uint64_t gen = self->channel_->generation();
    switch (event->type) {
    case libvlc_MediaPlayerTimeChanged:
        self->channel_->postThrottled(SourceChannel::K_TIME, event->u.media_player_time_changed.new_time, gen);
        break;
    case libvlc_MediaPlayerLengthChanged:
        self->channel_->post(SourceChannel::K_LENGTH, event->u.media_player_length_changed.new_length, gen);
        break;
    case libvlc_MediaPlayerEndReached: self->channel_->post(SourceChannel::K_END, 0, gen); break;
    case libvlc_MediaPlayerEncounteredError: self->channel_->post(SourceChannel::K_ERROR, 0, gen); break;
    default: break;
    }
}

// ---- GUI thread ----

bool VlcWaveform::hasStreams()
{
    // An end without a single stream: the engine could not read the file at all.
    libvlc_media_t* media = player_ ? libvlc_media_player_get_media(player_) : nullptr;
    if (!media)
        return false;
    libvlc_media_track_t** tracks = nullptr;
    const unsigned n = libvlc_media_tracks_get(media, &tracks);
    if (tracks)
        libvlc_media_tracks_release(tracks, n);
    libvlc_media_release(media);
    return n > 0;
}

void VlcWaveform::onReport(const EngineReport& report)
{
    switch (report.kind) {
    case SourceChannel::K_LENGTH:
        length_ = static_cast<int>(report.value);
        if (fullLength_)
            declaredLength_ = length_;
        break;
    case SourceChannel::K_TIME: {
        const int64_t t = report.value;
        if (endTimeMs_ >= 0 && t >= endTimeMs_) {
            halt();
            reportFinished(RESULT_OK);
            break;
        }
        if (length_ <= 0)
            length_ = static_cast<int>(libvlc_media_player_get_length(player_));
        if (length_ > 0)
            reportProgress(static_cast<int>(1000.0 / length_ * static_cast<double>(t)));
        break;
    }
    case SourceChannel::K_END:
        halt();
        reportFinished(Waveform::store().size() > 0 || hasStreams() ? RESULT_OK : RESULT_FAILED);
        break;
    case SourceChannel::K_ERROR:
        halt();
        reportFinished(RESULT_FAILED);
        break;
    default: break;
    }
}

}  // namespace lv::player::waveform
