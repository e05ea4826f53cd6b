#pragma once
// The small panel in the main window's column that shows the two figures of the typing statistics:
// minutes of work per media minute and minutes of work left ("-" while there is no figure), with a
// button that copies both, with their captions, to the clipboard. A passive view: the statistics
// computer finds it by its window id 262 and pushes each new record into update().
#include <wx/panel.h>

#include "stats/StatisticValues.h"

class BitmapButton;
class LvLabel;
class ScrollPanel;

class StatisticPanel : public wxPanel {
public:
    static constexpr int kPanelId = 262;
    static constexpr int kCopyButtonId = 263;
    static constexpr int kScrollBarId = 100;

    explicit StatisticPanel(wxWindow* parent);

    void update(const StatisticValues& values);
    // The height the title and the three rows of figures take at the panel's width, their captions
    // wrapped to it: the panel is never made lower (its minimum height is at least this, whatever
    // minimum it is given), so that no row is ever cut.
    int rowsHeight() const;
    wxSize GetMinSize() const override;
    // "-" below 0, "<1 " and the unit for 0, else the number, a blank and the unit.
    static wxString minutesText(int minutes);
    // The text the copy button puts on the clipboard.
    wxString clipboardText() const;
    void onCopyClipboard(wxCommandEvent& event);

    LvLabel* getWorkValue() const { return workValue_; }
    LvLabel* getWorkLabel() const { return workLabel_; }
    LvLabel* getEtaValue() const { return etaValue_; }
    LvLabel* getEtaLabel() const { return etaLabel_; }
    BitmapButton* getCopyButton() const { return copyButton_; }

private:
    void buildValueRows();
    wxSize DoGetBestSize() const override;
    void wrapCaptions();
    void showFigure(LvLabel* value, LvLabel* label, int minutes, const char* captionKey);

    ScrollPanel* scrollPanel_ = nullptr;
    BitmapButton* copyButton_ = nullptr;
    LvLabel* workValue_ = nullptr;
    LvLabel* workLabel_ = nullptr;
    LvLabel* etaValue_ = nullptr;
    LvLabel* etaLabel_ = nullptr;
};
