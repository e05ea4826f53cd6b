/*
 * Keeps an in-memory list of transcript-to-recording associations and moves it to and from a JSON
 * file. set() and get() work on the list alone, and nothing touches the file until load() or
 * save() is called. load() appends what it finds in the file to the list. save() writes the whole
 * list back through SafeFile's atomic write, so the saved order is the list order, most recent
 * first. Entries with malformed fields are dropped on load rather than failing the whole file.
 */
#include "player/MediaAssoc.h"

#include "core/AppPaths.h"
#include "core/SafeFile.h"

#include <Poco/Logger.h>
#include <jansson.h>
#include <wx/filename.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

namespace {

Poco::Logger& logger()
{
    return Poco::Logger::get("MediaAssoc");
}

// Lets a unique_ptr release a jansson value, so every early return in load() and save() drops its
// reference.
struct JsonDeleter {
    void operator()(json_t* j) const { json_decref(j); }
};
using JsonPtr = std::unique_ptr<json_t, JsonDeleter>;

// A member that must be a JSON string holding valid UTF-8 (jansson checks the encoding when it parses).
bool stringMember(json_t* object, const char* name, wxString& out)
{
    json_t* value = json_object_get(object, name);
    if (!value || !json_is_string(value))
        return false;
    // json_string_length is used instead of strlen so that an embedded NUL does not cut the text
    // short.
    const char* text = json_string_value(value);
    const size_t len = json_string_length(value);
    out = wxString::FromUTF8(text, len);
    // wxString::FromUTF8 gives an empty string for invalid UTF-8, so a non-empty JSON string that
    // converts to nothing is refused; a truly empty string is accepted.
    return len == 0 || !out.empty();
}

wxString defaultFilePath()
{
    // The file sits in the user folder reported by AppPaths, under the fixed name
    // "transcript-media.assoc".
    wxFileName file = AppPaths::instance().userDir();
    file.SetFullName("transcript-media.assoc");
    return file.GetFullPath();
}

}  // namespace

MediaAssoc& MediaAssoc::instance()
{
    // A function-local static, so the store is built on the first call and its file is not read
    // until load() is called.
    static MediaAssoc store(defaultFilePath());
    return store;
}

MediaAssoc::MediaAssoc(const wxString& filePath) : filePath_(filePath) {}

MediaAssoc::~MediaAssoc() = default;

bool MediaAssoc::load()
{
    std::string bytes;
    const SafeFile::ReadResult read = SafeFile::readAll(filePath_, bytes, kMaxFileBytes);
    JsonPtr root;
    // Parsing happens only on a good read; on any other result root stays empty, and the checks
    // below sort the cases.
    if (read == SafeFile::ReadResult::Ok) {
        json_error_t error;
        root.reset(json_loadb(bytes.data(), bytes.size(), 0, &error));
    }
    if (read == SafeFile::ReadResult::Missing)
        return false;  // a first start: there is no file yet, and nothing is wrong
    if (!root) {
        logger().error("MediaAssignments::load: Can't load assignment file!");
        // The file is moved aside only for a read that succeeded but did not parse, or one over
        // kMaxFileBytes. Other read failures are only logged, so the file stays where it is.
        if (read == SafeFile::ReadResult::Ok || read == SafeFile::ReadResult::TooLarge) {
            // Keep an undecodable file aside rather than letting the next save replace it unseen.
            const wxString aside = filePath_ + ".bad";
            if (std::rename(filePath_.utf8_string().c_str(), aside.utf8_string().c_str()) == 0)
                logger().error("MediaAssignments::load: kept the unreadable file as " + aside.utf8_string());
        }
        return false;
    }
    if (!json_is_array(root.get())) {
        logger().error("MediaAssignments::load: Can't load assignment file! No root array!");
        const wxString aside = filePath_ + ".bad";
        if (std::rename(filePath_.utf8_string().c_str(), aside.utf8_string().c_str()) == 0)
            logger().error("MediaAssignments::load: kept the unreadable file as " + aside.utf8_string());
        return false;
    }
    const size_t count = json_array_size(root.get());
    for (size_t i = 0; i < count; ++i) {
        json_t* element = json_array_get(root.get(), i);
        if (!json_is_object(element))
            continue;
        Entry entry;
        if (!stringMember(element, "transcript", entry.transcript) || !stringMember(element, "media", entry.media))
            continue;
        entry.position = 0;
        json_t* position = json_object_get(element, "position");
        if (position && json_is_integer(position)) {
            const json_int_t v = json_integer_value(position);
            // Clamped before narrowing, so an out-of-range stored value such as 5000000000 becomes
            // INT_MAX instead of wrapping.
            entry.position = static_cast<int>(std::clamp<json_int_t>(v, INT_MIN, INT_MAX));
        }
        entries_.push_back(entry);
    }
    return true;
}

bool MediaAssoc::save() const
{
    // An empty list is saved as "[]", which load() reads back as zero entries.
    JsonPtr root(json_array());
    for (const Entry& e : entries_) {
        json_t* object = json_object();
        const std::string transcript = e.transcript.utf8_string();
        const std::string media = e.media.utf8_string();
        json_object_set_new(object, "transcript", json_stringn(transcript.data(), transcript.size()));
        json_object_set_new(object, "media", json_stringn(media.data(), media.size()));
        json_object_set_new(object, "position", json_integer(e.position));
        json_array_append_new(root.get(), object);
    }
    // Flags 0 give compact output on one line. The text is copied into a std::string before it is
    // freed, because the atomic write needs it after that.
    char* text = json_dumps(root.get(), 0);
    if (!text) {
        logger().error("MediaAssignments::save: cannot encode the assignments");
        return false;
    }
    const std::string bytes(text);
    free(text);
    wxString error;
    if (!SafeFile::writeAtomically(filePath_, bytes, &error)) {
        logger().error("MediaAssignments::save: " + error.utf8_string());
        return false;
    }
    return true;
}

void MediaAssoc::set(const wxString& transcript, const wxString& media, int position)
{
    // At most one old entry is removed: the first one for this transcript. set() itself never adds
    // a second entry for the same transcript.
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->transcript == transcript) {
            entries_.erase(it);
            break;
        }
    }
    Entry entry;
    entry.position = position;
    entry.media = media;
    entry.transcript = transcript;
    // The newest goes to the front. With 500 entries and a new transcript the list grows to 501,
    // and the oldest at the back is dropped.
    entries_.push_front(entry);
    if (entries_.size() > kMaxEntries)
        entries_.pop_back();
}

MediaAssoc::Entry MediaAssoc::get(const wxString& transcript) const
{
    // Linear search from the front, so the most recently set entry for a transcript wins.
    for (const Entry& e : entries_) {
        if (e.transcript == transcript)
            return e;
    }
    // A default Entry carries position -1 and empty texts, which tells the caller that nothing was
    // found.
    return Entry();
}
