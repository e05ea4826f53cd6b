#pragma once
// Small shared text utilities and the time-stamp template language.
//
// Time-stamp templates: every H, M, S and m of a template is a time field (also inside words); the
// runs HH/H, MM/M, SS/S, mmm/mm/m stand for hours (written modulo 60), minutes, seconds, milliseconds,
// hundredths and tenths. Every other character stands for itself. Media times are milliseconds.
//
// Template safety: a template is only used for searching when it is valid (isValidTemplate): not empty,
// at most maxTemplateLength characters, and holding at least one time field. With any other template
// the finder finds nothing, stripping changes nothing and the estimator's pattern is empty. Pattern
// errors of the regular-expression library are caught and count as "no stamp".
//
// All functions are stateless apart from per-thread caches of compiled patterns, and safe to call on
// any thread, except those that read the preference store (applyTimeOffset(int)) or the rich-text
// handler list (hasFileHandler), which belong to the GUI thread.
#include <cstdint>
#include <string>

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

class CommonUtil {
public:
    CommonUtil() = delete;

    // ---- Time-stamp template language -------------------------------------------------------------

    // The template a fresh installation uses.
    static const char* defaultTemplate() { return "#HH:MM:SS-m#"; }
    // Longest template (in characters) that is searched for.
    static constexpr size_t maxTemplateLength = 64;

    // The template with each field replaced by the time: negative times are written as 0, hours modulo 60.
    static wxString formatTime(int ms, const wxString& tmpl);

    // The media time with the user's offset (OFFSET, OFFSET_TIME, OFFSET_NEG of prefsStore) applied;
    // the result may be negative and saturates at the limits of int. Unchanged while there is no store.
    // GUI thread (the store does not guard its values against other threads).
    static int applyTimeOffset(int ms);
    // The same with the offset given: ms + offsetMs, or ms - offsetMs when subtract; unchanged when !on.
    static int applyTimeOffset(int ms, bool on, int offsetMs, bool subtract);

    // Finds the next stamp of the template at or after the start position (in characters; <= 0 searches
    // from the beginning). Returns its position in characters, or -1 when there is none; only then are
    // stampText and stampTime left untouched. Each field letter of the template matches one digit.
    // The time is read with Timestamp::parse; the user's offset is not taken off.
    static int findTimestamp(const wxString& text, int start, const wxString& tmpl, wxString& stampText,
                             int& stampTime);
    // True when findTimestamp finds a stamp from the start position.
    static bool containsTimestamp(const wxString& text, int start, const wxString& tmpl);
    // The text without its stamps, or with each stamp overwritten by as many blanks as it has characters.
    // Text that comes together where a stamp was taken out is searched again: the result holds no stamp.
    static wxString stripTimestamps(wxString text, const wxString& tmpl, bool blank);

    // True when the template holds any of the letters H, M, S or m.
    static bool hasTimeField(const wxString& tmpl);
    // True when the template may be used for searching (see above).
    static bool isValidTemplate(const wxString& tmpl);

    // The estimator's search pattern (UTF-8, Perl syntax, no capture groups); HH and mm match exactly two
    // digits, mmm three, MM and SS "[0-5][0-9]", single letters one or more digits. Empty for a template
    // that is not valid.
    static std::string templateToRegex(const wxString& tmpl);
    // Backslash before each of . ^ $ | ( ) [ ] { } * + ? and backslash.
    static std::string escapeRegex(const std::string& utf8);

    // ---- UTF-8 ------------------------------------------------------------------------------------

    // Number of code points; 0 when a byte that starts no sequence is met. A last sequence cut short by
    // the end counts as one.
    static int utf8Length(const std::string& utf8);
    // Code points from start to end (byte offsets into the same string); 0 on a byte that starts no
    // sequence.
    static int utf8Distance(const std::string& utf8, size_t start, size_t end);
    // UTF-8 bytes of one code point (1 to 4 bytes); empty for negative values and above U+10FFFF.
    static std::string utf8FromCodepoint(int codepoint);
    // True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
    static bool isValidUtf8(const std::string& bytes);

    // ---- Font and colour text forms ---------------------------------------------------------------

    // "Face:size:bold:underline:italic" with the flags "1" or "0" ("Arial:12:0:0:0").
    static wxString fontToString(const wxFont& font);
    // Reads the text form back; "!" gives wxNullFont. A weight flag of 0 gives light weight. Numbers that
    // are missing read as 0; a size below 1 (or missing) gives the normal size of 9 points, and sizes
    // are limited to 1638 points.
    static wxFont fontFromString(const wxString& text);
    // "r,g,b" in decimal.
    static wxString colourToString(const wxColour& colour);
    // Reads "r,g,b" (blanks allowed before each number); each value keeps its low eight bits, numbers
    // that are missing read as 0; alpha is 255.
    static wxColour colourFromString(const wxString& text);

    // ---- Hotkeys ----------------------------------------------------------------------------------

    // Display text of a hotkey string: its modifier words as stored, then the key's name in place of the
    // code ("CTRL+SHIFT+83" gives "CTRL+SHIFT+S"). Key names: core/HotkeyText.h.
    static wxString hotkeyToText(const wxString& hotkey);

    // ---- Files and paths --------------------------------------------------------------------------

    // True when the rich-text buffer has a file handler for the extension of the file name (compared
    // without regard to case); false for an empty name or a name without extension. GUI thread.
    static bool hasFileHandler(const wxString& fileName);
    // The absolute folder that holds the file; empty for an empty path.
    static wxString directoryOf(const wxString& path);
    // The path for display, at most 62 characters (shortened with the ellipsis character).
    static wxString shortenPath(const wxString& path);
    // Copies every entry directly inside the source folder that the destination does not hold yet:
    // files are copied (through a temporary file, never leaving a half-written one), a sub-folder is
    // created empty. Entries already present are left alone. Errors are written to standard error;
    // returns false on the first one (entries copied before stay).
    static bool copyDirectory(const std::string& source, const std::string& destination);
};

// A stamp found in a text.
struct Timestamp {
    int ms = -1;
    int64_t position = 0;
    wxString text;

    Timestamp() = default;
    // A stamp of the given time, written with the default template.
    explicit Timestamp(int ms);

    // The media time of a stamp text written with the template (both UTF-8): the first occurrence of
    // each field counts, a field whose pattern the text does not match adds nothing, and a text that is
    // no stamp of the template gives 0, and so does a template that is not valid (isValidTemplate). The
    // sum saturates at the largest int; an hour field of any number of digits cannot overflow.
    static int parse(const std::string& stampText, const std::string& tmpl);
};
