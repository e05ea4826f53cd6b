#pragma once
// The one process-wide list of speakers, the speaker history (which transcript line belongs to which
// speaker), the observers of speaker changes, and the speaker list that RTF transcripts carry.
//
// Threads: everything runs on the GUI thread except speakers(), speakerNames() and nextSpeaker(), which
// are safe from any thread. The list and the history have a lock each, never held together and never
// held while observers are called: observers get events over a copy of the observer list taken under
// the observer lock, so they may call back into the registry, and an observer removed during a walk is
// not called after its removal (one added during a walk is called from the next event on).
//
// Speaker records are never freed while the process runs: a removed speaker (removeSpeaker) and the
// speakers replaced by a transcript's list (removeAllSpeakers) stay valid for the undo history and any
// other holder of a pointer; they are only no longer listed.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <wx/richtext/richtextbuffer.h>

#include "transcript/Speaker.h"
#include "transcript/SpeakerObserver.h"

class SpeakerRegistry {
public:
    // RTF character control words (without blanks, "\b\ul\fs28") for the ways in which style differs
    // from base; the RTF writer supplies it and adds new faces and colours to its tables.
    using FormatCodesFn = std::function<std::string(const wxRichTextAttr& style, const wxRichTextAttr& base)>;
    // Applies one control word (without its backslash, "b0", "cf3", may be empty) to the style; the RTF
    // reader supplies it with the tables of the file being read. The result is not used.
    using ControlWordFn = std::function<bool(wxRichTextAttr& style, const std::string& word)>;

    static SpeakerRegistry& instance();

    SpeakerRegistry(const SpeakerRegistry&) = delete;
    SpeakerRegistry& operator=(const SpeakerRegistry&) = delete;

    // ---- the list -------------------------------------------------------------------------------------
    // A speaker added to the list gets its own key in the hotkey store at once, whichever windows exist:
    // the first kSpeakersWithKeys speakers keep a key the store holds and otherwise take the first free
    // Alt+letter (also in place of a key stored empty); the speakers after them get none.
    static constexpr size_t kSpeakersWithKeys = 26;
    std::vector<Speaker*> speakers() const;
    // Copies of the names in list order, taken under the list lock.
    std::vector<std::string> speakerNames() const;
    // A speaker with a random colour, the default font and black; events 5 and 0.
    Speaker* addSpeaker(const std::string& name);
    // A speaker with the colour and the font and text colour of the style; events 5, 6 and 0.
    Speaker* addStyledSpeaker(const std::string& name, int red, int green, int blue, const wxTextAttr& style);
    // Erases its history entries (event 7 when there were any), then event 1 and takes it out of the list.
    // The record stays valid.
    void removeSpeaker(Speaker* speaker);
    // Clears the history, sends 2, then 1 for every speaker from the last to the first, empties the list
    // and restarts the speakers' key numbers at 0.
    void removeAllSpeakers();
    // The speaker after the given one, the first after the last; the given one when it is not listed.
    // A speaker of the rotation (below) is followed by the next speaker of the rotation, its first
    // after its last.
    Speaker* nextSpeaker(Speaker* speaker) const;
    // The rotation: the speakers of the transcript last opened, in the order of its speaker list. Enter
    // cycles through them alone; the user's other speakers stay listed (and keep the list order among
    // themselves). Speakers no longer listed drop out of it. Empty: the whole list is the rotation.
    void setRotation(const std::vector<Speaker*>& speakers);
    std::vector<Speaker*> rotation() const;

    // ---- the history ----------------------------------------------------------------------------------
    // Adds (line, speaker) unless the line has an entry already; sends 7 for the speaker in both cases.
    // True when the entry was added.
    bool addHistory(int line, Speaker* speaker);
    // Drops the entries of the lines from the given one on and adds the entries given (each unless its
    // line has one already); sends 7 once for each speaker whose entries were dropped or added.
    void replaceHistoryFrom(int line, const std::vector<std::pair<int, Speaker*>>& entries);
    // Grows with every change of the history: who scanned a text can tell whether anyone else has
    // changed the history since.
    unsigned historyVersion() const;
    // The speaker of the entry with the greatest line not above the given one; null when there is none.
    Speaker* speakerForLine(int line) const;
    // The lines of the speaker's entries, ascending.
    std::vector<int> linesOf(Speaker* speaker) const;
    bool hasHistory() const;
    // Empties the history and sends 7 once for each speaker that had entries.
    void clearHistory();

    // ---- observers ------------------------------------------------------------------------------------
    // Appends the observer (the same one may be registered twice and is then called twice).
    void addObserver(SpeakerObserver* observer);
    // Removes the observer's first registration, if any.
    void removeObserver(SpeakerObserver* observer);
    // Removes every registration of the observer (its destructor does this).
    void forgetObserver(SpeakerObserver* observer);
    // Number of registrations.
    int observerCount() const;
    // Calls every observer with the event unless notification is off (the event is then dropped).
    void notify(int event, Speaker* speaker);
    void setNotify(bool on);
    void suspendNotify();
    bool notifying() const;

    // Gives every speaker key SPEAKER_KEY_0, SPEAKER_KEY_1, ... present in the hotkey store (up to the
    // first missing one, at most 100) that has no label the label "the inactive speaker n" (translated,
    // n counted from 1).
    void ensureSpeakerHotkeys();

    // ---- the speaker list inside RTF transcripts ---------------------------------------------------------
    // The block "#SPEAKER_LIST_START#", the list text (one "name=codes#RRGGBB" line per speaker) in Base64
    // with line feeds after every 72 characters and at the end, "#SPEAKER_LIST_END#\'0A \'0D" and a line
    // feed. With warn set, a block too long to survive a word processor queues the warning
    // SPEAKERLIST_MAXLENGTH_WARN, shown after the current event (that is, after the save) unless the user
    // has switched it off; the block is returned whole in any case.
    std::string speakerListBlock(const FormatCodesFn& formatCodes, bool warn);
    // Finds the block in the text of a transcript's document information (UTF-8, RTF escapes kept) and,
    // when it is well-formed, replaces all speakers with the block's speakers (true). A text without a
    // block, or with a damaged one, leaves the speakers as they are (false). A block read makes its
    // speakers, in its order, the rotation. A damaged block is one whose
    // lines lack the "=" or the "#RRGGBB" colour of exactly six hexadecimal digits, or whose names are not
    // UTF-8 or longer than maxNameBytes, or with more than maxSpeakers lines. Point sizes are limited to
    // 1-1638. Shows no message.
    bool readSpeakerListBlock(const std::string& text, const ControlWordFn& applyControlWord);

    // True when a Base64 text of that many characters (line feeds included) together with the template
    // part "TS:" + template + " " is longer than a word processor keeps (217 characters).
    static bool listTooLong(size_t base64Length, const wxString& tmpl);
    // Shows the queued too-long warning now, if one is queued (the save's caller may call it at once).
    void showPendingListWarning();
    bool hasPendingListWarning() const { return warningPending_; }

    static constexpr size_t maxNameBytes = 256;
    static constexpr size_t maxSpeakers = 1000;

private:
    SpeakerRegistry() = default;
    ~SpeakerRegistry() = default;
    // Lists the speaker and gives it its key.
    Speaker* adopt(std::unique_ptr<Speaker> speaker);
    void queueListWarning();

    struct Registration {
        SpeakerObserver* observer;
        std::uint64_t id;
    };

    mutable std::mutex listMutex_;
    std::vector<Speaker*> speakers_;
    std::vector<Speaker*> rotation_;  // under listMutex_ as well
    std::vector<std::unique_ptr<Speaker>> records_;  // every speaker ever made; never freed

    mutable std::mutex historyMutex_;
    std::map<int, Speaker*> history_;
    unsigned historyVersion_ = 0;

    mutable std::mutex observerMutex_;
    std::vector<Registration> observers_;
    std::uint64_t nextRegistration_ = 1;

    std::atomic<bool> notify_{true};
    std::atomic<bool> warningPending_{false};
};
