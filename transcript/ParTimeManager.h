#pragma once
// Estimates which media time belongs to which part of the transcript.
//
// The analysis cuts the transcript (UTF-8) at its time stamps into intervals and shares each interval's
// time among its words, after pause marks such as "(...)" or "(2s)" have taken their own length; a
// speaker name at the start of a line is not a word. The result is a table with one record per
// non-empty line (lines end at every CR and every LF), from which the readers answer: which word is
// spoken at a media time, at which time a text position is spoken, which lines a time range covers.
//
// Threads: update() hands a copy of the text, the speaker names, the template and the offset, all taken
// on the calling (GUI) thread, to one background worker. There is never more than one worker; every
// request carries a generation number and a finished analysis replaces the table only when it is newer
// than the table's own, so an older analysis never replaces a newer one. shutdown() (also run by the
// destructor) stops the worker and joins it. The readers take the table lock only to scan or copy it.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "core/Preferences.h"

class ParTimeManager : public PreferenceObserver {
public:
    struct Segment {
        // Added to every entry's start when a position is reported (the analysis stores 0).
        int offset = 0;
        // (start, length) in characters within the paragraph.
        std::vector<std::pair<int, int>> words;
        // Time each entry takes.
        double msPerWord = 0.0;
        // Entries × milliseconds per word, truncated toward zero.
        int64_t span() const;
    };

    struct Paragraph {
        int number = 0;  // index in the table + 1
        int start = 0;   // ms
        std::vector<Segment> segments;
        // Running sum over the segments of entries × milliseconds per word, truncated at each step.
        int duration() const;
    };

    using Table = std::vector<Paragraph>;

    // wordAt's answer: the entry's end and start (characters within the paragraph) and the paragraph's
    // index in the table; -1 where there is none.
    struct WordPosition {
        int end = -1;
        int start = -1;
        int paragraph = -1;
        bool operator==(const WordPosition& o) const
        {
            return end == o.end && start == o.start && paragraph == o.paragraph;
        }
    };

    // What one analysis works on; everything is a copy, so it may run on any thread.
    struct Input {
        std::string text;            // the whole transcript, UTF-8
        int mediaLength = -1;        // ms, -1 when not known
        std::string tmpl;            // time-stamp template, UTF-8
        int offset = 0;              // the user's offset (applyTimeOffset(0)), taken off every stamp
        std::vector<std::string> speakerNames;  // in list order
    };

    // The one estimator, created on first use (safe from several threads at once).
    static std::shared_ptr<ParTimeManager> instance();
    // Stops and joins the worker of the process-wide estimator, if it was ever made (application exit).
    static void shutdownInstance();

    ~ParTimeManager();
    ParTimeManager(const ParTimeManager&) = delete;
    ParTimeManager& operator=(const ParTimeManager&) = delete;

    // Queues an analysis of the text on the background worker and returns at once. The template, the
    // offset and the speaker names are read now, on the calling thread (the GUI thread).
    void update(std::string text, int mediaLength);
    void update(const char* text, int mediaLength) { update(std::string(text), mediaLength); }
    // Runs the analysis on the calling thread and publishes its table before returning.
    void analyse(const std::string& text, int mediaLength);

    Table paragraphs() const;
    // Records with start <= to and start + duration >= from, in table order.
    Table paragraphsBetween(int from, int to) const;
    // The entry spoken at the media time: in the last record that contains the time, the segment that
    // takes it; an entry index at or past the end of a segment, or in a segment of rate 0, names the
    // segment's last entry. (-1, -1, index) for a record without entries, all -1 when no record holds it.
    WordPosition wordAt(int ms) const;
    // The media time at which a character position of a paragraph (index from 0) is spoken, counted from
    // 0 by the durations of the paragraphs before it; past the last paragraph, the sum of all durations.
    int timeAt(int paragraph, int position) const;

    // Called on the worker's thread each time it has published a newer table (after the table lock is
    // let go): it touches no window, it queues an event or a CallAfter. Replaced or cleared (nullptr)
    // at any time; once this returns, the listener it replaced is not running and is not called again.
    void setPublishedListener(std::function<void()> listener);

    // TIMESTAMP_FORMAT changed: later analyses use the new template.
    void preferenceChanged(const wxString& key, int kind) override;

    // Stops the worker (an analysis under way ends at its next check) and joins it. Later updates are
    // ignored. Idempotent.
    void shutdown();
    // Waits until every analysis requested so far has finished (published, or failed and dropped).
    // False on timeout.
    bool waitUntilCurrent(int timeoutMs);

    // The analysis itself. False when it was stopped (stop returns true) or a pattern failed; out is then
    // undefined. Pure: reads nothing but its arguments.
    static bool buildTable(const Input& in, Table& out, const std::function<bool()>& stop = nullptr);
    // Entry point for tests and tools: a manager that is not the process-wide one.
    static std::shared_ptr<ParTimeManager> create();

private:
    ParTimeManager();
    Input makeInput(std::string text, int mediaLength) const;
    void run();
    // True when the table was replaced.
    bool publish(uint64_t generation, Table&& table, bool ok);

    wxString template_;  // GUI thread
    Preferences* observedStore_ = nullptr;

    std::mutex jobMutex_;
    std::condition_variable jobCv_;
    bool hasJob_ = false;
    Input job_;
    uint64_t jobGeneration_ = 0;
    bool stopping_ = false;
    std::thread worker_;
    uint64_t requested_ = 0;  // generation of the newest request (under jobMutex_)

    mutable std::mutex tableMutex_;
    std::condition_variable finishedCv_;
    Table table_;
    uint64_t published_ = 0;  // generation of the table
    uint64_t finished_ = 0;   // newest generation that finished, published or not

    std::mutex listenerMutex_;  // held while the listener runs
    std::function<void()> publishedListener_;
};
