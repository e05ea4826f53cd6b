#pragma once
// What the jump-to-time dialog makes of the text typed into it: an absolute time (as written in the
// transcript's time stamps) or a step forward or back. No window code, so it is tested on its own.
#include <cstdint>
#include <wx/string.h>

struct JumpRequest {
    enum class Kind { Absolute, Forward, Back };
    Kind kind = Kind::Absolute;
    // Milliseconds: the target of an absolute jump, the length of a step. Always 0 .. INT32_MAX.
    int ms = 0;
};

// The time-stamp offset as stored in the preferences (OFFSET, OFFSET_TIME, OFFSET_NEG).
struct JumpOffset {
    bool on = false;
    std::int64_t ms = 0;
    bool subtract = false;
};

namespace JumpEntry {

// The characters the time field accepts, typed or pasted.
const wxString& allowedChars();
// The text with every character that the field does not accept removed (for pasted text).
wxString filter(const wxString& text);
// A decimal integer as the preferences and the field hold it: leading blanks, one optional sign,
// digits up to the first other character; 0 without digits. Saturates instead of overflowing.
std::int64_t readInteger(const wxString& text);
// Reads an entry:
//  "+..." steps forward, "-..." steps back, anything else is absolute (every "+" and "-" is then
//  dropped); without ":" a number counts minutes; with ":" the last field counts seconds, the one
//  before it minutes and the one before that hours (further fields are ignored; empty fields are 0;
//  a trailing ":" adds no field). An absolute time has the offset taken off again, so that a time
//  copied from a stamp jumps to the place the stamp was written at. Sums are 64-bit and the result
//  is clamped to 0 .. INT32_MAX.
JumpRequest parse(const wxString& text, const JumpOffset& offset);

}  // namespace JumpEntry
