#include "widgets/Sizers.h"

#include <algorithm>
#include <set>
#include <vector>

wxIMPLEMENT_CLASS(WrapSizer, wxSizer);

int WrapSizer::availableWidth() const
{
    return informedWidth_ > 0 ? informedWidth_ : m_size.x;
}

bool WrapSizer::InformFirstDirection(int direction, int size, int /*availableOtherDir*/)
{
    if (direction != wxHORIZONTAL || size <= 0 || size == informedWidth_)
        return false;
    informedWidth_ = size;
    return true;
}

wxSize WrapSizer::CalcMin()
{
    const int available = availableWidth();
    int x = 0, rowHeight = 0, above = 0, widest = 0;
    bool any = false;
    for (wxSizerItem* item : m_children) {
        if (!item->IsShown())
            continue;
        any = true;
        const wxSize s = item->CalcMin();
        if (x + s.x > available) {
            above += rowHeight + vgap_;
            rowHeight = 0;
            x = 0;
        }
        rowHeight = std::max(rowHeight, s.y);
        widest = std::max(widest, s.x);
        x += s.x + hgap_;
    }
    if (!any)
        return wxSize(0, 0);
    return wxSize(widest, above + rowHeight);
}

void WrapSizer::RepositionChildren(const wxSize& /*minSize*/)
{
    informedWidth_ = m_size.x;
    const int available = m_size.x;
    // The rows first: which items share a row, and the room each row leaves.
    std::vector<std::vector<wxSizerItem*>> rows(1);
    int x = 0;
    for (wxSizerItem* item : m_children) {
        if (!item->IsShown())
            continue;
        const wxSize s = item->GetMinSizeWithBorder();
        // (An item too wide for the first row starts a second one below an empty first row, as the
        // minimum size counts it.)
        if (x + s.x > available) {
            rows.emplace_back();
            x = 0;
        }
        rows.back().push_back(item);
        x += s.x + hgap_;
    }
    int rowTop = 0;
    for (const auto& row : rows) {
        int used = 0, rowHeight = 0;
        for (wxSizerItem* item : row) {
            used += item->GetMinSizeWithBorder().x;
            rowHeight = std::max(rowHeight, item->GetMinSizeWithBorder().y);
        }
        used += hgap_ * (static_cast<int>(row.size()) - 1);
        int spare = stretch_ && !row.empty() ? std::max(0, available - used) : 0;
        int left = static_cast<int>(row.size());
        x = 0;
        for (wxSizerItem* item : row) {
            const int extra = left > 0 ? spare / left : 0;
            spare -= extra;
            --left;
            const wxSize s = item->GetMinSizeWithBorder();
            // An item that expands takes its row's height, as in a box sizer's other direction.
            const int height = (item->GetFlag() & wxEXPAND) ? rowHeight : s.y;
            item->SetDimension(wxPoint(m_position.x + x, m_position.y + rowTop), wxSize(s.x + extra, height));
            x += s.x + extra + hgap_;
        }
        rowTop += rowHeight + vgap_;
    }
}

LvPrioritySizerItem::LvPrioritySizerItem(int priority, wxWindow* window, int proportion, int flag, int border)
    : wxSizerItem(window, proportion, flag, border, nullptr), priority_(priority)
{
}

LvPrioritySizerItem::LvPrioritySizerItem(int priority, wxSizer* sizer, int proportion, int flag, int border)
    : wxSizerItem(sizer, proportion, flag, border, nullptr), priority_(priority)
{
}

LvPrioritySizerItem::LvPrioritySizerItem(int priority, int width, int height)
    : wxSizerItem(width, height, 0, 0, 0, nullptr), priority_(priority)
{
}

LvPrioritySizerItem* LvPriorityBoxSizer::add(int priority, wxWindow* window, int proportion, int flag, int border)
{
    auto* item = new LvPrioritySizerItem(priority, window, proportion, flag, border);
    Add(item);
    if (window && window->GetContainingSizer() != this)
        window->SetContainingSizer(this);
    return item;
}

LvPrioritySizerItem* LvPriorityBoxSizer::add(int priority, wxSizer* sizer, int proportion, int flag, int border)
{
    auto* item = new LvPrioritySizerItem(priority, sizer, proportion, flag, border);
    Add(item);
    return item;
}

LvPrioritySizerItem* LvPriorityBoxSizer::addSpacer(int priority, int size)
{
    auto* item = new LvPrioritySizerItem(priority, size, size);
    Add(item);
    return item;
}

int LvPriorityBoxSizer::priorityOf(const wxSizerItem* item)
{
    const auto* p = dynamic_cast<const LvPrioritySizerItem*>(item);
    return p ? p->getPriority() : 0;
}

void LvPriorityBoxSizer::RepositionChildren(const wxSize& minSize)
{
    fitItems();
    wxBoxSizer::RepositionChildren(CalcMin());
    (void)minSize;
}

void LvPriorityBoxSizer::fitItems()
{
    const bool horizontal = GetOrientation() == wxHORIZONTAL;
    auto along = [horizontal](const wxSize& s) { return horizontal ? s.x : s.y; };
    const int avail = along(m_size);
    // Each item changes at most once in each direction per fitting, so the fitting always ends, even
    // when an item's minimum grew while it was hidden.
    std::set<wxSizerItem*> hiddenNow, shownNow;
    for (;;) {
        const int need = along(CalcMin());
        if (need >= avail) {
            wxSizerItem* lowest = nullptr;
            int shown = 0;
            for (wxSizerItem* item : m_children) {
                if (!item->IsShown())
                    continue;
                ++shown;
                if (!lowest || priorityOf(item) < priorityOf(lowest))
                    lowest = item;
            }
            if (!lowest || shown < 2)
                return;
            lowest->Show(false);
            hiddenNow.insert(lowest);
            if (shownNow.count(lowest))
                return;  // it was shown on an estimate that turned out too small: leave it hidden
            continue;
        }
        LvPrioritySizerItem* candidate = nullptr;
        for (wxSizerItem* item : m_children) {
            auto* p = dynamic_cast<LvPrioritySizerItem*>(item);
            if (!p || p->IsShown() || hiddenNow.count(p))
                continue;
            if (!candidate || p->getPriority() > candidate->getPriority())
                candidate = p;
        }
        if (!candidate)
            return;
        // Estimate the box's minimum with the candidate shown, the way the box sizer computes it.
        std::vector<std::pair<int, int>> items;  // proportion, length
        for (wxSizerItem* item : m_children) {
            if (item == candidate) {
                // A window's minimum is read afresh; a sub-sizer's is the one last computed before it
                // was hidden (hidden, its own items count for nothing).
                const int length = item->IsWindow() ? along(item->CalcMin()) : along(item->GetMinSizeWithBorder());
                items.emplace_back(item->GetProportion(), length);
            }
            else if (item->IsShown())
                items.emplace_back(item->GetProportion(), along(item->GetMinSizeWithBorder()));
        }
        long long total = 0;
        for (const auto& it : items)
            total += it.first;
        long long unit = 0;
        for (const auto& it : items) {
            if (it.first > 0)
                unit = std::max(unit, (it.second * total + it.first - 1) / it.first);
        }
        long long estimate = 0;
        for (const auto& it : items)
            estimate += it.first > 0 ? it.first * unit / total : it.second;
        if (estimate >= avail)
            return;
        candidate->Show(true);
        shownNow.insert(candidate);
    }
}
