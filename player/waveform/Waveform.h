#pragma once
// Waveform sample sources: decode the sound of a recording in the background and reduce it to amplitude
// pairs, bucketsPerSecond pairs per second of sound (the program uses 64). Pair i is (mean of the
// non-negative samples, mean of the negative samples) of the i-th bucket, with samples scaled to
// -128..127; pair i belongs to the time i / bucketsPerSecond by the decoder's own time stamps, so a
// stretch the decoder skips (damage) stays silent and what follows keeps its time (in a constant-bitrate
// MP3, whose decoders count frames and so lose that time, by the bytes of the damaged stretch).
//
// Threads. start(), decodeMore(), stop(), getSamples() and the destruction of a source run on the GUI
// thread and never wait for the engine: opening, stopping and releasing an engine run on the engine
// thread (player/waveform/EngineThread.h). The decoding engine's threads fold the samples and write each
// block's closed pairs to the process-wide store under its lock; they never call the handler. Progress
// and completion are handed to the GUI thread (player/EngineReport.h) stamped with the load generation,
// and the source calls its handler there, so a handler may touch windows. A report of an earlier start
// (another generation) is dropped, and a decoder of an earlier start can no longer write to the store.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace lv::player::waveform {

// Receives what a source reports; both operations are called on the GUI thread.
class WaveformEventHandler {
public:
    // The source has delivered every pair it will deliver (Waveform::result() tells how it ended).
    virtual void finished() = 0;
    // Share of the recording decoded so far, 0 to 1000; pairs decoded so far may be read already.
    virtual void progress(int perMille) = 0;

protected:
    ~WaveformEventHandler() = default;
};

// The pairs of the newest extraction, shared by every source; all members are safe from any thread.
class SampleStore {
public:
    // Empties the store and starts a new generation, which it returns.
    uint64_t reset();
    // Appends the pairs when the generation is the current one (a decoder of an earlier start is ignored).
    void append(uint64_t generation, const int32_t* values, size_t count);
    // Writes count values (whole pairs) from pair index firstPair on, when the generation is the current
    // one; pairs between the end of the store and firstPair become silent (0, 0).
    void put(uint64_t generation, size_t firstPair, const int32_t* values, size_t count);
    // A copy of the values from index `from` on (up to `to`, exclusive).
    std::vector<int> copy(size_t from = 0, size_t to = SIZE_MAX) const;
    size_t size() const;
    // The span of values [first, end) written since the last call (or since reset()); (0, 0) when none.
    // For the one reader that follows the store while decoding runs (the waveform panel).
    std::pair<size_t, size_t> takeChanged();

private:
    mutable std::mutex mutex_;
    std::vector<int> values_;
    uint64_t generation_ = 0;
    size_t changedFirst_ = SIZE_MAX;
    size_t changedEnd_ = 0;
};

// Folds decoded samples into buckets. T = sample rate / bucket rate samples per bucket (a double): a
// bucket closes when its two counters together pass T; the carry (at most 1, shared half and half by
// the counters) keeps buckets in step with time when T is not whole (at 44100 Hz and 64 buckets: 690,
// 689, 689, ... samples). The unfinished last bucket is never emitted. One decoder thread at a time.
class BucketFolder {
public:
    explicit BucketFolder(double samplesPerBucket = 0.0) { reset(samplesPerBucket); }
    void reset(double samplesPerBucket);
    double samplesPerBucket() const { return t_; }

    // One sample of -128..127; a closed bucket appends its pair to out.
    void fold(int v, std::vector<int32_t>& out);

    // Index of the bucket being filled (the pair the next closed bucket becomes), counted from reset().
    size_t nextBucket() const { return next_; }
    // Samples in the bucket being filled.
    double filled() const { return counts_[0] + counts_[1]; }
    // Moves on to bucket `bucket`, dropping the part-filled one (a block that does not follow the last).
    void placeAt(size_t bucket);

    // Sample layouts of decoded sound a source may receive.
    enum Format { S8, U8, S16 };  // S16: native byte order
    // Folds whole frames of interleaved sound: 16-bit samples are divided by 256 (toward zero), unsigned
    // bytes shifted by -128; of a stereo frame the channel of greater magnitude counts (the left one on a
    // tie); more channels than two are folded by their first two. A trailing part frame is ignored.
    // The same pairs as fold() of each frame's value in turn, folded a bucket's stretch at a time.
    void foldFrames(const void* data, size_t bytes, Format format, int channels, std::vector<int32_t>& out);

    // The value one stereo frame contributes (the right one when its magnitude is greater, else the left).
    static int frameValue(int left, int right) { return (right < 0 ? -right : right) > (left < 0 ? -left : left) ? right : left; }

private:
    // Folds `frames` frames `step` bytes apart from p, value(p) giving each frame's value.
    template <typename Value>
    void foldRun(const unsigned char* p, size_t frames, size_t step, Value value, std::vector<int32_t>& out);
    void closeBucket(std::vector<int32_t>& out);

    double t_ = 0.0;
    double counts_[2] = {0.0, 0.0};
    int32_t sums_[2] = {0, 0};
    size_t next_ = 0;
};

// Rescales pairs in place for drawing into a half height of H pixels: the largest magnitude M becomes
// H, every other magnitude m becomes trunc(H * ln(m * H / M) / ln(H)) when m * H / M > 1, else 1 (0 stays
// 0); the sign is kept. An empty vector is left alone.
void scaleSamples(std::vector<int>& samples, unsigned height);
// The same against a given largest magnitude (values beyond it are scaled as if it were theirs' too);
// lets pairs that arrive later be scaled like the ones before while the largest magnitude holds.
void scaleSamples(std::vector<int>& samples, unsigned height, int largest);
// The largest magnitude among the values (0 for none).
int largestMagnitude(const int* values, size_t count);

// Makes room for n elements and has the memory behind the room mapped at once, in one call to the
// kernel (where it can), so that filling the vector later takes no page fault per page on the thread
// that fills it (on a busy machine each can cost a good part of a millisecond). Room beyond
// kMappedLimit bytes (a day of pairs is less than 50 MB; a bogus length would ask for far more) is
// only reserved, as before.
// aside: the mapping is done on the engine thread (player/waveform/EngineThread.h), so that the thread
// that reserves does not wait for the kernel to map megabytes; mapping changes no byte of the memory,
// so the vector may be filled (or even freed) meanwhile.
void touchMemory(void* data, size_t bytes);
void touchMemoryAside(void* data, size_t bytes);
constexpr size_t kMappedLimit = size_t(64) << 20;
template <typename T>
void reserveMapped(std::vector<T>& v, size_t n, bool aside = false)
{
    if (v.capacity() >= n)
        return;
    v.reserve(n);
    const size_t room = (v.capacity() - v.size()) * sizeof(T);
    if (room > kMappedLimit)
        return;
    if (aside)
        touchMemoryAside(v.data() + v.size(), room);
    else
        touchMemory(v.data() + v.size(), room);
}

class Waveform {
public:
    // How an extraction ended (result()).
    enum Result {
        RESULT_RUNNING = 1,   // still decoding (or never started)
        RESULT_OK = 0,        // every sample delivered; no pair at all means the recording has no sound
        RESULT_FAILED = -1,   // the engine cannot decode the recording (or could not start)
        RESULT_TRUNCATED = -2 // the sound ended well before the length the file declares (pairs kept)
    };
    // Source types, as the media window's back-end types (player/Player.h).
    enum Type { TYPE_VLC = 1, TYPE_GSTREAMER = 2 };

    virtual ~Waveform() = default;

    // Empties the store and starts decoding the file (UTF-8 path) from startMs, for durationMs (-1: to the
    // end) at bucketsPerSecond; the pairs land at their own time in the store, and decoding ends at the
    // end of the range. 0: decoding runs and finished() will follow (also when the engine then fails to
    // open the file: result() tells); otherwise nothing runs and nothing is reported (the libVLC source
    // returns -1, the GStreamer source the step that failed).
    virtual int start(const std::string& path, int startMs, int durationMs, int bucketsPerSecond) = 0;
    // Decodes another range of the recording of the last start() into the same store: the pairs already
    // there stay, and so does a damage already found. The same codes and reports as start(); a running
    // range is halted first.
    virtual int decodeMore(int startMs, int durationMs) = 0;
    // A copy of the pairs decoded so far.
    std::vector<int> getSamples() const;
    // Halts decoding; no completion follows.
    virtual void stop() = 0;
    // Major version of the decoding engine.
    virtual int engineVersion() = 0;
    virtual int type() const = 0;
    // How the last extraction ended (RESULT_...).
    int result() const { return result_; }
    // Length of the recording in ms as the engine declares it; 0 while not known.
    int declaredLength() const { return declaredLength_; }
    // Where decoding of the running (or last) range has got to, in ms of the recording.
    int reachedMs() const { return reachedMs_; }
    // Time in ms after which the recording is damaged (its decoder's time jumps forward there, or its
    // sound ends well before the declared length); -1 when no damage was found.
    int damagedAfter() const { return damagedAfter_; }

    // Factories; the handler receives the reports of this source. The caller owns the result and deletes
    // the previous source before it asks for the next.
    static Waveform* createVlcWaveform(WaveformEventHandler* handler);
    static Waveform* createGstWaveform(WaveformEventHandler* handler);
    // The source for a back-end type: GStreamer for TYPE_GSTREAMER, libVLC for every other.
    static Waveform* create(int backendType, WaveformEventHandler* handler);

    // The process-wide store.
    static SampleStore& store();

    // start() failure codes of the GStreamer source.
    enum StartCode { START_NO_FILE = 2, START_NO_ENGINE = 3, START_PIPELINE = 4, START_RUN = 5 };

protected:
    explicit Waveform(WaveformEventHandler* handler) : handler_(handler) {}
    // Empties the store and the state of the last extraction; returns the store generation to append with.
    uint64_t beginExtraction(int bucketsPerSecond);
    // A range of the recording begins (start() and decodeMore()); durationMs -1: to the end.
    void beginRange(int startMs, int durationMs);
    // GUI thread: reports that belong to the running extraction.
    void reportProgress(int perMille);
    // GUI thread: decoding has reached ms; reports the share of the range done.
    void reportReached(int ms);
    // GUI thread: damage found at ms (the earliest is kept).
    void noteDamage(int ms);
    // Ends the extraction: a truncated recording is recognised from the pairs against the declared length.
    void reportFinished(int result);

    WaveformEventHandler* handler_;
    int bucketsPerSecond_ = 64;
    int result_ = RESULT_RUNNING;
    int declaredLength_ = 0;
    int lastProgress_ = -1;
    int rangeStart_ = 0;
    int rangeEnd_ = -1;  // -1: to the end of the recording
    int reachedMs_ = 0;
    int damagedAfter_ = -1;
};

}  // namespace lv::player::waveform
