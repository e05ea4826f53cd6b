#pragma once
// The list behind a recent-files menu: at most `limit` full paths, most recent first, kept in the
// numbered keys prefix1 .. prefix<limit> of a key/value store. No window code.
//
// Saving writes keys 1..n and removes the keys above n, so a list that got shorter (or had a
// duplicate) never brings a stale entry back after a restart; loading skips empty values and
// duplicates.
#include <functional>
#include <vector>

#include <wx/string.h>

class RecentFilesList {
public:
    using Reader = std::function<wxString(const wxString& key)>;
    using Writer = std::function<void(const wxString& key, const wxString& value)>;
    using Remover = std::function<void(const wxString& key)>;

    explicit RecentFilesList(const wxString& keyPrefix, int limit = 4);

    // The key of entry n, counted from 1 ("LAST_MEDIA_" and 2 gives "LAST_MEDIA_2").
    wxString key(int n) const;
    const wxString& keyPrefix() const { return prefix_; }
    int limit() const { return limit_; }
    const std::vector<wxString>& files() const { return files_; }
    bool empty() const { return files_.empty(); }

    // Replaces the list with the stored values of keys 1..limit, in key order; empty values and
    // repeats of an earlier value are skipped. Writes nothing.
    void load(const Reader& read);
    // Puts the path first; an equal entry (exact, case-sensitive) is dropped; the list keeps `limit`.
    void add(const wxString& path);
    // Replaces the most recent entry by the path (and drops another equal entry); an empty path only
    // drops the most recent entry. Nothing on an empty list; returns whether the list changed.
    bool replaceFirst(const wxString& path);
    void clear() { files_.clear(); }
    // Writes keys 1..n with the entries and removes keys n+1..limit.
    void save(const Writer& write, const Remover& remove) const;

private:
    wxString prefix_;
    int limit_;
    std::vector<wxString> files_;
};
