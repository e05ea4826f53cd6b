// Paragraph and speaker automation of the transcript panel: the Enter sequence (end stamp, new
// paragraph, next speaker, start stamp, in one undo step), the speaker history kept in step with the
// text, speaker renames and restyles carried into the text, soft tabs and the static page width,
// the Ctrl + wheel zoom, and emptying the transcript.
#include <algorithm>
#include <limits>

#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/HotkeyKeys.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "input/Hotkeys.h"
#include "transcript/PanelLogic.h"
#include "transcript/Speaker.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/TextPanel.h"

namespace {

bool flagOn(const wxString& key) { return prefsStore && prefsStore->getInt(key) == 1; }

// Speaker names are short: the start of a paragraph is enough to match them.
constexpr size_t kNameWindow = 512;

std::string paragraphStart(const wxString& text, const std::pair<size_t, size_t>& paragraph)
{
    return text.Mid(paragraph.first, std::min(paragraph.second - paragraph.first, kNameWindow)).utf8_string();
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

// The text lines of a paragraph as the text of the whole buffer splits them (at every CR and LF, empty
// ones left out): their number, and with `starts` each line's first kNameWindow characters, which the
// speaker names are matched against. Reads the paragraph's runs in place, without a copy of the whole
// text.
int readLines(const wxRichTextObject& paragraph, std::vector<std::string>* starts)
{
    int lines = 0;
    wxString line;
    size_t length = 0;
    auto endLine = [&] {
        if (length > 0) {
            ++lines;
            if (starts)
                starts->push_back(line.utf8_string());
        }
        line.clear();
        length = 0;
    };
    const auto* composite = wxDynamicCast(&paragraph, wxRichTextCompositeObject);
    if (!composite)
        return 0;
    for (wxRichTextObjectList::compatibility_iterator node = composite->GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        const wxRichTextObject* child = node->GetData();
        const auto* run = wxDynamicCast(child, wxRichTextPlainText);
        wxString other;
        if (!run)
            other = child->GetTextForRange(child->GetRange());
        const wxString& text = run ? run->GetText() : other;
        for (wxUniChar c : text) {
            if (c == '\n' || c == '\r') {
                endLine();
                continue;
            }
            if (length++ < kNameWindow && starts)
                line += c;
        }
    }
    endLine();
    return lines;
}

std::vector<std::pair<Speaker*, std::string>> namesOf(const std::vector<Speaker*>& list)
{
    std::vector<std::pair<Speaker*, std::string>> names;
    for (Speaker* speaker : list)
        names.emplace_back(speaker, speaker->name());
    return names;
}

// The speaker whose name begins the line: the longest name that matches, or null.
Speaker* speakerOfLine(const std::string& start, const std::vector<Speaker*>& list)
{
    Speaker* best = nullptr;
    size_t bestLength = 0;
    for (Speaker* speaker : list) {
        int length = 0;
        const size_t nameLength = speaker->name().size();
        if (nameLength > bestLength && speaker->matchPrefix(start, length)) {
            best = speaker;
            bestLength = nameLength;
        }
    }
    return best;
}

// The speaker of the nearest line before the paragraph that begins with a speaker's name, or null.
// Only the paragraphs walked back over are read.
Speaker* speakerBefore(const wxRichTextObject* paragraph, const std::vector<Speaker*>& list)
{
    auto* box = paragraph ? wxDynamicCast(paragraph->GetParent(), wxRichTextCompositeObject) : nullptr;
    if (!box)
        return nullptr;
    wxRichTextObjectList::compatibility_iterator node = box->GetChildren().Find(const_cast<wxRichTextObject*>(paragraph));
    std::vector<std::string> starts;
    if (node)
        node = node->GetPrevious();
    for (; node; node = node->GetPrevious()) {
        starts.clear();
        readLines(*node->GetData(), &starts);
        for (auto it = starts.rbegin(); it != starts.rend(); ++it)
            if (Speaker* speaker = speakerOfLine(*it, list))
                return speaker;
    }
    return nullptr;
}

// Number of non-empty paragraphs of the buffer before the given one.
int nonEmptyBefore(wxRichTextBuffer& buffer, wxRichTextParagraph* target)
{
    int count = 0;
    for (wxRichTextObjectList::compatibility_iterator node = buffer.GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        if (node->GetData() == target)
            break;
        if (node->GetData()->GetRange().GetLength() > 1)
            ++count;
    }
    return count;
}

}  // namespace

// ---- keys and wheel -------------------------------------------------------------------------------

void TextPanel::onKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_TAB && staticWidthMode) {
        writeSoftTab();
        return;
    }
    event.Skip(false);
    LvRichTextCtrl::onKeyDown(event);
    if (!event.GetSkipped())
        return;
    event.Skip(false);
    auto matches = [&](const wxString& key) {
        return hotkeyStore && hotkeyMatches(hotkeyStore->getString(key), event);
    };
    const int k = event.GetKeyCode();
    if (matches(TEXTZOOM_PLUS_KEY)) {
        zoomIn();
    } else if (matches(TEXTZOOM_MINUS_KEY)) {
        zoomOut();
    } else if (matches(TEXTZOOM_DEFAULT_KEY)) {
        submitZoom(0);
    } else if ((k == WXK_RETURN || k == WXK_NUMPAD_ENTER) && !event.ShiftDown()) {
        markTextChanged();
        // Frozen, the control lays the new paragraphs out once at the end instead of after each write.
        // (The steps run in one go: no key can come between them, so the editor stays enabled and is
        // not drawn again whole for a change of its state.)
        const KeyWrites writes(*this);
        Freeze();
        BeginBatchUndo("New paragraph");
        enterSteps(event.AltDown());
        EndBatchUndo();
        Thaw();
        // The speaker history is brought up to date before the key is drawn: the margin is drawn once.
        rescanSpeakersNow();
        if (FindFocus() != this)
            SetFocus();
        // The insertion point is shown when the writes are done.
        showCaretAfterKey_ = true;
    } else {
        markTextChanged();
        event.Skip();
    }
}

void TextPanel::enterSteps(bool altHeld)
{
    if (altHeld) {
        Newline();
        return;
    }
    paragraphEndStamp();
    Newline();
    if (insertChangedSpeaker() && flagOn(APPLY_FONT_TO_PARA)) {
        const long caret = GetCaretPosition();
        Remove(caret, caret + 1);
        WriteText(" ");
    }
    paragraphStartStamp();
}

void TextPanel::writeEnterPlaceholder()
{
    Enable(false);
    enterSteps(false);
    Enable(true);
    SetFocus();
}

void TextPanel::onChar(wxKeyEvent& event)
{
    LvRichTextCtrl::onChar(event);
    markTextChanged();
}

void TextPanel::onMouseWheel(wxMouseEvent& event)
{
    if (!event.ControlDown()) {
        LvRichTextCtrl::onMouseWheel(event);
        return;
    }
    if (event.GetWheelRotation() > 0)
        zoomIn();
    else if (event.GetWheelRotation() < 0)
        zoomOut();
}

void TextPanel::onContentChanged(wxRichTextEvent& event)
{
    // The followed word may now stand on another line.
    lastWordParagraph_ = -1;
    textChangedFrom(std::max(0L, event.GetRange().GetStart()));
    LvRichTextCtrl::onContentChanged(event);
}

void TextPanel::writeSoftTab()
{
    wxRichTextLine* line = GetVisibleLineForCaretPosition(GetCaretPosition());
    if (!line)
        return;
    const wxRichTextRange range = line->GetAbsoluteRange();
    const int n = PanelLogic::softTabWidth(range.GetEnd() - range.GetStart() + 1, charsPerLine_);
    if (n > 0)
        insertText(wxString(' ', n), wxNullFont, wxNullColour, false);
}

void TextPanel::writeStyledText(wxString text, wxFont font, wxColour colour, bool spaceBefore, bool spaceAfter)
{
    LvRichTextCtrl::writeStyledText(text, font, colour, spaceBefore, spaceAfter);
    markTextChanged();
}

// ---- stamps and speakers on Enter -----------------------------------------------------------------

void TextPanel::paragraphEndStamp()
{
    if (flagOn(TIMESTAMP_ON_PARAEND))
        insertTimestamp(true, false, -1);
    if (flagOn(NEWLINE_ON_PARAEND))
        Newline();
}

void TextPanel::paragraphStartStamp()
{
    if (flagOn(TIMESTAMP_ON_PARASTART))
        insertTimestamp(false, true, -1);
}

Speaker* TextPanel::insertChangedSpeaker()
{
    if (!flagOn(SPEAKERCHANGE))
        return nullptr;
    // The paragraph of the insertion point: the new one. (The caret position, the character before
    // it, lies in the paragraph just closed when no empty paragraph was left between them.)
    wxRichTextParagraph* paragraph = GetBuffer().GetParagraphAtPosition(GetCaretPosition() + 1);
    if (!paragraph)
        return nullptr;
    const int k = nonEmptyBefore(GetBuffer(), paragraph);
    SpeakerRegistry& registry = SpeakerRegistry::instance();
    // The speaker who spoke last is read from the paragraphs before the new one, back to the first that
    // names one; the history of the whole text follows once the key is done.
    Speaker* last = speakerBefore(paragraph, registry.speakers());
    rescanSpeakersLater();
    BeginBatchUndo("Insert changed speaker");
    Speaker* next = nullptr;
    if (last) {
        next = registry.nextSpeaker(last);
    } else {
        const std::vector<Speaker*> list = registry.speakers();
        next = list.empty() ? nullptr : list.front();
    }
    if (next) {
        writeLiteralText(wxString::FromUTF8(next->name()), next->font(), next->fontColour(), false, true);
        markTextChanged();
        const bool inStep = registry.historyVersion() == scannedHistory_;
        if (registry.addHistory(k, next) && inStep) {
            // The rescan reads this line again.
            scannedHistory_ = registry.historyVersion();
            interimLine_ = interimLine_ < 0 ? k : std::min(interimLine_, k);
        }
    }
    EndBatchUndo();
    return next;
}

void TextPanel::scanSpeakers() { readSpeakersFrom(GetBuffer().GetChildren().GetFirst(), 0); }

void TextPanel::readSpeakersFrom(wxRichTextObjectList::compatibility_iterator node, int linesBefore)
{
    rescanPending_ = false;
    SpeakerRegistry& registry = SpeakerRegistry::instance();
    registry.suspendNotify();
    if (linesBefore == 0)
        registry.clearHistory();
    const std::vector<Speaker*> list = registry.speakers();
    std::vector<std::pair<int, Speaker*>> found;
    // The counts of the paragraphs from this one on are read again.
    const long from = node ? node->GetData()->GetRange().GetStart() : std::numeric_limits<long>::max();
    if (linesBefore == 0)
        linesBeforeParagraph_.clear();
    while (!linesBeforeParagraph_.empty() && linesBeforeParagraph_.back().first >= from)
        linesBeforeParagraph_.pop_back();
    // Line by line through the paragraphs' runs: no copy of the whole text.
    std::vector<std::string> starts;
    int number = linesBefore;
    for (; node; node = node->GetNext()) {
        linesBeforeParagraph_.emplace_back(node->GetData()->GetRange().GetStart(), number);
        starts.clear();
        number += readLines(*node->GetData(), list.empty() ? nullptr : &starts);
        int line = number - static_cast<int>(starts.size());
        for (const std::string& start : starts) {
            ++line;
            if (Speaker* best = speakerOfLine(start, list))
                found.emplace_back(line, best);
        }
    }
    registry.replaceHistoryFrom(linesBefore + 1, found);
    registry.setNotify(true);
    speakersStaleFrom_ = std::numeric_limits<long>::max();
    scannedHistory_ = registry.historyVersion();
    scannedSpeakers_ = namesOf(list);
    interimLine_ = -1;
}

void TextPanel::rescanChangedSpeakers()
{
    SpeakerRegistry& registry = SpeakerRegistry::instance();
    if (speakersStaleFrom_ <= 0 || registry.historyVersion() != scannedHistory_ ||
        namesOf(registry.speakers()) != scannedSpeakers_) {
        scanSpeakers();
        return;
    }
    // The lines before the paragraph of the first change are as they were when they were read.
    wxRichTextObjectList& paragraphs = GetBuffer().GetChildren();
    wxRichTextObjectList::compatibility_iterator first = paragraphs.GetLast();
    while (first && first->GetData()->GetRange().GetStart() > speakersStaleFrom_)
        first = first->GetPrevious();
    if (!first) {
        scanSpeakers();
        return;
    }
    // The text before the paragraph is as it was read: its count of lines is known, unless the
    // paragraph now starts where none started then.
    const long firstStart = first->GetData()->GetRange().GetStart();
    const auto known = std::lower_bound(linesBeforeParagraph_.begin(), linesBeforeParagraph_.end(),
                                        std::make_pair(firstStart, std::numeric_limits<int>::min()));
    int linesBefore = 0;
    if (known != linesBeforeParagraph_.end() && known->first == firstStart) {
        linesBefore = known->second;
    } else {
        for (wxRichTextObjectList::compatibility_iterator node = paragraphs.GetFirst(); node != first;
             node = node->GetNext())
            linesBefore += readLines(*node->GetData(), nullptr);
    }
    if (interimLine_ >= 0 && interimLine_ <= linesBefore) {
        scanSpeakers();
        return;
    }
    readSpeakersFrom(first, linesBefore);
}

void TextPanel::quietlyChanged(long from) { textChangedFrom(from); }

void TextPanel::textChangedFrom(long from)
{
    speakersStaleFrom_ = std::min(speakersStaleFrom_, from);
    analysisStaleFrom_ = std::min(analysisStaleFrom_, from);
}

void TextPanel::rescanSpeakersLater()
{
    if (rescanPending_)
        return;
    rescanPending_ = true;
    CallAfter([this] { rescanSpeakersNow(); });
}

void TextPanel::rescanSpeakersNow()
{
    if (!rescanPending_)
        return;
    updateSpeakers();
}

void TextPanel::updateSpeakers()
{
    // The history shows in the margin only (speaker bars beside the paragraph numbers): from the first
    // paragraph read again down, or all of it when the whole text is read.
    SpeakerRegistry& registry = SpeakerRegistry::instance();
    const bool whole = speakersStaleFrom_ <= 0 || registry.historyVersion() != scannedHistory_
                       || namesOf(registry.speakers()) != scannedSpeakers_ || interimLine_ >= 0;
    if (!whole && speakersStaleFrom_ == std::numeric_limits<long>::max()) {
        // Nothing changed since the history was read.
        rescanPending_ = false;
        return;
    }
    int top = 0;
    if (!whole) {
        if (wxRichTextParagraph* first = GetBuffer().GetParagraphAtPosition(speakersStaleFrom_))
            top = std::max(0, GetPhysicalPoint(first->GetPosition()).y);
    }
    rescanChangedSpeakers();
    RefreshRect(wxRect(0, top, leftMargin_, GetClientSize().y - top), false);
}

void TextPanel::speakerChanged(int event, Speaker* speaker)
{
    switch (event) {
    case SPEAKER_RENAMING:
        if (speaker)
            oldSpeakerName_ = speaker->name();
        break;
    case SPEAKER_RENAMED:
        renameInText(speaker);
        break;
    case SPEAKER_COLOUR:
        Refresh();
        break;
    case SPEAKER_FONT:
        restyleInText(speaker);
        break;
    default:
        break;
    }
}

void TextPanel::renameInText(Speaker* speaker)
{
    if (speaker && !SuppressingUndo() && !oldSpeakerName_.empty()) {
        std::vector<int> keys = SpeakerRegistry::instance().linesOf(speaker);
        std::sort(keys.begin(), keys.end());
        if (!keys.empty()) {
            const wxString text = GetValue();
            const auto paragraphs = PanelLogic::numberedParagraphs(text);
            std::vector<long> positions;
            size_t cursor = 0;
            for (size_t i = 0; i < paragraphs.size() && cursor < keys.size(); ++i) {
                if (static_cast<int>(i + 1) != keys[cursor])
                    continue;
                if (startsWith(paragraphStart(text, paragraphs[i]), oldSpeakerName_))
                    positions.push_back(static_cast<long>(paragraphs[i].first));
                ++cursor;
            }
            const long oldLength = CommonUtil::utf8Length(oldSpeakerName_);
            const wxString newName = wxString::FromUTF8(speaker->name());
            for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
                const long p = *it;
                wxRichTextAttr style;
                GetStyle(p, style);
                Remove(p, p + oldLength);
                SetInsertionPoint(p);
                WriteText(newName);
                SetStyle(p, p + static_cast<long>(newName.length()), style);
            }
            if (!positions.empty())
                markTextChanged();
        }
    }
    oldSpeakerName_.clear();
    scanSpeakers();
    Refresh();
}

void TextPanel::restyleInText(Speaker* speaker)
{
    if (!speaker)
        return;
    std::vector<int> keys = SpeakerRegistry::instance().linesOf(speaker);
    std::sort(keys.begin(), keys.end());
    if (keys.empty())
        return;
    wxFont font = speaker->font().IsOk() ? speaker->font() : Speaker::defaultFont();
    if (staticWidthMode && AppFonts::fixedFont.IsOk()) {
        font.SetFaceName(AppFonts::fixedFont.GetFaceName());
        font.SetPointSize(AppFonts::fixedFont.GetPointSize());
    }
    font.SetPointSize(std::max(1, font.GetPointSize() + getZoomDelta()));
    wxRichTextAttr style;
    style.SetFontFaceName(font.GetFaceName());
    style.SetFontPointSize(font.GetPointSize());
    style.SetFontWeight(font.GetWeight() == wxFONTWEIGHT_BOLD ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    style.SetFontStyle(font.GetStyle());
    style.SetFontUnderlined(font.GetUnderlined());
    if (speaker->fontColour().IsOk())
        style.SetTextColour(speaker->fontColour());

    const std::string name = speaker->name();
    const long nameLength = CommonUtil::utf8Length(name);
    const bool wholeParagraph = flagOn(APPLY_FONT_TO_PARA);
    const wxString text = GetValue();
    const auto paragraphs = PanelLogic::numberedParagraphs(text);
    size_t cursor = 0;
    for (size_t i = 0; i < paragraphs.size() && cursor < keys.size(); ++i) {
        if (static_cast<int>(i + 1) != keys[cursor])
            continue;
        ++cursor;
        if (!startsWith(paragraphStart(text, paragraphs[i]), name))
            continue;
        const long start = static_cast<long>(paragraphs[i].first);
        long end = start + nameLength;
        if (wholeParagraph)
            end = std::min(static_cast<long>(text.length()), static_cast<long>(paragraphs[i].second) + 1);
        SetStyle(start, end, style);
    }
}

// ---- static page width and clearing ---------------------------------------------------------------

void TextPanel::setStaticWidthMode(bool on)
{
    finishLayout();
    if (on) {
        // Each tab becomes the spaces of a soft tab at its index; the widths are found in one pass over
        // the text (each replacement shifts the later tabs), and the tabs replaced from the last one.
        const wxString text = GetValue();
        std::vector<std::pair<long, int>> tabs;
        long shift = 0;
        for (size_t j = 0; j < text.length(); ++j) {
            if (text[j] != '\t')
                continue;
            const int n = PanelLogic::tabReplacementWidth(static_cast<long>(j) + shift, charsPerLine_);
            tabs.emplace_back(static_cast<long>(j), n);
            shift += n - 1;
        }
        for (auto it = tabs.rbegin(); it != tabs.rend(); ++it) {
            Remove(it->first, it->first + 1);
            SetInsertionPoint(it->first);
            insertText(wxString(' ', it->second), wxNullFont, wxNullColour, false);
        }
        const bool wasOn = staticWidthMode;
        LvRichTextCtrl::setStaticWidthMode(true);
        if (!wasOn)
            savedZoomDelta_ = getZoomDelta();
        fitPage(charsPerLine_);
    } else {
        const bool wasOn = staticWidthMode;
        LvRichTextCtrl::setStaticWidthMode(false);
        GetBuffer().SetMargins(leftMargin_, rightMargin_, 10, 10);
        if (wasOn)
            doZoom(savedZoomDelta_, true);
    }
    GetBuffer().Invalidate(wxRICHTEXT_ALL);
    LayoutContent();
    if (isEmpty())
        GetBuffer().Modify(false);
}

void TextPanel::clearContent()
{
    LvRichTextCtrl::clearContent();
    minZoomDelta_ = baseMinZoomDelta_;
    int step = zoomStepOf(getZoomDelta());
    if (step == noZoomStep)
        step = defaultZoom_;
    if (prefsStore)
        prefsStore->setLong(TEXTZOOMLEVEL, step);
    textChanged_ = false;
    lastWordParagraph_ = -1;
    textChangedFrom(0);
    SetFocus();
    Refresh();
    changeFontSize(0);
}
