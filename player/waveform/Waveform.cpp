#include "player/waveform/Waveform.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace lv::player::waveform {

// ---- store ----

uint64_t SampleStore::reset()
{
    std::lock_guard<std::mutex> lock(mutex_);
    values_.clear();
    values_.shrink_to_fit();
    return ++generation_;
}

uint64_t SampleStore::generation() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return generation_;
}

void SampleStore::append(uint64_t generation, const int32_t* values, size_t count)
{
    if (count == 0)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation != generation_)
        return;
    values_.insert(values_.end(), values, values + count);
}

std::vector<int> SampleStore::copy(size_t from) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (from >= values_.size())
        return {};
    return std::vector<int>(values_.begin() + static_cast<std::ptrdiff_t>(from), values_.end());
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
}

namespace {
// A counter's divisor: its whole part, at least 1.
int32_t divisor(double count)
{
    return count >= 1.0 ? static_cast<int32_t>(count) : 1;
}
}  // namespace

void BucketFolder::fold(int v, std::vector<int32_t>& out)
{
    const int k = v < 0 ? 1 : 0;
    sums_[k] += v;
    counts_[k] += 1.0;
    if (t_ <= 0.0 || counts_[0] + counts_[1] <= t_)
        return;
    const double carry = counts_[0] + counts_[1] - t_;
    out.push_back(sums_[0] / divisor(counts_[0]));
    out.push_back(sums_[1] / divisor(counts_[1]));
    sums_[0] = sums_[1] = 0;
    counts_[0] = counts_[1] = carry * 0.5;
}

void BucketFolder::foldFrames(const void* data, size_t bytes, Format format, int channels, std::vector<int32_t>& out)
{
    if (!data || channels < 1)
        return;
    const size_t width = format == S16 ? 2 : 1;
    const size_t frame = width * static_cast<size_t>(channels);
    const size_t frames = bytes / frame;
    const auto* p = static_cast<const unsigned char*>(data);
    auto sample = [format](const unsigned char* s) -> int {
        switch (format) {
        case S8: return static_cast<signed char>(*s);
        case U8: return static_cast<int>(*s) - 128;
        case S16: {
            int16_t v;
            std::memcpy(&v, s, sizeof v);
            return v / 256;
        }
        }
        return 0;
    };
    for (size_t i = 0; i < frames; ++i, p += frame) {
        const int left = sample(p);
        fold(channels >= 2 ? frameValue(left, sample(p + width)) : left, out);
    }
}

// ---- scaling ----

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
    static SampleStore instance;
    return instance;
}

std::vector<int> Waveform::getSamples() const
{
    return store().copy(0);
}

std::vector<int> Waveform::getSamplesFrom(size_t from) const
{
    return store().copy(from);
}

Waveform* Waveform::create(int backendType, WaveformEventHandler* handler)
{
    return backendType == TYPE_GSTREAMER ? createGstWaveform(handler) : createVlcWaveform(handler);
}

double Waveform::samplesPerBucket(int sampleRate) const
{
    return bucketsPerSecond_ > 0 ? static_cast<double>(sampleRate) / bucketsPerSecond_ : 0.0;
}

uint64_t Waveform::beginExtraction(int bucketsPerSecond)
{
    bucketsPerSecond_ = bucketsPerSecond;
    result_ = RESULT_RUNNING;
    lastProgress_ = -1;
    declaredLength_ = 0;
    return store().reset();
}

void Waveform::reportProgress(int perMille)
{
    perMille = std::clamp(perMille, 0, 999);
    if (result_ != RESULT_RUNNING || perMille == lastProgress_)
        return;
    lastProgress_ = perMille;
    if (handler_)
        handler_->progress(perMille);
}

void Waveform::reportFinished(int result)
{
    if (result_ != RESULT_RUNNING)
        return;
    if (result == RESULT_OK && declaredLength_ > 0 && bucketsPerSecond_ > 0) {
        // Sound that stops well short of the declared length: a damaged (cut off) file.
        const int64_t decodedMs = static_cast<int64_t>(store().size() / 2) * 1000 / bucketsPerSecond_;
        const int64_t slack = std::max<int64_t>(2000, declaredLength_ / 10);
        if (store().size() > 0 && decodedMs + slack < declaredLength_)
            result = RESULT_TRUNCATED;
    }
    result_ = result;
    if (handler_)
        handler_->finished();
}

}  // namespace lv::player::waveform
