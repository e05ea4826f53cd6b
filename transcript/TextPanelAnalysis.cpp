// The text the transcript panel hands to the paragraph-time estimator: a UTF-8 copy of the whole text
// kept from one run to the next, in which only the paragraphs from the first change on are read again.
#include <algorithm>
#include <limits>

#include "transcript/TextPanel.h"

std::string TextPanel::textForAnalysis()
{
    renewRanges();
    wxRichTextObjectList& paragraphs = GetBuffer().GetChildren();
    const size_t count = paragraphs.GetCount();
    // Kept: the paragraphs that start before the first change, less the last of them (the change may
    // lie in it or begin at its end).
    size_t kept = 0;
    if (analysisStaleFrom_ > 0) {
        const auto changed = std::lower_bound(analysisParagraphs_.begin(), analysisParagraphs_.end(),
                                              std::make_pair(analysisStaleFrom_, size_t(0)));
        kept = static_cast<size_t>(changed - analysisParagraphs_.begin());
        kept = kept > 0 ? kept - 1 : 0;
    }
    kept = std::min(kept, count);
    // The paragraph to read from, walked to from the nearer end of the list.
    wxRichTextObjectList::compatibility_iterator node;
    if (kept > 0 && kept < count) {
        if (kept < count / 2) {
            node = paragraphs.GetFirst();
            for (size_t k = 0; k < kept; ++k)
                node = node->GetNext();
        } else {
            node = paragraphs.GetLast();
            for (size_t k = count - 1; k > kept; --k)
                node = node->GetPrevious();
        }
        // The paragraph starts where it started when it was read, or the copy is of no use.
        if (node->GetData()->GetRange().GetStart() != analysisParagraphs_[kept].first)
            kept = 0;
    } else {
        kept = 0;
    }
    if (kept == 0) {
        node = paragraphs.GetFirst();
        analysisText_.clear();
        analysisParagraphs_.clear();
        analysisText_.reserve(static_cast<size_t>(std::max(0L, GetBuffer().GetOwnRange().GetLength())));
    } else {
        analysisText_.resize(analysisParagraphs_[kept].second);
        analysisParagraphs_.resize(kept);
    }
    // Paragraph by paragraph as the buffer's own text joins them: a new line between two paragraphs.
    for (; node; node = node->GetNext()) {
        const wxRichTextObject* paragraph = node->GetData();
        analysisParagraphs_.emplace_back(paragraph->GetRange().GetStart(), analysisText_.size());
        analysisText_ += paragraph->GetTextForRange(paragraph->GetRange()).utf8_string();
        if (node->GetNext())
            analysisText_ += '\n';
    }
    analysisStaleFrom_ = std::numeric_limits<long>::max();
    return analysisText_;
}
