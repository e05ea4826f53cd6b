#pragma once
// Writing files without ever leaving a half-written one, and reading them with a size bound.
#include <wx/string.h>

#include <string>

namespace SafeFile {

// Writes the bytes to a temporary file in the target's folder (owner-only permissions), flushes it to
// disk and renames it over the target. On failure the old file stays as it was, the temporary file is
// removed, false is returned and, when error is given, a short English reason is stored there.
bool writeAtomically(const wxString& path, const std::string& bytes, wxString* error = nullptr);

enum class ReadResult { Ok, Missing, TooLarge, Failed };
// Reads a whole file as bytes, refusing files larger than maxBytes.
ReadResult readAll(const wxString& path, std::string& bytes, std::size_t maxBytes);

// Creates a folder with all missing parents, each new folder with owner-only permissions (0700).
bool makeOwnerOnlyDir(const wxString& path);

}  // namespace SafeFile
