#pragma once
// The format page ("Formatting"): the basic font and colour of new transcripts (a format bar), the
// empty line after each paragraph, the fixed page width and the paper format written into RTF
// transcripts. A new basic font or colour chosen while an editor holds text applies to the next
// transcript, which the user is told (FormatKeeper applies it at once to empty editors and keeps the
// fixed-width hotkey). GUI thread only.
#include <map>
#include <vector>

#include "core/Preferences.h"
#include "options/OptionPanel.h"

class DropDownCtrl;
class LvCheckBox;
class LvRichTextCtrl;
class TextCtrls;

class FormatOptPanel : public OptionPanel, public PreferenceObserver {
public:
    enum Ids { BAR_PANEL_ID = 228, NEWLINE_ID = 132, STATIC_WIDTH_ID = 133, PAGE_FORMAT_ID = 134 };

    explicit FormatOptPanel(wxWindow* parent);
    ~FormatOptPanel() override;

    void addTextPanel(LvRichTextCtrl* editor);
    void preferenceChanged(const wxString& key, int kind) override;

    // "A4" <-> "DIN A4", "USLetter" <-> "US Letter"; empty for any other text.
    static wxString pageFormatText(const wxString& text);

    TextCtrls* formatBar() const { return formatBar_; }
    LvCheckBox* newlineBox() const { return newlineBox_; }
    LvCheckBox* staticWidthBox() const { return staticWidthBox_; }
    DropDownCtrl* pageFormatChoice() const { return pageFormatChoice_; }

private:
    void onFormatCommand(wxCommandEvent& event);
    void onCommand(wxCommandEvent& event);
    void updateControls();

    TextCtrls* formatBar_ = nullptr;
    LvCheckBox* newlineBox_ = nullptr;
    LvCheckBox* staticWidthBox_ = nullptr;
    DropDownCtrl* pageFormatChoice_ = nullptr;
    std::vector<LvRichTextCtrl*> editors_;
};
