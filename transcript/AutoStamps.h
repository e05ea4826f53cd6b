#pragma once
// Where the automatic paragraph stamps go: for every non-empty line of the transcript that lacks one,
// a start stamp (after a leading speaker name) and an end stamp, timed by the paragraph-time
// estimator's table. Pure: works on copies (the text, the speaker names, the table) and reads nothing
// else, so it runs without a window and on any thread. The transcript panel writes the result
// (TextPanel::autowriteTimestamps).
#include <string>
#include <vector>

#include "transcript/ParTimeManager.h"

namespace autostamps {

// One stamp to write: before the character at position (code points from the start of the text, that
// is a buffer position), showing the time in ms.
struct Insertion {
    long position = 0;
    long ms = 0;
    bool operator==(const Insertion& o) const { return position == o.position && ms == o.ms; }
};

// The stamps for the UTF-8 text, in text order (for one line the start stamp before the end stamp,
// also when both stand at the same position). Lines end at every CR and every LF; empty lines are
// skipped and take no record. The i-th non-empty line takes the i-th record of the table: its start
// time for the start stamp, start plus duration for the end stamp; lines beyond the table get none.
// A line that begins (after white space, and after the longest speaker name that is a byte prefix of
// the line) with something that looks like a stamp gets no start stamp; one that ends with such a
// thing (before white space) gets no end stamp. Stamp-like is any template with three numeric fields
// and optional fractions, whatever the user's template is.
std::vector<Insertion> plan(const std::string& text, const std::vector<std::string>& speakerNames,
                            const ParTimeManager::Table& table, bool atStart, bool atEnd);

}  // namespace autostamps
