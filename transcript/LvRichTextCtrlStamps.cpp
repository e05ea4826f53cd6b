// Time stamps in the editor: writing them from a media time, finding the one under the mouse and
// asking for playback from it, and rewriting all of them after a change of template or offset.
#include <algorithm>

#include <wx/log.h>

#include "core/CommonUtil.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "core/TaskScheduler.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/dialogs/ModalWindowStack.h"
#include "transcript/LvRichTextCtrl.h"

namespace {

wxString currentTemplate() { return prefsStore->getString(TIMESTAMP_FORMAT); }

wxFont stampFont() { return CommonUtil::fontFromString(prefsStore->getString(TIMESTAMP_FONT)); }

wxColour stampColour() { return CommonUtil::colourFromString(prefsStore->getString(TIMESTAMP_COLOUR)); }

// The offset in force as a signed amount in ms (0 when it is off).
long offsetInForce()
{
    if (CommonUtil::applyTimeOffset(0) == 0)
        return 0;
    long o = prefsStore->getInt(OFFSET_TIME);
    if (prefsStore->getInt(OFFSET_NEG) == 1)
        o = -o;
    return o;
}

// True when the characters from..to-1 lie in one text run of their paragraph (they then share a look).
bool insideOneRun(wxRichTextBuffer& buffer, long from, long to)
{
    wxRichTextParagraph* paragraph = buffer.GetParagraphAtPosition(from);
    if (!paragraph)
        return false;
    for (wxRichTextObjectList::compatibility_iterator node = paragraph->GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        const wxRichTextRange r = node->GetData()->GetRange();
        if (from >= r.GetStart() && from <= r.GetEnd())
            return wxDynamicCast(node->GetData(), wxRichTextPlainText) && to - 1 <= r.GetEnd();
    }
    return false;
}

struct FoundStamp {
    long position;
    wxString text;
    long time;
};

// Every stamp of the template in the text from the start position, found line by line (a stamp never
// spans a paragraph end), so that each search sees one short line and not the whole transcript.
std::vector<FoundStamp> findStamps(const wxString& text, const wxString& templ, long startPosition)
{
    std::vector<FoundStamp> stamps;
    if (templ.empty())
        return stamps;
    const long total = static_cast<long>(text.length());
    long lineStart = 0;
    while (lineStart <= total) {
        long lineEnd = text.find('\n', static_cast<size_t>(lineStart)) == wxString::npos
                           ? total
                           : static_cast<long>(text.find('\n', static_cast<size_t>(lineStart)));
        if (lineEnd >= startPosition && lineEnd > lineStart) {
            const wxString line = text.Mid(lineStart, lineEnd - lineStart);
            long from = std::max(0L, startPosition - lineStart);
            while (from <= static_cast<long>(line.length())) {
                wxString stamp;
                int time = -1;
                const int at = CommonUtil::findTimestamp(line, static_cast<int>(from), templ, stamp, time);
                if (at < 0 || stamp.empty())
                    break;
                stamps.push_back({lineStart + at, stamp, time});
                from = at + static_cast<long>(stamp.length());
            }
        }
        lineStart = lineEnd + 1;
    }
    return stamps;
}

// Holds the periodic tasks while a rewrite runs, so that no autosave or analysis sees half a text.
class SchedulerHold {
public:
    SchedulerHold()
    {
        auto* scheduler = &TaskScheduler::instance();
        running_ = scheduler->IsRunning();
        if (running_)
            scheduler->Stop();
    }
    ~SchedulerHold()
    {
        if (running_)
            TaskScheduler::instance().rearm();
    }

private:
    bool running_ = false;
};

}  // namespace

int LvRichTextCtrl::insertTimestamp(bool spaceBefore, bool spaceAfter, long ms)
{
    if (ms < 0)
        ms = mediaTime;
    const wxString text = CommonUtil::formatTime(CommonUtil::applyTimeOffset(static_cast<int>(ms)), currentTemplate());
    writeLiteralText(text, stampFont(), stampColour(), spaceBefore, spaceAfter);
    return static_cast<int>(text.length());
}

int LvRichTextCtrl::insertPaddedTimestamp(bool pad, long ms) { return insertTimestamp(pad, pad, ms); }

void LvRichTextCtrl::insertTimeArea(long startMs, long endMs)
{
    if (startMs < 0 || endMs < 0)
        return;
    BeginBatchUndo("Add time area");
    const long off = CommonUtil::applyTimeOffset(0);
    const long lo = std::min(startMs, endMs) + off;
    const long hi = std::max(startMs, endMs) + off;
    const wxFont font = stampFont();
    const wxColour colour = stampColour();
    const wxString templ = currentTemplate();
    writeLiteralText(CommonUtil::formatTime(static_cast<int>(lo), templ), font, colour, false, false);
    writeLiteralText(" ", font, colour, false, false);
    const long between = GetCaretPosition();
    writeLiteralText(" ", font, colour, false, false);
    writeLiteralText(CommonUtil::formatTime(static_cast<int>(hi), templ), font, colour, false, false);
    SetCaretPosition(between);
    EndBatchUndo();
}

void LvRichTextCtrl::insertDuration(long startMs, long endMs)
{
    if (startMs < 0 || endMs < 0)
        return;
    // The length as total seconds and tenths: "(83.4)" for 83,400 ms, not the seconds of the minute.
    const long length = std::labs(startMs - endMs);
    wxString text = wxGetTranslation("(S.m)");
    const wxString seconds = wxString::Format("%ld", length / 1000);
    const wxString tenths = wxString::Format("%ld", (length % 1000) / 100);
    wxString out;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        if (*it == 'S')
            out += seconds;
        else if (*it == 'm')
            out += tenths;
        else
            out += *it;
    }
    writeLiteralText(out, stampFont(), stampColour(), false, false);
}

long LvRichTextCtrl::timestampAtMouse(const wxMouseEvent& event)
{
    long p = 0;
    const wxTextCtrlHitTestResult hit = HitTest(event.GetPosition(), &p);
    if (hit == wxTE_HT_BELOW || hit == wxTE_HT_UNKNOWN)
        return -1;
    const wxString templ = currentTemplate();
    const long length = static_cast<long>(templ.length());
    const long last = GetLastPosition();
    const long from = std::max(0L, p - length + 2);
    const long to = std::min(last, p + length - 1);
    if (to <= from)
        return -1;
    const wxString text = GetRange(from, to);
    wxString stamp;
    int time = -1;
    if (CommonUtil::findTimestamp(text, 0, templ, stamp, time) < 0)
        return -1;
    long t = time;
    const long o = offsetInForce();
    if (o != 0) {
        t -= o;
        if (t < 0)
            t = 0;
    }
    return t;
}

void LvRichTextCtrl::onLeftUp(wxMouseEvent& event)
{
    const long t = timestampAtMouse(event);
    if (t >= 0 && GetParent()) {
        auto* request = new wxCommandEvent(EVT_PLAY_FROM_TIME, PLAY_REQUEST_ID);
        request->SetExtraLong(t);
        request->SetEventObject(this);
        wxQueueEvent(GetParent()->GetEventHandler(), request);
    }
    updateFormatControls();
    event.Skip();
}

void LvRichTextCtrl::onLeftDClick(wxMouseEvent& event)
{
    const long t = timestampAtMouse(event);
    if (t < 0) {
        event.Skip();
        return;
    }
    if (GetParent()) {
        auto* request = new wxCommandEvent(EVT_PLAY_FROM_TIME, PLAY_REQUEST_ID);
        request->SetExtraLong(t);
        request->SetEventObject(this);
        wxQueueEvent(GetParent()->GetEventHandler(), request);
    }
}

bool LvRichTextCtrl::hasTimestamps()
{
    return !findStamps(GetBuffer().GetText(), currentTemplate(), 0).empty();
}

long LvRichTextCtrl::smallestTimestamp()
{
    long result = -1;
    for (const FoundStamp& stamp : findStamps(GetBuffer().GetText(), currentTemplate(), 0)) {
        if (stamp.time >= 0 && (result == -1 || stamp.time < result))
            result = stamp.time;
    }
    return result;
}

// ---- rewriting all stamps -----------------------------------------------------------------------

void LvRichTextCtrl::renewRanges()
{
    if (rangesStale)
        GetBuffer().UpdateRanges();
    rangesStale = false;
}

void LvRichTextCtrl::replaceRangeQuietly(long from, long to, const wxString& text)
{
    quietlyChanged(from);
    // Fast path: the replaced characters lie inside one text run; its text is replaced in place and the
    // run keeps its style. Otherwise the range is deleted and the text written in the style of its
    // first character.
    wxRichTextParagraph* paragraph = GetBuffer().GetParagraphAtPosition(from);
    if (paragraph) {
        for (wxRichTextObjectList::compatibility_iterator node = paragraph->GetChildren().GetFirst(); node;
             node = node->GetNext()) {
            auto* run = wxDynamicCast(node->GetData(), wxRichTextPlainText);
            if (!run)
                continue;
            const wxRichTextRange r = run->GetRange();
            if (from >= r.GetStart() && to - 1 <= r.GetEnd() && to > from) {
                wxString runText = run->GetText();
                runText.replace(static_cast<size_t>(from - r.GetStart()), static_cast<size_t>(to - from), text);
                run->SetText(runText);
                paragraph->Invalidate(wxRICHTEXT_ALL);
                // The ranges of this run and of everything after it are now stale; the callers work
                // from the end of the text towards its start and renew the ranges once at the end.
                rangesStale = true;
                return;
            }
        }
    }
    if (rangesStale) {
        GetBuffer().UpdateRanges();
        rangesStale = false;
    }
    wxRichTextAttr style;
    GetStyle(from, style);
    GetBuffer().DeleteRange(wxRichTextRange(from, to - 1));
    GetBuffer().UpdateRanges();
    GetBuffer().InsertTextWithUndo(from, text, this, wxRICHTEXT_INSERT_NONE);
    if (!text.empty())
        GetBuffer().SetStyle(wxRichTextRange(from, from + static_cast<long>(text.length()) - 1), style,
                             wxRICHTEXT_SETSTYLE_NONE);
}

StampEdits LvRichTextCtrl::rewriteStamps(const wxString& findTemplate, const std::function<long(long)>& newTime,
                                         long startPosition, const char* logStart, const char* logEnd)
{
    wxLogMessage("%s", logStart);
    finishLayout();
    StampEdits edits;
    SchedulerHold hold;

    // No hotkey acts while the stamps are rewritten.
    ModalSlotGuard noHotkeys;
    if (editorHooks().focusAwayFromEditors)
        editorHooks().focusAwayFromEditors();
    MessageDlg* wait = nullptr;
    if (wxWindow* mainWindow = wxWindow::FindWindowById(99)) {
        wait = new MessageDlg(mainWindow, translationStore ? translationStore->getString("CONVERT_TIMESTAMPS") : wxString());
        wait->fitLayout();
        wait->Show();
        wait->Update();
    }

    const wxString text = GetBuffer().GetText();
    const std::vector<FoundStamp> stamps = findStamps(text, findTemplate, startPosition);
    const wxString templ = currentTemplate();
    const long caret = GetCaretPosition();
    long caretShift = 0;

    Freeze();
    BeginSuppressUndo();
    // From the end, so that the positions of the stamps still to do stay valid.
    for (auto it = stamps.rbegin(); it != stamps.rend(); ++it) {
        const wxString written = CommonUtil::formatTime(CommonUtil::applyTimeOffset(static_cast<int>(newTime(it->time))), templ);
        if (written == it->text)
            continue;
        const long end = it->position + static_cast<long>(it->text.length());
        std::vector<std::pair<long, wxRichTextAttr>> runs;
        if (!insideOneRun(GetBuffer(), it->position, end)) {
            // A stamp in more than one look is written in the look of its first character; its looks
            // are kept for an undo.
            renewRanges();
            for (long p = it->position; p < end; ++p) {
                wxRichTextAttr style;
                GetStyle(p, style);
                if (!runs.empty() && runs.back().second == style)
                    ++runs.back().first;
                else
                    runs.emplace_back(1, style);
            }
            if (runs.size() < 2)
                runs.clear();
        }
        replaceRangeQuietly(it->position, end, written);
        edits.push_back({it->position, it->text, written, std::move(runs)});
        if (it->position + static_cast<long>(it->text.length()) <= caret + 1)
            caretShift += static_cast<long>(written.length()) - static_cast<long>(it->text.length());
    }
    EndSuppressUndo();
    renewRanges();
    // Edits are kept in text order: position ascending.
    std::reverse(edits.begin(), edits.end());
    if (!edits.empty()) {
        GetBuffer().Modify(true);
        GetBuffer().Invalidate(wxRICHTEXT_ALL);
        SetCaretPosition(std::min(caret + caretShift, GetLastPosition()));
    }
    Thaw();
    if (!edits.empty()) {
        LayoutContent();
        SetupScrollbars();
        Refresh(false);
    }

    if (wait) {
        wait->Hide();
        wait->Destroy();
    }
    wxLogMessage("%s", logEnd);
    return edits;
}

StampEdits LvRichTextCtrl::convertTimestamps(const wxString& oldTemplate, long startPosition)
{
    return rewriteStamps(oldTemplate, [](long t) { return t; }, startPosition,
                         "TEXTPANEL => CONVERT TIMESTAMPS - START", "TEXTPANEL => CONVERT TIMESTAMPS - END");
}

StampEdits LvRichTextCtrl::refreshOffset(bool oldOn, long oldMs, bool oldNegative, long startPosition)
{
    const long d = oldNegative ? oldMs : -oldMs;
    return rewriteStamps(currentTemplate(), [=](long t) { return oldOn ? t + d : t; }, startPosition,
                         "TEXTPANEL => REFRESH OFFSET - START", "TEXTPANEL => REFRESH OFFSET - END");
}

void LvRichTextCtrl::finishQuietEdits(long caret)
{
    EndSuppressUndo();
    renewRanges();
    GetBuffer().Modify(true);
    GetBuffer().Invalidate(wxRICHTEXT_ALL);
    SetCaretPosition(std::min(caret, GetLastPosition()));
    Thaw();
    LayoutContent();
    SetupScrollbars();
    Refresh(false);
}

void LvRichTextCtrl::revertStampEdits(const StampEdits& edits)
{
    if (edits.empty())
        return;
    finishLayout();
    const long caret = GetCaretPosition();
    Freeze();
    BeginSuppressUndo();
    // Positions were recorded in the text before the rewrite; in the rewritten text each stamp stands
    // shifted by the length changes of the stamps before it. From the end, so that the earlier ones
    // are still where the rewrite left them.
    std::vector<long> shift(edits.size(), 0);
    for (size_t i = 1; i < edits.size(); ++i)
        shift[i] = shift[i - 1] + static_cast<long>(edits[i - 1].newText.length())
                   - static_cast<long>(edits[i - 1].oldText.length());
    for (size_t i = edits.size(); i-- > 0;) {
        const StampEdit& edit = edits[i];
        const long at = edit.position + shift[i];
        const long end = at + static_cast<long>(edit.newText.length());
        if (GetRange(at, end) != edit.newText)
            continue;  // the text there is no longer what the rewrite left; leave it alone
        replaceRangeQuietly(at, end, edit.oldText);
        if (!edit.oldRuns.empty()) {
            renewRanges();
            long from = at;
            for (const auto& run : edit.oldRuns) {
                GetBuffer().SetStyle(wxRichTextRange(from, from + run.first - 1), run.second,
                                     wxRICHTEXT_SETSTYLE_NONE);
                from += run.first;
            }
        }
    }
    finishQuietEdits(caret);
}

void LvRichTextCtrl::reapplyStampEdits(const StampEdits& edits)
{
    if (edits.empty())
        return;
    finishLayout();
    const long caret = GetCaretPosition();
    Freeze();
    BeginSuppressUndo();
    // Positions were recorded in the text before the rewrite: apply from the end.
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
        const wxString now = GetRange(it->position, it->position + static_cast<long>(it->oldText.length()));
        if (now != it->oldText)
            continue;
        replaceRangeQuietly(it->position, it->position + static_cast<long>(it->oldText.length()), it->newText);
    }
    finishQuietEdits(caret);
}
