#pragma once
// Key/value store of texts behind the settings ("prefs.pref"), the hotkeys ("hotkeys.pref") and the
// translations. Values, labels and defaults are used on the GUI thread only; observer registration is
// lock-protected, and observers are called over a copy of their list, never while the lock is held.
//
// File format: one "KEY=value" line per entry, sorted, CRLF line ends, UTF-8 without byte-order mark.
// Backslash, CR and LF inside a value are written as "\\", "\r" and "\n" so that a value never breaks
// its line; values without these characters are stored byte for byte.
#include "core/StringMap.h"

#include <wx/filename.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

// An observer takes itself off every store it is registered with when it is destroyed.
class PreferenceObserver {
public:
    // kind: 0 the key was removed, 1 a value was set, 2 a label was set.
    virtual void preferenceChanged(const wxString& key, int kind) = 0;

protected:
    PreferenceObserver() = default;
    PreferenceObserver(const PreferenceObserver&) = default;
    PreferenceObserver& operator=(const PreferenceObserver&) = default;
    ~PreferenceObserver();
};

class Preferences {
public:
    enum class LoadResult {
        Loaded,      // the file was read over the current values
        Missing,     // there is no file; the store keeps what it has
        KeptAside,   // the file could not be decoded: it was renamed with ".bad", nothing was read
        Unreadable,  // the file exists but could not be opened or read; nothing was read
    };

    explicit Preferences(const wxFileName& file = wxFileName());
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Reads the file over the current values; notifies nobody.
    LoadResult load();
    // Rewrites the file from the values map (temporary file in the same folder, renamed over the
    // target, owner-only permissions). False when it could not be written; the old file then stays.
    bool save();
    // Copies every entry into the values map, replacing equal keys; no notification.
    void putAll(const StringMap& table);

    const wxFileName& file() const { return file_; }
    // Path under which load() kept an undecodable file aside (empty when it did not).
    const wxString& keptAsidePath() const { return keptAside_; }

    bool has(const wxString& key) const;
    bool hasLabel(const wxString& key) const;
    wxString getString(const wxString& key) const;
    bool getBool(const wxString& key) const;
    int getInt(const wxString& key) const;
    long getLong(const wxString& key) const;
    wxString getLabel(const wxString& key) const;
    wxString findKeyByValue(const wxString& text) const;
    wxString findKeyByLabel(const wxString& text) const;
    // Every key whose value passes the test, in ascending key order.
    std::vector<wxString> findKeysWhere(const std::function<bool(const wxString& value)>& test) const;
    static wxString numberedKey(const wxString& prefix, int n);

    void setString(const wxString& key, const wxString& value);
    void setBool(const wxString& key, bool value);
    void setInt(const wxString& key, int value);
    void setLong(const wxString& key, long value);
    void setCString(const wxString& key, const wchar_t* value);
    void remove(const wxString& key);

    void setLabel(const wxString& key, const wxString& label);
    void setLabelAndNotify(const wxString& key, const wxString& label);

    void setDefault(const wxString& key, const wxString& value, bool resettable);
    void setDefaultCString(const wxString& key, const wchar_t* value, bool resettable);
    void setDefaultBool(const wxString& key, bool value, bool resettable);
    void setDefaultLong(const wxString& key, long value, bool resettable);
    void resetToDefault(const wxString& key);
    void resetAllToDefaults();

    // Registers the observer for one key; first puts it before the key's earlier observers.
    void addObserver(PreferenceObserver* observer, const wxString& key, bool first);
    // Removes every registration of the observer.
    void removeObserver(PreferenceObserver* observer);
    // Removes the first registration of the pair.
    void removeObserverForKey(PreferenceObserver* observer, const wxString& key);
    // Number of registrations over all keys.
    int observerCount() const;
    // Calls the key's observers in order, over a copy of the list; an observer removed during the
    // walk is not called afterwards. Observers may add or remove observers from inside the call.
    // Inside a batch the call is kept for the batch's end.
    void notifyObservers(const wxString& key, int kind);

    // Many writes as one change: while a batch is open the values change at once (reads see them),
    // but their observers hear of them when the outermost batch ends, in one round: each key and
    // kind once, in the order they first changed. Writes that observers make during that round
    // notify at once, as always.
    class Batch {
    public:
        explicit Batch(Preferences& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Preferences& store_;
    };
    // Rounds of notification so far: one for each write outside a batch and one for each batch that
    // wrote anything; what observers write while they are being notified belongs to that round.
    unsigned long notificationRounds() const { return rounds_; }

    // Reads the bytes of a file in this format into the map (equal keys replaced): the encoding from a
    // byte-order mark (UTF-8, UTF-16, UTF-32) or else UTF-8, lines ending at CR LF, LF or a lone CR.
    // False, leaving the map as it was, when the bytes cannot be decoded.
    static bool parseText(const std::string& bytes, StringMap& values);

    // Text form of one stored value, and back (exposed for tests and tools).
    static wxString escapeValue(const wxString& value);
    static wxString unescapeValue(const wxString& text);

private:
    struct Registration {
        PreferenceObserver* observer;
        std::uint64_t id;
    };
    bool isRegistered(const wxString& key, std::uint64_t id) const;
    // Calls the key's observers (the walk of notifyObservers).
    void deliver(const wxString& key, int kind);

    StringMap values_;
    StringMap labels_;
    StringMap defaults_;
    wxFileName file_;
    wxString keptAside_;
    mutable std::mutex observerMutex_;
    std::map<wxString, std::vector<Registration>> observers_;
    std::uint64_t nextRegistrationId_ = 1;
    std::vector<wxString> resettable_;
    int batchDepth_ = 0;
    std::vector<std::pair<wxString, int>> batched_;  // GUI thread, as the values
    int delivering_ = 0;
    unsigned long rounds_ = 0;
};
