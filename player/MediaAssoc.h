#pragma once
// Remembers, for each transcript the user worked on, its recording and where playback stood, so that
// opening the transcript again reopens the recording at the same place. At most 500 entries, the most
// recent first, kept in "transcript-media.assoc" in the user folder as one JSON array of objects
// {"transcript", "media", "position"}. GUI thread only.
#include <wx/string.h>

#include <list>

class MediaAssoc {
public:
    struct Entry {
        int position = -1;  // ms; -1 in the result of a lookup that finds nothing
        wxString media;     // may be empty: the user declined to pick a recording
        wxString transcript;
    };

    static constexpr std::size_t kMaxEntries = 500;
    // Files larger than this are not read (the store holds a few hundred short entries).
    static constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;

    // The one store of the program, on "transcript-media.assoc" in the user folder; created on first use.
    static MediaAssoc& instance();

    // A store on the given file; reads nothing.
    explicit MediaAssoc(const wxString& filePath);
    virtual ~MediaAssoc();

    // Adds the entries of the file at the back of the list, in file order. False when the file is
    // missing, cannot be read as JSON or its root is not an array; an undecodable file is kept aside
    // with the suffix ".bad" so that the next save does not replace it unseen. Elements that are not
    // objects, or lack a "transcript" or "media" string, are skipped; a missing or non-integer
    // "position" counts as 0.
    bool load();
    // Writes every entry to the file through a temporary file in the same folder; false on failure (the
    // old file then stays as it was).
    bool save() const;
    // Records the association as the most recent one, replacing the transcript's old entry.
    void set(const wxString& transcript, const wxString& media, int position);
    // The transcript's entry, or position -1 with empty texts.
    Entry get(const wxString& transcript) const;

    const std::list<Entry>& entries() const { return entries_; }
    const wxString& filePath() const { return filePath_; }

private:
    std::list<Entry> entries_;
    wxString filePath_;
};
