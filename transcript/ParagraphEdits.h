#pragma once
// Many small edits of an editor's text in one go: replacing every hit of a search, writing a stamp into
// every paragraph. The toolkit's own edits each renumber and re-measure the whole buffer, which takes
// seconds for a few thousand edits in a long transcript. Here each paragraph that is touched is read
// once into its runs of text, edited by character offset, and put back once; the buffer is renumbered
// and laid out once at the end. The touched paragraphs as they were before and after are kept as one
// undo step on the editor's command processor.
//
// Only paragraphs of plain text runs are edited this way (what the editor writes); for a paragraph
// that holds anything else (a picture, a field) editParagraphs changes nothing and returns false, and
// the caller goes the toolkit's way. GUI thread only.
#include <functional>
#include <memory>
#include <vector>

#include <wx/cmdproc.h>
#include <wx/richtext/richtextbuffer.h>

class LvRichTextCtrl;

// The text of one paragraph as runs of (text, look), edited by offsets from the paragraph's start.
class ParagraphRuns {
public:
    struct Run {
        wxString text;
        wxRichTextAttr look;
    };

    // False when the paragraph holds anything but plain text.
    static bool read(const wxRichTextParagraph& paragraph, ParagraphRuns& out);
    // Puts the runs into the paragraph in place of its children, neighbours of one look joined.
    void writeTo(wxRichTextParagraph& paragraph) const;

    long length() const;
    const std::vector<Run>& runs() const { return runs_; }
    // The look of the character at the offset; at or past the end the look of the last character.
    wxRichTextAttr lookAt(long offset) const;
    // Replaces count characters from the offset by the text, in the look of the first replaced character.
    void replace(long offset, long count, const wxString& text);
    // Inserts the text before the character at the offset (at the end when offset is the length).
    void insert(long offset, const wxString& text, const wxRichTextAttr& look);

    // For tests: runs built directly.

private:
    std::vector<Run> runs_;
};

// Edits the paragraphs that hold the given positions (ascending; a position at a paragraph's end
// belongs to it): for each of them, from the last to the first, edit is called with the paragraph (as
// it is), its first position and its runs, which then become a new paragraph of the same paragraph
// look in its place. Undo is suppressed and the editor frozen meanwhile; afterwards the buffer is
// marked modified and laid out once, the caret set to caretAfter (clamped to the text), and the old and
// new paragraphs kept as one undo step named undoName. False, with nothing changed, when a touched
// paragraph holds anything but plain text, or when an undo batch of the toolkit is open (the edit must
// then join it the toolkit's way).
using ParagraphEditor = std::function<void(const wxRichTextParagraph& paragraph, long start, ParagraphRuns& runs)>;
bool editParagraphs(LvRichTextCtrl& editor, const wxString& undoName, const std::vector<long>& positions,
                    const ParagraphEditor& edit, long caretAfter);

// The undo step of editParagraphs. It holds the paragraphs (by index) that are not in the buffer: the
// old ones after the edit, the new ones after an undo; undo and redo swap them with those in the
// buffer. The editor's count of paragraphs is the same before and after.
class ParagraphEditCommand : public wxCommand {
public:
    // held: the paragraphs taken out of the buffer at the indices (ascending); the command owns them.
    ParagraphEditCommand(LvRichTextCtrl& editor, const wxString& name, std::vector<size_t> indices,
                         std::vector<wxRichTextParagraph*> held, long caretBefore, long caretAfter);
    ~ParagraphEditCommand() override;
    bool Do() override;
    bool Undo() override;

private:
    void swap(long caret);

    LvRichTextCtrl& editor_;
    std::vector<size_t> indices_;
    std::vector<wxRichTextParagraph*> held_;
    long caretBefore_, caretAfter_;
};
