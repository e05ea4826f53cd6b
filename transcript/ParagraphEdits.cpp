/*
 * Reads each touched paragraph into runs of text and style, lets a caller edit those runs by
 * character offset, and writes them into a new paragraph that takes the old one's place in the
 * same list node. editParagraphs gathers the paragraphs by position, edits them from last to
 * first, and then finishEdit renumbers, invalidates and lays out once before it sends the insert
 * and text-updated events. The replaced paragraphs go into a ParagraphEditCommand. Its Do and Undo
 * both swap the held paragraphs with those at the stored indices, so one swap serves both
 * directions.
 */
#include "transcript/ParagraphEdits.h"

#include <algorithm>

#include "transcript/LvRichTextCtrl.h"

// ---- the runs of one paragraph ------------------------------------------------------------------

bool ParagraphRuns::read(const wxRichTextParagraph& paragraph, ParagraphRuns& out)
{
    // Cleared first so a reused ParagraphRuns never keeps runs of another paragraph; on a false
    // return out holds only the runs read before the rejected child.
    out.runs_.clear();
    for (wxRichTextObjectList::compatibility_iterator node = paragraph.GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        const wxRichTextObject* child = node->GetData();
        // Exactly plain text without properties of its own: anything else is the toolkit's business.
        if (child->GetClassInfo() != wxCLASSINFO(wxRichTextPlainText) || child->GetProperties().GetCount() > 0)
            return false;
        // The text and style are held by value, so edits to the runs leave the paragraph's
        // children untouched until writeTo.
        out.runs_.push_back({static_cast<const wxRichTextPlainText*>(child)->GetText(), child->GetAttributes()});
    }
    return true;
}

void ParagraphRuns::writeTo(wxRichTextParagraph& paragraph) const
{
    // Empty runs are dropped and neighbours of equal style merged: ("ab",A),("",B),("c",A) become
    // ("abc",A), because the empty B run no longer separates them.
    std::vector<Run> joined;
    for (const Run& run : runs_) {
        if (run.text.empty())
            continue;
        if (!joined.empty() && joined.back().look == run.look)
            joined.back().text += run.text;
        else
            joined.push_back(run);
    }
    // An empty paragraph keeps one empty run, which carries its look.
    if (joined.empty() && !runs_.empty())
        joined.push_back({wxString(), runs_.front().look});
    // The old children go first; joined is walked by non-const reference because the plain-text
    // constructor takes a pointer to the style.
    paragraph.DeleteChildren();
    for (Run& run : joined)
        paragraph.AppendChild(new wxRichTextPlainText(run.text, &paragraph, &run.look));
    // The whole paragraph is marked for a new layout, since every child was replaced.
    paragraph.Invalidate(wxRICHTEXT_ALL);
}

// The sum of run lengths in characters, the offset range that lookAt, replace and insert work in.
long ParagraphRuns::length() const
{
    long n = 0;
    for (const Run& run : runs_)
        n += static_cast<long>(run.text.length());
    return n;
}

// Empty runs are skipped, so a boundary offset takes the next non-empty run: with
// ("ab",A),("",B),("cd",C), offset 2 gives C and offset 4 or more also gives C; only empty runs
// give the first run's style, and no runs give a default style.
wxRichTextAttr ParagraphRuns::lookAt(long offset) const
{
    long at = 0;
    const Run* last = nullptr;
    for (const Run& run : runs_) {
        const long n = static_cast<long>(run.text.length());
        if (n == 0)
            continue;
        if (offset < at + n)
            return run.look;
        at += n;
        last = &run;
    }
    if (last)
        return last->look;
    return runs_.empty() ? wxRichTextAttr() : runs_.front().look;
}

void ParagraphRuns::replace(long offset, long count, const wxString& text)
{
    // The style is taken before erasing, because erasing may empty the run that held the first
    // replaced character.
    const wxRichTextAttr look = lookAt(offset);
    long at = 0;
    for (Run& run : runs_) {
        const long n = static_cast<long>(run.text.length());
        // Each run loses its overlap with [offset, offset+count), which is clipped to the text. at
        // grows by the run's length before the erase, so every run is measured in the old offsets.
        // For runs ("abc",A),("def",B), replace(2,2,"X") leaves "ab" and "ef", and then X with
        // style A goes in at offset 2.
        const long from = std::max(offset, at), to = std::min(offset + count, at + n);
        if (from < to)
            run.text.erase(static_cast<size_t>(from - at), static_cast<size_t>(to - from));
        at += n;
    }
    // Continuing that example: offset 2 is the end of run 0, which is not the last run, so insert
    // moves on to run 1 at k=0. It leaves an empty B run, then ("X",A), then ("ef",B); writeTo
    // later drops the empty run.
    insert(offset, text, look);
}

void ParagraphRuns::insert(long offset, const wxString& text, const wxRichTextAttr& look)
{
    if (text.empty())
        return;
    long at = 0;
    for (size_t i = 0; i < runs_.size(); ++i) {
        const long n = static_cast<long>(runs_[i].text.length());
        // A run is passed over when the offset lies beyond its end; at its exact end it is passed
        // over too, unless it is the last run. So text at a boundary goes to the start of the next
        // run, and text at the very end goes into the last run.
        if (offset > at + n || (offset == at + n && i + 1 < runs_.size())) {
            at += n;
            continue;
        }
        // The text goes into run i at k (0 <= k <= n): into the run itself when the look is the same,
        // else the run is split around a new run.
        const size_t k = static_cast<size_t>(std::max(0L, offset - at));
        if (runs_[i].look == look) {
            runs_[i].text.insert(k, text);
            return;
        }
        // Splitting: inserting "X" with style B into ("hello",A) at 2 gives
        // ("he",A),("X",B),("llo",A); at k=n there is no tail, so no empty run is added.
        Run tail{runs_[i].text.Mid(k), runs_[i].look};
        runs_[i].text.Truncate(k);
        runs_.insert(runs_.begin() + static_cast<long>(i) + 1, Run{text, look});
        if (!tail.text.empty())
            runs_.insert(runs_.begin() + static_cast<long>(i) + 2, std::move(tail));
        return;
    }
    // Reached when there are no runs or when the offset lies past the total length.
    runs_.push_back({text, look});
}

// ---- editing and the undo step ------------------------------------------------------------------

namespace {

// After the paragraphs from first to last were put in place: numbers renewed, the changed part laid
// out again (once), the caret placed, and the editor told, as after any edit.
void finishEdit(LvRichTextCtrl& editor, wxRichTextParagraph* first, wxRichTextParagraph* last, long insertionPoint)
{
    wxRichTextBuffer& buffer = editor.GetBuffer();
    // Renumbered after the paragraphs were swapped, so first and last report their new ranges
    // before the changed range is built.
    buffer.UpdateRanges();
    const wxRichTextRange changed(first->GetRange().GetStart(), last->GetRange().GetEnd());
    buffer.Invalidate(changed);
    buffer.Modify(true);
    // Pairs with the Freeze in editParagraphs or swap; layout and scrollbars are redone only after
    // the thaw.
    editor.Thaw();
    if (buffer.IsDirty())
        editor.LayoutContent();
    editor.SetupScrollbars();
    // Clamped because the text may have shrunk below the wanted caret.
    editor.SetInsertionPoint(std::clamp(insertionPoint, 0L, editor.GetLastPosition()));
    editor.Refresh(false);

    // The same notification an insertion through the toolkit sends, covering the whole changed
    // range, followed by the text-updated event.
    wxRichTextEvent event(wxEVT_RICHTEXT_CONTENT_INSERTED, editor.GetId());
    event.SetEventObject(&editor);
    event.SetRange(changed);
    editor.GetEventHandler()->ProcessEvent(event);
    wxTextEntryBase::SendTextUpdatedEvent(&editor);
}

}  // namespace

bool editParagraphs(LvRichTextCtrl& editor, const wxString& undoName, const std::vector<long>& positions,
                    const ParagraphEditor& edit, long caretAfter)
{
    if (positions.empty())
        return true;
    wxRichTextBuffer& buffer = editor.GetBuffer();
    // While the toolkit batches undo, this step could not join that batch, so the caller must use
    // the toolkit.
    if (buffer.BatchingUndo())
        return false;
    // The edited paragraphs are laid out anew in place: none of them may still wait for its layout.
    editor.finishLayout();
    // Ranges are renumbered so positions are compared with the current ones.
    buffer.UpdateRanges();

    struct Touched {
        wxRichTextObjectList::compatibility_iterator node;
        wxRichTextParagraph* paragraph;
        long start;
        ParagraphRuns runs;
    };
    std::vector<Touched> touched;
    std::vector<size_t> indices;
    size_t next = 0, index = 0;
    // One walk over the buffer and the sorted positions together. A paragraph is taken when the
    // next position is at or before its end, and then every position inside it is used up. With
    // positions {3,8,20} and paragraphs [0,10],[11,30], the first takes 3 and 8 and the second
    // takes 20; positions past the last paragraph are ignored.
    for (wxRichTextObjectList::compatibility_iterator node = buffer.GetChildren().GetFirst();
         node && next < positions.size(); node = node->GetNext(), ++index) {
        auto* paragraph = wxDynamicCast(node->GetData(), wxRichTextParagraph);
        // A non-paragraph child stops the edit before anything has changed.
        if (!paragraph)
            return false;
        const wxRichTextRange range = paragraph->GetRange();
        if (positions[next] > range.GetEnd())
            continue;
        Touched t{node, paragraph, range.GetStart(), {}};
        if (!ParagraphRuns::read(*paragraph, t.runs))
            return false;
        touched.push_back(std::move(t));
        indices.push_back(index);
        while (next < positions.size() && positions[next] <= range.GetEnd())
            ++next;
    }
    if (touched.empty())
        return true;

    // Kept for Undo, before SelectNone and the edits move the caret.
    const long caretBefore = editor.GetInsertionPoint();
    editor.SelectNone();
    editor.Freeze();
    // Each edited paragraph is a new one in the old one's place; the old ones go to the undo step as
    // they are, so that nothing is copied.
    std::vector<wxRichTextParagraph*> old(touched.size(), nullptr);
    wxRichTextParagraph* first = nullptr;
    wxRichTextParagraph* last = nullptr;
    // Runs from last to first, so in the end first holds the topmost new paragraph and last the
    // bottommost.
    for (size_t i = touched.size(); i-- > 0;) {
        Touched& t = touched[i];
        // The old paragraph is still in the buffer here, so edit sees it together with the start
        // computed before any change.
        edit(*t.paragraph, t.start, t.runs);
        wxRichTextAttr look(t.paragraph->GetAttributes());
        auto* fresh = new wxRichTextParagraph(&buffer, &look);
        fresh->SetProperties(t.paragraph->GetProperties());
        fresh->Show(t.paragraph->IsShown());
        t.runs.writeTo(*fresh);
        // The node keeps its place in the list; only its data changes, so the paragraph count and
        // the indices stay the same.
        t.node->SetData(fresh);
        old[i] = t.paragraph;
        first = fresh;
        if (!last)
            last = fresh;
    }
    finishEdit(editor, first, last, caretAfter);
    // Store records the step without calling Do; caretAfter is the caret that is actually set
    // after clamping.
    editor.GetCommandProcessor()->Store(
        new ParagraphEditCommand(editor, undoName, indices, std::move(old), caretBefore, editor.GetInsertionPoint()));
    return true;
}

ParagraphEditCommand::ParagraphEditCommand(LvRichTextCtrl& editor, const wxString& name, std::vector<size_t> indices,
                                           std::vector<wxRichTextParagraph*> held, long caretBefore, long caretAfter)
    : wxCommand(true, name), editor_(editor), indices_(std::move(indices)), held_(std::move(held)),
      caretBefore_(caretBefore), caretAfter_(caretAfter)
{
}

ParagraphEditCommand::~ParagraphEditCommand()
{
    // The command owns every held paragraph and releases it through its reference count; null
    // entries are skipped.
    for (wxRichTextParagraph* paragraph : held_)
        if (paragraph)
            paragraph->Dereference();
}

void ParagraphEditCommand::swap(long caret)
{
    wxRichTextBuffer& buffer = editor_.GetBuffer();
    editor_.SelectNone();
    editor_.Freeze();
    wxRichTextParagraph* first = nullptr;
    wxRichTextParagraph* last = nullptr;
    size_t index = 0, next = 0;
    // indices_ are ascending, so one walk matches each of them in turn. The paragraph held for an
    // index and the one now in the buffer trade places, so the next call swaps them back.
    for (wxRichTextObjectList::compatibility_iterator node = buffer.GetChildren().GetFirst();
         node && next < indices_.size(); node = node->GetNext(), ++index) {
        if (index != indices_[next])
            continue;
        wxRichTextParagraph* in = held_[next];
        held_[next] = static_cast<wxRichTextParagraph*>(node->GetData());
        // The paragraph coming back gets the buffer as its parent and a full invalidation, because
        // its layout may be stale.
        in->SetParent(&buffer);
        in->Invalidate(wxRICHTEXT_ALL);
        node->SetData(in);
        if (!first)
            first = in;
        last = in;
        ++next;
    }
    // When no stored index exists in the buffer any more, nothing was swapped and only the freeze
    // is undone.
    if (!first) {
        editor_.Thaw();
        return;
    }
    finishEdit(editor_, first, last, caret);
}

// Also called by the command processor on redo; it brings the edited paragraphs back in.
bool ParagraphEditCommand::Do()
{
    swap(caretAfter_);
    return true;
}

bool ParagraphEditCommand::Undo()
{
    swap(caretBefore_);
    return true;
}
