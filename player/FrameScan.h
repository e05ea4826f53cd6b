#pragma once
// The frames of recordings that are bare streams of audio frames, without an index: MPEG audio (MP3,
// MP2) and AMR. The engines estimate the length of such a recording from the bitrate of its first
// frames (off by seconds to minutes for VBR without a frame count, AMR with pauses, a 2-hour MP3), and
// they give the sound after a damaged stretch the time the frames before it reach (the damage takes no
// time). Walking the frame headers gives the exact length, and for constant-bitrate MP3 the byte
// position gives every frame its own time, also after damage.
//
// The bytes are untrusted: every header is checked, every size is bounded by the file, and a scan reads
// the file in pieces of at most kWindowBytes (a file that shrinks meanwhile ends the scan). A scan may
// be cancelled from another thread through an atomic flag. No window code: tested without a display.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lv::player {

// Random access to the bytes of a file (read in pieces) or of memory (tests).
class ByteWindow {
public:
    // Bytes in memory, which must outlive the window.
    ByteWindow(const void* data, size_t size);
    // The file at the UTF-8 path; size() is 0 when it cannot be opened.
    explicit ByteWindow(const std::string& path);
    ~ByteWindow();
    ByteWindow(const ByteWindow&) = delete;
    ByteWindow& operator=(const ByteWindow&) = delete;

    uint64_t size() const { return size_; }
    // Pointer to n bytes at the offset, valid until the next call; null when they are not all there
    // (past the end, n over kWindowBytes, or a read that failed).
    const uint8_t* at(uint64_t offset, size_t n);
    // Copies n bytes at the offset into out; false when they are not all there.
    bool copy(uint64_t offset, size_t n, uint8_t* out);

    static constexpr size_t kWindowBytes = size_t(1) << 20;

private:
    const uint8_t* memory_ = nullptr;
    int fd_ = -1;
    uint64_t size_ = 0;
    std::vector<uint8_t> window_;
    uint64_t windowStart_ = 0;
    size_t windowSize_ = 0;
};

// One MPEG audio frame header.
struct MpegHeader {
    int version = 0;      // 1: MPEG-1, 2: MPEG-2, 25: MPEG-2.5
    int layer = 0;        // 1, 2 or 3
    int bitrateIndex = 0; // 1..14 (free format and 15 are not accepted)
    int bitrate = 0;      // bits per second
    int sampleRate = 0;   // Hz
    int samples = 0;      // per frame
    int channels = 0;     // 1 or 2
    int bytes = 0;        // the whole frame, header included

    // Decodes four bytes; false when they are no header this scanner accepts.
    static bool parse(const uint8_t* p, MpegHeader& out);
    // The same stream: version, layer and sample rate agree.
    bool sameStream(const MpegHeader& o) const
    {
        return version == o.version && layer == o.layer && sampleRate == o.sampleRate;
    }
};

// The frames of an MPEG audio stream, in file order.
struct MpegAudioStream {
    // A stretch of bytes between two frames that are no frames (damage): it lies before frames[frame].
    struct Gap {
        size_t frame = 0;
        uint64_t bytes = 0;
        uint64_t total = 0;  // bytes of this gap and of every gap before it
    };

    int sampleRate = 0;
    int samplesPerFrame = 0;
    int channels = 0;           // of the first frame
    bool tagFrame = false;      // frames[0] holds a Xing/Info/VBRI tag and no sound
    bool constantBitrate = false;
    int bitrate = 0;            // bits per second of every sound frame when constantBitrate
    std::vector<uint64_t> frames;  // byte offset of each frame
    std::vector<Gap> gaps;      // in order of their frame
    uint64_t end = 0;           // byte after the last frame

    // Start of frame i in µs of the recording: the sound frames before it (the tag frame takes no time),
    // plus, at constant bitrate, the time the bytes of every gap before it stood for; at a variable
    // bitrate a gap takes no time (as in the engines). i == frames.size(): the end of the sound.
    int64_t frameTimeUs(size_t i) const { return soundTimeUs(i) + gapTimeUs(i); }
    // The sound frames before frame i, in µs (what a decoder that counts its frames reaches there).
    int64_t soundTimeUs(size_t i) const;
    // The time the gaps before frame i stand for, in µs (0 at a variable bitrate).
    int64_t gapTimeUs(size_t i) const;

    // Where a decoder falls behind the recording: one that begins at frame `first` at that frame's time
    // and counts the frames it decodes from there (as the engines' MPEG audio decoders do, so the sound
    // after a gap gets the time of the sound before it) is lagUs behind the recording from the time atUs
    // of its own on, for each gap after `first` (at a constant bitrate).
    struct Lag {
        int64_t atUs = 0;
        int64_t lagUs = 0;
    };
    std::vector<Lag> lagsAfter(size_t first) const;
    // Where the first damaged stretch among frames first..last-1 begins (one that lies between two of
    // them), in µs of the recording: a gap of at least the bytes of the frame before it (a few stray
    // bytes are no loss of sound); -1 when there is none.
    int64_t damageUs(size_t first, size_t last) const;
    // The time (µs) such a decoder that begins at the start of the file gives the place of the recording
    // at timeUs (in a gap: the place where the frames after it begin).
    int64_t countedTimeUs(int64_t timeUs) const;
    // Length of the sound in ms.
    int64_t lengthMs() const { return frameTimeUs(frames.size()) / 1000; }
    // Byte after frame i.
    uint64_t frameEnd(size_t i) const;
    // The frame the time (µs) falls in (in a gap: the frame before it); frames.size() past the end.
    size_t frameAt(int64_t timeUs) const;
};

// Scans the bytes as an MPEG audio stream: ID3v2 tags at the start are skipped, the stream must begin
// within kStartSearchBytes after them, behind nothing but zeros (a container's frames stand behind its
// header), with kChainFrames frames in a row of the same stream, and after a
// stretch that holds no frame it resumes at the next place where kChainFrames frames follow in a row
// (or the last frames of the file). Tags at the end (ID3v1, APE) end the scan. False when the bytes are
// no MPEG audio stream (or the scan was cancelled).
bool scanMpegAudio(ByteWindow& bytes, MpegAudioStream& out, const std::atomic<bool>* cancel = nullptr);

// An AMR file in the storage format ("#!AMR\n" narrowband, "#!AMR-WB\n" wideband): its frame count,
// every frame 20 ms. A frame header that is not valid ends the count. False when the bytes are no AMR
// file (single channel) or the scan was cancelled.
struct AmrStream {
    bool wideband = false;
    uint64_t frames = 0;
    int64_t lengthMs() const { return static_cast<int64_t>(frames) * 20; }
};
bool scanAmr(ByteWindow& bytes, AmrStream& out, const std::atomic<bool>* cancel = nullptr);

// The exact length in ms of a bare frame stream (MPEG audio or AMR); -1 when the bytes are neither.
int64_t frameStreamLengthMs(ByteWindow& bytes, const std::atomic<bool>* cancel = nullptr);

constexpr uint64_t kStartSearchBytes = 64 * 1024;
constexpr int kChainFrames = 3;

}  // namespace lv::player
