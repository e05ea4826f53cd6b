/*
 * Implements the parts shared by every waveform source: a process-wide, mutex-guarded store of
 * amplitude pairs, the folder that turns decoded samples into bucket pairs, logarithmic rescaling
 * for drawing, and the base class's bookkeeping of ranges, progress, damage and completion.
 * Decoder threads fold samples with BucketFolder and write the closed pairs with SampleStore::put
 * or append under a generation number. beginExtraction() starts a new generation, so writes that
 * still carry an older one are dropped. The report methods run on the GUI thread, and
 * reportFinished() is the last step of an extraction.
 */
#include "player/waveform/Waveform.h"

#include "player/waveform/EngineThread.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace lv::player::waveform {

// ---- store ----

uint64_t SampleStore::reset()
{
    std::lock_guard<std::mutex> lock(mutex_);
    values_.clear();
    // shrink_to_fit gives back the memory of a long earlier recording, not only its contents.
    values_.shrink_to_fit();
    changedFirst_ = SIZE_MAX;
    changedEnd_ = 0;
    // Bumping the generation is what makes an older decoder's later append or put do nothing.
    return ++generation_;
}

void SampleStore::append(uint64_t generation, const int32_t* values, size_t count)
{
    if (count == 0)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation != generation_)
        return;
    changedFirst_ = std::min(changedFirst_, values_.size());
    values_.insert(values_.end(), values, values + count);
    changedEnd_ = std::max(changedEnd_, values_.size());
}

void SampleStore::put(uint64_t generation, size_t firstPair, const int32_t* values, size_t count)
{
    // An odd trailing value is dropped, so only whole pairs are ever written; a single value
    // writes nothing.
    count -= count % 2;
    if (count == 0)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation != generation_)
        return;
    const size_t first = firstPair * 2;
    if (first == values_.size()) {
        values_.insert(values_.end(), values, values + count);  // the usual case: the next pairs
    } else {
        // Writing past the end fills the gap with silent zeros. The changed span then starts at
        // the old end. Example: a store of 4 values and a put at pair 5 with 2 values gives first
        // 10, a resize to 12, zeros at 4..9 and a changed span of [4, 12).
        if (values_.size() < first + count) {
            changedFirst_ = std::min(changedFirst_, values_.size());
            values_.resize(first + count, 0);
        }
        std::copy(values, values + count, values_.begin() + static_cast<std::ptrdiff_t>(first));
    }
    changedFirst_ = std::min(changedFirst_, first);
    changedEnd_ = std::max(changedEnd_, first + count);
}

std::vector<int> SampleStore::copy(size_t from, size_t to) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Without the clamp the default to of SIZE_MAX would reach past the end; from at or beyond the
    // end gives an empty copy.
    to = std::min(to, values_.size());
    if (from >= to)
        return {};
    return std::vector<int>(values_.begin() + static_cast<std::ptrdiff_t>(from),
                            values_.begin() + static_cast<std::ptrdiff_t>(to));
}

std::pair<size_t, size_t> SampleStore::takeChanged()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The span is handed out once and then emptied, so the one reader sees each write a single
    // time.
    if (changedFirst_ >= changedEnd_)
        return {0, 0};
    const std::pair<size_t, size_t> span(changedFirst_, changedEnd_);
    changedFirst_ = SIZE_MAX;
    changedEnd_ = 0;
    return span;
}

size_t SampleStore::size() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.size();
}

// ---- folding ----

void BucketFolder::reset(double samplesPerBucket)
{
    t_ = samplesPerBucket;
    counts_[0] = counts_[1] = 0.0;
    sums_[0] = sums_[1] = 0;
    next_ = 0;
}

void BucketFolder::placeAt(size_t bucket)
{
    // Only the counters and sums are cleared; t_ stays, so the bucket size is unchanged.
    counts_[0] = counts_[1] = 0.0;
    sums_[0] = sums_[1] = 0;
    next_ = bucket;
}

namespace {
// A counter's divisor: its whole part, at least 1.
int32_t divisor(double count)
{
    // The counters can hold fractions after a carry, so a bucket with a count of 0.5 divides by 1
    // rather than 0.
    return count >= 1.0 ? static_cast<int32_t>(count) : 1;
}
}  // namespace

void BucketFolder::closeBucket(std::vector<int32_t>& out)
{
    // A bucket closes on the first sample that takes the total past t_, so the carry lies in (0,
    // 1]. Example: t_ = 44100/64 = 689.0625 closes the first bucket at 690 samples with carry
    // 0.9375. The next bucket then needs 689 samples (0.9375 + 689 > 689.0625).
    const double carry = counts_[0] + counts_[1] - t_;
    out.push_back(sums_[0] / divisor(counts_[0]));
    out.push_back(sums_[1] / divisor(counts_[1]));
    ++next_;
    sums_[0] = sums_[1] = 0;
    // Integer division truncates toward zero, so each mean is rounded toward silence.
    counts_[0] = counts_[1] = carry * 0.5;
}

void BucketFolder::fold(int v, std::vector<int32_t>& out)
{
    const int k = v < 0 ? 1 : 0;
    sums_[k] += v;
    counts_[k] += 1.0;
    // A non-positive t_ never closes a bucket; the sums simply grow.
    if (t_ <= 0.0 || counts_[0] + counts_[1] <= t_)
        return;
    closeBucket(out);
}

template <typename Value>
void BucketFolder::foldRun(const unsigned char* p, size_t frames, size_t step, Value value, std::vector<int32_t>& out)
{
    while (frames > 0) {
        // The samples until the bucket closes: the fewest m with filled() + m > t (all of them when no
        // bucket ever closes). The counters hold whole and half numbers, so the sums are exact.
        const double total = counts_[0] + counts_[1];
        size_t m = frames;
        if (t_ > 0.0) {
            const double room = t_ - total;
            // This is a first guess from the room left, which the two loops then correct to the
            // exact fewest m. Example: total 0.9375 and t_ 689.0625 give room 688.125 and m = 689,
            // which neither loop changes.
            m = room < 0.0 ? 1 : room < 1e15 ? static_cast<size_t>(room) + 1 : frames;
            while (m > 1 && total + static_cast<double>(m - 1) > t_)
                --m;
            while (total + static_cast<double>(m) <= t_)
                ++m;
        }
        const size_t take = std::min(m, frames);
        int32_t positive = 0, negative = 0, negatives = 0;
        for (size_t i = 0; i < take; ++i, p += step) {
            const int32_t v = value(p);
            // The arithmetic shift yields a mask that splits each value into the positive or
            // negative sum without a branch.
            const int32_t below = v >> 31;  // -1 for a negative value, else 0
            negative += v & below;
            positive += v & ~below;
            negatives -= below;
        }
        sums_[0] += positive;
        sums_[1] += negative;
        counts_[0] += static_cast<double>(take - static_cast<size_t>(negatives));
        counts_[1] += static_cast<double>(negatives);
        frames -= take;
        // A bucket closes only when the run reached its m; if the frames ran out first, the
        // part-filled bucket carries on into the next call.
        if (take == m && t_ > 0.0)
            closeBucket(out);
    }
}

namespace {
int s16At(const unsigned char* s)
{
    int16_t v;
    std::memcpy(&v, s, sizeof v);
    // Division truncates toward zero, e.g. -300 gives -1, matching the header's rule.
    return v / 256;
}
}  // namespace

void BucketFolder::foldFrames(const void* data, size_t bytes, Format format, int channels, std::vector<int32_t>& out)
{
    if (!data || channels < 1)
        return;
    const size_t width = format == S16 ? 2 : 1;
    const size_t frame = width * static_cast<size_t>(channels);
    // A trailing part frame is lost by the integer division.
    const size_t frames = bytes / frame;
    const auto* p = static_cast<const unsigned char*>(data);
    auto s8 = [](const unsigned char* s) -> int32_t { return static_cast<signed char>(*s); };
    auto u8 = [](const unsigned char* s) -> int32_t { return static_cast<int32_t>(*s) - 128; };
    auto s16 = [](const unsigned char* s) -> int32_t { return s16At(s); };
    if (channels == 1) {
        switch (format) {
        case S8: foldRun(p, frames, frame, s8, out); break;
        case U8: foldRun(p, frames, frame, u8, out); break;
        case S16: foldRun(p, frames, frame, s16, out); break;
        }
        return;
    }
    switch (format) {
    // The stride is the whole frame, so any channels beyond the first two are skipped.
    case S8: foldRun(p, frames, frame, [&](const unsigned char* s) { return frameValue(s8(s), s8(s + 1)); }, out); break;
    case U8: foldRun(p, frames, frame, [&](const unsigned char* s) { return frameValue(u8(s), u8(s + 1)); }, out); break;
    case S16: foldRun(p, frames, frame, [&](const unsigned char* s) { return frameValue(s16(s), s16(s + 2)); }, out); break;
    }
}

// ---- scaling ----

void touchMemory(void* data, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // begin is rounded up and end down to page boundaries, so only pages that lie wholly inside
    // the buffer are advised. Example with 4096-byte pages, data 0x1010 and 0x3000 bytes: begin
    // 0x2000, end 0x4000.
    const auto begin = (reinterpret_cast<uintptr_t>(data) + page - 1) / page * page;
    const auto end = (reinterpret_cast<uintptr_t>(data) + bytes) / page * page;
    if (page > 0 && end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);  // a failure leaves it as it was
#else
    (void)data;
    (void)bytes;
#endif
}

void touchMemoryAside(void* data, size_t bytes)
{
    // Only the address and size are captured; the mapping runs later on the engine thread.
    EngineThread::post([data, bytes] { touchMemory(data, bytes); });
}

int largestMagnitude(const int* values, size_t count)
{
    int64_t m = 0;
    for (size_t i = 0; i < count; ++i)
        m = std::max<int64_t>(m, values[i] < 0 ? -static_cast<int64_t>(values[i]) : values[i]);
    return static_cast<int>(std::min<int64_t>(m, INT32_MAX));
}

void scaleSamples(std::vector<int>& samples, unsigned height)
{
    if (!samples.empty())
        scaleSamples(samples, height, largestMagnitude(samples.data(), samples.size()));
}

void scaleSamples(std::vector<int>& samples, unsigned height, int largest)
{
    const int64_t m = largest;
    if (samples.empty() || m <= 0)
        return;
    const double h = static_cast<double>(height);
    const double f = h / static_cast<double>(m);
    const double lnH = std::log(h);
    auto scaled = [&](int64_t magnitude) -> int {
        if (magnitude == m)
            return static_cast<int>(height);  // exactly H (the logarithm may fall a hair short)
        const double s = static_cast<double>(magnitude) * f;
        if (s > 1.0)
            return static_cast<int>(std::trunc(h * std::log(s) / lnH));
        return s > 0.0 ? 1 : 0;
    };
    // Sample means lie in -128..127: one table of every magnitude makes a long recording cheap to rescale.
    if (m <= 1024) {
        // Values beyond m are looked up as m and so become H.
        std::vector<int> table(static_cast<size_t>(m) + 1);
        for (int64_t i = 0; i <= m; ++i)
            table[static_cast<size_t>(i)] = scaled(i);
        for (int& v : samples)
            v = v < 0 ? -table[static_cast<size_t>(std::min<int64_t>(m, -static_cast<int64_t>(v)))]
                      : table[static_cast<size_t>(std::min<int64_t>(m, v))];
        return;
    }
    for (int& v : samples)
        v = v < 0 ? -scaled(-static_cast<int64_t>(v)) : scaled(v);
}

// ---- sources ----

SampleStore& Waveform::store()
{
    // A function-local static is built on first use, and its construction is safe across threads.
    static SampleStore instance;
    return instance;
}

std::vector<int> Waveform::getSamples() const
{
    return store().copy(0);
}

Waveform* Waveform::create(int backendType, WaveformEventHandler* handler)
{
    // Every type other than TYPE_GSTREAMER gets the libVLC source.
    return backendType == TYPE_GSTREAMER ? createGstWaveform(handler) : createVlcWaveform(handler);
}

uint64_t Waveform::beginExtraction(int bucketsPerSecond)
{
    bucketsPerSecond_ = bucketsPerSecond;
    result_ = RESULT_RUNNING;
    lastProgress_ = -1;
    declaredLength_ = 0;
    damagedAfter_ = -1;
    // The range is reset before the store, so the returned generation belongs to a fully reset
    // source.
    beginRange(0, -1);
    return store().reset();
}

void Waveform::beginRange(int startMs, int durationMs)
{
    result_ = RESULT_RUNNING;
    lastProgress_ = -1;
    rangeStart_ = std::max(0, startMs);
    // -1 keeps meaning "to the end"; otherwise the end is counted from the clamped start.
    rangeEnd_ = durationMs < 0 ? -1 : rangeStart_ + durationMs;
    reachedMs_ = rangeStart_;
}

void Waveform::reportReached(int ms)
{
    reachedMs_ = std::max(reachedMs_, ms);
    // Without an end of the range, the declared length serves as the end; when neither is known,
    // no progress is sent. Example: a range of 10000..20000 reached at 15000 reports 500.
    const int end = rangeEnd_ >= 0 ? rangeEnd_ : declaredLength_;
    if (end > rangeStart_)
        reportProgress(static_cast<int>(1000.0 * (reachedMs_ - rangeStart_) / (end - rangeStart_)));
}

void Waveform::noteDamage(int ms)
{
    if (ms >= 0 && (damagedAfter_ < 0 || ms < damagedAfter_))
        damagedAfter_ = ms;
}

void Waveform::reportProgress(int perMille)
{
    // 1000 is never sent as progress; completion is told by finished() instead. Repeats and
    // reports after the end are suppressed.
    perMille = std::clamp(perMille, 0, 999);
    if (result_ != RESULT_RUNNING || perMille == lastProgress_)
        return;
    lastProgress_ = perMille;
    if (handler_)
        handler_->progress(perMille);
}

void Waveform::reportFinished(int result)
{
    // Only the first completion counts; later ones are ignored.
    if (result_ != RESULT_RUNNING)
        return;
    if (result == RESULT_OK && rangeEnd_ < 0 && declaredLength_ > 0 && bucketsPerSecond_ > 0) {
        // Sound that stops well short of the declared length: a damaged (cut off) file.
        const int64_t decodedMs = static_cast<int64_t>(store().size() / 2) * 1000 / bucketsPerSecond_;
        const int64_t slack = std::max<int64_t>(2000, declaredLength_ / 10);
        if (store().size() > 0 && decodedMs + slack < declaredLength_) {
            result = RESULT_TRUNCATED;
            noteDamage(static_cast<int>(decodedMs));
        }
    }
    result_ = result;
    if (handler_)
        handler_->finished();
}

}  // namespace lv::player::waveform
