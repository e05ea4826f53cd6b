// The writes of one key at the end of a long text (Enter with its stamps and speaker, an autotext
// expansion) at a cost that does not grow with the text before them.
//
// Each write of the toolkit (a text, a new paragraph, a removal) walks the whole buffer several times
// over: it counts the positions of every paragraph and run again, invalidates every paragraph, and
// looks paragraphs up from the first one. While the editor is frozen for a key, each such write runs
// with the paragraphs far before it set aside: one stand-in paragraph of the same length holds their
// place, so every position stays what it is (the undo steps, the caret, the events all name the real
// positions), and the walks cover a handful of paragraphs. The paragraphs set aside are put back
// untouched right after the write; nothing else ever sees the stand-in.
#include <algorithm>
#include <vector>

#include "transcript/LvRichTextCtrl.h"

namespace {

// A run that counts the characters of the paragraphs it stands for and holds none of them.
class StandInRun : public wxRichTextPlainText {
public:
    StandInRun(long length, wxRichTextObject* parent) : wxRichTextPlainText(wxEmptyString, parent), length_(length) {}

    void CalculateRange(long start, long& end) override
    {
        end = start + length_ - 1;
        m_range.SetRange(start, end);
    }

private:
    long length_;
};

// Sets aside the paragraphs of the box before the one that precedes the paragraph at the position (the
// write may read the style of the character before a paragraph's start); puts them back when it goes.
// For a layout, the stand-in also takes the place and the widths of the paragraphs it stands for: the
// layout reads the widths of the paragraphs before the first one it lays out.
class EarlierTextAside {
public:
    enum class Geometry { None, Kept };

    EarlierTextAside(wxRichTextParagraphLayoutBox& box, long position, Geometry geometry = Geometry::None) : box_(box)
    {
        wxRichTextObjectList& children = box.GetChildren();
        // Writes at a key go to the end of the text: the paragraph is looked for from the last one.
        wxRichTextObjectList::compatibility_iterator node = children.GetLast();
        while (node && node->GetData()->GetRange().GetStart() > position)
            node = node->GetPrevious();
        if (!node || !node->GetPrevious())
            return;
        // Numbered paragraphs count the ones before them: those keep the whole text.
        if (node->GetData()->GetAttributes().HasBulletNumber())
            return;
        const wxRichTextObject* kept = node->GetPrevious()->GetData();
        const long start = children.GetFirst()->GetData()->GetRange().GetStart();
        const long length = kept->GetRange().GetStart() - start;
        if (kept == children.GetFirst()->GetData() || length < 2)
            return;
        lent_.reserve(children.GetCount());
        wxSize widest, widestLeast, widestMost;
        while (children.GetFirst()->GetData() != kept) {
            wxRichTextObject* paragraph = children.GetFirst()->GetData();
            if (geometry == Geometry::Kept && paragraph->IsShown()) {
                widest.x = std::max(widest.x, paragraph->GetCachedSize().x);
                widestLeast.x = std::max(widestLeast.x, paragraph->GetMinSize().x);
                widestMost.x = std::max(widestMost.x, paragraph->GetMaxSize().x);
            }
            lent_.push_back(paragraph);
            children.Erase(children.GetFirst());
        }
        standIn_ = new wxRichTextParagraph(&box);
        // The paragraph adds its end to the length of its runs.
        standIn_->AppendChild(new StandInRun(length - 1, standIn_));
        long end = 0;
        standIn_->CalculateRange(start, end);
        if (geometry == Geometry::Kept) {
            const wxPoint top = lent_.front()->GetPosition();
            standIn_->SetPosition(top);
            widest.y = std::max(0, kept->GetPosition().y - top.y);
            standIn_->SetCachedSize(widest);
            standIn_->SetMinSize(widestLeast);
            standIn_->SetMaxSize(widestMost);
        }
        children.Insert(standIn_);
    }


    ~EarlierTextAside()
    {
        if (!standIn_)
            return;
        wxRichTextObjectList& children = box_.GetChildren();
        children.DeleteObject(standIn_);
        standIn_->Dereference();
        // Their ranges are still right: nothing before the write's position changed.
        for (auto it = lent_.rbegin(); it != lent_.rend(); ++it)
            children.Insert(*it);
    }

    EarlierTextAside(const EarlierTextAside&) = delete;
    EarlierTextAside& operator=(const EarlierTextAside&) = delete;

private:
    wxRichTextParagraphLayoutBox& box_;
    std::vector<wxRichTextObject*> lent_;
    wxRichTextParagraph* standIn_ = nullptr;
};

}  // namespace

LvRichTextCtrl::KeyWrites::KeyWrites(LvRichTextCtrl& editor) : editor_(editor) { ++editor_.keyWrites_; }

LvRichTextCtrl::KeyWrites::~KeyWrites()
{
    if (--editor_.keyWrites_ > 0 || !editor_.showCaretAfterKey_)
        return;
    editor_.showCaretAfterKey_ = false;
    editor_.ShowPosition(editor_.GetCaretPosition() + 1);
}

void LvRichTextCtrl::showCaretAfterWrite()
{
    if (keyWrites_ > 0)
        showCaretAfterKey_ = true;
    else
        ShowPosition(GetCaretPosition());
}

bool LvRichTextCtrl::asideWhileWriting(long position, const std::function<bool()>& write)
{
    // Unfrozen, the toolkit lays out after each write, and with layout waiting in the background the
    // caret's moves lay out: the stand-in must never be laid out.
    if (keyWrites_ == 0 || !IsFrozen() || isLayoutPending() || rangesStale || GetFocusObject() != &GetBuffer())
        return write();
    EarlierTextAside aside(GetBuffer(), position);
    return write();
}

void LvRichTextCtrl::layOutBesideEarlierText(const std::function<void()>& layout)
{
    // The toolkit's layout after an edit walks the whole text several times over whatever it lays out
    // (it moves every paragraph by nothing, gathers the floating objects of every paragraph before the
    // change, finds the changed paragraph from the first one, and resets the marks of change of every
    // paragraph). Everything before the paragraph that precedes the first change stays where it is; set
    // aside for the layout, it costs nothing. (The program makes no floating objects, and a text whose
    // box aligns its content vertically moves every paragraph.)
    wxRichTextBuffer& buffer = GetBuffer();
    const wxRichTextRange changed = buffer.GetInvalidRange(false);
    const wxTextBoxAttr& box = buffer.GetAttributes().GetTextBoxAttr();
    if (layoutPending_ || rangesStale || changed == wxRICHTEXT_ALL || changed == wxRICHTEXT_NONE
        || changed.GetStart() < 0 || buffer.GetPosition() != wxPoint(0, 0)
        || (box.HasVerticalAlignment() && box.GetVerticalAlignment() > wxTEXT_BOX_ATTR_VERTICAL_ALIGNMENT_TOP)) {
        layout();
        return;
    }
    EarlierTextAside aside(buffer, changed.GetStart(), EarlierTextAside::Geometry::Kept);
    layout();
}

void LvRichTextCtrl::DoWriteText(const wxString& value, int flags)
{
    asideWhileWriting(GetCaretPosition() + 1, [&] {
        wxRichTextCtrl::DoWriteText(value, flags);
        return true;
    });
}

bool LvRichTextCtrl::Newline()
{
    return asideWhileWriting(GetCaretPosition() + 1, [this] {
        return GetBuffer().InsertNewlineWithUndo(GetCaretPosition() + 1, this,
                                                 wxRICHTEXT_INSERT_WITH_PREVIOUS_PARAGRAPH_STYLE);
    });
}

void LvRichTextCtrl::Remove(long from, long to)
{
    if (keyWrites_ == 0) {
        wxRichTextCtrl::Remove(from, to);
        return;
    }
    // The toolkit's removal, with the removal itself done beside the stand-in and the layout after it
    // without.
    SelectNone();
    asideWhileWriting(from, [&] {
        return GetFocusObject()->DeleteRangeWithUndo(wxRichTextRange(from, to - 1), this, &GetBuffer());
    });
    LayoutContent();
    if (!IsFrozen())
        Refresh(false);
}

bool LvRichTextCtrl::Delete(const wxRichTextRange& range)
{
    return asideWhileWriting(range.GetStart(), [&] { return wxRichTextCtrl::Delete(range); });
}
