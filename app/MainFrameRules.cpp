/*
 * Supplies the main window with rules that need no window. It classifies a path by the rich-text
 * handler registered for its extension, builds the file-dialog filters and the save-as path,
 * parses the autosave interval, sizes and places the window, finds the caret's paragraph and maps
 * key events to actions. The functions keep no state between calls, apart from the pattern text
 * and the two hotkey tables, which are built once as statics and returned by reference.
 * Translations and hotkeys are read from the global stores, and each function copes when a store
 * is absent.
 */
#include "app/MainFrameRules.h"

#include "core/CommonUtil.h"
#include "core/HotkeyKeys.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "input/Hotkeys.h"

#include <wx/event.h>
#include <wx/filename.h>
#include <wx/richtext/richtextbuffer.h>

#include <algorithm>
#include <climits>

namespace MainFrameRules {

namespace {

// A missing store or an empty translation yields the key itself, so an untranslated label still
// shows something.
wxString translate(const wxString& key)
{
    const wxString text = translationStore ? translationStore->getString(key) : wxString();
    return text.empty() ? key : text;
}

// The handler the buffer would use for the path's extension (any case), or null.
wxRichTextFileHandler* handlerFor(const wxString& path)
{
    const wxString ext = wxFileName(path).GetExt().Lower();
    if (ext.empty())
        return nullptr;
    // Walks the buffer's registered handlers in order and compares extensions without regard to
    // case; the first match wins, so the earlier of two handlers for one extension decides.
    for (wxList::compatibility_iterator node = wxRichTextBuffer::GetHandlers().GetFirst(); node; node = node->GetNext()) {
        auto* handler = static_cast<wxRichTextFileHandler*>(node->GetData());
        if (handler && handler->GetExtension().Lower() == ext)
            return handler;
    }
    return nullptr;
}

}  // namespace

bool isTranscriptPath(const wxString& path) { return CommonUtil::hasFileHandler(path); }

wxString saveAsPath(const wxString& chosen, const wxString& filterExtension)
{
    const wxFileName name(chosen);
    if (chosen.empty() || name.GetFullName().empty())
        return wxString();
    // The extension is the text after the last "." of the file-name part.
    const wxString fileName = name.GetFullName();
    // The last dot is searched only in the file-name part, so a dot in a folder name is not taken
    // for an extension: "a.b/notes" with filter "rtf" gives "a.b/notes.rtf".
    const int dot = fileName.Find('.', true);
    const wxString ext = dot == wxNOT_FOUND ? wxString() : fileName.Mid(dot + 1);
    // The comparison is exact, so "notes.RTF" with filter "rtf" becomes "notes.RTF.rtf"; an empty
    // filter extension keeps the path as chosen.
    if (filterExtension.empty() || ext == filterExtension)
        return chosen;
    return chosen + "." + filterExtension;
}

bool isExportPath(const wxString& path)
{
    const wxRichTextFileHandler* handler = handlerFor(path);
    // Only a handler that saves but cannot load marks an export; a path with no handler, or with
    // one that loads too, is not an export.
    return handler && handler->CanSave() && !handler->CanLoad();
}

wxString proposedSaveName(const wxString& mediaFileName)
{
    // "talk.part1.mp3" gives "talk.part1"; ".mp3", whose only dot is first, gives an empty name.
    const int dot = mediaFileName.Find('.', true);
    return dot == wxNOT_FOUND ? wxString() : mediaFileName.Left(dot);
}

const wxString& mediaPatterns()
{
    // The three lists are joined with ";", so a pattern found in two of them, such as *.ogg,
    // appears twice.
    static const wxString patterns =
        wxString("*.3ga;*.669;*.a52;*.aac;*.ac3;*.adt;*.adts;*.aif;*.aifc;*.aiff;*.amr;*.aob;*.ape;*.awb;*.caf;*.dts;"
                 "*.flac;*.it;*.kar;*.m4a;*.m4b;*.m4p;*.m5p;*.mka;*.mlp;*.mod;*.mpa;*.mp1;*.mp2;*.mp3;*.mpc;*.mpga;"
                 "*.mus;*.oga;*.ogg;*.oma;*.opus;*.qcp;*.ra;*.rmi;*.s3m;*.sid;*.spx;*.thd;*.tta;*.voc;*.vqf;*.w64;"
                 "*.wav;*.wma;*.wv;*.xa;*.xm") +
        ";*.3g2;*.3gp;*.3gp2;*.3gpp;*.amv;*.asf;*.avi;*.bik;*.divx;*.drc;*.dv;*.f4v;*.flv;*.gvi;*.gxf;*.iso;*.m1v;"
        "*.m2v;*.m2t;*.m2ts;*.m4v;*.mkv;*.mov;*.mp2;*.mp2v;*.mp4;*.mp4v;*.mpe;*.mpeg;*.mpeg1;*.mpeg2;*.mpeg4;*.mpg;"
        "*.mpv2;*.mts;*.mtv;*.mxf;*.mxg;*.nsv;*.nuv;*.ogg;*.ogm;*.ogv;*.ogx;*.ps;*.rec;*.rm;*.rmvb;*.rpl;*.thp;*.tod;"
        "*.ts;*.tts;*.txd;*.vob;*.vro;*.webm;*.wm;*.wmv;*.wtv;*.xesc" +
        ";*.dss;*.ds2";
    return patterns;
}

OpenFilters buildOpenFilters()
{
    const wxString transcripts = "*.txt;*.rtf";
    OpenFilters filters;
    filters.transcripts = translate("SHOW_ALL_TRANSCRIPT_FILES") + "|" + transcripts;
    filters.media = translate("SHOW_ALL_MEDIA_FILES") + "|" + mediaPatterns();
    filters.transcriptsAndMedia = translate("SHOW_ALL_TRANSCRIPT_AND_MEDIA_FILES") + "|" + transcripts + ";" + mediaPatterns();
    filters.allFiles = translate("SHOW_ALL_FILES") + "|*.*";
    return filters;
}

wxString openFilterText(const OpenFilters& filters, bool transcripts, bool media)
{
    // The dialog text alternates label and pattern; with both kinds the combined filter comes
    // first, followed by each kind alone.
    if (transcripts && media)
        return filters.transcriptsAndMedia + "|" + filters.transcripts + "|" + filters.media;
    if (transcripts)
        return filters.transcripts;
    if (media)
        return filters.media;
    return filters.allFiles;
}

wxString titleText(int positionMs, int lengthMs, const wxString& mediaName)
{
    return CommonUtil::formatTime(positionMs, "HH:MM:SS-m") + CommonUtil::formatTime(lengthMs, " / HH:MM:SS-m") + " - " +
           mediaName + " Velloro v" + APP_VERSION;
}

// Integer division truncates toward zero: 1234 gives 1200 and -1234 gives -1200.
int positionStep(long ms) { return static_cast<int>(ms / 100 * 100); }

int autosaveIntervalMs(const wxString& minutes)
{
    // Parsed by hand: leading blanks, an optional '+', whole digits, then an optional '.' and
    // fraction; parsing stops at anything else, so "-5" has no digits and gives 0.
    const std::string text = minutes.utf8_string();
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos)
        return 0;
    if (text[i] == '+')
        ++i;
    // Minutes as thousandths, saturating well beyond what an int of milliseconds holds.
    constexpr long long kCap = 1000LL * INT_MAX;
    long long thousandths = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, digits = true)
        thousandths = std::min(kCap, thousandths * 10 + (text[i] - '0') * 1000LL);
    if (i < text.size() && text[i] == '.') {
        long long scale = 100;
        // Fraction digits weigh 100, 10, 1 and then 0, so only three decimals count: "0.5" is 500
        // thousandths, 30000 ms; "0.0001" is 0 and thus gives 0.
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, digits = true, scale /= 10)
            thousandths += (text[i] - '0') * scale;
    }
    if (!digits || thousandths <= 0)
        return 0;
    const long long ms = thousandths * 60;  // 60000 ms a minute over 1000
    // A tiny interval is raised: "0.01" is 10 thousandths, 600 ms, clamped up to 1000.
    return static_cast<int>(std::clamp<long long>(ms, 1000, INT_MAX));
}

MinimumSizes minimumSizes(bool staticPageWidth, int editorMinWidth)
{
    if (staticPageWidth) {
        // With a static page width the editor side is its minimum plus 378 but at least 710, and
        // the window adds 323: an editor minimum of 500 gives 878 and 1201.
        const int side = std::max(editorMinWidth + 378, 710);
        return {side + 323, kMinWindowHeight, side};
    }
    return {kMinWindowWidth, kMinWindowHeight, 710};
}

std::pair<int, int> startSize(int storedWidth, int storedHeight)
{
    return {std::max(storedWidth, kMinWindowWidth), std::max(storedHeight, kMinWindowHeight)};
}

Rect fitToWorkArea(const Rect& window, const Rect& area)
{
    if (area.width <= 0 || area.height <= 0)
        return window;
    Rect r = window;
    // The size is cut to the area before the position clamps, so their lower bound never exceeds
    // the upper: a 1200-wide window at x 900 in a 1920-wide area at 0 moves to x 720.
    r.width = std::clamp(r.width, 0, area.width);
    r.height = std::clamp(r.height, 0, area.height);
    r.x = std::clamp(r.x, area.x, area.x + area.width - r.width);
    r.y = std::clamp(r.y, area.y, area.y + area.height - r.height);
    return r;
}

Rect centreInWorkArea(const Rect& window, const Rect& area)
{
    if (area.width <= 0 || area.height <= 0)
        return window;
    Rect r = window;
    // A window larger than the area gets a negative offset here; fitToWorkArea then shrinks it and
    // moves it inside.
    r.x = area.x + (area.width - r.width) / 2;
    r.y = area.y + (area.height - r.height) / 2;
    return fitToWorkArea(r, area);
}

// Adding 3 keeps a negative remainder in range: 2 wraps to 0, and -1 also gives 0.
int nextViewMode(int mode) { return ((mode % 3) + 3 + 1) % 3; }

CaretPlace caretPlace(const std::vector<std::pair<long, long>>& ranges, long caret)
{
    int counted = 0;
    for (const auto& [start, end] : ranges) {
        // Empty paragraphs are skipped and not counted. Ranges (0,5), (5,5), (5,12) with caret 7
        // give paragraph 1, offset 2; a caret past every range gives the count of non-empty
        // paragraphs and offset 0.
        if (end - start < 1)
            continue;
        if (end > caret)
            return {counted, caret - start};
        ++counted;
    }
    return {counted, 0};
}

const std::vector<Binding>& actionTable()
{
    // Order decides ties: matchAction returns the first binding whose stored key matches.
    static const std::vector<Binding> table = {
        {&JUMP_KEY, Action::Jump},
        {&PLAY_HOTKEY, Action::Play},
        {&PLAYPAUSE_HOTKEY, Action::PlayPause},
        {&REWIND_HOTKEY, Action::Rewind},
        {&FORWARD_HOTKEY, Action::Forward},
        {&PLAY_ON_POS_HOTKEY, Action::PlayOnPosition},
        {&STOP_HOTKEY, Action::Stop},
        {&COPY_TIME_KEY, Action::CopyTime},
        {&TIMESTAMP_HOTKEY, Action::Timestamp},
        {&TIMESTAMP_AREA_HOTKEY, Action::TimeArea},
        {&TIMESTAMP_DURATION_HOTKEY, Action::Duration},
        {&SAVE_KEY, Action::Save},
        {&SAVEAS_KEY, Action::SaveAs},
        {&LOAD_KEY, Action::Load},
        {&NEW_KEY, Action::New},
        {&WAVE_MINUS_KEY, Action::WaveZoomOut},
        {&WAVE_PLUS_KEY, Action::WaveZoomIn},
        {&FULLSCREEN_KEY, Action::ViewMode},
        {&KEY_FOCUS_COMMENT, Action::FocusComment},
        {&KEY_FOCUS_EDITOR, Action::FocusEditor},
    };
    return table;
}

const std::vector<GlobalHotkey>& globalHotkeys()
{
    static const std::vector<GlobalHotkey> keys = {
        {189, &PLAY_HOTKEY, &PLAY_LABEL, Action::Play},
        {164, &PLAYPAUSE_HOTKEY, &PLAYPAUSE_LABEL, Action::PlayPause},
        {165, &REWIND_HOTKEY, &REWIND_LABEL, Action::Rewind},
        {166, &FORWARD_HOTKEY, &FORWARD_LABEL, Action::Forward},
        {163, &COPY_TIME_KEY, &COPY_TIME_LABEL, Action::CopyTime},
    };
    return keys;
}

Action globalHotkeyAction(int id)
{
    // A linear search; an id not in the table gives None.
    for (const GlobalHotkey& key : globalHotkeys())
        if (key.id == id)
            return key.action;
    return Action::None;
}

namespace {
bool matchesKey(const wxString& key, const wxKeyEvent& event)
{
    // Without a hotkey store no key matches, so matchAction returns None and isSkipKey false.
    return hotkeyStore && hotkeyMatches(hotkeyStore->getString(key), event);
}
}  // namespace

Action matchAction(const wxKeyEvent& event)
{
    for (const Binding& binding : actionTable())
        if (matchesKey(*binding.key, event))
            return binding.action;
    return Action::None;
}

bool isSkipKey(const wxKeyEvent& event) { return matchesKey(REWIND_HOTKEY, event) || matchesKey(FORWARD_HOTKEY, event); }

}  // namespace MainFrameRules
