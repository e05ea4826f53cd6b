#pragma once
// The format page ("Formatting"): the basic font and colour of new transcripts (a format bar), the
// empty line after each paragraph, the fixed page width (also toggled by its own hotkey wherever the
// focus is) and the paper format written into RTF transcripts. While every editor is empty a new basic
// font or colour applies to them at once; otherwise it applies to the next transcript, which the user is
// told. GUI thread only.
#include <map>
#include <vector>

#include "core/GlobalEventCatcher.h"
#include "core/Preferences.h"
#include "options/OptionPanel.h"

class DropDownCtrl;
class LvCheckBox;
class LvRichTextCtrl;
class TextCtrls;

class FormatOptPanel : public OptionPanel, public PreferenceObserver, public GlobalEventCatcher {
public:
    enum Ids { BAR_PANEL_ID = 228, NEWLINE_ID = 132, STATIC_WIDTH_ID = 133, PAGE_FORMAT_ID = 134 };

    explicit FormatOptPanel(wxWindow* parent);
    ~FormatOptPanel() override;

    void addTextPanel(LvRichTextCtrl* editor);
    void preferenceChanged(const wxString& key, int kind) override;
    bool onGlobalEvent(wxEvent& event) override;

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
    void applyBasicStyle();
    bool allTextPanelsEmpty() const;

    TextCtrls* formatBar_ = nullptr;
    LvCheckBox* newlineBox_ = nullptr;
    LvCheckBox* staticWidthBox_ = nullptr;
    DropDownCtrl* pageFormatChoice_ = nullptr;
    std::vector<LvRichTextCtrl*> editors_;
};
