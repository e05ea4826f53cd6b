#pragma once
// Byte-to-character decoding for the transcript readers: Windows code pages (single-byte) and the
// fallback for plain-text files that are not UTF-8.
#include <wx/string.h>

#include <array>
#include <string>

namespace TextDecoding {

// Characters of the 256 bytes in Windows-1252 (the bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which the
// code page leaves undefined, keep their own code).
void windows1252Table(std::array<wxChar, 256>& table);

// Characters of the 256 bytes in the Windows code page with the given number. Bytes the code page
// cannot decode alone (lead bytes of the East Asian code pages) keep their Windows-1252 character; an
// unknown code page leaves the table as it was and returns false.
bool codePageTable(int codePage, std::array<wxChar, 256>& table);

// The bytes taken as characters 0-255, encoded as UTF-8.
std::string latin1ToUtf8(const std::string& bytes);


// The bytes decoded as UTF-8, where each byte that is not part of a valid UTF-8 sequence is taken as a
// Windows-1252 character on its own. allValid (when given) tells whether every byte was valid UTF-8.
wxString fromUtf8OrWindows1252(const std::string& bytes, bool* allValid = nullptr);

}  // namespace TextDecoding
