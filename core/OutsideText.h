#pragma once
// The one decoder of bytes that come from outside the program: files (transcripts, settings, lock
// files, presets, JSON), peers (update answers), and the system (file names, the environment, fontconfig,
// /proc). It is strict: UTF-8 without overlong forms, surrogates or values above U+10FFFF, and ASCII
// without bytes above 0x7F.
//
// The toolkit's own conversions (wxString::FromUTF8, FromAscii, wxConvUTF8, From8BitData, mb_str) are
// never used on such bytes: FromUTF8 takes values above U+10FFFF that a later utf8_string() asserts on,
// and FromAscii asserts on any byte above 0x7F. Text decoded here only holds characters that UTF-8 can
// encode, so writing it out again never fails.
//
// Stateless; safe on any thread.
#include <wx/string.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace OutsideText {

// One well-formed UTF-8 sequence at data[pos] (pos < size): its length (1 to 4) with the code point in
// codePoint, or 0 when the bytes there start no well-formed sequence.
std::size_t sequenceAt(const char* data, std::size_t size, std::size_t pos, std::uint32_t& codePoint);

// Whether the bytes are well-formed UTF-8.
bool isUtf8(const char* data, std::size_t size);
bool isUtf8(const std::string& bytes);

// The text of well-formed UTF-8; false, with out empty, when the bytes are not.
bool fromUtf8(const char* data, std::size_t size, wxString& out);
bool fromUtf8(const std::string& bytes, wxString& out);
// The text of well-formed UTF-8, or an empty text when the bytes are not (for values such as recorded
// paths, where a damaged value means no value).
wxString fromUtf8OrEmpty(const std::string& bytes);
// The text with each byte that is not part of a well-formed sequence replaced by U+FFFD (for showing
// and logging names the system gives, never for text that is saved again).
wxString fromUtf8Lossy(const char* data, std::size_t size);
wxString fromUtf8Lossy(const std::string& bytes);
// The text of UTF-8 in which each byte that is not part of a well-formed sequence is taken as
// fallback[byte] on its own, so that no byte is lost. allValid (when given) tells whether every byte
// was valid UTF-8. fallback[byte] must be a character UTF-8 can encode.
wxString fromUtf8WithFallback(const std::string& bytes, const std::array<wxChar, 256>& fallback,
                              bool* allValid = nullptr);

// The text of ASCII bytes; false, with out empty, when a byte is above 0x7F.
bool fromAscii(const std::string& bytes, wxString& out);

// The text of a Unicode file: the encoding comes from a byte-order mark (UTF-8, UTF-16 or UTF-32, either
// byte order; the mark is not part of the text), else UTF-8. False, with out empty, when the bytes are
// not well-formed in that encoding.
bool fromUnicodeFile(const std::string& bytes, wxString& out);

// The UTF-8 bytes of one code point; nothing is appended for surrogates and values above U+10FFFF.
void appendUtf8(std::string& out, std::uint32_t codePoint);
// The UTF-8 bytes of a text: a surrogate pair (text that came through UTF-16) becomes its character, and
// what UTF-8 cannot encode (a lone surrogate, a value above U+10FFFF) becomes U+FFFD. Never fails.
std::string toUtf8(const wxString& text);

}  // namespace OutsideText
