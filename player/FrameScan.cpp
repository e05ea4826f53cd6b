/*
 * Finds where the audio frames of a bare MPEG audio or AMR stream lie and derives the stream's
 * exact length from them. ByteWindow serves bounded reads over a memory block or a file; for a
 * file it caches one window of up to kWindowBytes, so the many small reads cost few system calls,
 * and a pointer from at() holds only until the next refill. scanMpegAudio skips leading ID3v2
 * tags, finds a first run of matching frames, and then walks frame by frame, recording each
 * frame's offset and each stretch of other bytes as a gap. MpegAudioStream turns frame indices and
 * gaps into microseconds, and frameStreamLengthMs tries AMR, then MPEG, and otherwise gives -1.
 */
#include "player/FrameScan.h"

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lv::player {

// ---- bytes ----

ByteWindow::ByteWindow(const void* data, size_t size) : memory_(static_cast<const uint8_t*>(data)), size_(data ? size : 0) {}

// A file that cannot be opened, is not a regular file or is empty leaves fd_ at -1 and returns
// before size_ is taken from it.
ByteWindow::ByteWindow(const std::string& path)
{
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        return;
    }
    size_ = static_cast<uint64_t>(st.st_size);
}

ByteWindow::~ByteWindow()
{
    if (fd_ >= 0)
        ::close(fd_);
}

namespace {
// Reads n bytes at the offset; false when fewer are there.
bool readAt(int fd, uint64_t offset, size_t n, uint8_t* out)
{
    size_t done = 0;
    // pread may deliver fewer bytes than asked, so reading continues until n bytes are read; 0 at
    // the end of the file or an error ends with false.
    while (done < n) {
        const ssize_t got = ::pread(fd, out + done, n - done, static_cast<off_t>(offset + done));
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}
}  // namespace

const uint8_t* ByteWindow::at(uint64_t offset, size_t n)
{
    // offset is checked before size_ - offset is computed, so the subtraction cannot wrap. A
    // request longer than kWindowBytes is refused even when the file holds that many bytes.
    if (n > kWindowBytes || offset > size_ || n > size_ - offset)
        return nullptr;
    if (fd_ < 0)
        return memory_ + offset;
    if (offset >= windowStart_ && offset - windowStart_ + n <= windowSize_)
        return window_.data() + (offset - windowStart_);
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kWindowBytes, size_ - offset));
    window_.resize(kWindowBytes);
    // The window is marked empty before the read, so a failed read leaves no stale window that a
    // later call would trust.
    windowSize_ = 0;
    if (!readAt(fd_, offset, want, window_.data()))
        return nullptr;
    windowStart_ = offset;
    windowSize_ = want;
    // The window is filled from the requested offset, so later reads that lie further on in the
    // file are served from it without another read.
    return window_.data();
}

bool ByteWindow::copy(uint64_t offset, size_t n, uint8_t* out)
{
    if (offset > size_ || n > size_ - offset)
        return false;
    if (fd_ < 0) {
        std::memcpy(out, memory_ + offset, n);
        return true;
    }
    if (offset >= windowStart_ && offset - windowStart_ + n <= windowSize_) {
        std::memcpy(out, window_.data() + (offset - windowStart_), n);
        return true;
    }
    // copy is not limited to kWindowBytes; a miss reads straight into out and leaves the cached
    // window unchanged.
    return readAt(fd_, offset, n, out);
}

// ---- MPEG audio ----

bool MpegHeader::parse(const uint8_t* p, MpegHeader& out)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return false;
    const int versionBits = (p[1] >> 3) & 3;
    const int layerBits = (p[1] >> 1) & 3;
    const int bitrateIndex = (p[2] >> 4) & 15;
    const int rateIndex = (p[2] >> 2) & 3;
    // Rejects the reserved version bits 01, layer bits 00, bitrate index 0 and 15, and sample-rate
    // index 3.
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return false;
    static const int kBitrates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2/2.5 layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2/2.5 layers II, III
    };
    static const int kRates[3] = {44100, 48000, 32000};
    MpegHeader h;
    h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    h.layer = 4 - layerBits;
    h.bitrateIndex = bitrateIndex;
    const int table = h.version == 1 ? h.layer - 1 : h.layer == 1 ? 3 : 4;
    h.bitrate = kBitrates[table][bitrateIndex] * 1000;
    // For example, rate index 0 gives 44100 Hz for MPEG-1, 22050 Hz for MPEG-2 and 11025 Hz for
    // MPEG-2.5.
    h.sampleRate = kRates[rateIndex] / (h.version == 1 ? 1 : h.version == 2 ? 2 : 4);
    h.samples = h.layer == 1 ? 384 : (h.layer == 3 && h.version != 1) ? 576 : 1152;
    h.channels = ((p[3] >> 6) & 3) == 3 ? 1 : 2;
    const int padding = (p[2] >> 1) & 1;
    if (h.layer == 1)
        h.bytes = (12 * h.bitrate / h.sampleRate + padding) * 4;
    else
        h.bytes = h.samples / 8 * h.bitrate / h.sampleRate + padding;
    // A frame smaller than its own header is refused, so each frame the scan accepts moves it
    // forward by at least four bytes.
    if (h.bytes < 4)
        return false;
    out = h;
    return true;
}

namespace {

// Size of the ID3v2 tags at the offset (0 when there is none).
uint64_t id3v2Size(ByteWindow& bytes, uint64_t offset)
{
    const uint8_t* p = bytes.at(offset, 10);
    if (!p || std::memcmp(p, "ID3", 3) != 0 || p[3] == 0xFF || p[4] == 0xFF)
        return 0;
    for (int i = 6; i < 10; ++i)
        if (p[i] & 0x80)
            return 0;
    // The size is stored as four 7-bit groups, which is why a byte with its top bit set is refused
    // above; for example, 00 00 02 01 gives 2·128 + 1 = 257.
    const uint64_t size = (uint64_t(p[6]) << 21) | (uint64_t(p[7]) << 14) | (uint64_t(p[8]) << 7) | p[9];
    // The tag is 257 + 10 = 267 bytes long in that example, and 10 more when flag bit 0x10 marks a
    // footer.
    return 10 + size + ((p[5] & 0x10) ? 10 : 0);
}

// A tag that ends a file (ID3v1, APE, Lyrics3) at the offset.
bool trailingTagAt(ByteWindow& bytes, uint64_t offset)
{
    // The longer tag names are checked on their own, so a three-byte "TAG" among the last bytes of
    // the file still matches when fewer than 8 or 6 bytes remain.
    if (const uint8_t* p = bytes.at(offset, 8))
        if (std::memcmp(p, "APETAGEX", 8) == 0)
            return true;
    if (const uint8_t* p = bytes.at(offset, 6))
        if (std::memcmp(p, "LYRICS", 6) == 0)
            return true;
    const uint8_t* p = bytes.at(offset, 3);
    return p && std::memcmp(p, "TAG", 3) == 0;
}

// The header at the offset, when it is one of the stream (or of any stream when `stream` is null) and
// its frame lies within the file.
bool frameAt(ByteWindow& bytes, uint64_t offset, const MpegHeader* stream, MpegHeader& out)
{
    const uint8_t* p = bytes.at(offset, 4);
    MpegHeader h;
    // A frame must belong to the given stream and must end within the file; a frame that is cut
    // short at the end of the file is not counted.
    if (!p || !MpegHeader::parse(p, h) || (stream && !h.sameStream(*stream)) ||
        static_cast<uint64_t>(h.bytes) > bytes.size() - offset)
        return false;
    out = h;
    return true;
}

// kChainFrames frames of one stream in a row from the offset (fewer when the file or its trailing tags
// begin right after them).
bool chainAt(ByteWindow& bytes, uint64_t offset, const MpegHeader* stream, MpegHeader& first)
{
    MpegHeader h;
    if (!frameAt(bytes, offset, stream, h))
        return false;
    first = h;
    uint64_t at = offset + static_cast<uint64_t>(h.bytes);
    for (int i = 1; i < kChainFrames; ++i) {
        // Reaching the end of the file or a trailing tag after fewer frames still counts as a
        // chain, so short files are found.
        if (at == bytes.size() || trailingTagAt(bytes, at))
            return true;
        if (!frameAt(bytes, at, &first, h))
            return false;
        at += static_cast<uint64_t>(h.bytes);
    }
    return true;
}

// The next offset in [from, limit) where a chain begins; `limit` when there is none.
uint64_t findChain(ByteWindow& bytes, uint64_t from, uint64_t limit, const MpegHeader* stream, MpegHeader& first,
                   const std::atomic<bool>* cancel)
{
    constexpr size_t kPiece = 64 * 1024;
    uint64_t at = from;
    while (at + 4 <= limit) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return limit;
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kPiece, limit - at));
        const uint8_t* p = bytes.at(at, n);
        if (!p)
            return limit;
        size_t i = 0;
        uint64_t candidate = limit;
        while (i + 1 < n) {
            // Finds the next 0xFF whose following byte has its top three bits set, which is the
            // 11-bit frame sync.
            const void* hit = std::memchr(p + i, 0xFF, n - 1 - i);
            if (!hit)
                break;
            i = static_cast<size_t>(static_cast<const uint8_t*>(hit) - p);
            if ((p[i + 1] & 0xE0) == 0xE0) {
                candidate = at + i;
                break;
            }
            ++i;
        }
        if (candidate == limit) {
            at += n > 1 ? n - 1 : 1;  // the last byte may begin a header in the next piece
            continue;
        }
        // Checking the chain moves the window: look again from the byte after the candidate.
        if (chainAt(bytes, candidate, stream, first))
            return candidate;
        // This candidate did not start a chain, so the search goes on from the next byte.
        at = candidate + 1;
    }
    return limit;
}

// Whether frame 0 holds a Xing, Info or VBRI tag instead of sound.
bool isTagFrame(ByteWindow& bytes, uint64_t offset, const MpegHeader& h)
{
    if (h.layer != 3)
        return false;
    const uint8_t* p = bytes.at(offset, static_cast<size_t>(std::min(h.bytes, 64)));
    if (!p || h.bytes < 40)
        return false;
    const bool crc = (p[1] & 1) == 0;
    // The side information is 17 or 32 bytes for MPEG-1 and 9 or 17 bytes for MPEG-2 and 2.5,
    // depending on mono or not. Xing or Info follows it, and both positions, with and without the
    // two CRC bytes, are tried.
    const int sideInfo = h.version == 1 ? (h.channels == 1 ? 17 : 32) : (h.channels == 1 ? 9 : 17);
    for (int at : {4 + sideInfo, 4 + sideInfo + (crc ? 2 : 0)}) {
        if (at + 4 <= h.bytes && (std::memcmp(p + at, "Xing", 4) == 0 || std::memcmp(p + at, "Info", 4) == 0))
            return true;
    }
    // VBRI has a fixed place 36 bytes into the frame.
    return 40 <= h.bytes && std::memcmp(p + 36, "VBRI", 4) == 0;
}

}  // namespace

bool scanMpegAudio(ByteWindow& bytes, MpegAudioStream& out, const std::atomic<bool>* cancel)
{
    out = MpegAudioStream();
    uint64_t start = 0;
    // Up to 16 ID3v2 tags are skipped one after another; a tag that claims to run past the end of
    // the file ends the skipping.
    for (int tags = 0; tags < 16; ++tags) {
        const uint64_t tag = id3v2Size(bytes, start);
        if (tag == 0 || tag > bytes.size() - start)
            break;
        start += tag;
    }
    MpegHeader stream;
    // The first frame is searched for only in the first kStartSearchBytes after the tags, so a
    // file that is not a frame stream is given up on quickly.
    const uint64_t searchEnd = std::min(bytes.size(), start + kStartSearchBytes);
    const uint64_t first = findChain(bytes, start, searchEnd, nullptr, stream, cancel);
    if (first >= searchEnd)
        return false;
    // Only zeros (padding) may stand before the first frame: frames found behind other bytes are those
    // of a container (AVI, MPEG program stream, WAV), whose other streams lie between them.
    if (first > start) {
        const uint8_t* p = bytes.at(start, static_cast<size_t>(first - start));
        // A padding run longer than kWindowBytes gets a null pointer from at(), and the file is
        // then refused.
        if (!p || std::any_of(p, p + (first - start), [](uint8_t b) { return b != 0; }))
            return false;
    }
    out.sampleRate = stream.sampleRate;
    out.samplesPerFrame = stream.samples;
    out.channels = stream.channels;
    out.tagFrame = isTagFrame(bytes, first, stream);
    // Room for frames of the first one's size (growing the list page by page costs more than the scan).
    out.frames.reserve(static_cast<size_t>((bytes.size() - first) / static_cast<uint64_t>(stream.bytes) + 16));

    int soundBitrate = 0;
    bool constant = true;
    uint64_t gapTotal = 0;
    uint64_t at = first;
    MpegHeader h;
    for (;;) {
        // The cancel flag is read once every 4096 frames.
        if (cancel && (out.frames.size() & 4095) == 0 && cancel->load(std::memory_order_relaxed))
            return false;
        if (at < bytes.size() && frameAt(bytes, at, &stream, h)) {
            // A tag frame carries no sound, so its bitrate is left out of the constant-bitrate
            // test.
            if (!(out.tagFrame && out.frames.empty())) {
                if (soundBitrate == 0)
                    soundBitrate = h.bitrate;
                else if (h.bitrate != soundBitrate)
                    constant = false;
            }
            out.frames.push_back(at);
            at += static_cast<uint64_t>(h.bytes);
            continue;
        }
        if (at >= bytes.size() || trailingTagAt(bytes, at))
            break;
        // Bytes that are no frame: the stream goes on where frames follow in a row again.
        const uint64_t next = findChain(bytes, at + 1, bytes.size(), &stream, h, cancel);
        if (next >= bytes.size())
            break;
        gapTotal += next - at;
        // Each gap records the index of the frame that follows it, its size in bytes and the
        // running total of all gap bytes up to and including it.
        out.gaps.push_back({out.frames.size(), next - at, gapTotal});
        at = next;
    }
    if (cancel && cancel->load(std::memory_order_relaxed))
        return false;
    out.end = at;
    out.constantBitrate = constant && soundBitrate > 0;
    out.bitrate = out.constantBitrate ? soundBitrate : 0;
    // out.end is where the last frame ends, or where the trailing bytes begin.
    return !out.frames.empty();
}

int64_t MpegAudioStream::soundTimeUs(size_t i) const
{
    if (sampleRate <= 0)
        return 0;
    i = std::min(i, frames.size());
    uint64_t sound = i;
    if (tagFrame)
        sound = i > 0 ? i - 1 : 0;
    // For example, 100 frames of 1152 samples at 44100 Hz give 100·1152·1000000/44100 = 2612244
    // µs. With a tag frame, 100 frames count as 99.
    return static_cast<int64_t>(sound * static_cast<uint64_t>(samplesPerFrame) * 1000000 / static_cast<uint64_t>(sampleRate));
}

// Gaps are turned into time only at a constant bitrate. For example, 16000 gap bytes at 128000
// bit/s give 16000·8000000/128000 = 1000000 µs.
int64_t MpegAudioStream::gapTimeUs(size_t i) const
{
    if (!constantBitrate || bitrate <= 0 || gaps.empty())
        return 0;
    // The gaps before frame i (a gap lies before its frame, so the one of frame i counts).
    const auto after = std::upper_bound(gaps.begin(), gaps.end(), i,
                                        [](size_t frame, const Gap& g) { return frame < g.frame; });
    if (after == gaps.begin())
        return 0;
    return static_cast<int64_t>(std::prev(after)->total * 8000000 / static_cast<uint64_t>(bitrate));
}

std::vector<MpegAudioStream::Lag> MpegAudioStream::lagsAfter(size_t first) const
{
    std::vector<Lag> lags;
    if (!constantBitrate)
        return lags;
    const int64_t start = frameTimeUs(first);
    for (const Gap& g : gaps) {
        if (g.frame <= first)
            continue;
        // Each lag is the place of a later gap, as the time of frame first plus the sound between
        // them, together with the gap time added since frame first.
        lags.push_back({start + soundTimeUs(g.frame) - soundTimeUs(first), gapTimeUs(g.frame) - gapTimeUs(first)});
    }
    return lags;
}

// Returns the start time of the first gap frame between first and last whose gap is at least as
// long as the frame before it, counting the gap time only up to that earlier frame; returns -1
// when there is no such gap.
int64_t MpegAudioStream::damageUs(size_t first, size_t last) const
{
    for (const Gap& g : gaps) {
        if (g.frame <= first || g.frame >= std::min(last, frames.size()))
            continue;
        if (g.bytes >= frameEnd(g.frame - 1) - frames[g.frame - 1])
            return soundTimeUs(g.frame) + gapTimeUs(g.frame - 1);
    }
    return -1;
}

// Takes out the time that the gaps add. A time inside a frame keeps its offset, clamped to the
// frame's length, and a time beyond the last frame loses the whole gap time.
int64_t MpegAudioStream::countedTimeUs(int64_t timeUs) const
{
    if (gapTimeUs(frames.size()) == 0)
        return timeUs;
    const size_t f = frameAt(timeUs);
    if (f >= frames.size())
        return timeUs - gapTimeUs(frames.size());
    const int64_t length = soundTimeUs(f + 1) - soundTimeUs(f);
    return soundTimeUs(f) + std::clamp<int64_t>(timeUs - frameTimeUs(f), 0, length);
}

uint64_t MpegAudioStream::frameEnd(size_t i) const
{
    if (i + 1 >= frames.size())
        return end;
    const auto gap = std::lower_bound(gaps.begin(), gaps.end(), i + 1,
                                      [](const Gap& g, size_t frame) { return g.frame < frame; });
    // A frame ends where the next one starts, minus the gap that lies before the next one; the
    // last frame ends at end.
    return frames[i + 1] - (gap != gaps.end() && gap->frame == i + 1 ? gap->bytes : 0);
}

// Binary search for the first frame that ends after timeUs; a time past the last frame gives
// frames.size().
size_t MpegAudioStream::frameAt(int64_t timeUs) const
{
    size_t low = 0, high = frames.size();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (frameTimeUs(mid + 1) > timeUs)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

// ---- AMR ----

bool scanAmr(ByteWindow& bytes, AmrStream& out, const std::atomic<bool>* cancel)
{
    out = AmrStream();
    // Speech bytes after the one-byte header, by frame type; -1: a type the format reserves.
    static const int kNarrow[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, 6, 5, 5, -1, -1, -1, 0};
    static const int kWide[16] = {17, 23, 32, 36, 40, 46, 50, 58, 60, 5, -1, -1, -1, -1, 0, 0};
    uint64_t at = 0;
    if (const uint8_t* p = bytes.at(0, 9); p && std::memcmp(p, "#!AMR-WB\n", 9) == 0) {
        out.wideband = true;
        at = 9;
    } else if (const uint8_t* q = bytes.at(0, 6); q && std::memcmp(q, "#!AMR\n", 6) == 0) {
        at = 6;
    } else {
        return false;
    }
    const int* sizes = out.wideband ? kWide : kNarrow;
    while (at < bytes.size()) {
        if (cancel && (out.frames & 4095) == 0 && cancel->load(std::memory_order_relaxed))
            return false;
        const uint8_t* p = bytes.at(at, 1);
        // Bits 7, 1 and 0 of a frame header must be zero; the frame type is taken from bits 3 to
        // 6.
        if (!p || (*p & 0x83) != 0)
            break;
        const int size = sizes[(*p >> 3) & 15];
        // A reserved type, or a frame that would reach past the end of the file, ends the count;
        // the frames before it still count.
        if (size < 0 || static_cast<uint64_t>(size) >= bytes.size() - at)
            break;
        at += 1 + static_cast<uint64_t>(size);
        ++out.frames;
    }
    // A matching magic line is enough for true, even when no frame follows it.
    return true;
}

// AMR's fixed magic line at offset 0 is checked first; MPEG is tried only when it is absent, and
// -1 means neither kind was found.
int64_t frameStreamLengthMs(ByteWindow& bytes, const std::atomic<bool>* cancel)
{
    AmrStream amr;
    if (scanAmr(bytes, amr, cancel))
        return amr.lengthMs();
    MpegAudioStream mpeg;
    if (scanMpegAudio(bytes, mpeg, cancel))
        return mpeg.lengthMs();
    return -1;
}

}  // namespace lv::player
