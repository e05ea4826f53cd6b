#include "player/waveform/VlcWaveform.h"

#include "player/FrameScan.h"
#include "player/Player.h"
#include "player/waveform/EngineThread.h"

#include <vlc/vlc.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace lv::player::waveform {

namespace {
const libvlc_event_type_t kEvents[] = {libvlc_MediaPlayerEndReached, libvlc_MediaPlayerLengthChanged,
                                       libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerESAdded};
// Frames of an MPEG audio stream handed to libVLC at a time (about 1.5 s of sound).
constexpr size_t kChunkFrames = 64;
// Frames handed over before the range's first: the decoder needs the bytes of earlier frames (its bit
// reservoir) and gives nothing for the first frames after a jump in.
constexpr size_t kLeadFrames = 3;
}  // namespace

// One range's engine. Made on the GUI thread, opened and closed on the engine thread; libVLC's threads
// call back into it between the two, and it lives until it is closed (the jobs hold it).
struct VlcWaveform::Run {
    Run(std::shared_ptr<ChannelPort> p, const RangeFolder::Range& range) : port(std::move(p)), folder(port, range) {}

    void open(const std::string& path);
    void close();
    // Whether the file is a bare MPEG audio stream; then the frames of the range are chosen.
    bool frameRange(const std::string& path);

    static void onPrerender(void* data, uint8_t** buffer, size_t size);
    static void onPostrender(void* data, uint8_t* pcm, unsigned channels, unsigned rate, unsigned samples,
                             unsigned bits, size_t size, int64_t pts);
    static void onEvent(const libvlc_event_t* event, void* data);
    static int onGetFrames(void* data, const char* cookie, int64_t* dts, int64_t* pts, unsigned* flags, size_t* size,
                           void** buffer);
    static void onReleaseFrames(void* data, const char* cookie, size_t size, void* buffer);

    std::shared_ptr<ChannelPort> port;
    RangeFolder folder;
    libvlc_instance_t* instance = nullptr;
    libvlc_media_player_t* player = nullptr;
    std::atomic<bool> closed{false};
    std::atomic<bool> streams{false};
    // A bare MPEG audio stream: its frames, handed over by the program (libVLC's input thread reads them).
    std::unique_ptr<ByteWindow> file;
    MpegAudioStream stream;
    bool framed = false;
    size_t nextFrame = 0;
    size_t endFrame = 0;
    double originMs = 0;  // time of the first block: the range's start, or the first frame handed over
    std::vector<uint8_t> chunk;  // the frames handed over last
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

bool VlcWaveform::Run::frameRange(const std::string& path)
{
    auto bytes = std::make_unique<ByteWindow>(path);
    if (!scanMpegAudio(*bytes, stream, &closed))
        return false;
    const RangeFolder::Range& range = folder.range();
    const size_t count = stream.frames.size();
    size_t first = range.startMs > 0 ? stream.frameAt(int64_t(range.startMs) * 1000) : 0;
    first = first > kLeadFrames ? first - kLeadFrames : 0;
    size_t last = count;
    if (range.endMs >= 0)
        last = std::min(count, stream.frameAt(int64_t(range.endMs) * 1000) + 2);
    nextFrame = first;
    endFrame = std::max(first, last);
    // The frames go with the time their count gives (libVLC makes the stamps after a jump follow on from
    // those before it all the same), so the decoder falls behind the recording at every gap: the folder
    // puts it right.
    originMs = stream.frameTimeUs(first) / 1000.0;
    std::vector<RangeFolder::Lag> lags;
    for (const MpegAudioStream::Lag& lag : stream.lagsAfter(first))
        lags.push_back({lag.atUs / 1000.0, lag.lagUs / 1000.0});
    folder.setLags(std::move(lags));
    file = std::move(bytes);
    framed = true;
    return true;
}

void VlcWaveform::Run::open(const std::string& path)
{
    if (closed.load())
        return;  // halted before it could begin
    const uint64_t gen = folder.range().generation;
    // A bare MPEG audio stream goes to libVLC in blocks of frames cut by the program: its own reading
    // hands each frame to the decoder thread by itself (a wake-up of two threads per frame, more than
    // the decoding costs), and the program's count of the frames gives the sound after damage its own
    // time.
    originMs = folder.range().startMs;
    if (frameRange(path)) {
        port->post(SourceChannel::K_LENGTH, stream.lengthMs(), gen);
        // At a variable bitrate the sound after damage follows on: the frames tell where it was.
        const int64_t damage = stream.damageUs(nextFrame, endFrame);
        if (damage >= 0)
            port->post(SourceChannel::K_DAMAGE, damage / 1000, gen);
    } else {
        // AMR's decoder gives nothing for the frames of a pause (discontinuous transmission).
        ByteWindow bytes(path);
        AmrStream amr;
        if (scanAmr(bytes, amr, &closed))
            folder.setJumpsAreSilence();
    }
    if (closed.load())
        return;
    const char* args[] = {"--ignore-config", "--quiet",  "--no-sout-smem-time-sync", "--no-sout-video",
                          "--no-sout-spu",   "--no-video", "--aout=adummy",           "--no-xlib"};
    instance = libvlc_new(static_cast<int>(sizeof args / sizeof args[0]), args);
    player = instance ? libvlc_media_player_new(instance) : nullptr;
    libvlc_media_t* media = nullptr;
    if (player)
        media = framed ? libvlc_media_new_location(instance, "imem://") : libvlc_media_new_path(instance, path.c_str());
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
    if (framed) {
        // The frames of the range come from onGetFrames; the end of them is the end of the media.
        const std::pair<const char*, const void*> callbacks[] = {
            {"get", reinterpret_cast<const void*>(&Run::onGetFrames)},
            {"release", reinterpret_cast<const void*>(&Run::onReleaseFrames)},
            {"data", this}};
        for (const auto& [name, address] : callbacks) {
            std::snprintf(option, sizeof option, ":imem-%s=%" PRIdPTR, name, reinterpret_cast<intptr_t>(address));
            libvlc_media_add_option(media, option);
        }
        libvlc_media_add_option(media, ":imem-cat=1");  // sound
        libvlc_media_add_option(media, ":imem-codec=mpga");
        std::snprintf(option, sizeof option, ":imem-samplerate=%d", stream.sampleRate);
        libvlc_media_add_option(media, option);
        std::snprintf(option, sizeof option, ":imem-channels=%d", stream.channels);
        libvlc_media_add_option(media, option);
    } else if (range.startMs > 0) {
        std::snprintf(option, sizeof option, ":start-time=%.3f", range.startMs / 1000.0);
        libvlc_media_add_option(media, option);
    }
    if (range.endMs >= 0 && !framed) {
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
    // The stamps count from an origin of libVLC's own: the first block is the start of the range (or
    // the first frame handed over).
    if (self->firstPts < 0)
        self->firstPts = pts;
    const double timeMs = self->originMs + (pts - self->firstPts) / 1000.0;
    const BucketFolder::Format format = bits == 16 ? BucketFolder::S16 : BucketFolder::S8;
    if (!self->folder.block(pcm, size, format, channels ? static_cast<int>(channels) : 1, static_cast<int>(rate), timeMs)) {
        // Past the end of the range: what the engine still delivers before it stops is not wanted.
        self->ended = true;
        self->port->post(SourceChannel::K_END, 1, self->folder.range().generation);
    }
}

int VlcWaveform::Run::onGetFrames(void* data, const char*, int64_t* dts, int64_t* pts, unsigned* flags, size_t* size,
                                   void** buffer)
{
    // libVLC's input thread. A block never reaches over a gap (its bytes are no frames).
    auto* self = static_cast<Run*>(data);
    const MpegAudioStream& s = self->stream;
    const size_t first = self->nextFrame;
    if (self->closed.load() || first >= self->endFrame)
        return -1;  // the end of the media
    size_t last = std::min(self->endFrame, first + kChunkFrames);
    const auto gap = std::upper_bound(s.gaps.begin(), s.gaps.end(), first,
                                      [](size_t frame, const MpegAudioStream::Gap& g) { return frame < g.frame; });
    if (gap != s.gaps.end() && gap->frame < last)
        last = gap->frame;
    const uint64_t from = s.frames[first];
    const uint64_t to = s.frameEnd(last - 1);
    self->chunk.resize(static_cast<size_t>(to - from));
    if (!self->file->copy(from, self->chunk.size(), self->chunk.data()))
        return -1;  // the file has changed under us: what was read is all there is
    self->nextFrame = last;
    *pts = *dts = s.soundTimeUs(first);
    *flags = 0;
    *size = self->chunk.size();
    *buffer = self->chunk.data();
    return 0;
}

void VlcWaveform::Run::onReleaseFrames(void*, const char*, size_t, void*)
{
    // The block's bytes stay with the run; the next one reuses them.
}

void VlcWaveform::Run::onEvent(const libvlc_event_t* event, void* data)
{
    auto* self = static_cast<Run*>(data);
    const uint64_t gen = self->folder.range().generation;
    switch (event->type) {
    case libvlc_MediaPlayerLengthChanged:
        if (!self->framed)  // the length of frames handed over is the program's own count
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
