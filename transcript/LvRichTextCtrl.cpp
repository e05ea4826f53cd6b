// The editor control: construction, event wiring, focus rules, the shared undo history, the keyboard
// (typing, edit keys, pending style, Alt + numpad) and the link to the format bar.
#include "transcript/LvRichTextCtrl.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

#include <wx/dcbuffer.h>
#include <wx/textctrl.h>

#include "core/GuiUtil.h"
#include "core/HotkeyKeys.h"
#include "core/Stores.h"
#include "input/Hotkeys.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/ScrollBar.h"
#include "widgets/dialogs/DropDownCtrl.h"
#include "transcript/CaretPainter.h"
#include "transcript/TextCtrls.h"

wxDEFINE_EVENT(EVT_PLAY_FROM_TIME, wxCommandEvent);

wxCommandProcessor* sharedCommandProcessor = nullptr;
LvRichTextCtrl* transcriptCtrl = nullptr;
LvRichTextCtrl* commentCtrl = nullptr;

EditorHooks& editorHooks()
{
    static EditorHooks hooks;
    return hooks;
}

namespace {

// The buffer keeps its command processor in a protected member without a setter; the editors hand it
// the shared one and put their own back before the buffer is destroyed.
struct BufferAccess : wxRichTextBuffer {
    static wxCommandProcessor* wxRichTextBuffer::*processorMember() { return &BufferAccess::m_commandProcessor; }
};

bool isNavigationKey(int k)
{
    return k == WXK_PAGEUP || k == WXK_PAGEDOWN || k == WXK_LEFT || k == WXK_UP || k == WXK_RIGHT || k == WXK_DOWN;
}

bool isWordSeparator(int code)
{
    if (code < 0 || code > 127)
        return false;
    return code == ' ' || code == '\t' || code == '\n' || code == '\v' || code == '\f' || code == '\r'
        || (std::isprint(code) && !std::isalnum(code) && code != ' ');
}

// The editor that last took the keyboard focus: while the focus is elsewhere (a field of the search
// bar, a dialog), its caret stays drawn, as an outline, where typing resumes.
wxWeakRef<LvRichTextCtrl> lastFocusedEditor;

}  // namespace

bool LvRichTextCtrl::isLastFocusedEditor() const { return lastFocusedEditor.get() == this; }

LvRichTextCtrl::LvRichTextCtrl(wxWindow* parent, wxWindowID id, TextCtrls* bar, ScrollBar* bar2)
    : wxRichTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                     wxBORDER_NONE | wxWANTS_CHARS | wxTE_CHARWRAP, wxDefaultValidator, "text")
{
    caretPainter_ = std::make_unique<CaretPainter>(this);
    if (auto* caret = dynamic_cast<PaintedCaret*>(GetCaret()))
        caret->setChangeHandler([this] { caretChanged(); });
    scrollBar = bar2;
    formatBar = bar;
    darkMode = false;
    staticWidthMode = false;
    pendingArmed = false;
    altDigits.clear();

    if (sharedCommandProcessor) {
        ownCommandProcessor = GetBuffer().GetCommandProcessor();
        GetBuffer().*BufferAccess::processorMember() = sharedCommandProcessor;
    }

    SetBackgroundColour(wxColour(255, 255, 255));
    SetForegroundColour(*wxBLACK);
    SetFocus();
    zoomDelta = 0;
    mediaTime = 0;
    GetBuffer().SetMargins(10, 10, 10, 10);
    applyBasicStyle(0, formatBar);
    GetBuffer().Modify(false);

    GlobalEventCatcher::connectGlobal(this, wxEVT_SET_FOCUS, false);

    // Bound handlers run before the base control's table; each forwards to the virtual operation so
    // that the transcript panel's overrides take effect.
    Bind(wxEVT_PAINT, [this](wxPaintEvent& e) { onPaint(e); });
    Bind(wxEVT_ERASE_BACKGROUND, [this](wxEraseEvent& e) { onEraseBackground(e); });
    Bind(wxEVT_CHAR, [this](wxKeyEvent& e) { onChar(e); });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { onKeyDown(e); });
    Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) { onKeyUp(e); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) { onLeftUp(e); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) { onLeftDown(e); });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) { onLeftDClick(e); });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) { onContextMenu(e); });
    Bind(wxEVT_RICHTEXT_DELETE, [this](wxRichTextEvent& e) { onContentChanged(e); });
    Bind(wxEVT_RICHTEXT_CONTENT_DELETED, [this](wxRichTextEvent& e) { onContentChanged(e); });
    Bind(wxEVT_RICHTEXT_CONTENT_INSERTED, [this](wxRichTextEvent& e) { onContentChanged(e); });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) { onMouseWheel(e); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) { onSize(e); });
    // However the focus comes (a click, Tab, the program), the format bar then works on this editor.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
        if (formatBar)
            formatBar->attach(this, [this](wxCommandEvent& c) { onFormatCommand(c); });
        if (LvRichTextCtrl* before = lastFocusedEditor.get(); before && before != this)
            before->caretPainter_->refresh();  // its caret no longer marks where typing resumes
        lastFocusedEditor = this;
        caretPainter_->restart();
        e.Skip();
    });
    // Idle events go on to the base control: its delayed layout of large texts runs there. The program
    // sends idle events only to windows that ask for them.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    Bind(wxEVT_IDLE, &LvRichTextCtrl::onIdleLayout, this);

    watchScreen();

    if (scrollBar) {
        scrollBarAlive = scrollBar;
        scrollBar->Bind(wxEVT_SCROLLBAR, &LvRichTextCtrl::onScrollBar, this, SCROLLBAR_ID);
    }
}

LvRichTextCtrl::~LvRichTextCtrl()
{
    if (screenWatched_) {
        screenWatched_->Unbind(wxEVT_DISPLAY_CHANGED, &LvRichTextCtrl::onScreenChanged, this);
        screenWatched_->Unbind(wxEVT_MOVE, &LvRichTextCtrl::onWindowMoved, this);
    }
    if (scrollBarAlive)
        scrollBar->Unbind(wxEVT_SCROLLBAR, &LvRichTextCtrl::onScrollBar, this, SCROLLBAR_ID);
    scrollBar = nullptr;
    if (formatBar && formatBar->getTarget() == this)
        formatBar->detach();
    if (transcriptCtrl == this)
        transcriptCtrl = nullptr;
    if (commentCtrl == this)
        commentCtrl = nullptr;
    if (ownCommandProcessor) {
        // Undo steps of this editor must not outlive it in the shared history.
        if (sharedCommandProcessor)
            sharedCommandProcessor->ClearCommands();
        GetBuffer().*BufferAccess::processorMember() = ownCommandProcessor;
        ownCommandProcessor = nullptr;
    }
    altDigits.clear();
    GlobalEventCatcher::disconnectAll(this);
}

wxCommandProcessor* LvRichTextCtrl::swapCommandProcessor(wxCommandProcessor* processor)
{
    wxCommandProcessor* previous = GetBuffer().GetCommandProcessor();
    GetBuffer().*BufferAccess::processorMember() = processor;
    return previous;
}

// ---- screen resolution ---------------------------------------------------------------------------

wxSize LvRichTextCtrl::GetDPI() const
{
    if (screenResolution_.x <= 0 || screenResolution_.y <= 0)
        screenResolution_ = wxRichTextCtrl::GetDPI();
    return screenResolution_;
}

LvRichTextCtrl::QuietResolution::QuietResolution(const LvRichTextCtrl& editor, wxDC& dc)
{
    wxDCImpl* impl = dc.GetImpl();
    if (!impl || impl->GetWindow() != &editor || editor.GetDPI() != wxGetDisplayPPI())
        return;
    impl_ = impl;
    window_ = impl->GetWindow();
    impl_->SetWindow(nullptr);
}

LvRichTextCtrl::QuietResolution::~QuietResolution()
{
    if (impl_)
        impl_->SetWindow(window_);
}

void LvRichTextCtrl::DoLayoutBuffer(wxRichTextBuffer& buffer, wxDC& dc, wxRichTextDrawingContext& context,
                                    const wxRect& rect, const wxRect& parentRect, int flags)
{
    QuietResolution quiet(*this, dc);
    const bool whole = buffer.GetInvalidRange() == wxRICHTEXT_ALL && !(flags & wxRICHTEXT_LAYOUT_SPECIFIED_RECT);
    wxRichTextCtrl::DoLayoutBuffer(buffer, dc, context, rect, parentRect, flags);
    if (&buffer != &GetBuffer())
        return;
    ++layoutCount_;
    laidOutWidth_ = rect.width;
    // Everything shown is laid out for this width now.
    if (whole) {
        oldWidth_.clear();
        oldWidthFrom_ = nullptr;
    }
    // The toolkit measures the text to its last paragraph, which may be one that waits. (A slice of
    // the background layout ends where what waits begins.)
    if (layoutPending_) {
        const int height = sliceLast_ ? sliceLast_->GetPosition().y + sliceLast_->GetCachedSize().y
                                            + buffer.GetBottomMargin()
                                      : laidOutHeight();
        buffer.SetCachedSize(wxSize(buffer.GetCachedSize().x, height));
    }
}

void LvRichTextCtrl::watchScreen()
{
    // A change of the resolution reaches every window; a change of the screens and a move (perhaps to
    // another screen) reach only the top-level window.
    Bind(wxEVT_DPI_CHANGED, [this](wxDPIChangedEvent& e) {
        forgetScreenResolution();
        e.Skip();
    });
    wxWindow* top = wxGetTopLevelParent(this);
    if (!top || top == this)
        return;
    screenWatched_ = top;
    top->Bind(wxEVT_DISPLAY_CHANGED, &LvRichTextCtrl::onScreenChanged, this);
    top->Bind(wxEVT_MOVE, &LvRichTextCtrl::onWindowMoved, this);
}

void LvRichTextCtrl::onScreenChanged(wxDisplayChangedEvent& event)
{
    forgetScreenResolution();
    event.Skip();
}

void LvRichTextCtrl::onWindowMoved(wxMoveEvent& event)
{
    forgetScreenResolution();
    event.Skip();
}

// ---- focus, undo, small handlers ----------------------------------------------------------------

void LvRichTextCtrl::SetFocus()
{
    wxRichTextCtrl::SetFocus();
    if (formatBar)
        formatBar->attach(this, [this](wxCommandEvent& e) { onFormatCommand(e); });
}

void LvRichTextCtrl::DiscardEdits()
{
    SetCaretPositionForDefaultStyle(-2);
    GetBuffer().Modify(false);
}

void LvRichTextCtrl::Undo()
{
    for (LvRichTextCtrl* editor : {transcriptCtrl, commentCtrl})
        if (editor && editor->HasSelection())
            editor->SelectNone();
    if (HasSelection())
        SelectNone();
    wxRichTextCtrl::Undo();
}

void LvRichTextCtrl::Redo()
{
    for (LvRichTextCtrl* editor : {transcriptCtrl, commentCtrl})
        if (editor && editor->HasSelection())
            editor->SelectNone();
    if (HasSelection())
        SelectNone();
    wxRichTextCtrl::Redo();
}

void LvRichTextCtrl::onLeftDown(wxMouseEvent& event) { event.Skip(); }

void LvRichTextCtrl::onContextMenu(wxContextMenuEvent&)
{
    // No context menu; the layout stays as it is (laying a long transcript out again takes seconds).
}

void LvRichTextCtrl::onEraseBackground(wxEraseEvent&) {}

void LvRichTextCtrl::onMouseWheel(wxMouseEvent& event)
{
    if (!event.AltDown()) {
        event.Skip();
        return;
    }
    const int rotation = event.GetWheelRotation();
    if (rotation != 0 && editorHooks().zoomWaveform)
        editorHooks().zoomWaveform(rotation > 0);
}

void LvRichTextCtrl::setMediaTime(long ms) { mediaTime = ms; }

void LvRichTextCtrl::onMediaTime(wxCommandEvent& event)
{
    setMediaTime(static_cast<long>(event.GetExtraLong()));
    event.Skip();
}

bool LvRichTextCtrl::isBufferModified() { return GetBuffer().IsModified(); }

bool LvRichTextCtrl::isEmpty()
{
    // Two paragraphs hold a line end between them: only a text of one paragraph is copied to look.
    const wxRichTextBuffer& buffer = GetBuffer();
    return buffer.GetChildCount() <= 1 && buffer.GetText().empty();
}

bool LvRichTextCtrl::onGlobalEvent(wxEvent& event)
{
    if (!HasSelection())
        return true;
    wxObject* object = event.GetEventObject();
    if (object == this || object == nullptr)
        return true;
    if (auto* field = wxDynamicCast(object, wxTextCtrl)) {
        if (auto* owner = dynamic_cast<LvTextCtrl*>(field->GetParent()); owner && owner->editorFocusFlag())
            SelectNone();
    }
    if (dynamic_cast<LvRichTextCtrl*>(event.GetEventObject()) != nullptr)
        SelectNone();
    return true;
}

void LvRichTextCtrl::forEachTextObject(const std::function<void(wxRichTextObject*)>& function)
{
    for (wxRichTextObjectList::compatibility_iterator node = GetBuffer().GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        auto* paragraph = wxDynamicCast(node->GetData(), wxRichTextParagraph);
        if (!paragraph)
            continue;
        function(paragraph);
        for (wxRichTextObjectList::compatibility_iterator child = paragraph->GetChildren().GetFirst(); child;
             child = child->GetNext()) {
            if (wxDynamicCast(child->GetData(), wxRichTextPlainText))
                function(child->GetData());
        }
    }
}

// ---- keyboard -----------------------------------------------------------------------------------

void LvRichTextCtrl::onKeyDown(wxKeyEvent& event)
{
    const int k = event.GetKeyCode();
    if (!isNavigationKey(k) && scrollBarAlive)
        scrollBar->setSuppressed(true);
    if (isLayoutPending() && (isNavigationKey(k) || k == WXK_END || k == WXK_NUMPAD_PAGEDOWN || k == WXK_NUMPAD_DOWN)) {
        // The page or line below the view must be there for the key to move to it, and the pages
        // around it laid out for the width now.
        layOutBelow(GetLogicalPoint(wxPoint(0, 0)).y + 3 * GetClientSize().y);
        layOutOldWidthIn(3 * GetClientSize().y, 4 * GetClientSize().y);
    }

    auto matches = [&](const wxString& key) { return hotkeyMatches(hotkeyStore->getString(key), event); };
    if (matches(BOLD_KEY)) {
        if (formatBar)
            formatBar->toggleBold();
        return;
    }
    if (matches(ITALIC_KEY)) {
        if (formatBar)
            formatBar->toggleItalic();
        return;
    }
    if (matches(UNDERLINE_KEY)) {
        if (formatBar)
            formatBar->toggleUnderline();
        return;
    }
    if (matches(KEY_UNDO2)) {
        Undo();
        return;
    }
    if (matches(KEY_REDO2)) {
        Redo();
        return;
    }
    if (matches(KEY_COPY2)) {
        Copy();
        return;
    }
    if (matches(KEY_PASTE2)) {
        Paste();
        return;
    }
    if (matches(KEY_CUT2)) {
        Cut();
        return;
    }
    if (matches(KEY_NO_BREAK_SPACE)) {
        writeLiteralText(wxString(wxUniChar(0x00A0)), wxNullFont, wxNullColour, false, false);
        return;
    }

    if (event.AltDown() && !event.ControlDown() && !event.ShiftDown() && !event.MetaDown()) {
        if (k >= WXK_NUMPAD0 && k <= WXK_NUMPAD9) {
            altDigits.push_back(k);
            return;
        }
        altDigits.clear();
        event.Skip();
        return;
    }

    switch (k) {
    case WXK_TAB:
        if (staticWidthMode) {
            wxRichTextLine* line = GetVisibleLineForCaretPosition(GetCaretPosition());
            if (!line)
                return;
            const wxRichTextRange range = line->GetAbsoluteRange();
            const long length = range.GetEnd() - range.GetStart() + 1;
            const int spaces = 4 - static_cast<int>(length % 4);
            insertText(wxString(' ', spaces), wxNullFont, wxNullColour, false);
            return;
        }
        event.Skip();
        return;
    case WXK_WINDOWS_RIGHT:
        return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        replaceMnemonic();
        event.Skip();
        return;
    default:
        event.Skip();
        return;
    }
}

void LvRichTextCtrl::onChar(wxKeyEvent& event)
{
    // A word separator may end an autotext mnemonic: the separator's insertion and the expansion are
    // one frozen sequence of writes, laid out, scrolled to and drawn once when done, not the separator
    // alone first and then again with the expansion.
    std::optional<KeyWrites> writes;
    if (isWordSeparator(event.GetKeyCode()) && editorHooks().replaceMnemonic) {
        writes.emplace(*this);
        Freeze();
    }
    if (isPendingStyleAtCaret()) {
        BeginBatchUndo("LvRichTextCtrl::onChar with current style");
        wxRichTextCtrl::OnChar(event);
        const long caret = GetCaretPosition();
        if (caret >= 0) {
            // The character just typed is the one before the insertion point (the control's ranges end
            // one past their last character).
            SetStyle(wxRichTextRange(caret, caret + 1), wxRichTextAttr(pendingStyle));
        }
        SetDefaultStyleToCursorStyle();
        updateFormatControls();
        EndBatchUndo();
        ScrollIntoView(GetCaretPosition(), WXK_LEFT);
    } else {
        wxRichTextCtrl::OnChar(event);
    }
    if (editorHooks().keyTyped)
        editorHooks().keyTyped();
    if (isWordSeparator(event.GetKeyCode()))
        replaceMnemonic();
    if (writes)
        Thaw();
}

void LvRichTextCtrl::onKeyUp(wxKeyEvent& event)
{
    const int k = event.GetKeyCode();
    if (scrollBarAlive)
        scrollBar->setSuppressed(false);
    if (k == WXK_ALT && altDigits.size() >= 2) {
        const wxString text = GuiUtil::altNumpadText(altDigits);
        altDigits.clear();
        // A typed character is written as it stands: Alt+37 is "%", not the start of a placeholder.
        writeLiteralText(text, wxNullFont, wxNullColour, false, false);
        return;
    }
    if (k == WXK_END || k == WXK_HOME || k == WXK_LEFT || k == WXK_UP || k == WXK_RIGHT || k == WXK_DOWN)
        updateFormatControls();
    event.Skip();
}

void LvRichTextCtrl::replaceMnemonic()
{
    if (!editorHooks().replaceMnemonic)
        return;
    const KeyWrites writes(*this);
    editorHooks().replaceMnemonic(*this);
}

// ---- pending style and the format bar -----------------------------------------------------------

void LvRichTextCtrl::armPendingStyle(const wxRichTextAttr& style)
{
    pendingStyle = style;
    pendingArmed = true;
    pendingPosition = GetCaretPosition();
    SetDefaultStyle(wxRichTextAttr(pendingStyle));
    SetCaretPositionForDefaultStyle(GetCaretPosition());
}

bool LvRichTextCtrl::isPendingStyleAtCaret() { return pendingArmed && pendingPosition == GetCaretPosition(); }

void LvRichTextCtrl::updateFormatControls()
{
    if (pendingPosition != GetCaretPosition()) {
        pendingArmed = false;
        pendingPosition = -2;
    }
    if (IsFrozen()) {
        formatStale_ = true;
        return;
    }
    wxRichTextAttr style;
    if (HasSelection()) {
        GetStyleForRange(GetSelectionRange(), style);
    } else {
        const long p = GetCaretPosition() + 1;
        // Only the two characters around the insertion point are read, never the whole text.
        const long first = std::max(0L, p - 1);
        const wxString around = GetRange(first, std::min(GetLastPosition(), p + 1));
        auto charAt = [&](long i) -> int {
            const long k = i - first;
            return (i >= 0 && k >= 0 && k < static_cast<long>(around.length())) ? int(around[k].GetValue()) : -1;
        };
        const int c1 = charAt(p);
        const int c0 = charAt(p - 1);
        auto isBreak = [](int c) { return c == 10 || c == 13; };
        long back = (!isBreak(c0) && !isBreak(c1)) ? 1 : 0;
        if (p - back < 0)
            back = 0;
        if (isPendingStyleAtCaret()) {
            style = pendingStyle;
        } else if (!GetStyle(p - back, style)) {
            return;
        }
    }
    if (style.HasFontPointSize())
        style.SetFontPointSize(style.GetFontSize() - zoomDelta);
    if (formatBar)
        formatBar->showStyle(style);
}

void LvRichTextCtrl::renewRunRanges(wxRichTextBuffer& buffer, const wxRichTextRange& range)
{
    for (wxRichTextObjectList::compatibility_iterator node = buffer.GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        wxRichTextObject* paragraph = node->GetData();
        if (paragraph->GetRange().GetStart() > range.GetEnd())
            break;
        if (paragraph->GetRange().IsOutside(range))
            continue;
        long end = 0;
        paragraph->CalculateRange(paragraph->GetRange().GetStart(), end);
    }
}

void LvRichTextCtrl::layOutChanged()
{
    layOutBesideEarlierText([this] { layOutChangedHere(); });
}

void LvRichTextCtrl::layOutChangedHere()
{
    wxRichTextBuffer& buffer = GetBuffer();
    wxRichTextRange changed = buffer.GetInvalidRange(true);
    if (changed == wxRICHTEXT_NONE)
        changed = wxRICHTEXT_ALL;
    const wxRect space = layoutSpace();
    wxClientDC dc(this);
    PrepareDC(dc);
    dc.SetFont(GetFont());
    dc.SetUserScale(GetScale(), GetScale());
    wxRichTextDrawingContext context(&buffer);
    buffer.Defragment(context, changed);
    // Merging runs leaves the length of each paragraph as it was: only the runs of the changed
    // paragraphs need their positions counted again.
    if (changed == wxRICHTEXT_ALL || rangesStale)
        buffer.UpdateRanges();
    else
        renewRunRanges(buffer, changed);
    DoLayoutBuffer(buffer, dc, context, space, space, wxRICHTEXT_FIXED_WIDTH | wxRICHTEXT_VARIABLE_HEIGHT);
    dc.SetUserScale(1.0, 1.0);
    buffer.Invalidate(wxRICHTEXT_NONE);
}

bool LvRichTextCtrl::LayoutContent(bool onlyVisibleRect)
{
    // The toolkit's layout after a change, except that the runs are merged in the changed paragraphs
    // only, not in the whole text.
    if (onlyVisibleRect)
        return wxRichTextCtrl::LayoutContent(true);
    if (!GetBuffer().IsDirty())
        return true;
    layOutChanged();
    if (!IsFrozen())
        SetupScrollbars();
    if (GetDelayedImageLoading())
        RequestDelayedImageProcessing();
    return true;
}

void LvRichTextCtrl::DoFreeze()
{
    if (keyWrites_ > 0) {
        keyFrozen_ = true;
        return;
    }
    wxRichTextCtrl::DoFreeze();
}

void LvRichTextCtrl::Update()
{
    if (!IsFrozen())
        wxRichTextCtrl::Update();
}

void LvRichTextCtrl::refreshFrom(long position)
{
    int top = 0;
    if (position >= 0) {
        wxRichTextBuffer& buffer = GetBuffer();
        wxRichTextParagraph* paragraph = buffer.GetParagraphAtPosition(position);
        if (!paragraph && buffer.GetChildren().GetLast())
            paragraph = wxDynamicCast(buffer.GetChildren().GetLast()->GetData(), wxRichTextParagraph);
        if (paragraph) {
            // A change may pull a word back onto the line before its own: that line is drawn again too.
            int y = paragraph->GetPosition().y;
            const auto& lines = paragraph->GetLines();
            const wxRichTextLine* previous = nullptr;
            for (const wxRichTextLine* line : lines) {
                if (line->GetAbsoluteRange().GetStart() > position)
                    break;
                if (previous)
                    y = previous->GetAbsolutePosition().y;
                previous = line;
            }
            top = std::max(0, GetPhysicalPoint(GetScaledPoint(wxPoint(0, y))).y);
        }
    }
    const wxSize client = GetClientSize();
    if (top < client.y)
        RefreshRect(wxRect(0, top, client.x, client.y - top), false);
}

void LvRichTextCtrl::DoThaw()
{
    // What the toolkit does on a thaw (lay out what changed while frozen, set up the scrolling), with
    // the layout of LayoutContent.
    long changedFrom = std::numeric_limits<long>::max();
    if (GetBuffer().IsDirty()) {
        const wxRichTextRange changed = GetBuffer().GetInvalidRange(false);
        changedFrom = changed == wxRICHTEXT_ALL || changed.GetStart() < 0 ? -1 : changed.GetStart();
        layOutChanged();
    }
    SetupScrollbars();
    if (keyFrozen_) {
        keyFrozen_ = false;
        if (changedFrom != std::numeric_limits<long>::max())
            refreshFrom(changedFrom);
        if (!paintAfterThaw_.IsEmpty())
            RefreshRect(paintAfterThaw_, false);
        paintAfterThaw_ = wxRect();
    } else {
        wxControl::DoThaw();
    }
    if (formatStale_ && !IsFrozen()) {
        formatStale_ = false;
        updateFormatControls();
    }
}

void LvRichTextCtrl::onFormatCommand(wxCommandEvent& event)
{
    SetFocus();
    wxRichTextAttr style;
    if (HasSelection()) {
        GetStyleForRange(GetSelectionRange(), style);
    } else if (isPendingStyleAtCaret()) {
        style = pendingStyle;
    } else {
        const long insertion = GetCaretPosition() + 1;
        wxRichTextParagraph* paragraph = GetBuffer().GetParagraphAtPosition(insertion);
        if (paragraph && paragraph->GetRange().GetStart() == insertion)
            GetStyle(insertion, style);
        else
            GetStyle(GetCaretPosition(), style);
    }

    if (event.GetEventType() == EVT_DROPDOWN_CANCEL) {
        if (style.HasFontPointSize())
            style.SetFontPointSize(style.GetFontSize() - zoomDelta);
        if (formatBar)
            formatBar->showStyle(style);
        return;
    }
    if (!formatBar)
        return;
    const wxFont font = formatBar->getFont();
    switch (event.GetId()) {
    case TextCtrls::FACE_ID:
        style.SetFontFaceName(font.GetFaceName());
        break;
    case TextCtrls::BOLD_ID:
        style.SetFontWeight(font.GetWeight() == wxFONTWEIGHT_BOLD ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
        break;
    case TextCtrls::ITALIC_ID:
        style.SetFontStyle(font.GetStyle());
        break;
    case TextCtrls::UNDERLINE_ID:
        style.SetFontUnderlined(font.GetUnderlined());
        break;
    case TextCtrls::SIZE_ID:
        style.SetFontPointSize(font.GetPointSize() + zoomDelta);
        break;
    case TextCtrls::COLOUR_ID:
        style.SetTextColour(formatBar->getColour());
        break;
    default:
        break;
    }
    if (HasSelection())
        SetStyle(GetSelectionRange(), style);
    else
        armPendingStyle(style);
}

void LvRichTextCtrl::onContentChanged(wxRichTextEvent& event)
{
    if (event.GetEventType() == wxEVT_RICHTEXT_CONTENT_DELETED) {
        wxRichTextAttr style;
        const long caret = GetCaretPosition();
        if (GetStyle(caret > 1 ? caret : caret + 1, style))
            armPendingStyle(style);
    }
    updateFormatControls();
    event.Skip();
}

bool LvRichTextCtrl::caretBlinks() const
{
    return caretPainter_ && caretPainter_->isBlinking();
}
