/*
 * Keeps three separately locked collections: the speaker list with its rotation, the
 * line-to-speaker history, and the observer registrations. Each mutating method changes state
 * under one lock, releases it, and only then calls notify, so observers can call back into the
 * registry without deadlock. Speakers are owned by records_, which only grows, while speakers_ and
 * rotation_ hold raw pointers into it, so a removed speaker's pointer stays usable. adopt lists a
 * new speaker and gives each of the first kSpeakersWithKeys a hotkey. Every history change raises
 * historyVersion_, and notify walks a snapshot of observers, skipping any registration removed
 * meanwhile.
 */
#include "transcript/SpeakerRegistry.h"

#include <algorithm>
#include <set>

#include "core/HotkeyKeys.h"
#include "core/Stores.h"

SpeakerRegistry& SpeakerRegistry::instance()
{
    // Lives until the process ends; never destroyed, so late users at exit still find it.
    static SpeakerRegistry* registry = new SpeakerRegistry;
    return *registry;
}

// ---- the list ---------------------------------------------------------------------------------------

namespace {

// The first of Alt+A ... Alt+Z that no key of the hotkey store holds; empty when all are taken.
wxString firstFreeAltKey()
{
    // Letters are tried in order, so Alt+A is taken first when free; the stored text carries the
    // letter's character code as a decimal number, e.g. 'A' gives "ALT+65".
    for (int code = 'A'; code <= 'Z'; ++code) {
        const wxString text = wxString::Format("ALT+%d", code);
        if (hotkeyStore->findKeyByValue(text).empty())
            return text;
    }
    return wxString();
}

void giveKey(const Speaker& speaker, size_t index)
{
    // Only list positions 0 to kSpeakersWithKeys - 1 get a key; without a hotkey store nothing is
    // done.
    if (!hotkeyStore || index >= SpeakerRegistry::kSpeakersWithKeys)
        return;
    const wxString key = speaker.hotkeyPrefKey();
    const bool stored = hotkeyStore->has(key);
    // A key stored with a non-empty value is kept; one stored empty is overwritten below, and a
    // missing one gets a default.
    if (stored && !hotkeyStore->getString(key).empty())
        return;
    const wxString free = firstFreeAltKey();
    if (free.empty())
        return;
    if (stored)
        hotkeyStore->setString(key, free);
    else
        hotkeyStore->setDefault(key, free, false);
}

}  // namespace

std::vector<Speaker*> SpeakerRegistry::speakers() const
{
    std::lock_guard<std::mutex> lock(listMutex_);
    // A copy, so callers iterate without the lock; the pointers stay valid because records are
    // never freed.
    return speakers_;
}

std::vector<std::string> SpeakerRegistry::speakerNames() const
{
    std::lock_guard<std::mutex> lock(listMutex_);
    std::vector<std::string> names;
    names.reserve(speakers_.size());
    for (const Speaker* s : speakers_)
        names.push_back(s->name());
    return names;
}

Speaker* SpeakerRegistry::adopt(std::unique_ptr<Speaker> speaker)
{
    // Taken before the move into records_, after which speaker is null.
    Speaker* raw = speaker.get();
    size_t index = 0;
    {
        std::lock_guard<std::mutex> lock(listMutex_);
        records_.push_back(std::move(speaker));
        // The position is read under the same lock as the push, so concurrent adopts get distinct
        // indexes.
        index = speakers_.size();
        speakers_.push_back(raw);
    }
    // Runs after the list lock is released.
    giveKey(*raw, index);
    return raw;
}

Speaker* SpeakerRegistry::addSpeaker(const std::string& name)
{
    // The constructor sends 5 with no lock held.
    Speaker* speaker = adopt(std::unique_ptr<Speaker>(new Speaker(name)));
    // Sent after adopt, so observers already find the speaker listed and keyed.
    notify(SPEAKER_ADDED, speaker);
    return speaker;
}

Speaker* SpeakerRegistry::addStyledSpeaker(const std::string& name, int red, int green, int blue,
                                           const wxTextAttr& style)
{
    Speaker* speaker = adopt(std::unique_ptr<Speaker>(new Speaker(name, red, green, blue)));
    wxFont font = style.GetFont();
    if (!font.IsOk())
        font = Speaker::defaultFont();
    // An invalid style font falls back to the default font, and a missing text colour to black.
    speaker->setFont(font, style.HasTextColour() ? style.GetTextColour() : *wxBLACK);
    notify(SPEAKER_ADDED, speaker);
    return speaker;
}

void SpeakerRegistry::removeSpeaker(Speaker* speaker)
{
    bool erased = false;
    {
        std::lock_guard<std::mutex> lock(historyMutex_);
        for (auto it = history_.begin(); it != history_.end();) {
            if (it->second == speaker) {
                it = history_.erase(it);
                erased = true;
                // Raised once per erased entry, so one call may raise it by more than one.
                ++historyVersion_;
            } else {
                ++it;
            }
        }
    }
    if (erased)
        notify(SPEAKER_HISTORY, speaker);

    bool listed;
    {
        std::lock_guard<std::mutex> lock(listMutex_);
        // Only checked here; the lock is released before SPEAKER_REMOVING so observers still find
        // the speaker listed while handling it.
        listed = std::find(speakers_.begin(), speakers_.end(), speaker) != speakers_.end();
    }
    if (!listed)
        return;
    notify(SPEAKER_REMOVING, speaker);
    // Searched again because observers ran in between and may have changed the list; an earlier
    // iterator could be stale.
    std::lock_guard<std::mutex> lock(listMutex_);
    auto it = std::find(speakers_.begin(), speakers_.end(), speaker);
    if (it != speakers_.end())
        speakers_.erase(it);
    // Dropping it from the rotation keeps nextSpeaker from cycling to an unlisted speaker.
    rotation_.erase(std::remove(rotation_.begin(), rotation_.end(), speaker), rotation_.end());
}

void SpeakerRegistry::removeAllSpeakers()
{
    // History goes first, so observers of the removals find no lines for any speaker.
    clearHistory();
    notify(SPEAKERS_CLEARING, nullptr);
    // A copy, so observers may touch the list while the events are sent last to first.
    const std::vector<Speaker*> all = speakers();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        notify(SPEAKER_REMOVING, *it);
    std::lock_guard<std::mutex> lock(listMutex_);
    speakers_.clear();
    rotation_.clear();
    Speaker::resetKeyCounter();
}

Speaker* SpeakerRegistry::nextSpeaker(Speaker* speaker) const
{
    std::lock_guard<std::mutex> lock(listMutex_);
    // An unlisted speaker, or any speaker while the list is empty, is returned unchanged.
    auto it = std::find(speakers_.begin(), speakers_.end(), speaker);
    if (it == speakers_.end())
        return speaker;
    // Example: list A, B, C, D and rotation C, A: after C comes A, after A wraps to C, after B
    // comes C by list order, after D wraps to A.
    auto turn = std::find(rotation_.begin(), rotation_.end(), speaker);
    if (turn != rotation_.end()) {
        ++turn;
        return turn == rotation_.end() ? rotation_.front() : *turn;
    }
    ++it;
    // speakers_ cannot be empty here, since the speaker was found in it.
    return it == speakers_.end() ? speakers_.front() : *it;
}

void SpeakerRegistry::setRotation(const std::vector<Speaker*>& speakers)
{
    std::lock_guard<std::mutex> lock(listMutex_);
    rotation_.clear();
    // Keeps the given order, skipping unlisted speakers and repeats: given B, X, B, A with X
    // unlisted, the rotation becomes B, A.
    for (Speaker* speaker : speakers)
        if (std::find(speakers_.begin(), speakers_.end(), speaker) != speakers_.end()
            && std::find(rotation_.begin(), rotation_.end(), speaker) == rotation_.end())
            rotation_.push_back(speaker);
}

std::vector<Speaker*> SpeakerRegistry::rotation() const
{
    std::lock_guard<std::mutex> lock(listMutex_);
    return rotation_;
}

// ---- the history ------------------------------------------------------------------------------------

bool SpeakerRegistry::addHistory(int line, Speaker* speaker)
{
    bool added = false;
    {
        std::lock_guard<std::mutex> lock(historyMutex_);
        // SPEAKER_HISTORY is sent below even when nothing was added.
        added = history_.emplace(line, speaker).second;  // keeps an existing entry
        if (added)
            ++historyVersion_;
    }
    notify(SPEAKER_HISTORY, speaker);
    return added;
}

void SpeakerRegistry::replaceHistoryFrom(int line, const std::vector<std::pair<int, Speaker*>>& entries)
{
    std::vector<Speaker*> named;
    {
        std::lock_guard<std::mutex> lock(historyMutex_);
        std::set<Speaker*> seen;
        // lower_bound finds the first entry at or after line, and erase returns its successor, so
        // every entry from line on is dropped; seen keeps each speaker once in named.
        for (auto it = history_.lower_bound(line); it != history_.end(); it = history_.erase(it))
            if (seen.insert(it->second).second)
                named.push_back(it->second);
        for (const auto& entry : entries)
            if (history_.emplace(entry).second && seen.insert(entry.second).second)
                named.push_back(entry.second);
        // Raised once even when nothing was dropped or added.
        ++historyVersion_;
    }
    for (Speaker* s : named)
        notify(SPEAKER_HISTORY, s);
}

unsigned SpeakerRegistry::historyVersion() const
{
    std::lock_guard<std::mutex> lock(historyMutex_);
    return historyVersion_;
}

Speaker* SpeakerRegistry::speakerForLine(int line) const
{
    std::lock_guard<std::mutex> lock(historyMutex_);
    auto it = history_.upper_bound(line);
    if (it == history_.begin())
        return nullptr;
    return std::prev(it)->second;
}

std::vector<int> SpeakerRegistry::linesOf(Speaker* speaker) const
{
    std::lock_guard<std::mutex> lock(historyMutex_);
    std::vector<int> lines;
    // The map iterates in key order, so lines come out ascending.
    for (const auto& entry : history_)
        if (entry.second == speaker)
            lines.push_back(entry.first);
    return lines;
}

bool SpeakerRegistry::hasHistory() const
{
    std::lock_guard<std::mutex> lock(historyMutex_);
    return !history_.empty();
}

void SpeakerRegistry::clearHistory()
{
    std::vector<Speaker*> named;
    {
        std::lock_guard<std::mutex> lock(historyMutex_);
        std::set<Speaker*> seen;
        for (const auto& entry : history_)
            if (seen.insert(entry.second).second)
                named.push_back(entry.second);
        history_.clear();
        ++historyVersion_;
    }
    for (Speaker* s : named)
        notify(SPEAKER_HISTORY, s);
}

// ---- observers --------------------------------------------------------------------------------------

void SpeakerRegistry::addObserver(SpeakerObserver* observer)
{
    if (!observer)
        return;
    std::lock_guard<std::mutex> lock(observerMutex_);
    // Ids grow from 1, telling apart two registrations of one observer, or a new observer at a
    // freed address.
    observers_.push_back({observer, nextRegistration_++});
}

SpeakerObserver::~SpeakerObserver()
{
    // The registry still exists at process exit, since instance() never destroys it.
    SpeakerRegistry::instance().forgetObserver(this);
}

void SpeakerRegistry::forgetObserver(SpeakerObserver* observer)
{
    std::lock_guard<std::mutex> lock(observerMutex_);
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [observer](const Registration& r) { return r.observer == observer; }),
                     observers_.end());
}

int SpeakerRegistry::observerCount() const
{
    std::lock_guard<std::mutex> lock(observerMutex_);
    return static_cast<int>(observers_.size());
}

void SpeakerRegistry::removeObserver(SpeakerObserver* observer)
{
    std::lock_guard<std::mutex> lock(observerMutex_);
    auto it = std::find_if(observers_.begin(), observers_.end(),
                           [observer](const Registration& r) { return r.observer == observer; });
    if (it != observers_.end())
        observers_.erase(it);
}

void SpeakerRegistry::notify(int event, Speaker* speaker)
{
    // With notification off the event is dropped, not queued.
    if (!notify_)
        return;
    std::vector<Registration> snapshot;
    {
        std::lock_guard<std::mutex> lock(observerMutex_);
        // The copy lets observers add or remove registrations while being called without
        // invalidating this loop.
        snapshot = observers_;
    }
    for (const Registration& r : snapshot) {
        {
            std::lock_guard<std::mutex> lock(observerMutex_);
            // Matched by id: a registration removed during the walk is skipped, and one added is
            // absent from the snapshot.
            const bool stillThere = std::any_of(observers_.begin(), observers_.end(),
                                                [&r](const Registration& o) { return o.id == r.id; });
            if (!stillThere)
                continue;
        }
        // Called with no registry lock held.
        r.observer->speakerChanged(event, speaker);
    }
}

void SpeakerRegistry::setNotify(bool on)
{
    notify_ = on;
}

void SpeakerRegistry::suspendNotify()
{
    // Has the same effect as setNotify(false).
    notify_ = false;
}

bool SpeakerRegistry::notifying() const
{
    return notify_;
}

void SpeakerRegistry::ensureSpeakerHotkeys()
{
    if (!hotkeyStore)
        return;
    const wxString label = translationStore ? translationStore->getString("SPEAKER_INACTIVE_KEY_LABEL") : wxString();
    // At most 100 keys, SPEAKER_KEY_0 to SPEAKER_KEY_99; the first missing key ends the walk.
    for (int n = 0; n <= 99; ++n) {
        const wxString key = SPEAKER_KEY_ + wxString::Format("%d", n);
        if (!hotkeyStore->has(key))
            break;
        // Keys that already carry a label keep it.
        if (!hotkeyStore->getLabel(key).empty())
            continue;
        // The number is put in literally: the translated text is never used as a format string.
        wxString text = label;
        // For key 0 a label containing "%d" gets "1" in its place; with no translation store the
        // label is empty and stays so.
        text.Replace("%d", wxString::Format("%d", n + 1));
        hotkeyStore->setLabel(key, text);
    }
}
