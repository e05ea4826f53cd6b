// Bucket folding, frame reduction, the store's generations and the logarithmic scaling.
#include "player/waveform/Waveform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using lv::player::waveform::BucketFolder;
using lv::player::waveform::SampleStore;
using lv::player::waveform::scaleSamples;

namespace {
// Samples fed before each bucket closed, for a constant input.
std::vector<int> bucketLengths(double t, int samples)
{
    // Each sample fed is constant, so only when a bucket closes matters: a bucket has closed when
    // the folder's output grows, and fed then holds the samples since the last close, the closing
    // one included.
    BucketFolder folder(t);
    std::vector<int32_t> out;
    std::vector<int> lengths;
    int fed = 0;
    for (int i = 0; i < samples; ++i) {
        const size_t before = out.size();
        folder.fold(5, out);
        ++fed;
        if (out.size() != before) {
            lengths.push_back(fed);
            fed = 0;
        }
    }
    return lengths;
}
}  // namespace

TEST(Folding, BucketsStayInStepWithTime)
{
    // 44100 / 64 is 689.0625 samples a bucket, so ten seconds hold exactly 640 of them; at least
    // 639 must close within the samples fed.
    const std::vector<int> lengths = bucketLengths(44100.0 / 64, 44100 * 10);
    ASSERT_GE(lengths.size(), 640u - 1);
    // A bucket closes on the sample that takes it past 689.0625: the 690th, carrying 0.9375; then
    // 0.9375 + 689 = 689.9375 passes after 689 more, so the carry shrinks by 0.0625 a bucket and a
    // 690 comes back only when it runs out.
    EXPECT_EQ(690, lengths[0]);
    EXPECT_EQ(689, lengths[1]);
    EXPECT_EQ(689, lengths[2]);
    long consumed = 0;
    for (size_t n = 0; n < lengths.size(); ++n) {
        EXPECT_TRUE(lengths[n] == 689 || lengths[n] == 690) << "bucket " << n << ": " << lengths[n];
        consumed += lengths[n];
        // The running total stays within one sample of n × 689.0625 because the remainder is
        // carried from bucket to bucket instead of being rounded away each time.
        EXPECT_NEAR(static_cast<double>(n + 1) * 689.0625, static_cast<double>(consumed), 1.0) << "after " << n + 1;
    }
}

TEST(Folding, PairsOfOneBucket)
{
    struct Case {
        const char* what;
        std::vector<int> samples;  // fed before the closing sample, which is 0
        int32_t positive, negative;
    };
    // The expected pairs fit a truncated mean of each side, zero counting as positive: in "mixed"
    // the eight non-negative samples, closing 0 included, sum to 42 and 42 / 8 = 5.25 gives 5,
    // while -20, -40, -2 give -62 / 3 = -20.67, truncated to -20.
    const Case cases[] = {
        {"silence", std::vector<int>(10, 0), 0, 0},
        {"all negative", std::vector<int>(10, -6), 0, -6},  // the closing 0 counts on the positive side
        {"mixed", {10, -20, 30, -40, 2, -2, 0, 0, 0, 0}, 5, -20},
        {"truncation toward zero", {1, 1, -1, -1, -1, 0, 0, 0, 0, 0}, 0, -1},
    };
    for (const Case& c : cases) {
        // At 10.5 samples a bucket, ten samples leave it open and the eleventh closes it, so each
        // case yields exactly one pair.
        BucketFolder folder(10.5);
        std::vector<int32_t> out;
        for (int v : c.samples)
            folder.fold(v, out);
        folder.fold(0, out);  // the 11th sample passes 10.5
        ASSERT_EQ(2u, out.size()) << c.what;
        EXPECT_EQ(c.positive, out[0]) << c.what;
        EXPECT_EQ(c.negative, out[1]) << c.what;
    }
}

TEST(Folding, FramesOfEveryLayout)
{
    struct Case {
        const char* what;
        BucketFolder::Format format;
        int channels;
        std::vector<int16_t> frame;  // for 8-bit layouts: one byte per entry
        int expected;
    };
    // 16-bit values are divided by 256 and truncated, and a stereo frame keeps the channel of
    // larger magnitude: -3000 / 256 = -11.7 gives -11 on either side; unsigned bytes are offset by
    // 128, so 0 becomes -128 and outweighs 200 - 128 = 72.
    const Case cases[] = {
        {"stereo 1000/-3000", BucketFolder::S16, 2, {1000, -3000}, -11},
        {"stereo -3000/1000", BucketFolder::S16, 2, {-3000, 1000}, -11},
        {"equal magnitudes keep left", BucketFolder::S16, 2, {-512, 512}, -2},
        {"mono 16-bit", BucketFolder::S16, 1, {-32768}, -128},
        {"unsigned silence", BucketFolder::U8, 1, {128}, 0},
        {"unsigned loud", BucketFolder::U8, 2, {0, 200}, -128},
        {"signed byte", BucketFolder::S8, 1, {-100}, -100},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes;
        for (int16_t v : c.frame) {
            if (c.format == BucketFolder::S16) {
                unsigned char b[2];
                // Written in native byte order, the same order the block test below reads its
                // reference values in.
                std::memcpy(b, &v, 2);
                bytes.insert(bytes.end(), b, b + 2);
            } else {
                bytes.push_back(static_cast<unsigned char>(v));
            }
        }
        // One frame in a bucket of just over one sample, then one silent frame closes it.
        BucketFolder folder(1.5);
        std::vector<int32_t> out;
        folder.foldFrames(bytes.data(), bytes.size(), c.format, c.channels, out);
        folder.fold(0, out);
        ASSERT_EQ(2u, out.size()) << c.what;
        // A negative frame value is alone on the negative side and comes back exactly; a
        // non-negative one shares the positive side with the closing 0, which only the zero case
        // leaves unchanged.
        EXPECT_EQ(c.expected, c.expected < 0 ? out[1] : out[0]) << c.what;
    }
}

TEST(Folding, BlockSizesAndShortRecordings)
{
    struct Case {
        const char* what;
        size_t bytes;
        BucketFolder::Format format;
        int channels;
        size_t pairs;
    };
    // At 689.0625 samples a bucket, 17640 bytes of 16-bit stereo are 4410 frames and 4410 /
    // 689.0625 = 6.4, so six buckets close; 689 frames fall just short of one, and 3 bytes are
    // less than one 4-byte frame.
    const Case cases[] = {
        {"17640 bytes of 16-bit stereo", 17640, BucketFolder::S16, 2, 6},
        {"4410 bytes of 8-bit mono", 4410, BucketFolder::S8, 1, 6},
        {"empty block", 0, BucketFolder::S8, 1, 0},
        {"shorter than a bucket", 689, BucketFolder::S8, 1, 0},
        {"a part frame is ignored", 3, BucketFolder::S16, 2, 0},
    };
    for (const Case& c : cases) {
        // Every byte is 7, so each frame is sound in every layout (as unsigned, -121) and only the
        // number of pairs is under test.
        std::vector<unsigned char> data(c.bytes, 7);
        BucketFolder folder(44100.0 / 64);
        std::vector<int32_t> out;
        folder.foldFrames(data.data(), data.size(), c.format, c.channels, out);
        EXPECT_EQ(c.pairs * 2, out.size()) << c.what;
    }
}

TEST(Folding, BlocksFoldToThePairsOfFoldingEachFrameInTurn)
{
    // Random sound in random block sizes, at bucket lengths whole, half, binary and not (44100 / 60),
    // and without buckets: the same pairs, the same bucket and the same part-filled bucket as folding
    // each frame's value by itself.
    std::mt19937 rng(11);
    struct Layout {
        BucketFolder::Format format;
        int channels;
    };
    const Layout layouts[] = {{BucketFolder::S8, 1}, {BucketFolder::U8, 1}, {BucketFolder::S16, 1},
                              {BucketFolder::S8, 2}, {BucketFolder::S16, 2}, {BucketFolder::U8, 3}};
    for (double t : {44100.0 / 64, 44100.0 / 60, 10.0, 10.5, 1.5, 0.75, 0.0}) {
        for (const Layout& l : layouts) {
            const size_t width = l.format == BucketFolder::S16 ? 2 : 1;
            const size_t frame = width * static_cast<size_t>(l.channels);
            // The extra byte leaves a part frame at the end in every layout wider than one byte.
            std::vector<unsigned char> bytes(frame * 20000 + 1);
            for (unsigned char& b : bytes)
                b = static_cast<unsigned char>(rng() % 7 == 0 ? 0 : rng());  // some silence too
            BucketFolder blocks(t), single(t);
            std::vector<int32_t> fromBlocks, fromSingle;
            size_t at = 0;
            while (at < bytes.size()) {
                // Blocks run from 0 to 2999 bytes, capped at what is left; an empty block is
                // passed to foldFrames too.
                const size_t n = std::min(bytes.size() - at, static_cast<size_t>(rng() % 3000));
                // A block may end inside a frame: its part frame is ignored, as a decoder never sends one.
                const size_t whole = n / frame * frame;
                blocks.foldFrames(bytes.data() + at, n, l.format, l.channels, fromBlocks);
                for (size_t f = at; f + frame <= at + whole; f += frame) {
                    auto value = [&](size_t i) -> int {
                        const unsigned char* s = bytes.data() + f + i * width;
                        if (l.format == BucketFolder::S8)
                            return static_cast<signed char>(*s);
                        if (l.format == BucketFolder::U8)
                            return *s - 128;
                        int16_t v;
                        std::memcpy(&v, s, 2);
                        // Integer division truncates toward zero, the conversion the frame cases
                        // expect (-3000 gives -11).
                        return v / 256;
                    };
                    // Only the first two channels form the reference value, so the three-channel
                    // U8 layout passes only if foldFrames leaves the third out as well.
                    single.fold(l.channels == 1 ? value(0) : BucketFolder::frameValue(value(0), value(1)), fromSingle);
                }
                // An empty block would leave at unchanged and loop forever; the byte skipped
                // instead is left out of both foldings alike.
                at += n == 0 ? 1 : n;
            }
            ASSERT_EQ(fromSingle, fromBlocks) << "t " << t << ", format " << l.format << ", channels " << l.channels;
            // The bucket index and the carried fill after the last block must match too, so that
            // folding later blocks goes on identically.
            EXPECT_EQ(single.nextBucket(), blocks.nextBucket());
            EXPECT_EQ(single.filled(), blocks.filled());
        }
    }
}

TEST(SampleStore, NewGenerationDropsTheEarlierDecoder)
{
    SampleStore store;
    // Each reset empties the store and starts a new generation; appends tagged with any other
    // generation are dropped, as the late block below shows.
    const uint64_t first = store.reset();
    const int32_t a[] = {1, -1, 2, -2};
    store.append(first, a, 4);
    const uint64_t second = store.reset();
    EXPECT_NE(first, second);
    EXPECT_EQ(0u, store.size());
    store.append(first, a, 4);  // a late block of the earlier recording
    EXPECT_EQ(0u, store.size());
    store.append(second, a, 2);
    EXPECT_EQ((std::vector<int>{1, -1}), store.copy());
    store.append(second, a + 2, 2);
    // copy(from) returns the values from that index on, and nothing when it lies past the end.
    EXPECT_EQ((std::vector<int>{2, -2}), store.copy(2));
    EXPECT_TRUE(store.copy(9).empty());
}

TEST(SampleStore, PairsLandAtTheirIndexAndTheReaderSeesWhatChanged)
{
    SampleStore store;
    const uint64_t gen = store.reset();
    const int32_t a[] = {5, -5, 6, -6};
    EXPECT_EQ(std::make_pair(size_t(0), size_t(0)), store.takeChanged());
    store.put(gen, 3, a, 4);  // pairs 3 and 4: pairs 0..2 are silent until something lands there
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 0, 5, -5, 6, -6}), store.copy());
    // The changed range is counted in values and half open, and it covers the silence filled
    // before pair 3 as well as the pairs written.
    EXPECT_EQ(std::make_pair(size_t(0), size_t(10)), store.takeChanged());
    EXPECT_EQ(std::make_pair(size_t(0), size_t(0)), store.takeChanged()) << "taken";
    store.put(gen, 1, a, 2);  // a stretch before the end: overwritten in place
    EXPECT_EQ((std::vector<int>{0, 0, 5, -5, 0, 0, 5, -5, 6, -6}), store.copy());
    // Pair 6 lies past the five pairs so far, so pair 5 is filled with silence; the range taken
    // next, values 2 to 14, joins this write with the one at pair 1.
    store.put(gen, 6, a + 2, 2);
    EXPECT_EQ(std::make_pair(size_t(2), size_t(14)), store.takeChanged()) << "both writes, and the silence between";
    EXPECT_EQ((std::vector<int>{6, -6, 0, 0}), store.copy(8, 12));
    store.put(gen, 0, a, 3);  // a part pair is not written
    EXPECT_EQ((std::vector<int>{5, -5}), store.copy(0, 2));
    store.put(gen + 7, 0, a + 2, 2);  // another generation
    EXPECT_EQ((std::vector<int>{5, -5}), store.copy(0, 2));
    store.reset();
    EXPECT_EQ(std::make_pair(size_t(0), size_t(0)), store.takeChanged()) << "a new recording starts clean";
}

TEST(Folding, PlacingMovesToABucketAndDropsThePartOne)
{
    BucketFolder folder(4.0);
    std::vector<int32_t> out;
    for (int v : {10, 10, 10, 10, 10})
        folder.fold(v, out);
    EXPECT_EQ(1u, folder.nextBucket());
    EXPECT_EQ(1.0, folder.filled()) << "the fifth sample closed the first bucket, one sample carried";
    folder.fold(-20, out);
    EXPECT_EQ(2.0, folder.filled());
    // placeAt moves the folder to bucket 9 and discards the two samples of the open bucket rather
    // than carrying them.
    folder.placeAt(9);
    EXPECT_EQ(9u, folder.nextBucket());
    EXPECT_EQ(0.0, folder.filled());
    out.clear();
    // Five samples again close exactly one bucket, and with no negative sample its negative side
    // is 0.
    for (int v : {30, 30, 30, 30, 30})
        folder.fold(v, out);
    EXPECT_EQ((std::vector<int32_t>{30, 0}), out) << "the dropped -20 is not in bucket 9";
    EXPECT_EQ(10u, folder.nextBucket());
}

TEST(Scaling, LogarithmicAgainstTheLargestMagnitude)
{
    struct Case {
        const char* what;
        std::vector<int> in;
        unsigned height;
        std::vector<int> out;
    };
    // Each value becomes height × magnitude / largest pixels, then height × ln(px) / ln(height),
    // truncated: in "half height 23" 64 gives 11.5 px and 23 × ln 11.5 / ln 23 = 17.9, so 17; a
    // nonzero value under one pixel still comes out as 1.
    const Case cases[] = {
        {"empty", {}, 100, {}},
        {"zeros", {0, 0, 0, 0}, 100, {0, 0, 0, 0}},
        {"largest becomes H", {50, -20}, 100, {100, -80}},  // 40 px: trunc(100 ln 40 / ln 100) = 80
        {"negative largest", {3, -128}, 100, {18, -100}},   // 2.34 px: trunc(100 ln 2.34 / ln 100) = 18
        {"scaled 0.78 becomes 1", {1, -128}, 100, {1, -100}},
        {"half height 23", {64, -128, 0}, 23, {17, -23, 0}},
    };
    for (const Case& c : cases) {
        std::vector<int> v = c.in;
        scaleSamples(v, c.height);
        EXPECT_EQ(c.out, v) << c.what;
    }
    // Pairs that come later scale against the largest magnitude of those before them.
    std::vector<int> later = {64, -20, 200};
    // The third argument gives the largest magnitude instead of finding it in the vector: 64
    // against 128 gives 17 as above, and 200, beyond it, comes out at the full height 23.
    scaleSamples(later, 23, 128);
    EXPECT_EQ((std::vector<int>{17, -9, 23}), later);  // 3.59 px: trunc(23 ln 3.59 / ln 23) = 9
}

namespace {
// A source without an engine: the test plays the decoder's part.
class FakeSource : public lv::player::waveform::Waveform {
public:
    struct Handler : lv::player::waveform::WaveformEventHandler {
        int finishedCount = 0;
        void finished() override { ++finishedCount; }
        void progress(int) override {}
    } handler;
    FakeSource() : Waveform(&handler) {}
    // Resetting the store opens the generation end appends under, and the bucket rate is kept for
    // the end cases to be measured against.
    int start(const std::string&, int, int, int bucketsPerSecond) override
    {
        generation = store().reset();
        bucketsPerSecond_ = bucketsPerSecond;
        result_ = RESULT_RUNNING;
        return 0;
    }
    int decodeMore(int, int) override { return 0; }
    void stop() override {}
    int engineVersion() override { return 0; }
    int type() const override { return 0; }
    // Plays the decoder's end: appends that many pairs of ones under the current generation, sets
    // the declared length, then lets reportFinished settle and announce the result.
    void end(int declaredMs, int pairs, int result)
    {
        const std::vector<int32_t> values(static_cast<size_t>(pairs) * 2, 1);
        store().append(generation, values.data(), values.size());
        declaredLength_ = declaredMs;
        reportFinished(result);
    }
    uint64_t generation = 0;
};
}  // namespace

TEST(SourceEnd, SoundThatStopsShortOfTheDeclaredLengthIsTruncated)
{
    using W = lv::player::waveform::Waveform;
    struct Case {
        int declaredMs, pairs, reported, expected;
    };
    // At 64 pairs a second the cases give the rule: 24 pairs are 0.375 s, far short of 12.64 s;
    // 800 pairs are 12.5 s, within 2 s; an hour allows a tenth, so 3300 s passes and 3000 s does
    // not; with no declared length, no pairs or a failure the reported result stands.
    const Case cases[] = {
        {12640, 24, W::RESULT_OK, W::RESULT_TRUNCATED},  // 0.38 s of 12.6 s
        {12640, 800, W::RESULT_OK, W::RESULT_OK},        // within the slack (2 s)
        {3600000, 64 * 3300, W::RESULT_OK, W::RESULT_OK},  // within a tenth
        {3600000, 64 * 3000, W::RESULT_OK, W::RESULT_TRUNCATED},
        {0, 24, W::RESULT_OK, W::RESULT_OK},             // no declared length
        {12640, 0, W::RESULT_OK, W::RESULT_OK},          // no sound at all
        {12640, 24, W::RESULT_FAILED, W::RESULT_FAILED},
    };
    for (const Case& c : cases) {
        FakeSource source;
        source.start("", 0, -1, 64);
        source.end(c.declaredMs, c.pairs, c.reported);
        EXPECT_EQ(c.expected, source.result()) << c.declaredMs << " ms, " << c.pairs << " pairs";
        source.end(c.declaredMs, 0, W::RESULT_FAILED);  // a second end is not reported
        EXPECT_EQ(1, source.handler.finishedCount);
    }
}
