/*
 * Keeps the paragraph-timing table and answers queries on it. Each request gets a generation
 * number under jobMutex_; one lazily started worker takes only the newest pending Input, builds a
 * table and publishes it under tableMutex_ only if its generation is newer than the published one,
 * while analyse does the same on the calling thread. Readers scan or copy table_ under
 * tableMutex_, summing segment spans to find where records end. finished_ and finishedCv_ let
 * waitUntilCurrent block until every requested generation has finished, and shutdown sets
 * stopping_, wakes the worker and joins it.
 */
#include "transcript/ParTimeManager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>

#include "core/CommonUtil.h"
#include "core/NumberText.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "transcript/ParTimeSums.h"
#include "transcript/SpeakerRegistry.h"

namespace {

int64_t durationOf(const ParTimeManager::Paragraph& p)
{
    int64_t sum = 0;
    // Truncation at each step: two one-entry segments at 1.5 ms give 1 then 2, not 3.
    for (const auto& s : p.segments)
        sum = truncSum(sum, static_cast<double>(s.words.size()) * s.msPerWord);
    return sum;
}

}  // namespace

int64_t ParTimeManager::Segment::span() const
{
    return truncSum(0, static_cast<double>(words.size()) * msPerWord);
}

int ParTimeManager::Paragraph::duration() const
{
    return clampToInt(durationOf(*this));
}

namespace {
std::atomic<bool> instanceMade{false};
}

std::shared_ptr<ParTimeManager> ParTimeManager::instance()
{
    // Created once, even when several threads ask at the same time; lives until the process ends.
    static std::shared_ptr<ParTimeManager> manager = [] {
        instanceMade = true;
        return create();
    }();
    return manager;
}

void ParTimeManager::shutdownInstance()
{
    if (instanceMade)
        instance()->shutdown();
}

std::shared_ptr<ParTimeManager> ParTimeManager::create()
{
    // Constructed with new because the constructor is private.
    std::shared_ptr<ParTimeManager> m(new ParTimeManager);
    if (prefsStore) {
        prefsStore->addObserver(m.get(), TIMESTAMP_FORMAT, false);
        // Remembered so the destructor unregisters only from the store it registered with.
        m->observedStore_ = prefsStore;
    }
    return m;
}

ParTimeManager::ParTimeManager()
{
    template_ = prefsStore ? prefsStore->getString(TIMESTAMP_FORMAT) : wxString(CommonUtil::defaultTemplate());
}

ParTimeManager::~ParTimeManager()
{
    // The worker uses this object, so it is stopped and joined before any member is destroyed.
    shutdown();
    if (observedStore_ && observedStore_ == prefsStore)
        prefsStore->removeObserver(this);
}

void ParTimeManager::preferenceChanged(const wxString& key, int kind)
{
    if (kind == 1 && key == TIMESTAMP_FORMAT && prefsStore)
        template_ = prefsStore->getString(TIMESTAMP_FORMAT);
}

ParTimeManager::Input ParTimeManager::makeInput(std::string text, int mediaLength) const
{
    Input in;
    in.text = std::move(text);
    // A length of 0 or less becomes -1, so the last interval falls back to the fixed per-word
    // rate.
    in.mediaLength = mediaLength > 0 ? mediaLength : -1;
    // Read here, on the GUI thread: the store does not guard its values against other threads.
    const wxString tmpl = prefsStore ? prefsStore->getString(TIMESTAMP_FORMAT) : template_;
    in.tmpl = tmpl.utf8_string();
    in.offset = CommonUtil::applyTimeOffset(0);
    in.speakerNames = SpeakerRegistry::instance().speakerNames();
    return in;
}

void ParTimeManager::update(std::string text, int mediaLength)
{
    Input in = makeInput(std::move(text), mediaLength);
    // A job not yet taken by the worker is overwritten, so only the newest text waits; earlier
    // ones are never analysed.
    std::lock_guard<std::mutex> lock(jobMutex_);
    if (stopping_)
        return;
    job_ = std::move(in);
    jobGeneration_ = ++requested_;
    hasJob_ = true;
    // The worker thread is started by the first update only.
    if (!worker_.joinable())
        worker_ = std::thread([this] { run(); });
    jobCv_.notify_one();
}

void ParTimeManager::analyse(const std::string& text, int mediaLength)
{
    Input in = makeInput(text, mediaLength);
    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(jobMutex_);
        // A generation is drawn here too, so this result outranks every queued request made before
        // it.
        generation = ++requested_;
    }
    Table table;
    // No stop callback: this analysis cannot be interrupted by shutdown.
    const bool ok = buildTable(in, table);
    publish(generation, std::move(table), ok);
}

void ParTimeManager::run()
{
    for (;;) {
        Input in;
        uint64_t generation;
        {
            std::unique_lock<std::mutex> lock(jobMutex_);
            // The predicate covers a job queued before the wait started.
            jobCv_.wait(lock, [this] { return stopping_ || hasJob_; });
            if (stopping_)
                return;
            in = std::move(job_);
            job_ = Input();
            generation = jobGeneration_;
            hasJob_ = false;
        }
        {
            // A newer table is already there (a direct analysis): this one would be dropped anyway.
            std::lock_guard<std::mutex> lock(tableMutex_);
            if (published_ > generation) {
                // A skipped job still counts as finished so waitUntilCurrent is not held up.
                finished_ = std::max(finished_, generation);
                finishedCv_.notify_all();
                continue;
            }
        }
        Table table;
        // The analysis polls this once per interval, so shutdown ends it early.
        const bool ok = buildTable(in, table, [this] {
            std::lock_guard<std::mutex> lock(jobMutex_);
            return stopping_;
        });
        if (publish(generation, std::move(table), ok)) {
            // setPublishedListener takes this same mutex, so a replaced listener cannot be running
            // once it returns.
            std::lock_guard<std::mutex> lock(listenerMutex_);
            if (publishedListener_)
                publishedListener_();
        }
    }
}

void ParTimeManager::setPublishedListener(std::function<void()> listener)
{
    std::lock_guard<std::mutex> lock(listenerMutex_);
    publishedListener_ = std::move(listener);
}

bool ParTimeManager::publish(uint64_t generation, Table&& table, bool ok)
{
    std::lock_guard<std::mutex> lock(tableMutex_);
    // Example: analyse published generation 3, the worker then finishes 2: table_ stays, finished_
    // stays 3.
    const bool replaced = ok && generation > published_;
    if (replaced) {
        table_.swap(table);
        published_ = generation;
    }
    finished_ = std::max(finished_, generation);
    finishedCv_.notify_all();
    return replaced;
}

void ParTimeManager::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(jobMutex_);
        stopping_ = true;
    }
    jobCv_.notify_all();
    // std::thread::join on its own thread throws, so a shutdown on the worker thread does not
    // join.
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id())
        worker_.join();
    std::lock_guard<std::mutex> lock(tableMutex_);
    finishedCv_.notify_all();
}

bool ParTimeManager::waitUntilCurrent(int timeoutMs)
{
    uint64_t target;
    bool stopping;
    {
        std::lock_guard<std::mutex> lock(jobMutex_);
        target = requested_;
        stopping = stopping_;
    }
    std::unique_lock<std::mutex> lock(tableMutex_);
    // While stopping no further analysis will finish, so it answers at once.
    if (stopping)
        return finished_ >= target;
    // A negative timeout is treated as 0.
    return finishedCv_.wait_for(lock, std::chrono::milliseconds(std::max(0, timeoutMs)),
                                [&] { return finished_ >= target; });
}

ParTimeManager::Table ParTimeManager::paragraphs() const
{
    std::lock_guard<std::mutex> lock(tableMutex_);
    return table_;
}

ParTimeManager::Table ParTimeManager::paragraphsBetween(int from, int to) const
{
    std::lock_guard<std::mutex> lock(tableMutex_);
    Table out;
    for (const Paragraph& p : table_) {
        // int64 keeps start + duration from overflowing; a record whose end equals from still
        // counts.
        const int64_t end = int64_t(p.start) + durationOf(p);
        if (p.start <= to && end >= from)
            out.push_back(p);
    }
    return out;
}

ParTimeManager::WordPosition ParTimeManager::wordAt(int ms) const
{
    std::lock_guard<std::mutex> lock(tableMutex_);
    const Paragraph* chosen = nullptr;
    int index = -1;
    for (size_t i = 0; i < table_.size(); ++i) {
        const Paragraph& p = table_[i];
        // The loop does not stop at the first hit, so where one record ends exactly as the next
        // begins, the later record wins.
        if (p.start <= ms && ms <= int64_t(p.start) + durationOf(p)) {
            chosen = &p;
            index = static_cast<int>(i);
        }
    }
    WordPosition result;
    if (!chosen)
        return result;
    result.paragraph = index;
    int64_t rel = int64_t(ms) - chosen->start;
    for (const Segment& s : chosen->segments) {
        if (s.words.empty())
            continue;  // takes no time and names no entry
        const int64_t span = s.span();
        // The bound is inclusive, so a time on a segment boundary belongs to the earlier segment.
        if (rel <= span) {
            const int64_t last = static_cast<int64_t>(s.words.size()) - 1;
            // Example: 400 ms per entry and rel 900 give k = 2, then clamped to the last entry.
            int64_t k = s.msPerWord > 0 ? static_cast<int64_t>(std::trunc(static_cast<double>(rel) / s.msPerWord)) : last;
            k = std::max<int64_t>(0, std::min(k, last));
            const auto& entry = s.words[static_cast<size_t>(k)];
            result.start = clampToInt(int64_t(entry.first) + s.offset);
            result.end = clampToInt(int64_t(result.start) + entry.second);
            return result;
        }
        rel -= span;
    }
    return result;
}

int ParTimeManager::timeAt(int paragraph, int position) const
{
    std::lock_guard<std::mutex> lock(tableMutex_);
    if (table_.empty() || paragraph < 0)
        return 0;
    int64_t base = 0;
    const size_t p = static_cast<size_t>(paragraph);
    // The base is the sum of the earlier records' durations, not this record's start field.
    for (size_t i = 0; i < std::min(p, table_.size()); ++i)
        base += durationOf(table_[i]);
    if (p >= table_.size())
        return clampToInt(base);
    for (const Segment& s : table_[p].segments) {
        if (s.words.empty())
            continue;
        for (size_t k = 0; k < s.words.size(); ++k) {
            const int64_t end = int64_t(s.offset) + s.words[k].first + s.words[k].second;
            // Example: 500 ms per entry, entries (0,5) and (5,4), position 7: the second entry is
            // the first to end at or after it, so base + 500.
            if (end >= position)
                return clampToInt(truncSum(base, static_cast<double>(k) * s.msPerWord));
        }
        // The position lies past this segment: its whole span is added before the next one.
        base = truncSum(base, static_cast<double>(s.words.size()) * s.msPerWord);
    }
    return clampToInt(base);
}
