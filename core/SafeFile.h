#pragma once
// Writing files without ever leaving a half-written one, and reading them with a size bound.
#include <wx/string.h>

#include <string>

namespace SafeFile {

// Who may read what is written: the program's own files (settings, logs, lock files, autosave copies)
// are owner-only; a user's document keeps the permissions of the file it replaces, and a new one gets
// the user's usual default (0666 less the umask).
enum class FileMode { OwnerOnly, Document };

// Writes the bytes to a temporary file beside the target, flushes it to disk and renames it over the
// target. A symbolic link is followed: the file it points to is replaced and the link stays. On failure
// the old file stays as it was, the temporary file is removed, false is returned and, when error is
// given, a short English reason is stored there.
bool writeAtomically(const wxString& path, const std::string& bytes, wxString* error = nullptr,
                     FileMode mode = FileMode::OwnerOnly);

enum class ReadResult { Ok, Missing, TooLarge, Failed };
// Reads a whole file as bytes, refusing files larger than maxBytes.
ReadResult readAll(const wxString& path, std::string& bytes, std::size_t maxBytes);

// Creates a folder with all missing parents, each new folder with owner-only permissions (0700).
bool makeOwnerOnlyDir(const wxString& path);

}  // namespace SafeFile
