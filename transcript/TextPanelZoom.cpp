// Text zoom of the transcript panel: the zoom steps, zoom requests as undoable commands, applying a
// font-size delta to the whole buffer, and the clipboard copy that keeps the zoom out.
#include <memory>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/log.h>

#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "transcript/TextPanel.h"
#include "transcript/ZoomCommand.h"

// A step counts only when it is listed and its delta is not the noZoomStep sentinel.
bool TextPanel::hasZoomStep(int step) const
{
    const auto it = zoomSteps_.find(step);
    return it != zoomSteps_.end() && it->second != noZoomStep;
}

// Linear scan for the step whose delta equals the given one. If two steps share a delta, the first
// in the map's iteration order wins. An unlisted delta gives noZoomStep.
int TextPanel::zoomStepOf(int delta) const
{
    for (const auto& [step, d] : zoomSteps_)
        if (d == delta)
            return step;
    return noZoomStep;
}

int TextPanel::zoomDeltaOf(int step) const
{
    const auto it = zoomSteps_.find(step);
    return it == zoomSteps_.end() ? noZoomStep : it->second;
}

// Falls back to defaultZoom_ when the panel's delta is not one of the listed step deltas.
int TextPanel::currentZoomStep() const
{
    const int step = zoomStepOf(getZoomDelta());
    return step == noZoomStep ? defaultZoom_ : step;
}

// Because of the <= below, a tie goes to the step met later. With deltas -2, 0, 2 on steps 1, 2,
// 3, a delta of 1 is one away from steps 2 and 3, and step 3 is picked. An empty map gives
// defaultZoom_. The difference is taken in long.
int TextPanel::nearestZoomStep(int delta) const
{
    int best = defaultZoom_;
    long bestDistance = -1;
    for (const auto& [step, d] : zoomSteps_) {
        const long distance = std::labs(static_cast<long>(d) - delta);
        if (bestDistance < 0 || distance <= bestDistance) {
            best = step;
            bestDistance = distance;
        }
    }
    return best;
}


// Moves only from a delta that sits exactly on a step, and only when the next step exists. The
// change goes through submitZoom so it can be undone.
void TextPanel::zoomIn()
{
    const int step = zoomStepOf(getZoomDelta());
    if (step != noZoomStep && hasZoomStep(step + 1))
        submitZoom(zoomDeltaOf(step + 1));
}

void TextPanel::zoomOut()
{
    const int step = zoomStepOf(getZoomDelta());
    if (step != noZoomStep && hasZoomStep(step - 1))
        submitZoom(zoomDeltaOf(step - 1));
}

// Ignored in static width mode. The delta is raised to minZoomDelta_. Nothing is submitted when it
// equals the current delta or the buffer has no command processor, so no empty undo entry arises.
void TextPanel::submitZoom(int delta)
{
    if (staticWidthMode)
        return;
    if (delta < minZoomDelta_)
        delta = minZoomDelta_;
    if (delta == getZoomDelta())
        return;
    if (wxCommandProcessor* processor = GetBuffer().GetCommandProcessor())
        processor->Submit(new ZoomCommand(this, getZoomDelta(), delta), true);
}

void TextPanel::doZoom(int delta, bool guarded)
{
    if (guarded && staticWidthMode)
        return;
    const int c = getZoomDelta();
    const int d = std::max(delta, minZoomDelta_);
    // Sizes move by the difference from the current delta, not by the delta itself: going from
    // delta 2 to delta 4 turns a 14 pt run into 16 pt.
    const int move = d - c;
    Freeze();
    wxRichTextDrawingContext context(&GetBuffer());
    // Defragmenting first leaves fewer runs for the restyling pass below.
    GetBuffer().Defragment(context);

    if (pendingStyle.HasFontPointSize())
        pendingStyle.SetFontPointSize(std::max(1, pendingStyle.GetFontSize() + move));
    // The font flag is set on the pending style even when it carries no size.
    pendingStyle.SetFlags(pendingStyle.GetFlags() | wxTEXT_ATTR_FONT);

    // The restyling below records no undo entries of its own.
    BeginSuppressUndo();
    if (move != 0) {
        forEachTextObject([move](wxRichTextObject* object) {
            wxRichTextAttr& attributes = object->GetAttributes();
            // Only objects with an explicit point size change, and no size drops below 1 pt.
            if (attributes.HasFontPointSize())
                attributes.SetFontPointSize(std::max(1, attributes.GetFontSize() + move));
        });
    }
    wxRichTextAttr defaults = GetDefaultStyleEx();
    if (defaults.HasFontPointSize()) {
        defaults.SetFontPointSize(std::max(1, defaults.GetFontSize() + move));
        defaults.SetFlags(defaults.GetFlags() | wxTEXT_ATTR_FONT);
        SetDefaultStyle(defaults);
    }
    wxRichTextAttr basic = GetBasicStyle();
    if (basic.HasFontPointSize()) {
        basic.SetFontPointSize(std::max(1, basic.GetFontSize() + move));
        basic.SetFlags(basic.GetFlags() | wxTEXT_ATTR_FONT);
    }
    setZoomDelta(d);
    SetBasicStyle(basic);
    EndSuppressUndo();

    // Every object is invalidated so the layout measures all text at the new sizes. Freeze and
    // Thaw keep the intermediate states from being drawn.
    GetBuffer().Invalidate(wxRICHTEXT_ALL);
    Layout();
    Thaw();
    setZoomDelta(d);
    // The preference keeps the step, not the delta, and is not written in static width mode. A
    // delta that is no listed step stores noZoomStep.
    if (!staticWidthMode && prefsStore)
        prefsStore->setLong(TEXTZOOMLEVEL, zoomStepOf(d));
    if (transcriptFileHooks().setRtfZoomDelta)
        transcriptFileHooks().setRtfZoomDelta(d);
    Update();
    wxLogMessage("TEXTPANEL => ZOOM - ENDE");
}

// Unlike submitZoom, this zooms directly with no undo entry. An unknown step falls back to
// defaultZoom_ as the delta. Afterwards the basic style and the format bar controls are brought in
// line with the new delta.
void TextPanel::setZoomStep(int step)
{
    if (staticWidthMode)
        return;
    const int delta = hasZoomStep(step) ? zoomDeltaOf(step) : defaultZoom_;
    doZoom(delta, true);
    applyBasicStyle(getZoomDelta(), getFormatBar());
    updateFormatControls();
}

void TextPanel::changeFontSize(int offset)
{
    // Every text run gets the complete style in force at its start (basic, paragraph and own
    // attributes), its size moved by the offset. The runs are restyled in place, in one pass over the
    // buffer: no undo entries, one layout afterwards.
    Freeze();
    wxLogMessage("TEXTPANEL => CHANGE FONTSIZE - START");
    wxRichTextDrawingContext context(&GetBuffer());
    GetBuffer().Defragment(context);
    for (wxRichTextObjectList::compatibility_iterator node = GetBuffer().GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        // Only plain-text runs directly inside top-level paragraphs are restyled; other objects
        // keep their attributes.
        auto* paragraph = wxDynamicCast(node->GetData(), wxRichTextParagraph);
        if (!paragraph)
            continue;
        for (wxRichTextObjectList::compatibility_iterator child = paragraph->GetChildren().GetFirst(); child;
             child = child->GetNext()) {
            wxRichTextObject* run = child->GetData();
            if (!wxDynamicCast(run, wxRichTextPlainText))
                continue;
            wxRichTextAttr style = paragraph->GetCombinedAttributes(run->GetAttributes());
            // Only character attributes are kept, so paragraph attributes merged in by
            // GetCombinedAttributes are not copied into the run.
            style.SetFlags(style.GetFlags() & wxTEXT_ATTR_CHARACTER);
            if (!style.HasFontPointSize())
                continue;
            // With offset 0 the size stays, but the run still receives its full combined style;
            // this is the zero-offset call ZoomCommand makes after each zoom.
            if (offset != 0)
                style.SetFontPointSize(std::max(1, style.GetFontSize() + offset));
            run->SetAttributes(style);
        }
    }
    GetBuffer().Invalidate(wxRICHTEXT_ALL);
    Thaw();
    wxLogMessage("TEXTPANEL => CHANGE FONTSIZE - ENDE");
}

// Puts the selection on the clipboard as CRLF plain text. When the XML handler is registered, it
// also adds a rich buffer whose sizes are shifted back by the zoom delta, so pasted text has its
// unzoomed size.
void TextPanel::Copy()
{
    const wxRichTextRange range = GetSelectionRange();
    // Nothing is copied when the clipboard is already open or cannot be opened.
    if (wxTheClipboard->IsOpened() || !wxTheClipboard->Open())
        return;
    wxTheClipboard->Clear();
    auto* composite = new wxDataObjectComposite;
    wxString plain = range.GetStart() < range.GetEnd() ? GetRange(range.GetStart(), range.GetEnd()) : wxString();
    plain.Replace("\n", "\r\n");
    composite->Add(new wxTextDataObject(plain), false);
    if (wxRichTextBuffer::FindHandler(wxRICHTEXT_TYPE_XML) && range.GetStart() < range.GetEnd()) {
        auto copy = std::make_unique<wxRichTextBuffer>();
        // The selection range's end is one past the last character, while fragment ranges are
        // inclusive, hence the minus one.
        GetBuffer().CopyFragment(wxRichTextRange(range.GetStart(), range.GetEnd() - 1), *copy);
        for (wxRichTextObjectList::compatibility_iterator node = copy->GetChildren().GetFirst(); node;
             node = node->GetNext()) {
            auto* paragraph = wxDynamicCast(node->GetData(), wxRichTextParagraph);
            if (!paragraph)
                continue;
            for (wxRichTextObjectList::compatibility_iterator child = paragraph->GetChildren().GetFirst(); child;
                 child = child->GetNext()) {
                wxRichTextObject* object = child->GetData();
                wxRichTextAttr style;
                // GetStyle gives the combined style at the object's first position. Objects whose
                // style has no point size are left alone.
                if (!copy->GetStyle(object->GetRange().GetStart(), style) || !style.HasFontPointSize())
                    continue;
                // At delta 2, a 14 pt run is copied as 12 pt; sizes stop at 1 pt.
                style.SetFontPointSize(std::max(1, style.GetFontSize() - getZoomDelta()));
                object->SetAttributes(style);
            }
        }
        // The rich object is marked preferred over the plain text, and the copied buffer is handed
        // to it.
        composite->Add(new wxRichTextBufferDataObject(copy.release()), true);
    }
    wxTheClipboard->SetData(composite);
    wxTheClipboard->Close();
}

// Acts only when CanCut allows. After Copy, the selection is deleted and the content is laid out
// again and repainted.
void TextPanel::Cut()
{
    if (!CanCut())
        return;
    Copy();
    DeleteSelectedContent();
    LayoutContent();
    Refresh(false);
}
