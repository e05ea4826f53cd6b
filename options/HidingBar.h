#pragma once
// The preferences side bar: a scrolling column of every option page, separated by thin rules, with a
// close button at the top right and one keyboard ring through all pages. It creates the pages, hands
// them what they need of the rest of the program (media window, main window, editors, foot switch)
// and keeps no settings of its own. Pages built elsewhere (the hotkey and foot-switch pages) are
// registered for their place with registerPage() before the bar is built. GUI thread only.
#include <array>
#include <functional>

#include "options/AutoTimeStampOptPanel.h"
#include "widgets/KeyNavable.h"
#include "widgets/ScrollPanel.h"

class AutosaveOptPanel;
class FormatOptPanel;
class FootSwitchDevice;
class HidingBar;
class InfoOptPanel;
class LanguageOptPanel;
class LvButton;
class LvRichTextCtrl;
class MediaDlg;
class MediaOptPanel;
class OptionPanel;
class OptionSeparator;
class SpeakerOptPanel;
class TimeStampOptPanel;

// The places of the pages, top to bottom.
enum class OptionPageSlot { Speakers, Format, Timestamps, AutoTimestamps, Autosave, Hotkeys, Language, FootSwitch,
                            Media, Info, Count };

// What a page built elsewhere is given when the bar creates it.
struct OptionPageContext {
    wxWindow* parent;                  // the bar's content panel: every page's parent
    MediaDlg* mediaWindow;
    wxWindow* mainWindow;
    HidingBar* bar;
    OptionSeparator* footSwitchSeparator;  // the rule above the foot-switch page (hidden until a device)
};
using OptionPageFactory = std::function<OptionPanel*(const OptionPageContext&)>;

// The foot-switch page: shown with its rule while a device is connected.
class FootSwitchHost {
public:
    virtual void setFootSwitch(const FootSwitchDevice* device, bool notSupported) = 0;

protected:
    ~FootSwitchHost() = default;
};

class HidingBar : public ScrollPanel, public KeyNavable {
public:
    static constexpr int kCloseButtonId = 236;

    HidingBar(wxWindow* parent, const wxPoint& position, const wxSize& size, MediaDlg* mediaWindow,
              wxWindow* mainWindow);
    ~HidingBar() override;

    // Registers the page of a slot (the hotkey and foot-switch pages); used by bars built afterwards.
    static void registerPage(OptionPageSlot slot, OptionPageFactory factory);
    static void unregisterPages();

    // Shows or hides the bar and lays the main window out around it; always true.
    bool Show(bool show = true) override;
    // Focus to the first control of the speakers page.
    void SetFocus() override;
    void refreshPlayerInfo();
    void setFootSwitch(const FootSwitchDevice* device, bool notSupported);
    // Registers an editor with the pages that work on text. The transcript comes with its operation
    // that writes the missing paragraph stamps (the automatic time-stamp page uses it); the comment
    // field comes without.
    void setTextPanel(LvRichTextCtrl* editor, AutoTimeStampOptPanel::Autowriter autowrite = {});

    OptionPanel* page(OptionPageSlot slot) const { return pages_[static_cast<size_t>(slot)]; }
    // The pages that exist, top to bottom.
    std::vector<OptionPanel*> pagesInOrder() const;
    LvButton* closeButton() const { return closeButton_; }
    OptionSeparator* footSwitchSeparator() const { return footSwitchSeparator_; }

    SpeakerOptPanel* speakerPage() const;
    FormatOptPanel* formatPage() const;
    TimeStampOptPanel* timeStampPage() const;
    AutoTimeStampOptPanel* autoTimeStampPage() const;
    AutosaveOptPanel* autosavePage() const;
    LanguageOptPanel* languagePage() const;
    MediaOptPanel* mediaPage() const;
    InfoOptPanel* infoPage() const;

private:
    void buildPages();
    void layoutBar();
    void onCloseButton(wxCommandEvent& event);
    OptionPanel* fromFactory(OptionPageSlot slot);

    LvButton* closeButton_ = nullptr;
    MediaDlg* mediaWindow_ = nullptr;
    wxWindow* mainWindow_ = nullptr;
    OptionSeparator* footSwitchSeparator_ = nullptr;
    std::array<OptionPanel*, static_cast<size_t>(OptionPageSlot::Count)> pages_{};
};
