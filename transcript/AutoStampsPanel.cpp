// The transcript panel writes the automatic paragraph stamps: the plan is made once from copies of the
// text, the speaker names and the estimator's table, then written in one frozen pass as one undo step.
#include <algorithm>

#include <wx/utils.h>

#include "core/CommonUtil.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "transcript/AutoStamps.h"
#include "transcript/ParTimeManager.h"
#include "transcript/ParagraphEdits.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/TextPanel.h"
#include "widgets/dialogs/ModalWindowStack.h"

namespace {

// One planned stamp: its place, its time and its text.
struct StampWrite {
    long position;
    long ms;
    wxString stamp;
};

wxRichTextAttr characterLook(const wxRichTextAttr& style)
{
    wxRichTextAttr look(style);
    look.SetFlags(style.GetFlags() & wxTEXT_ATTR_CHARACTER);
    return look;
}

}  // namespace

void TextPanel::autowriteTimestamps()
{
    if (!prefsStore)
        return;
    const bool atStart = prefsStore->getBool(TIMESTAMP_ON_PARASTART);
    const bool atEnd = prefsStore->getBool(TIMESTAMP_ON_PARAEND);
    const std::vector<autostamps::Insertion> plan = autostamps::plan(
        GetValue().utf8_string(), SpeakerRegistry::instance().speakerNames(), ParTimeManager::instance()->paragraphs(),
        atStart, atEnd);
    if (plan.empty())
        return;

    ModalSlotGuard noHotkeys;
    wxBusyCursor busy;
    const wxString templ = prefsStore->getString(TIMESTAMP_FORMAT);
    std::vector<StampWrite> writes;
    std::vector<long> positions;
    writes.reserve(plan.size());
    positions.reserve(plan.size());
    long caret = GetInsertionPoint();
    const long caretBefore = caret;
    for (const autostamps::Insertion& stamp : plan) {
        writes.push_back({stamp.position, stamp.ms,
                          CommonUtil::formatTime(CommonUtil::applyTimeOffset(static_cast<int>(stamp.ms)), templ)});
        positions.push_back(stamp.position);
        if (stamp.position <= caretBefore)
            caret += static_cast<long>(writes.back().stamp.length()) + 2;
    }

    auto write = [&](const wxRichTextParagraph& paragraph, long start, ParagraphRuns& runs) {
        const long end = start + runs.length();
        // This paragraph's stamps from the last to the first (for one place: the end stamp first).
        auto first = std::lower_bound(writes.begin(), writes.end(), start,
                                      [](const StampWrite& w, long p) { return w.position < p; });
        auto last = std::upper_bound(first, writes.end(), end, [](long p, const StampWrite& w) { return p < w.position; });
        for (auto it = last; it != first;) {
            --it;
            const long at = it->position - start;
            // The space before and the stamp take the look of the text at the place; the space after
            // the look that typing there would have: that of the character before, or of the first one
            // at the paragraph's start.
            const wxRichTextAttr look = characterLook(paragraph.GetCombinedAttributes(runs.lookAt(at)));
            const wxRichTextAttr after = runs.lookAt(at > 0 ? at - 1 : 0);
            runs.insert(at, " " + it->stamp, look);
            runs.insert(at + 1 + static_cast<long>(it->stamp.length()), " ", after);
        }
    };
    if (!editParagraphs(*this, "Autowrite timestamps", positions, write, caret)) {
        // The toolkit's way (a paragraph with a picture or a field, or inside an open undo batch): each
        // padded stamp through the writer, the space before and the stamp then in the look of the place.
        Freeze();
        BeginBatchUndo("Autowrite timestamps");
        for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
            wxRichTextAttr style;
            GetStyle(it->position, style);
            SetInsertionPoint(it->position);
            const long n = insertPaddedTimestamp(true, it->ms);
            SetStyle(it->position, it->position + n + 1, style);
        }
        EndBatchUndo();
        Thaw();
    }
    markTextChanged();
}
