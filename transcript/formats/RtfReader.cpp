/*
 * Turns RTF bytes into paragraphs and text runs of a rich-text buffer in one pass. Parser keeps a
 * stack of group entries (character style, Unicode fallback count, field state) and collects plain
 * text in a pending string. That string becomes one run whenever the style changes, a group opens
 * or closes, or a paragraph ends. The font table, colour table, info group and field instructions
 * are read by their own loops; each stops at its group's closing brace and leaves it for the main
 * loop. Shared holds the code page, tables, interned faces and static-page flag, which the nested
 * Parser of the comment section also uses. RtfReader::read resets the buffer and result, runs the
 * parser, records open groups as truncation, and tidies a rewritten comment separator.
 */
#include "transcript/formats/RtfReader.h"

#include "core/CommonUtil.h"
#include "core/NumberText.h"
#include "core/OutsideText.h"
#include "transcript/formats/TextDecoding.h"

#include <wx/log.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <regex>
#include <vector>

namespace {

const wxChar kLineBreak = 29;  // the buffer's line break inside a paragraph
const int kMaxFontEntries = 10000;
const int kMaxColourEntries = 10000;
const size_t kMaxFaceLength = 256;
const size_t kMaxInstructionLength = 4096;
const int kMaxUnicodeSkip = 100;
// The parse compares these markers as 19, 17 and 26 bytes long, the lengths of these literals.
const char* const kCommentStart = "###comment_start###";
const char* const kCommentEnd = "###comment_end###";
const char* const kCommentSeparator = "{\\sa430\\par  {\\*\\ignpara}}";

bool isLetter(unsigned char c)
{
    // ASCII letters only, so bytes of other code pages never begin or extend a control word.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// The byte of a "\'hh" escape: up to two hex digits at pos, which moves past them; -1 when no hex
// digit stands there.
int readHexByte(const std::string& text, size_t& pos, size_t end)
{
    int value = 0;
    int digits = 0;
    // At most two digits are taken: "\'4142" gives 0x41 and leaves "42" to be read as text.
    while (digits < 2 && pos < end) {
        const int h = hexValue(static_cast<unsigned char>(text[pos]));
        if (h < 0)
            break;
        value = value * 16 + h;
        ++digits;
        ++pos;
    }
    return digits > 0 ? value : -1;
}

// Only a is folded to lower case, so b must be given in lower case; the sizes must match, so "Par"
// equals "par" but "pard" does not.
bool equalsIgnoreCase(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i])
            return false;
    }
    return true;
}

// A control word: letters, an optional signed number (saturated to the range of int).
struct Word {
    std::string name;  // empty when longer than any word we know
    bool hasNumber = false;
    long number = 0;
};

// Reads a control word starting at the first letter; pos ends after the word's delimiting blank.
Word readWord(const std::string& data, size_t& pos, size_t end)
{
    Word w;
    const size_t start = pos;
    while (pos < end && isLetter(static_cast<unsigned char>(data[pos])))
        ++pos;
    // Longer names leave name empty, which dispatch ignores, but pos still moves past every
    // letter.
    if (pos - start <= 32)
        w.name.assign(data, start, pos - start);
    bool negative = false;
    // A minus is the sign only when a digit follows it; otherwise it stays behind as text.
    if (pos + 1 < end && data[pos] == '-' && isDigit(static_cast<unsigned char>(data[pos + 1]))) {
        negative = true;
        ++pos;
    }
    if (pos < end && isDigit(static_cast<unsigned char>(data[pos]))) {
        w.hasNumber = true;
        long long value = 0;
        while (pos < end && isDigit(static_cast<unsigned char>(data[pos]))) {
            // Digits stop being added once the value reaches ten digits, so long long never
            // overflows, and the result is clamped: "\fs99999999999" gives 2147483647.
            if (value < 10000000000LL)
                value = value * 10 + (data[pos] - '0');
            ++pos;
        }
        if (value > 2147483647LL)
            value = 2147483647LL;
        w.number = static_cast<long>(negative ? -value : value);
    }
    // Only one blank is the delimiter; any further blanks are text.
    if (pos < end && data[pos] == ' ')
        ++pos;
    return w;
}

// Parses a control word given as text (the speaker list hands its format codes one by one).
Word parseWordText(const wxString& text)
{
    const std::string bytes = text.ToStdString(wxConvISO8859_1);
    size_t pos = 0;
    Word w;
    // Codes are handed over without their backslash; text not starting with a letter yields an
    // empty word.
    if (bytes.empty() || !isLetter(static_cast<unsigned char>(bytes[0])))
        return w;
    w = readWord(bytes, pos, bytes.size());
    // For example "b0x" reads "b" with number 0 and stops at "x", so the name is cleared and the
    // code rejected.
    if (pos != bytes.size())
        w.name.clear();  // trailing characters: not a word we know
    return w;
}

// Character look of a group, compact so that pushing a group is cheap.
struct CharStyle {
    int face = 0;  // index into the interned faces
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    wxUint32 colour = 0xFF000000;  // RGBA as wxColour::GetRGBA, opaque black

    // Used by the attribute cache in attrFor and by applyFormatting, so a word that changes
    // nothing neither rebuilds attributes nor splits a run.
    bool operator==(const CharStyle& o) const
    {
        return face == o.face && halfPoints == o.halfPoints && bold == o.bold && italic == o.italic &&
               underline == o.underline && colour == o.colour;
    }
};

// One group's state; a new group copies its parent's entry, so style, fallback count and field
// index are inherited and come back when the group closes.
struct Entry {
    CharStyle style;
    int skipCount = 1;            // fallback characters after a Unicode character ("\uc")
    int field = -1;               // stack index of the innermost field group, -1 outside fields
    bool fieldHasStamp = false;   // of a field group: its result is replaced by a time stamp
};

wxColour colourOf(wxUint32 rgba)
{
    wxColour c;
    c.SetRGBA(rgba);
    return c;
}

// State shared by the main parse and the parse of the comment section.
struct Shared {
    // A reference to the caller's bytes: they must outlive every Parser that uses this state.
    const std::string& data;
    const RtfReadSettings& settings;
    RtfReadResult& result;
    // Maps the byte of a "\'hh" escape to a character; it starts as Windows-1252 and "\ansicpg"
    // replaces it.
    std::array<wxChar, 256> codePage{};
    RtfFontTable fonts;
    RtfColourTable colours;
    std::vector<wxString> faces;  // interned faces
    std::map<wxString, int> faceIds;
    bool forceStatic = false;     // every "f" and "fs" gives the static-page font
    bool fontTableSeen = false;
    int staticFace = 0;
    // The comment's end marker came without the separator paragraph as this program writes it (a word
    // processor saved the file again): the separator's paragraph break and blank are in the text.
    bool separatorRewritten = false;

    Shared(const std::string& bytes, const RtfReadSettings& s, RtfReadResult& r)
        : data(bytes), settings(s), result(r)
    {
        TextDecoding::windows1252Table(codePage);
        // Interned first, so the static face gets id 0.
        staticFace = faceId(s.staticFace);
        forceStatic = s.staticPageWidth;
    }

    // Equal names share one id, so CharStyle compares faces as ints and attrFor looks the name up
    // by index.
    int faceId(const wxString& face)
    {
        const auto it = faceIds.find(face);
        if (it != faceIds.end())
            return it->second;
        faces.push_back(face);
        const int id = static_cast<int>(faces.size() - 1);
        faceIds.emplace(face, id);
        return id;
    }
};

// Destinations whose content is never text: their whole group is skipped. The word may be in any
// case.
bool isSkippedDestination(const std::string& name)
{
    static const char* const names[] = {"stylesheet", "listtext",   "pict",     "nonshppict",
                                        "themedata",  "colorschememapping", "datastore", "latentstyles",
                                        "objdata",    "xmlnstbl",   "rsidtbl"};
    for (const char* n : names)
        if (equalsIgnoreCase(name, n))
            return true;
    return false;
}

// One pass over a byte range into one buffer. The comment section gets its own Parser that shares
// s_ but has its own stack, pending text and paragraph.
class Parser {
public:
    Parser(Shared& shared, wxRichTextBuffer& buffer, bool isComment, int zoomDelta)
        : s_(shared), data_(shared.data), buffer_(buffer), isComment_(isComment), zoom_(zoomDelta)
    {
    }

    void run(size_t begin, size_t end);
    // Groups still open where the text ended.
    bool groupsOpen() const { return stack_.size() > 1 || overflow_ > 0; }

private:
    // ---- text ----
    void appendChar(wxChar c)
    {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        emit(c);
    }
    void emit(wxChar c);
    // Goes to emit directly, so inserted text such as a time stamp is never counted as fallback
    // characters.
    void appendText(const wxString& text)
    {
        for (wxChar c : text)
            emit(c);
    }
    void resolveSurrogate()
    {
        // A high surrogate that no low one followed becomes U+FFFD.
        if (highSurrogate_) {
            highSurrogate_ = 0;
            pending_ += static_cast<wxChar>(0xFFFD);
        }
    }
    void flush();
    void paragraphBreak();
    void newParagraph();
    void finishParagraph();
    wxRichTextAttr attrFor(const CharStyle& style);

    // ---- groups ----
    Entry& top() { return stack_.back(); }
    void openGroup();
    void closeGroup();
    void skipGroup();

    // ---- control words ----
    void backslash();
    void dispatch(const Word& w);
    bool applyFormatting(const Word& w);
    void hexEscape();
    void unicodeChar(long n);
    void starred();
    void readFontTable();
    void afterFontTable();
    bool fsWordsMatchStaticSize(size_t from) const;
    void readColourTable();
    void readInfo();
    void readInstruction();
    void readCommentSection();
    CharStyle plainStyle() const;

    Shared& s_;
    const std::string& data_;
    wxRichTextBuffer& buffer_;
    const bool isComment_;
    const int zoom_;

    size_t pos_ = 0;
    size_t end_ = 0;
    std::vector<Entry> stack_;
    int overflow_ = 0;  // groups opened beyond maxDepth, sharing the innermost entry
    std::wstring pending_;
    int skip_ = 0;
    wxChar highSurrogate_ = 0;
    int defaultFont_ = -1;
    wxRichTextParagraph* para_ = nullptr;

    bool haveCachedAttr_ = false;
    CharStyle cachedStyle_;
    wxRichTextAttr cachedAttr_;
};

void Parser::emit(wxChar c)
{
    const unsigned v = static_cast<unsigned>(c);
    // A high surrogate waits for its partner; one already waiting is first replaced by U+FFFD.
    if (v >= 0xD800 && v <= 0xDBFF) {
        resolveSurrogate();
        highSurrogate_ = c;
        return;
    }
    if (v >= 0xDC00 && v <= 0xDFFF) {
        if (highSurrogate_) {
            // For example 0xD83D then 0xDE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            const unsigned cp = 0x10000 + ((static_cast<unsigned>(highSurrogate_) - 0xD800) << 10) + (v - 0xDC00);
            highSurrogate_ = 0;
            pending_ += static_cast<wxChar>(cp);
        } else {
            // A low surrogate with nothing before it becomes U+FFFD.
            pending_ += static_cast<wxChar>(0xFFFD);
        }
        return;
    }
    resolveSurrogate();
    if (v == 0)
        return;
    // Raw line ends and other control characters never reach the text (tab and line break do).
    if (v < 32 && v != 9 && c != kLineBreak)
        return;
    pending_ += c;
}

wxRichTextAttr Parser::attrFor(const CharStyle& style)
{
    // Runs in a row usually share a style, so the attributes of the last style are reused.
    if (haveCachedAttr_ && cachedStyle_ == style)
        return cachedAttr_;
    wxRichTextAttr attr;
    attr.SetFontFaceName(s_.faces[style.face]);
    // Half points are halved with the zoom added, at least 1: "\fs21" with a zoom of 2 gives 10 +
    // 2 = 12 points.
    attr.SetFontSize(std::max(1, style.halfPoints / 2 + zoom_));
    attr.SetFontWeight(style.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    attr.SetFontStyle(style.italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    attr.SetFontUnderlined(style.underline);
    attr.SetTextColour(colourOf(style.colour));
    cachedStyle_ = style;
    cachedAttr_ = attr;
    haveCachedAttr_ = true;
    return attr;
}

void Parser::flush()
{
    // Called before every style change, group change and paragraph end, so each run carries
    // exactly one style, the top group's.
    if (pending_.empty())
        return;
    wxRichTextAttr attr = attrFor(top().style);
    auto* run = new wxRichTextPlainText(wxString(pending_), para_, &attr);
    para_->AppendChild(run);
    pending_.clear();
}

void Parser::newParagraph()
{
    para_ = new wxRichTextParagraph(&buffer_);
    buffer_.AppendChild(para_);
}

void Parser::finishParagraph()
{
    // The paragraph takes the style in force at its end; an empty paragraph gets an empty run with
    // that style.
    wxRichTextAttr attr = attrFor(top().style);
    para_->SetAttributes(attr);
    if (para_->GetChildCount() == 0)
        para_->AppendChild(new wxRichTextPlainText(wxEmptyString, para_, &attr));
}

void Parser::paragraphBreak()
{
    // The order matters: pending text must land in the old paragraph before that paragraph is
    // closed and a new one appended.
    flush();
    finishParagraph();
    newParagraph();
}

void Parser::openGroup()
{
    // Text before the brace keeps the outer group's style.
    flush();
    // Beyond maxDepth groups are only counted: their words change the innermost entry, and their
    // closing braces pay the count back before any entry is popped.
    if (static_cast<int>(stack_.size()) >= RtfReader::maxDepth) {
        ++overflow_;
        return;
    }
    Entry e = top();
    // The stamp mark belongs to the field group alone and is not inherited.
    e.fieldHasStamp = false;
    stack_.push_back(e);
}

void Parser::closeGroup()
{
    skip_ = 0;  // fallback characters never reach beyond their group
    if (overflow_ > 0) {
        --overflow_;
        return;
    }
    // The bottom entry is never popped, so a stray "}" only clears the fallback count.
    if (stack_.size() > 1) {
        flush();
        stack_.pop_back();
    }
}

void Parser::skipGroup()
{
    // Moves to the closing brace of the current group and leaves it for the main loop.
    int depth = 0;
    while (pos_ < end_) {
        const char c = data_[pos_];
        // An escape steps over two bytes, so "\{" and "\}" are not counted as braces.
        if (c == '\\') {
            pos_ += 2;
            continue;
        }
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (depth == 0)
                return;
            --depth;
        }
        ++pos_;
    }
    // With no closing brace, the rest of the range is skipped.
    pos_ = end_;
}

// The style "\plain" returns to: the static-page font when forced, else the basic font's face,
// size and flags, else an empty face at 12 points.
CharStyle Parser::plainStyle() const
{
    CharStyle st;
    st.colour = 0xFF000000;
    if (s_.forceStatic) {
        st.face = s_.staticFace;
        st.halfPoints = 2 * s_.settings.staticPoints;
        return st;
    }
    const wxFont& f = s_.settings.basicFont;
    if (f.IsOk()) {
        st.face = s_.faceId(f.GetFaceName());
        st.halfPoints = 2 * std::max(1, f.GetPointSize());
        // Weights from semibold up count as bold.
        st.bold = f.GetWeight() >= wxFONTWEIGHT_SEMIBOLD;
        st.italic = f.GetStyle() == wxFONTSTYLE_ITALIC || f.GetStyle() == wxFONTSTYLE_SLANT;
        st.underline = f.GetUnderlined();
    } else {
        st.face = s_.faceId(wxString());
    }
    return st;
}

void Parser::run(size_t begin, size_t end)
{
    pos_ = begin;
    end_ = end;

    Entry bottom;
    bottom.style = plainStyle();
    stack_.push_back(bottom);

    if (!isComment_) {
        // The buffer's basic style carries the basic font (or the static-page font) and black text.
        wxRichTextAttr basic = buffer_.GetBasicStyle();
        const wxRichTextAttr look = attrFor(bottom.style);
        basic.SetFontFaceName(look.GetFontFaceName());
        basic.SetFontSize(look.GetFontSize());
        basic.SetFontWeight(look.GetFontWeight());
        basic.SetFontStyle(look.GetFontStyle());
        basic.SetFontUnderlined(look.GetFontUnderlined());
        basic.SetTextColour(*wxBLACK);
        buffer_.SetBasicStyle(basic);
    }
    // A paragraph exists before any text, so flush always has somewhere to put a run.
    newParagraph();

    while (pos_ < end_) {
        const unsigned char c = static_cast<unsigned char>(data_[pos_]);
        if (c == '\\') {
            ++pos_;
            backslash();
        } else if (c == '{') {
            ++pos_;
            openGroup();
        } else if (c == '}') {
            ++pos_;
            closeGroup();
        } else if (c == '#' && !isComment_ && data_.compare(pos_, 19, kCommentStart) == 0) {
            readCommentSection();
        } else if (c < 32) {
            ++pos_;
        } else if (skip_ == 0 && highSurrogate_ == 0) {
            // a stretch of plain text, taken byte for byte as characters 32 to 255
            const size_t start = pos_;
            ++pos_;
            while (pos_ < end_) {
                const unsigned char d = static_cast<unsigned char>(data_[pos_]);
                if (d < 32 || d == '\\' || d == '{' || d == '}' || d == '#')
                    break;
                ++pos_;
            }
            for (size_t i = start; i < pos_; ++i)
                pending_ += static_cast<wxChar>(static_cast<unsigned char>(data_[i]));
        } else {
            // Otherwise each byte goes through appendChar, so the fallback count and a waiting
            // surrogate are handled.
            ++pos_;
            appendChar(static_cast<wxChar>(c));
        }
    }

    resolveSurrogate();
    flush();
    // A last paragraph left empty (as after a final "\par") is removed, but not when it is the
    // only one, so the buffer keeps a paragraph.
    if (para_->GetChildCount() == 0 && buffer_.GetChildCount() > 1) {
        buffer_.RemoveChild(para_, true);
        para_ = nullptr;
    } else {
        finishParagraph();
    }
}

void Parser::backslash()
{
    if (pos_ >= end_)
        return;
    const unsigned char c = static_cast<unsigned char>(data_[pos_]);
    switch (c) {
    case '\\':
    case '{':
    case '}':
        ++pos_;
        appendChar(static_cast<wxChar>(c));
        return;
    case '\r':
    case '\n':
        ++pos_;
        // A CR LF or LF CR pair after the backslash is one escaped line end and gives one
        // paragraph break.
        if (pos_ < end_ && (data_[pos_] == '\r' || data_[pos_] == '\n') && data_[pos_] != static_cast<char>(c))
            ++pos_;
        paragraphBreak();
        return;
    case '\t':
        ++pos_;
        appendChar('\t');
        return;
    case '\'':
        ++pos_;
        hexEscape();
        return;
    case '~':
        ++pos_;
        appendChar(0xA0);
        return;
    case '_':
        ++pos_;
        // "\~" gives a no-break space and "\_" a non-breaking hyphen.
        appendChar(0x2011);
        return;
    case '-':
    case '|':
    case ':':
        return;  // the symbol itself is then read as text
    case '*':
        ++pos_;
        starred();
        return;
    default:
        break;
    }
    if (isLetter(c)) {
        const Word w = readWord(data_, pos_, end_);
        dispatch(w);
        return;
    }
    // The symbol byte is consumed and nothing is added.
    ++pos_;  // any other control symbol is ignored
}

void Parser::hexEscape()
{
    const int value = readHexByte(data_, pos_, end_);
    if (value < 0)
        return;
    if (value == 0xA4 && pos_ < end_ && data_[pos_] == '<') {
        // a time stamp in escape form: "\'a4<" milliseconds ">"
        size_t p = pos_ + 1;
        long long ms = 0;
        size_t n = 0;
        // At most 12 digits are read, so ms cannot overflow before it is clamped to the range of
        // int.
        while (p < end_ && isDigit(static_cast<unsigned char>(data_[p])) && n < 12) {
            ms = ms * 10 + (data_[p] - '0');
            ++p;
            ++n;
        }
        // Without the closing ">" the 0xA4 byte falls through as an ordinary character, and "<"
        // and the digits are read as text.
        if (p < end_ && data_[p] == '>') {
            pos_ = p + 1;
            if (ms > 2147483647LL)
                ms = 2147483647LL;
            // A stamp takes the place of one fallback character, like any other escaped character.
            if (skip_ > 0)
                --skip_;
            else
                appendText(CommonUtil::formatTime(static_cast<int>(ms), "(H:MM:SS.m)"));
            return;
        }
    }
    // "\'00" adds nothing but still uses up a fallback slot.
    if (value == 0) {
        if (skip_ > 0)
            --skip_;
        return;
    }
    appendChar(s_.codePage[value]);
}

void Parser::unicodeChar(long n)
{
    if (n < 0)
        n += 65536;
    // Zero and values above 0xFFFF emit nothing, yet the fallback count is set either way.
    if (n > 0 && n <= 0xFFFF) {
        wxLogTrace("rtf", "UNICODE_CHAR: %ld", n);
        emit(static_cast<wxChar>(n));
    }
    skip_ = top().skipCount;
}

void Parser::starred()
{
    // "\*" marks a destination that may be skipped; the field instruction is the one we read.
    size_t p = pos_;
    // Blanks and line ends between "\*" and its word are stepped over.
    while (p < end_ && (data_[p] == '\r' || data_[p] == '\n' || data_[p] == ' '))
        ++p;
    // Only "\fldinst" as a whole word is read; every other starred destination is skipped to its
    // closing brace, even one that dispatch would otherwise handle.
    if (data_.compare(p, 8, "\\fldinst") == 0 && (p + 8 >= end_ || !isLetter(static_cast<unsigned char>(data_[p + 8])))) {
        pos_ = p + 8;
        if (pos_ < end_ && data_[pos_] == ' ')
            ++pos_;
        readInstruction();
        return;
    }
    skipGroup();
}

void Parser::dispatch(const Word& w)
{
    const std::string& name = w.name;
    // Over-long words are ignored.
    if (name.empty())
        return;
    // Some words are matched in exact case ("deff", "ansicpg", "uc", "u", "bin"), the others in
    // any case.
    if (name == "deff" && w.hasNumber) {
        defaultFont_ = static_cast<int>(w.number);
    } else if (equalsIgnoreCase(name, "fonttbl")) {
        // Pending text goes out first, since afterFontTable can change the faces of the open
        // groups.
        flush();
        readFontTable();
        afterFontTable();
    } else if (equalsIgnoreCase(name, "colortbl")) {
        readColourTable();
    } else if (equalsIgnoreCase(name, "par") && !w.hasNumber) {
        paragraphBreak();
    } else if (equalsIgnoreCase(name, "plain") && !w.hasNumber) {
        flush();
        top().style = plainStyle();
    } else if (equalsIgnoreCase(name, "tab") && !w.hasNumber) {
        appendChar('\t');
    } else if (equalsIgnoreCase(name, "field") && !w.hasNumber) {
        // Records which group holds "\field", so "\fldinst" and "\fldrslt" in inner groups find
        // it.
        top().field = static_cast<int>(stack_.size() - 1);
    } else if (equalsIgnoreCase(name, "fldinst") && !w.hasNumber) {
        readInstruction();
    } else if (equalsIgnoreCase(name, "fldrslt") && !w.hasNumber) {
        // When the instruction already gave a time stamp, the group holding "\fldrslt" is skipped,
        // so the stamp is not followed by the field's shown text.
        const int f = top().field;
        if (f >= 0 && f < static_cast<int>(stack_.size()) && stack_[f].fieldHasStamp)
            skipGroup();
    } else if (name == "ansicpg" && w.hasNumber) {
        TextDecoding::codePageTable(static_cast<int>(w.number), s_.codePage);
    } else if (applyFormatting(w)) {
        // done
    } else if (name == "uc" && w.hasNumber) {
        top().skipCount = static_cast<int>(std::clamp<long>(w.number, 0, kMaxUnicodeSkip));
    } else if (name == "u" && w.hasNumber) {
        unicodeChar(w.number);
    } else if (equalsIgnoreCase(name, "line") && !w.hasNumber) {
        appendChar(kLineBreak);
    } else if (equalsIgnoreCase(name, "rquote") && !w.hasNumber) {
        appendChar('\'');
    } else if (equalsIgnoreCase(name, "info") && !w.hasNumber) {
        // Only the first info group of the main text is read; later ones, and any in the comment
        // section, are skipped.
        if (!isComment_ && !s_.result.hasInfo)
            readInfo();
        else
            skipGroup();
    } else if (name == "bin" && w.hasNumber) {
        // binary data of a picture or object: never text
        const size_t n = static_cast<size_t>(std::max<long>(0, w.number));
        // The count is clamped to what remains, so a huge or negative count never moves pos_ past
        // end_.
        pos_ = n >= end_ - pos_ ? end_ : pos_ + n;
    } else if (isSkippedDestination(name)) {
        skipGroup();
    }
}

bool Parser::applyFormatting(const Word& w)
{
    const std::string& name = w.name;
    // Works on a copy, so an unchanged style neither flushes nor splits the current run.
    CharStyle st = top().style;
    if (name == "cf" && w.hasNumber) {
        if (w.number >= 0 && w.number < static_cast<long>(s_.colours.size()))
            st.colour = s_.colours[static_cast<size_t>(w.number)].GetRGBA();
    } else if (name == "fs" && w.hasNumber) {
        long n = w.number;
        // With the static-page font forced, every size becomes the static size.
        if (s_.forceStatic)
            n = 2 * s_.settings.staticPoints;
        // "\fs0" and "\fs1" become 12 points (24 half points).
        if (n <= 1)
            n = 24;
        if (n > RtfReader::maxHalfPoints)
            n = RtfReader::maxHalfPoints;
        // -1 is taken as no size recorded yet; the size recorded is the one after clamping.
        if (s_.result.smallestHalfPoints == -1 || s_.result.smallestHalfPoints > n)
            s_.result.smallestHalfPoints = static_cast<int>(n);
        st.halfPoints = static_cast<int>(n);
    } else if (name == "f" && w.hasNumber) {
        if (s_.forceStatic) {
            st.face = s_.staticFace;
        } else {
            const auto it = s_.fonts.find(static_cast<int>(w.number));
            // An index missing from the table consumes the word and leaves the face as it was.
            if (it == s_.fonts.end())
                return true;
            st.face = s_.faceId(it->second);
        }
    } else if (equalsIgnoreCase(name, "b")) {
        // "\b" and "\b1" turn bold on; only "\b0" turns it off. The same holds for italic and
        // underline.
        st.bold = !(w.hasNumber && w.number == 0);
    } else if (equalsIgnoreCase(name, "i")) {
        st.italic = !(w.hasNumber && w.number == 0);
    } else if (equalsIgnoreCase(name, "ul")) {
        st.underline = !(w.hasNumber && w.number == 0);
    } else if (name == "ulnone" && !w.hasNumber) {
        st.underline = false;
    } else {
        return false;
    }
    if (!(st == top().style)) {
        flush();
        top().style = st;
    }
    return true;
}

void Parser::readFontTable()
{
    // A new table replaces the previous one, also the main text's when the comment section has its
    // own.
    s_.fonts.clear();
    int index = 0;
    int depth = 0;
    int skip = 0;
    wxString face;
    auto addChar = [&](wxChar c) {
        if (skip > 0) {
            --skip;
            return;
        }
        if (face.length() < kMaxFaceLength)
            face += c;
    };
    while (pos_ < end_) {
        const unsigned char c = static_cast<unsigned char>(data_[pos_]);
        if (c == '{') {
            ++depth;
            ++pos_;
        } else if (c == '}') {
            // Stops before the table's closing brace, which the main loop uses to close the group.
            if (depth == 0)
                return;  // the table's own closing brace is the main loop's
            --depth;
            if (depth == 0)
                face.clear();  // the end of an entry's group; inner groups ("\*\falt") leave the name
            ++pos_;
        } else if (c == ';') {
            ++pos_;
            face.Trim(true).Trim(false);
            // Once the cap is reached, only indices already present can still be replaced; a
            // repeated index keeps the last name.
            if (static_cast<int>(s_.fonts.size()) < kMaxFontEntries || s_.fonts.count(index))
                s_.fonts[index] = face;
            face.clear();
        } else if (c == '\\') {
            ++pos_;
            if (pos_ >= end_)
                return;
            const unsigned char d = static_cast<unsigned char>(data_[pos_]);
            if (d == '\\' || d == '{' || d == '}') {
                addChar(d);
                ++pos_;
            } else if (d == '\'') {
                ++pos_;
                const int value = readHexByte(data_, pos_, end_);
                // "\'00" and a failed escape add nothing.
                if (value > 0)
                    addChar(s_.codePage[value]);
            } else if (d == '*') {
                ++pos_;
                if (depth == 0)
                    continue;  // a starred word directly in the table: nothing to skip
                // A starred group inside an entry is skipped whole, and its name never reaches the
                // face.
                skipGroup();
            } else if (isLetter(d)) {
                const Word w = readWord(data_, pos_, end_);
                // "\fN" starts an entry; other words such as the charset or family are ignored.
                if (w.name == "f" && w.hasNumber) {
                    index = static_cast<int>(w.number);
                    face.clear();
                } else if (w.name == "u" && w.hasNumber) {
                    long n = w.number < 0 ? w.number + 65536 : w.number;
                    if (n > 0 && n <= 0xFFFF && face.length() < kMaxFaceLength)
                        face += static_cast<wxChar>(n);
                    skip = 1;
                }
            } else {
                ++pos_;
            }
        } else if (c < 32) {
            ++pos_;
        } else {
            addChar(c);
            ++pos_;
        }
    }
}

// True when every "\fs" word from here to end_ gives the static size in whole points: with
// staticPoints 10, "\fs20" and "\fs21" match, "\fs24" does not. No "\fs" word at all also gives
// true.
bool Parser::fsWordsMatchStaticSize(size_t from) const
{
    size_t p = from;
    while ((p = data_.find("\\fs", p)) != std::string::npos && p < end_) {
        size_t k = p;
        int backslashes = 0;
        while (k > 0 && data_[k - 1] == '\\') {
            ++backslashes;
            --k;
        }
        size_t q = p + 3;
        if (backslashes % 2 == 1) {  // an escaped backslash followed by the letters "fs"
            p = q;
            continue;
        }
        if (q < end_ && data_[q] == '-')
            ++q;
        long long value = 0;
        size_t digits = 0;
        while (q < end_ && isDigit(static_cast<unsigned char>(data_[q]))) {
            if (value < 100000000LL)
                value = value * 10 + (data_[q] - '0');
            ++q;
            ++digits;
        }
        // "\fs" followed by neither digits nor letters makes the answer false.
        if (digits == 0) {
            if (q < end_ && isLetter(static_cast<unsigned char>(data_[q]))) {
                p = q;  // another word that starts with "fs" ("\fswiss")
                continue;
            }
            return false;
        }
        if (value / 2 != s_.settings.staticPoints)
            return false;
        p = q;
    }
    return true;
}

void Parser::afterFontTable()
{
    // Only the first font table of the main text decides the fixed-width question.
    if (!isComment_ && !s_.fontTableSeen) {
        s_.fontTableSeen = true;
        bool fixed = false;
        // A fixed-width page has exactly one font, which the settings' test calls fixed-width, and
        // every later size equal to the static size.
        if (s_.fonts.size() == 1 && s_.settings.isFixedWidthFace &&
            s_.settings.isFixedWidthFace(s_.fonts.begin()->second))
            fixed = fsWordsMatchStaticSize(pos_);
        s_.result.fixedWidth = fixed ? RtfReadResult::FixedWidth::Fixed : RtfReadResult::FixedWidth::NotFixed;
        // With fixed page width on, a document that is not a fixed-width page keeps its own fonts for
        // now: the user is asked after the load whether to convert it.
        if (s_.settings.staticPageWidth)
            s_.forceStatic = fixed;
    }
    // defaultFont_ comes from a "\deff" read before the table.
    if (defaultFont_ >= 0) {
        int face = -1;
        if (s_.forceStatic) {
            face = s_.staticFace;
        } else {
            const auto it = s_.fonts.find(defaultFont_);
            if (it != s_.fonts.end())
                face = s_.faceId(it->second);
        }
        if (face >= 0) {
            // The table's own group closes next; the default face belongs to the groups around it.
            const size_t first = stack_.size() > 1 ? 1 : 0;
            for (size_t i = first; i < stack_.size(); ++i)
                stack_[i].style.face = face;
        }
    }
}

void Parser::readColourTable()
{
    s_.colours.clear();
    // -1 marks a component not given; it is written as 0, so "\red255;" gives pure red.
    long rgb[3] = {-1, -1, -1};
    bool any = false;
    int depth = 0;
    while (pos_ < end_) {
        const unsigned char c = static_cast<unsigned char>(data_[pos_]);
        if (c == '{') {
            ++depth;
            ++pos_;
        } else if (c == '}') {
            if (depth == 0)
                return;
            --depth;
            ++pos_;
        } else if (c == ';') {
            ++pos_;
            if (static_cast<int>(s_.colours.size()) < kMaxColourEntries) {
                if (any) {
                    // Values above 255 wrap: "\red300" gives 44.
                    s_.colours.emplace_back(static_cast<unsigned char>(std::max<long>(0, rgb[0]) % 256),
                                            static_cast<unsigned char>(std::max<long>(0, rgb[1]) % 256),
                                            static_cast<unsigned char>(std::max<long>(0, rgb[2]) % 256));
                } else {
                    // an entry without components is the automatic colour: the basic text colour
                    const wxColour basic = buffer_.GetBasicStyle().GetTextColour();
                    s_.colours.push_back(basic.IsOk() ? basic : *wxBLACK);
                }
            }
            rgb[0] = rgb[1] = rgb[2] = -1;
            any = false;
        } else if (c == '\\') {
            ++pos_;
            if (pos_ < end_ && isLetter(static_cast<unsigned char>(data_[pos_]))) {
                const Word w = readWord(data_, pos_, end_);
                int k = -1;
                if (w.name == "red")
                    k = 0;
                else if (w.name == "green")
                    k = 1;
                else if (w.name == "blue")
                    k = 2;
                if (k >= 0 && w.hasNumber) {
                    rgb[k] = w.number;
                    any = true;
                }
            } else if (pos_ < end_) {
                ++pos_;
            }
        } else {
            ++pos_;
        }
    }
}

void Parser::readInfo()
{
    // Collects the info group's bytes with group braces removed but escapes kept as pairs, so an
    // escaped brace stays in raw.
    std::string raw;
    int depth = 0;
    while (pos_ < end_) {
        const char c = data_[pos_];
        if (c == '\\') {
            raw += c;
            ++pos_;
            if (pos_ < end_)
                raw += data_[pos_++];
        } else if (c == '{') {
            ++depth;
            ++pos_;
        } else if (c == '}') {
            // Stops before the info group's closing brace, which the main loop uses.
            if (depth == 0)
                break;
            --depth;
            ++pos_;
        } else {
            raw += c;
            ++pos_;
        }
    }
    RtfReadResult& r = s_.result;
    r.hasInfo = true;
    // The template, the info text and the tables as they stand now go into the result; tables read
    // later are not in it.
    r.loadedTemplate = RtfReader::templateFromInfo(raw);
    r.infoText = TextDecoding::latin1ToUtf8(raw);
    r.infoFonts = s_.fonts;
    r.infoColours = s_.colours;
}

void Parser::readInstruction()
{
    // The field instruction, as text without control words; the group's closing brace stays.
    std::string text;
    int depth = 0;
    while (pos_ < end_) {
        const unsigned char c = static_cast<unsigned char>(data_[pos_]);
        if (c == '{') {
            ++depth;
            ++pos_;
            // Braces and control words become blanks, so words around them stay apart.
            text += ' ';
        } else if (c == '}') {
            if (depth == 0)
                break;
            --depth;
            ++pos_;
            text += ' ';
        } else if (c == '\\') {
            ++pos_;
            if (pos_ < end_ && isLetter(static_cast<unsigned char>(data_[pos_]))) {
                readWord(data_, pos_, end_);
                text += ' ';
            } else if (pos_ < end_) {
                // A control symbol keeps its character: "\\" leaves a backslash.
                if (text.size() < kMaxInstructionLength)
                    text += data_[pos_];
                ++pos_;
            }
        } else {
            // Control bytes become blanks; text beyond the cap is dropped.
            if (text.size() < kMaxInstructionLength)
                text += static_cast<char>(c < 32 ? ' ' : c);
            ++pos_;
        }
    }

    // A hyperlink whose target reads like "HH:MM:SS-m" is a time stamp.
    static const std::regex stampPattern("([0-9]{1,2}):([0-9]{1,2}):([0-9]{1,2})-([0-9]{1,2})");
    bool hyperlink = false;
    wxString stamps;
    size_t i = 0;
    while (i < text.size()) {
        // Blanks and quotes separate words, so a quoted target is read without its leading quote.
        while (i < text.size() && (text[i] == ' ' || text[i] == '"'))
            ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ')
            ++j;
        const std::string word = text.substr(i, j - i);
        i = j;
        if (word.empty())
            continue;
        // Only words after the word HYPERLINK, in any case, are tested for a stamp.
        if (equalsIgnoreCase(word, "hyperlink")) {
            hyperlink = true;
            continue;
        }
        std::smatch m;
        if (hyperlink && std::regex_search(word, m, stampPattern)) {
            // The last number counts tenths of a second: "01:02:03-4" gives 3600000 + 120000 +
            // 3000 + 400 = 3723400 ms.
            const int ms = std::stoi(m[1]) * 3600000 + std::stoi(m[2]) * 60000 + std::stoi(m[3]) * 1000 +
                           std::stoi(m[4]) * 100;
            stamps += CommonUtil::formatTime(ms, "#HH:MM:SS-m#");
            wxLogMessage("HYPERLINK FOUND - CONVERT %s TO %s", OutsideText::fromUtf8Lossy(word), stamps);
        }
    }
    // The stamp becomes the field's text, and the field group is marked so its shown result is
    // skipped.
    if (!stamps.empty()) {
        appendText(stamps);
        const int f = top().field;
        if (f >= 0 && f < static_cast<int>(stack_.size()))
            stack_[f].fieldHasStamp = true;
    }
}

void Parser::readCommentSection()
{
    const size_t begin = pos_ + 19;
    size_t stop = data_.find(kCommentEnd, begin);
    size_t after = end_;
    // Without an end marker the rest of the range is comment and nothing follows it.
    if (stop == std::string::npos || stop + 17 > end_) {
        stop = end_;
    } else {
        after = stop + 17;
        // The separator as it is written after the marker is stepped over whole; anything else
        // sets the flag that read acts on after the parse.
        if (data_.compare(after, 26, kCommentSeparator) == 0 && after + 26 <= end_)
            after += 26;
        else
            s_.separatorRewritten = true;
    }
    auto comment = std::make_unique<wxRichTextBuffer>();
    // A nested Parser with no zoom that shares s_: the code page and tables carry over, and a font
    // table inside the comment replaces the main text's.
    Parser sub(s_, *comment, true, 0);
    sub.run(begin, stop);
    comment->UpdateRanges();
    s_.result.comment = std::move(comment);
    // The main parse continues after the section; a second section replaces the comment of the
    // first.
    pos_ = after;
}

// Takes out what is left of the comment separator in a file that a word processor saved again: the
// empty paragraph where the comment stood and the one blank that begins the transcript after it.
void dropRewrittenSeparator(wxRichTextBuffer& buffer)
{
    // Acts only when more than one paragraph exists and the first holds no text, at most the
    // position of its empty run.
    auto* first = buffer.GetChildCount() > 1 ? wxDynamicCast(buffer.GetChild(0), wxRichTextParagraph) : nullptr;
    if (!first || first->GetRange().GetLength() > 1)
        return;  // the first paragraph holds text: nothing of the separator is there
    // A copy: the paragraph, and the range it holds, is gone while DeleteRange still reads the range.
    const wxRichTextRange range = first->GetRange();
    buffer.DeleteRange(range);
    buffer.UpdateRanges();
    // The range 0 to 0 covers the first character, since the buffer's ranges include their end.
    if (buffer.GetTextForRange(wxRichTextRange(0, 0)) == " ")
        buffer.DeleteRange(wxRichTextRange(0, 0));
    buffer.UpdateRanges();
}

}  // namespace

RtfReader::RtfReader(const RtfReadSettings& settings) : settings_(settings) {}

void RtfReader::read(const std::string& bytes, wxRichTextBuffer& buffer, RtfReadResult& result)
{
    // A fresh result, so nothing of a previous load remains.
    result = RtfReadResult();
    Shared shared(bytes, settings_, result);
    // The buffer and its undo history are cleared before parsing, whatever the bytes hold.
    buffer.ResetAndClearCommands();
    buffer.Clear();
    Parser parser(shared, buffer, false, settings_.zoomDelta);
    parser.run(0, bytes.size());
    // Groups still open at the end of the bytes mark the file as cut short.
    result.truncated = parser.groupsOpen();
    // Ranges must be current before dropRewrittenSeparator reads the first paragraph's range.
    buffer.UpdateRanges();
    if (shared.separatorRewritten && result.comment)
        dropRewrittenSeparator(buffer);
    buffer.Invalidate(wxRICHTEXT_ALL);
}

// Applies one format code straight to an attribute set; each font word also sets the flags for
// face, size, weight, italic and underline, so the attribute carries a whole font description.
bool RtfReader::applyControlWord(wxRichTextAttr& attr, const wxString& word, const RtfFontTable& fonts,
                                 const RtfColourTable& colours, const RtfReadSettings& settings)
{
    const Word w = parseWordText(word);
    const std::string& name = w.name;
    if (name.empty())
        return false;
    auto setAllFontFlags = [&attr]() {
        attr.SetFlags(attr.GetFlags() | wxTEXT_ATTR_FONT_FACE | wxTEXT_ATTR_FONT_SIZE | wxTEXT_ATTR_FONT_WEIGHT |
                      wxTEXT_ATTR_FONT_ITALIC | wxTEXT_ATTR_FONT_UNDERLINE);
    };
    if (name == "cf" && w.hasNumber) {
        // An index outside the table is still a known word and returns true, leaving the colour as
        // it was.
        if (w.number >= 0 && w.number < static_cast<long>(colours.size()))
            attr.SetTextColour(colours[static_cast<size_t>(w.number)]);
        return true;
    }
    if (name == "fs" && w.hasNumber) {
        // The static size wins when fixed page width is on; otherwise "\fs24" with a zoom of 2
        // gives 12 + 2 = 14 points.
        long n = settings.staticPageWidth ? 2 * settings.staticPoints : w.number;
        if (n <= 1)
            n = 24;
        n = std::min<long>(n, maxHalfPoints);
        attr.SetFontSize(static_cast<int>(n / 2 + settings.zoomDelta));
        setAllFontFlags();
        return true;
    }
    if (name == "f" && w.hasNumber) {
        if (settings.staticPageWidth) {
            attr.SetFontFaceName(settings.staticFace);
        } else {
            const auto it = fonts.find(static_cast<int>(w.number));
            // An unknown font index is consumed without setting any flag.
            if (it == fonts.end())
                return true;
            attr.SetFontFaceName(it->second);
        }
        setAllFontFlags();
        return true;
    }
    // A switch is off only with an explicit 0.
    const bool off = w.hasNumber && w.number == 0;
    if (equalsIgnoreCase(name, "b")) {
        attr.SetFontWeight(off ? wxFONTWEIGHT_NORMAL : wxFONTWEIGHT_BOLD);
    } else if (equalsIgnoreCase(name, "i")) {
        attr.SetFontStyle(off ? wxFONTSTYLE_NORMAL : wxFONTSTYLE_ITALIC);
    } else if (equalsIgnoreCase(name, "ul")) {
        attr.SetFontUnderlined(!off);
    } else if (name == "ulnone" && !w.hasNumber) {
        attr.SetFontUnderlined(false);
    } else {
        return false;
    }
    setAllFontFlags();
    return true;
}

// Takes the text after the first "TS:" up to the next raw blank, so "TS:#H:MM# rest" yields
// "#H:MM#" before the validity check.
wxString RtfReader::templateFromInfo(const std::string& info)
{
    const size_t at = info.find("TS:");
    if (at == std::string::npos)
        return wxString();
    size_t p = at + 3;
    size_t end = info.find(' ', p);
    if (end == std::string::npos)
        end = info.size();
    std::wstring out;
    int skip = 0;
    auto add = [&](wchar_t c) {
        if (skip > 0) {
            --skip;
            return;
        }
        out += c;
    };
    while (p < end) {
        const unsigned char c = static_cast<unsigned char>(info[p]);
        if (c != '\\') {
            // Raw control bytes are dropped.
            if (c >= 32)
                add(static_cast<wchar_t>(c));
            ++p;
            continue;
        }
        ++p;
        if (p >= end)
            break;
        const unsigned char d = static_cast<unsigned char>(info[p]);
        if (d == '\'') {
            ++p;
            // The escaped byte is taken as the character of the same code, not through a code
            // page; zero adds nothing.
            const int value = readHexByte(info, p, end);
            if (value > 0)
                add(static_cast<wchar_t>(value));
        } else if (isLetter(d)) {
            const Word w = readWord(info, p, end);
            // The Unicode character is added directly, then one fallback character is skipped.
            if (w.name == "u" && w.hasNumber) {
                const long n = w.number < 0 ? w.number + 65536 : w.number;
                if (n > 0 && n <= 0xFFFF)
                    out += static_cast<wchar_t>(n);
                skip = 1;
            }
        } else {
            // A control symbol keeps its character: "\\" gives a backslash.
            add(static_cast<wchar_t>(d));
            ++p;
        }
    }
    // Join the halves of characters beyond the basic plane.
    std::wstring joined;
    for (size_t i = 0; i < out.size(); ++i) {
        const unsigned v = static_cast<unsigned>(out[i]);
        if (v >= 0xD800 && v <= 0xDBFF && i + 1 < out.size() && static_cast<unsigned>(out[i + 1]) >= 0xDC00 &&
            static_cast<unsigned>(out[i + 1]) <= 0xDFFF) {
            joined += static_cast<wchar_t>(0x10000 + ((v - 0xD800) << 10) + (static_cast<unsigned>(out[i + 1]) - 0xDC00));
            ++i;
        } else if (v >= 0xD800 && v <= 0xDFFF) {
            joined += static_cast<wchar_t>(0xFFFD);
        } else {
            joined += out[i];
        }
    }
    const wxString tmpl(joined);
    // A template that fails the check gives an empty string, as when no "TS:" is present.
    return CommonUtil::isValidTemplate(tmpl) ? tmpl : wxString();
}
