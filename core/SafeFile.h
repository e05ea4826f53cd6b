#pragma once
// Writing files without ever leaving a half-written one, and reading them with a size bound.
#include <wx/string.h>

#include <cstdint>
#include <string>

namespace SafeFile {

// Who may read what is written: the program's own files (settings, logs, lock files, autosave copies)
// are owner-only; a user's document keeps the permissions of the file it replaces, and a new one gets
// the user's usual default (0666 less the umask).
enum class FileMode { OwnerOnly, Document };

// Writes the bytes to a temporary file beside the target, flushes it to disk and renames it over the
// target. A symbolic link is followed: the file it points to is replaced and the link stays. On failure
// the old file stays as it was, the temporary file is removed, false is returned and, when error is
// given, a short English reason ("<what failed>: <the system's reason>") is stored there.
// A Document is never written over when it is write-protected (no write permission bit, or no write
// access for this user). A Document with more than one hard link or of another owner is written in
// place, so that every link and the owner stay: its old bytes are first copied beside it, and put back
// when the write fails.
bool writeAtomically(const wxString& path, const std::string& bytes, wxString* error = nullptr,
                     FileMode mode = FileMode::OwnerOnly);

// True when the path names an existing file that may not be written: no write permission bit at all
// (which holds for every user, root included), or no write access for this process.
bool isWriteProtected(const wxString& path);

// What identifies the state of a file on disk: a save compares it with the state seen at the last
// load or save to find a file changed behind the program's back. Links are followed.
struct DiskState {
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;  // modification time in nanoseconds since the epoch
    std::uint64_t inode = 0;
    std::uint64_t device = 0;
    bool operator==(const DiskState& o) const
    {
        return exists == o.exists && size == o.size && modifiedNs == o.modifiedNs && inode == o.inode &&
               device == o.device;
    }
    bool operator!=(const DiskState& o) const { return !(*this == o); }
    // "size:mtime-ns:inode:device" for a file that exists, else empty; parse() takes the same text
    // (anything else gives a state that does not exist).
    std::string text() const;
    static DiskState parse(const std::string& text);
};
DiskState diskState(const wxString& path);

// The one check for every path the user opens (a transcript, a recording, a preset): only a regular
// file is opened, so that no folder, pipe or device can make an open block or fail half way.
enum class OpenCheck { Ok, Missing, NotAFile, Unreadable, TooLarge };
// maxBytes 0: any size.
OpenCheck checkOpenable(const wxString& path, std::uint64_t maxBytes = 0);
// The largest transcript the program opens (the readers and the open check both use it). The editor
// lays a longer plain text out in slices that each take longer than a user can wait between two keys.
constexpr std::size_t kMaxTranscriptBytes = 8u * 1024u * 1024u;

enum class ReadResult { Ok, Missing, TooLarge, Failed };
// Reads a whole file as bytes, refusing files larger than maxBytes. Only a regular file is read (Failed
// for anything else, without blocking on a pipe).
ReadResult readAll(const wxString& path, std::string& bytes, std::size_t maxBytes);

// Creates a folder with all missing parents, each new folder with owner-only permissions (0700).
bool makeOwnerOnlyDir(const wxString& path);

}  // namespace SafeFile
