#include "transcript/ParagraphEdits.h"

#include <algorithm>

#include "transcript/LvRichTextCtrl.h"

// ---- the runs of one paragraph ------------------------------------------------------------------

bool ParagraphRuns::read(const wxRichTextParagraph& paragraph, ParagraphRuns& out)
{
    out.runs_.clear();
    for (wxRichTextObjectList::compatibility_iterator node = paragraph.GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        const wxRichTextObject* child = node->GetData();
        // Exactly plain text without properties of its own: anything else is the toolkit's business.
        if (child->GetClassInfo() != wxCLASSINFO(wxRichTextPlainText) || child->GetProperties().GetCount() > 0)
            return false;
        out.runs_.push_back({static_cast<const wxRichTextPlainText*>(child)->GetText(), child->GetAttributes()});
    }
    return true;
}

void ParagraphRuns::writeTo(wxRichTextParagraph& paragraph) const
{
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
    paragraph.DeleteChildren();
    for (Run& run : joined)
        paragraph.AppendChild(new wxRichTextPlainText(run.text, &paragraph, &run.look));
    paragraph.Invalidate(wxRICHTEXT_ALL);
}

long ParagraphRuns::length() const
{
    long n = 0;
    for (const Run& run : runs_)
        n += static_cast<long>(run.text.length());
    return n;
}

wxString ParagraphRuns::text() const
{
    wxString all;
    for (const Run& run : runs_)
        all += run.text;
    return all;
}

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
    const wxRichTextAttr look = lookAt(offset);
    long at = 0;
    for (Run& run : runs_) {
        const long n = static_cast<long>(run.text.length());
        const long from = std::max(offset, at), to = std::min(offset + count, at + n);
        if (from < to)
            run.text.erase(static_cast<size_t>(from - at), static_cast<size_t>(to - from));
        at += n;
    }
    insert(offset, text, look);
}

void ParagraphRuns::insert(long offset, const wxString& text, const wxRichTextAttr& look)
{
    if (text.empty())
        return;
    long at = 0;
    for (size_t i = 0; i < runs_.size(); ++i) {
        const long n = static_cast<long>(runs_[i].text.length());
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
        Run tail{runs_[i].text.Mid(k), runs_[i].look};
        runs_[i].text.Truncate(k);
        runs_.insert(runs_.begin() + static_cast<long>(i) + 1, Run{text, look});
        if (!tail.text.empty())
            runs_.insert(runs_.begin() + static_cast<long>(i) + 2, std::move(tail));
        return;
    }
    runs_.push_back({text, look});
}

// ---- editing and the undo step ------------------------------------------------------------------

namespace {

std::unique_ptr<wxRichTextParagraph> copyOf(const wxRichTextParagraph& paragraph)
{
    return std::unique_ptr<wxRichTextParagraph>(static_cast<wxRichTextParagraph*>(paragraph.Clone()));
}

// After the paragraphs from first to last were changed in place: numbers renewed, the changed part
// laid out again (once), the caret placed, and the editor told, as after any edit.
void finishEdit(LvRichTextCtrl& editor, wxRichTextParagraph* first, wxRichTextParagraph* last, long insertionPoint)
{
    wxRichTextBuffer& buffer = editor.GetBuffer();
    buffer.UpdateRanges();
    const wxRichTextRange changed(first->GetRange().GetStart(), last->GetRange().GetEnd());
    buffer.Invalidate(changed);
    buffer.Modify(true);
    editor.Thaw();
    if (buffer.IsDirty())
        editor.LayoutContent();
    editor.SetupScrollbars();
    editor.SetInsertionPoint(std::clamp(insertionPoint, 0L, editor.GetLastPosition()));
    editor.Refresh(false);

    wxRichTextEvent event(wxEVT_RICHTEXT_CONTENT_INSERTED, editor.GetId());
    event.SetEventObject(&editor);
    event.SetRange(changed);
    editor.GetEventHandler()->ProcessEvent(event);
    wxTextEntryBase::SendTextUpdatedEvent(&editor);
}

}  // namespace

bool editParagraphs(LvRichTextCtrl& editor, const wxString& undoName, const std::vector<long>& positions,
                    const std::function<void(long paragraphStart, ParagraphRuns& runs)>& edit, long caretAfter)
{
    if (positions.empty())
        return true;
    wxRichTextBuffer& buffer = editor.GetBuffer();
    if (buffer.BatchingUndo())
        return false;
    buffer.UpdateRanges();

    struct Touched {
        wxRichTextParagraph* paragraph;
        long start;
        ParagraphRuns runs;
    };
    std::vector<Touched> touched;
    std::vector<size_t> indices;
    size_t next = 0, index = 0;
    for (wxRichTextObjectList::compatibility_iterator node = buffer.GetChildren().GetFirst();
         node && next < positions.size(); node = node->GetNext(), ++index) {
        auto* paragraph = wxDynamicCast(node->GetData(), wxRichTextParagraph);
        if (!paragraph)
            return false;
        const wxRichTextRange range = paragraph->GetRange();
        if (positions[next] > range.GetEnd())
            continue;
        Touched t{paragraph, range.GetStart(), {}};
        if (!ParagraphRuns::read(*paragraph, t.runs))
            return false;
        touched.push_back(std::move(t));
        indices.push_back(index);
        while (next < positions.size() && positions[next] <= range.GetEnd())
            ++next;
    }
    if (touched.empty())
        return true;

    auto command = std::make_unique<ParagraphEditCommand>(editor, undoName, indices);
    command->keepBefore(editor.GetInsertionPoint());
    editor.SelectNone();
    editor.Freeze();
    for (auto it = touched.rbegin(); it != touched.rend(); ++it) {
        edit(it->start, it->runs);
        it->runs.writeTo(*it->paragraph);
    }
    finishEdit(editor, touched.front().paragraph, touched.back().paragraph, caretAfter);
    command->keepAfter(editor.GetInsertionPoint());
    editor.GetCommandProcessor()->Store(command.release());
    return true;
}

ParagraphEditCommand::ParagraphEditCommand(LvRichTextCtrl& editor, const wxString& name, std::vector<size_t> indices)
    : wxCommand(true, name), editor_(editor), indices_(std::move(indices))
{
}

ParagraphEditCommand::Paragraphs ParagraphEditCommand::copyTouched() const
{
    Paragraphs copies;
    size_t index = 0, next = 0;
    for (wxRichTextObjectList::compatibility_iterator node = editor_.GetBuffer().GetChildren().GetFirst();
         node && next < indices_.size(); node = node->GetNext(), ++index) {
        if (index != indices_[next])
            continue;
        copies.push_back(copyOf(*static_cast<wxRichTextParagraph*>(node->GetData())));
        ++next;
    }
    return copies;
}

void ParagraphEditCommand::keepBefore(long caret)
{
    before_ = copyTouched();
    caretBefore_ = caret;
}

void ParagraphEditCommand::keepAfter(long caret)
{
    after_ = copyTouched();
    caretAfter_ = caret;
}

void ParagraphEditCommand::putBack(const Paragraphs& paragraphs, long caret)
{
    wxRichTextBuffer& buffer = editor_.GetBuffer();
    if (paragraphs.size() != indices_.size())
        return;
    editor_.SelectNone();
    editor_.Freeze();
    wxRichTextParagraph* first = nullptr;
    wxRichTextParagraph* last = nullptr;
    size_t index = 0, next = 0;
    for (wxRichTextObjectList::compatibility_iterator node = buffer.GetChildren().GetFirst();
         node && next < indices_.size(); node = node->GetNext(), ++index) {
        if (index != indices_[next])
            continue;
        wxRichTextParagraph* copy = copyOf(*paragraphs[next]).release();
        copy->SetParent(&buffer);
        wxRichTextObject* old = node->GetData();
        node->SetData(copy);
        old->Dereference();
        copy->Invalidate(wxRICHTEXT_ALL);
        if (!first)
            first = copy;
        last = copy;
        ++next;
    }
    if (!first) {
        editor_.Thaw();
        return;
    }
    finishEdit(editor_, first, last, caret);
}

bool ParagraphEditCommand::Do()
{
    putBack(after_, caretAfter_);
    return true;
}

bool ParagraphEditCommand::Undo()
{
    putBack(before_, caretBefore_);
    return true;
}
