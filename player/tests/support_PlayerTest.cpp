/*
 * Test helpers shared by the player tests. RecordingHandler keeps each report from a player,
 * together with whether it came on the wxWidgets main thread, in one list behind a mutex, and
 * every query copies or scans that list under the same lock. writeWav makes a mono 16-bit tone
 * file, and zeroCrossingFrequency and rms measure captured sound. SoundCapture hooks the sound
 * output of a VLC or GStreamer player so that the engine's threads append samples to one locked
 * buffer, which tests read through size(), samples() and clear().
 */
#include "player/tests/PlayerTestSupport.h"

#include "player/GstPlayer.h"
#include "player/VlcPlayer.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <vlc/vlc.h>
#include <wx/thread.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>

namespace velloro::test {

// The lock is released before onCall runs, so a callback can query this handler without
// deadlocking on the non-recursive mutex.
void RecordingHandler::add(const std::string& what, int value)
{
    Call call;
    call.what = what;
    call.value = value;
    call.onMainThread = wxThread::IsMain();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
    }
    if (onCall)
        onCall(call);
}

// Returns a copy, so the caller can read it while engine threads keep adding calls.
std::vector<RecordingHandler::Call> RecordingHandler::calls() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

void RecordingHandler::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

int RecordingHandler::count(const std::string& what) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const Call& c : calls_)
        n += c.what == what ? 1 : 0;
    return n;
}

// True if any state report in the list carries this value, wherever it falls; only clear() forgets
// earlier states.
bool RecordingHandler::hasState(int state) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Call& c : calls_) {
        if (c.what == "state" && c.value == state)
            return true;
    }
    return false;
}

std::vector<int> RecordingHandler::states() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int> out;
    for (const Call& c : calls_) {
        if (c.what == "state")
            out.push_back(c.value);
    }
    return out;
}

// An empty list counts as all on the main thread.
bool RecordingHandler::allOnMainThread() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Call& c : calls_) {
        if (!c.onMainThread)
            return false;
    }
    return true;
}

namespace {
// Writes the low byte first whatever the host byte order, as the little-endian RIFF fields
// require.
void put16(std::ofstream& out, uint16_t v)
{
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void put32(std::ofstream& out, uint32_t v)
{
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}
}  // namespace

// The header is 44 bytes, so the RIFF size is 36 plus the data. For example, 60 s at 44100 Hz
// gives 2,646,000 frames and 5,292,000 data bytes. A frequency of zero or below writes silence.
// Returns false if the file cannot be opened or the final flush fails.
bool writeWav(const std::string& path, double seconds, int sampleRate, double frequency, double amplitude)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    const uint32_t frames = static_cast<uint32_t>(seconds * sampleRate);
    const uint32_t dataBytes = frames * 2;
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<uint32_t>(sampleRate));
    // Byte rate and block align follow from one channel of 2-byte samples.
    put32(out, static_cast<uint32_t>(sampleRate * 2));
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    std::vector<char> block;
    block.reserve(dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        const double v = frequency > 0 ? amplitude * std::sin(2 * M_PI * frequency * i / sampleRate) : 0.0;
        // Scaled to the 16-bit range: an amplitude of 0.5 peaks near 16384.
        const auto s = static_cast<int16_t>(std::lround(v * 32767));
        block.push_back(static_cast<char>(s & 0xff));
        block.push_back(static_cast<char>((s >> 8) & 0xff));
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    return static_cast<bool>(out.flush());
}

// Example: upward crossings at samples 100, 200 and 300 at 44100 Hz give two periods over 200
// samples, so 441 Hz. Fewer than two crossings returns 0.
double zeroCrossingFrequency(const std::vector<int16_t>& samples, int sampleRate)
{
    if (samples.size() < 2)
        return 0;
    // Count between the first and the last upward crossing, so partial periods at the ends do not count.
    long first = -1, last = -1, crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (first < 0)
                first = static_cast<long>(i);
            last = static_cast<long>(i);
            ++crossings;
        }
    }
    if (crossings < 2 || last <= first)
        return 0;
    return (crossings - 1) / (static_cast<double>(last - first) / sampleRate);
}

double rms(const std::vector<int16_t>& samples)
{
    if (samples.empty())
        return 0;
    double sum = 0;
    for (int16_t s : samples)
        sum += static_cast<double>(s) * s;
    return std::sqrt(sum / samples.size());
}

// ---- capture ----

namespace {
// libVLC calls this on its own sound thread; since the format is set to one channel, count is the
// number of int16 values to copy.
void vlcPlay(void* data, const void* samples, unsigned count, int64_t)
{
    static_cast<SoundCapture*>(data)->append(static_cast<const int16_t*>(samples), count);
}

// Always returns GST_FLOW_OK, so a failed pull or map drops that buffer without stopping the
// pipeline.
GstFlowReturn gstNewSample(GstAppSink* sink, gpointer data)
{
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_OK;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        static_cast<SoundCapture*>(data)->append(reinterpret_cast<const int16_t*>(map.data), map.size / 2);
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}
}  // namespace

// Does nothing unless the player is a VlcPlayer with an engine handle. The callbacks replace the
// engine's sound output, so the sound goes into this buffer as mono native-endian 16-bit at
// kCaptureRate.
void SoundCapture::attachVlc(lv::player::Player* player)
{
    auto* vlc = dynamic_cast<lv::player::VlcPlayer*>(player);
    if (!vlc || !vlc->engineHandle())
        return;
    libvlc_audio_set_callbacks(vlc->engineHandle(), &vlcPlay, nullptr, nullptr, nullptr, nullptr, this);
    libvlc_audio_set_format(vlc->engineHandle(), "S16N", kCaptureRate, 1);
}

// The appsink name must match the one attachGst looks up; sync=true hands buffers over at the
// pipeline clock's pace.
std::string SoundCapture::gstSinkDescription()
{
    return "audioconvert ! audioresample ! audio/x-raw,format=S16LE,channels=1,rate=44100 ! "
           "appsink name=velloro_capture sync=true";
}

// Finds that appsink inside the player's audio-sink bin and does nothing if the sink is not such a
// bin. Both elements come back as new references, hence the two unrefs.
void SoundCapture::attachGst(lv::player::Player* player)
{
    auto* gst = dynamic_cast<lv::player::GstPlayer*>(player);
    if (!gst || !gst->pipeline())
        return;
    GstElement* audioSink = nullptr;
    g_object_get(gst->pipeline(), "audio-sink", &audioSink, nullptr);
    if (!audioSink)
        return;
    GstElement* appsink = GST_IS_BIN(audioSink) ? gst_bin_get_by_name(GST_BIN(audioSink), "velloro_capture") : nullptr;
    if (appsink) {
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &gstNewSample;
        gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &callbacks, this, nullptr);
        gst_object_unref(appsink);
    }
    gst_object_unref(audioSink);
}

void SoundCapture::append(const int16_t* data, std::size_t count)
{
    std::lock_guard<std::mutex> lock(mutex_);
    samples_.insert(samples_.end(), data, data + count);
}

std::size_t SoundCapture::size() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return samples_.size();
}

std::vector<int16_t> SoundCapture::samples() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return samples_;
}

void SoundCapture::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    samples_.clear();
}

// Milliseconds of the monotonic clock, so intervals are not upset by changes to the wall clock.
int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}


}  // namespace velloro::test
