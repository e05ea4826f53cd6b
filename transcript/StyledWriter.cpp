// The editor's writer: everything the program writes into the text on the user's behalf (stamps,
// autotext, soft tabs, Alt + numpad characters, speaker names) goes through here; and the paste that
// adapts pasted rich text to the zoom and the static page width.
#include <memory>

#include <wx/clipbrd.h>
#include <wx/tokenzr.h>

#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "transcript/LvRichTextCtrl.h"

namespace {

// The font the writer uses for a given font: in static width mode the static page's face and size,
// then the zoom added; weights are bold or normal.
wxFont writerFont(wxFont font, bool staticWidth, int zoomDelta)
{
    if (staticWidth) {
        font.SetFaceName(AppFonts::fixedFont.GetFaceName());
        font.SetPointSize(AppFonts::fixedFont.GetPointSize());
    }
    font.SetPointSize(font.GetPointSize() + zoomDelta);
    if (font.GetWeight() != wxFONTWEIGHT_BOLD)
        font.SetWeight(wxFONTWEIGHT_NORMAL);
    return font;
}

bool isTrailingBlank(wxUniChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

wxString LvRichTextCtrl::cutAtMarker(const wxString& text)
{
    const size_t at = text.find("<--");
    if (at == wxString::npos)
        return text;
    wxString kept = text.Left(at);
    if (kept.EndsWith(" "))
        kept.RemoveLast();
    return kept;
}

void LvRichTextCtrl::insertText(const wxString& text, const wxFont& font, const wxColour& colour, bool pad)
{
    writeStyledText(text, font, colour, pad, pad);
}

std::vector<LvRichTextCtrl::Piece> LvRichTextCtrl::placeholderPieces(const wxString& text)
{
    std::vector<Piece> pieces;
    wxStringTokenizer tokens(text, "%", wxTOKEN_RET_EMPTY_ALL);
    size_t consumed = 0;
    while (tokens.HasMoreTokens()) {
        const wxString piece = tokens.GetNextToken();
        const size_t start = consumed;
        consumed += piece.length() + 1;
        if (piece.empty())
            continue;
        // Placeholders are words between two "%"; the same words without both are ordinary text.
        const bool enclosed = start > 0 && start + piece.length() < text.length();
        if (enclosed && piece.IsSameAs("para", false))
            pieces.push_back({PieceKind::Para, wxString()});
        else if (enclosed && piece.IsSameAs("enter", false))
            pieces.push_back({PieceKind::Enter, wxString()});
        else if (enclosed && piece.IsSameAs("new", false))
            pieces.push_back({PieceKind::NewLine, wxString()});
        else if (enclosed && piece.IsSameAs("time", false))
            pieces.push_back({PieceKind::Time, wxString()});
        else
            pieces.push_back({PieceKind::Text, piece});
    }
    return pieces;
}

void LvRichTextCtrl::writeEnterPlaceholder() { Newline(); }

void LvRichTextCtrl::writePieces(const wxString& text)
{
    for (const Piece& piece : placeholderPieces(text)) {
        switch (piece.kind) {
        case PieceKind::Para:
            Newline();
            break;
        case PieceKind::Enter:
            writeEnterPlaceholder();
            break;
        case PieceKind::NewLine:
            LineBreak();
            break;
        case PieceKind::Time:
            // The time goes in literally: the template is never read as placeholders.
            WriteText(CommonUtil::formatTime(CommonUtil::applyTimeOffset(static_cast<int>(mediaTime)),
                                             prefsStore->getString(TIMESTAMP_FORMAT)));
            break;
        case PieceKind::Text:
            WriteText(piece.text);
            break;
        }
    }
}

void LvRichTextCtrl::writeStyledText(wxString text, wxFont font, wxColour colour, bool spaceBefore, bool spaceAfter)
{
    bool pending = false;
    long start = 0, styledStart = 0, styledEnd = -1;
    wxFont styledFont;
    if (!text.empty()) {
        if (HasSelection())
            DeleteSelection();
        pending = isPendingStyleAtCaret();
        start = GetCaretPosition() + 1;
        if (spaceBefore)
            WriteText(" ");
        wxString t = cutAtMarker(text);
        const size_t b = t.length();
        while (!t.empty() && isTrailingBlank(t.Last()))
            t.RemoveLast();
        const size_t c = t.length();

        const bool styled = font.IsOk();
        if (styled) {
            styledFont = writerFont(font, staticWidthMode, zoomDelta);
            BeginFont(styledFont);
            BeginTextColour(colour);
        }
        styledStart = GetCaretPosition() + 1;
        writePieces(t);
        styledEnd = GetCaretPosition();
        if (styled) {
            EndStyle();
            EndStyle();
        }
        if (spaceAfter)
            WriteText(" ");
        for (size_t i = c; i < b; ++i)
            WriteText(" ");
    }
    if (pending && GetCaretPosition() >= start)
        applyPendingToWritten(start, styledStart, styledEnd, styledFont, colour);
    showCaretAfterWrite();
}

void LvRichTextCtrl::applyPendingToWritten(long start, long styledStart, long styledEnd, const wxFont& font,
                                           const wxColour& colour)
{
    // The written text ends at the caret: the range ends at the last written character (the control's
    // ranges end one past their last character).
    SetStyle(wxRichTextRange(start, GetCaretPosition() + 1), wxRichTextAttr(pendingStyle));
    // Text written in a font of its own (a stamp, a speaker name) keeps that font and colour: the
    // pending style (after emptying, the basic style) covers only what was written without one.
    if (font.IsOk() && styledEnd >= styledStart) {
        wxRichTextAttr own;
        own.SetFont(font);
        if (colour.IsOk())
            own.SetTextColour(colour);
        SetStyle(wxRichTextRange(styledStart, styledEnd + 1), own);
    }
    SetDefaultStyleToCursorStyle();
    updateFormatControls();
}

void LvRichTextCtrl::writeLiteralText(const wxString& text, const wxFont& font, const wxColour& colour,
                                      bool spaceBefore, bool spaceAfter)
{
    bool pending = false;
    long start = 0, styledStart = 0, styledEnd = -1;
    wxFont styledFont;
    if (!text.empty()) {
        if (HasSelection())
            DeleteSelection();
        pending = isPendingStyleAtCaret();
        start = GetCaretPosition() + 1;
        if (spaceBefore)
            WriteText(" ");
        const bool styled = font.IsOk();
        if (styled) {
            styledFont = writerFont(font, staticWidthMode, zoomDelta);
            BeginFont(styledFont);
            BeginTextColour(colour);
        }
        styledStart = GetCaretPosition() + 1;
        WriteText(text);
        styledEnd = GetCaretPosition();
        if (styled) {
            EndStyle();
            EndStyle();
        }
        if (spaceAfter)
            WriteText(" ");
    }
    if (pending && GetCaretPosition() >= start)
        applyPendingToWritten(start, styledStart, styledEnd, styledFont, colour);
    showCaretAfterWrite();
}

void LvRichTextCtrl::Paste()
{
    const long p = GetCaretPosition();
    if (!GetBuffer().CanPasteFromClipboard() || !wxTheClipboard->Open()) {
        wxRichTextCtrl::Paste();
        return;
    }
    const wxDataFormat richFormat(wxRichTextBufferDataObject::GetRichTextBufferFormatId());
    if (!wxTheClipboard->IsSupported(richFormat)) {
        wxTheClipboard->Close();
        wxRichTextCtrl::Paste();
        return;
    }
    wxRichTextBufferDataObject data;
    std::unique_ptr<wxRichTextBuffer> pasted;
    if (wxTheClipboard->GetData(data))
        pasted.reset(data.GetRichTextBuffer());
    if (!pasted) {
        wxTheClipboard->Close();
        return;
    }
    for (wxRichTextObjectList::compatibility_iterator node = pasted->GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        auto* paragraph = wxDynamicCast(node->GetData(), wxRichTextParagraph);
        if (!paragraph)
            continue;
        for (wxRichTextObjectList::compatibility_iterator child = paragraph->GetChildren().GetFirst(); child;
             child = child->GetNext()) {
            wxRichTextObject* run = child->GetData();
            wxRichTextAttr style;
            if (!pasted->GetStyle(run->GetRange().GetStart(), style))
                continue;
            if (staticWidthMode) {
                style.SetFontFaceName(AppFonts::fixedFont.GetFaceName());
                style.SetFontPointSize(AppFonts::fixedFont.GetPointSize() + zoomDelta);
            } else {
                if (!style.HasFontPointSize())
                    continue;
                style.SetFontPointSize(style.GetFontSize() + zoomDelta);
            }
            run->SetAttributes(style);
        }
    }
    // The clipboard's form does not say whether the copy ended with a paragraph; pasted text joins the
    // paragraph at the caret as typed text would, instead of splitting it.
    pasted->SetPartialParagraph(true);
    GetBuffer().InsertParagraphsWithUndo(p + 1, *pasted, this, 0);
    ShowPosition(p + pasted->GetOwnRange().GetEnd());
    wxTheClipboard->Close();
}
