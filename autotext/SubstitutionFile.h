#pragma once
// Reading and writing the autotext exchange files, without any window.
//
// Substitution files (".lvSubstitutions"): one JSON document in UTF-8, no byte-order mark, no line
// breaks and no line end at the end: an array of objects {"text": ..., "mnemonic": ...} in entry
// order, "mnemonic" only for a non-empty mnemonic, ", " between elements and members, ": " after a
// name, the escapes of the JSON standard only (\" \\ \b \f \n \r \t, \u00XX for the other control
// characters; "/" and everything above U+007F written as UTF-8).
// Read: exactly one document with white space at most after it, valid UTF-8, no "\u0000", no
// byte-order mark; the root must be an array. Elements that are not objects with a string "text"
// (or whose "mnemonic" is not a string) are skipped and take no number. A member named twice counts
// with its last value. Other members are ignored.
//
// Legacy preset files (".pre", read only): lines "KEY=value" of the preference-store format, read by
// the store's own reader (byte-order mark, any line end); the values of AUTOTEXT_0, AUTOTEXT_1, ... up
// to the first missing number are the texts. No mnemonics. A file without AUTOTEXT_0 is refused.
//
// Limits: files above kMaxFileBytes and files with more than kMaxEntries entries are refused as a
// whole; nesting is bounded by the JSON library. A refused file changes nothing: callers validate the
// whole file before they replace anything.
#include <string>
#include <vector>

#include <wx/string.h>

namespace SubstitutionFile {

constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;
constexpr std::size_t kMaxEntries = 64000;

struct Entry {
    wxString text;
    wxString mnemonic;  // empty: none
    bool operator==(const Entry& o) const { return text == o.text && mnemonic == o.mnemonic; }
};

enum class Status {
    Ok,
    Missing,        // no such file
    Unreadable,     // cannot be opened or read
    TooLarge,       // above kMaxFileBytes
    TooManyEntries, // more than kMaxEntries entries
    NotJson,        // no valid JSON document (or not valid UTF-8, a byte-order mark, "\u0000", trailing text)
    NotArray,       // valid JSON whose root is no array
    NotPresets,     // a preset file that cannot be decoded or holds no entry
};

struct ReadResult {
    Status status = Status::Ok;
    std::vector<Entry> entries;
    bool ok() const { return status == Status::Ok; }
};

// Decoders of bytes already read.
ReadResult parseSubstitutions(const std::string& bytes);
ReadResult parsePresets(const std::string& bytes);
// Readers of a file (size-bounded read, then the decoder).
ReadResult readSubstitutions(const wxString& path);
ReadResult readPresets(const wxString& path);

// The bytes of a substitution file holding the entries.
std::string formatSubstitutions(const std::vector<Entry>& entries);

// Lower-case text after the last "." of the whole path; the whole path when it has no ".".
wxString extensionOf(const wxString& path);

}  // namespace SubstitutionFile
