#pragma once
// The speakers page ("Turn-taking"): the switches of automatic turn-taking, its marking and whether a
// speaker's font covers the whole paragraph; one row per speaker of the registry, a button that adds a
// speaker, and a small pop-up with a waste bin beside the row under the pointer. It gives every new
// speaker a free Alt+letter hotkey and names the speaker as the owner of its key. GUI thread only.
#include <vector>

#include "core/GlobalEventCatcher.h"
#include "core/Preferences.h"
#include "options/OptionPanel.h"
#include "transcript/SpeakerObserver.h"

class LvButton;
class LvCheckBox;
class SpeakerCtrl;
class ToolPopup;

class SpeakerOptPanel : public OptionPanel,
                        public SpeakerObserver,
                        public GlobalEventCatcher,
                        public PreferenceObserver {
public:
    enum Ids {
        DELETE_ITEM_ID = 101,
        TOOL_POPUP_ID = 102,
        SPEAKERCHANGE_ID = 126,
        SPEAKERMARK_ID = 127,
        FONT_TO_PARA_ID = 129,
        ADD_ID = 131
    };

    SpeakerOptPanel(wxWindow* parent, int id);
    ~SpeakerOptPanel() override;

    void speakerChanged(int event, Speaker* speaker) override;
    bool onGlobalEvent(wxEvent& event) override;
    void preferenceChanged(const wxString& key, int kind) override;

    const std::vector<SpeakerCtrl*>& rows() const { return rows_; }
    SpeakerCtrl* hoveredRow() const { return hoveredRow_; }
    ToolPopup* toolPopup() const { return toolPopup_; }
    LvButton* addButton() const { return addButton_; }
    LvCheckBox* speakerChangeBox() const { return speakerChangeBox_; }
    LvCheckBox* fontToParagraphBox() const { return fontToParagraphBox_; }

private:
    void addRow(Speaker* speaker);
    void removeRow(Speaker* speaker);
    void renumberKeys();
    void relayout();
    void onCommand(wxCommandEvent& event);
    void onRowEnter(wxMouseEvent& event);
    void onMotion(wxMouseEvent& event);
    void placePopupBeside(SpeakerCtrl* row);
    void hidePopup();
    void syncCheckBoxes();
    void applyFontsToParagraphs();

    LvCheckBox* speakerChangeBox_ = nullptr;
    LvCheckBox* speakerMarkBox_ = nullptr;
    LvCheckBox* fontToParagraphBox_ = nullptr;
    wxBoxSizer* rowsSizer_ = nullptr;
    LvButton* addButton_ = nullptr;
    ToolPopup* toolPopup_ = nullptr;
    SpeakerCtrl* hoveredRow_ = nullptr;
    std::vector<SpeakerCtrl*> rows_;
    // Set while the registry replaces its whole list: the keys just renumbered must stay.
    bool clearing_ = false;
    bool relayoutPending_ = false;
};
