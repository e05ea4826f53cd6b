#pragma once
// The preferences side bar: a scrolling column of every option page, separated by thin rules, with a
// close button at the top right and one keyboard ring through all pages. It creates the pages, hands
// them what they need of the rest of the program (media window, main window, editors, foot switch)
// and keeps no settings of its own. Pages built elsewhere (the hotkey and foot-switch pages) are
// registered for their place with registerPage() before the bar is built. GUI thread only.
//
// The main window's bar builds its pages late, so that the window shows without waiting for them: one
// page per turn of the main loop once the window's start is done (a long page, the hotkey page, a few
// rows per turn), and every page left at once as soon as anything needs them (the bar shown or
// focused, a page asked for). What the bar is handed
// before (editors, the foot switch) reaches each page when it is built. What the format settings do for
// the whole window (the fixed-width hotkey, the basic style of empty editors) works from the start.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <wx/timer.h>
#include <wx/weakref.h>

#include "options/AutoTimeStampOptPanel.h"
#include "widgets/KeyNavable.h"
#include "widgets/ScrollPanel.h"

class AutosaveOptPanel;
class FormatKeeper;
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
    bool inSlices;  // the page may build its rows later, in slices (a SlicedPage), rather than at once
};
using OptionPageFactory = std::function<OptionPanel*(const OptionPageContext&)>;

// A page built over several turns of the main loop: made nearly empty, then given slices of time by
// the bar until it is complete. It is not used before then (the bar completes it at once when needed).
class SlicedPage {
public:
    // A budget for all that is left.
    static constexpr long kWhole = -1;
    // Builds more of the page, for about the given time (or kWhole) and at least one row; true once
    // complete.
    virtual bool buildSlice(long budgetMs) = 0;

protected:
    ~SlicedPage() = default;
};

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

    enum class PageBuild { Now, Later };

    HidingBar(wxWindow* parent, const wxPoint& position, const wxSize& size, MediaDlg* mediaWindow,
              wxWindow* mainWindow, PageBuild build = PageBuild::Now);
    ~HidingBar() override;

    // Builds every page not built yet, at once.
    void buildPages();
    bool pagesBuilt() const { return nextStep_ >= stepCount(); }
    // Whether the page of the next step may be built now; one that says no is asked again when
    // resumePageBuilding() is called (the media page waits for the playback engines' first start).
    void setStepGate(OptionPageSlot slot, std::function<bool()> ready);
    // Goes on building the pages left, one piece per turn of the main loop.
    void resumePageBuilding();

    // Registers the page of a slot (the hotkey and foot-switch pages); used by bars built afterwards.
    static void registerPage(OptionPageSlot slot, OptionPageFactory factory);
    static void unregisterPages();

    // Shows or hides the bar and lays the main window out around it; always true. Showing leaves the
    // keyboard focus where it is (a typist's next words still go to the editor). Hiding the bar while
    // the focus is in it (or nowhere) gives the focus back to the registered editor that had it last.
    bool Show(bool show = true) override;
    // Focus to the first control of the speakers page.
    void SetFocus() override;
    // The registered editor that had the keyboard focus last (the first registered one before any had it).
    LvRichTextCtrl* lastFocusedEditor() const;
    void refreshPlayerInfo();
    void setFootSwitch(const FootSwitchDevice* device, bool notSupported);
    // Registers an editor with the pages that work on text. The transcript comes with its operation
    // that writes the missing paragraph stamps (the automatic time-stamp page uses it); the comment
    // field comes without.
    void setTextPanel(LvRichTextCtrl* editor, AutoTimeStampOptPanel::Autowriter autowrite = {});

    // A page (built first when the pages are not all built yet).
    OptionPanel* page(OptionPageSlot slot);
    // The pages that exist, top to bottom.
    std::vector<OptionPanel*> pagesInOrder() const;
    LvButton* closeButton() const { return closeButton_; }
    OptionSeparator* footSwitchSeparator() const { return footSwitchSeparator_; }

    SpeakerOptPanel* speakerPage();
    FormatOptPanel* formatPage();
    TimeStampOptPanel* timeStampPage();
    AutoTimeStampOptPanel* autoTimeStampPage();
    AutosaveOptPanel* autosavePage();
    LanguageOptPanel* languagePage();
    MediaOptPanel* mediaPage();
    InfoOptPanel* infoPage();

private:
    struct TextPanelEntry {
        LvRichTextCtrl* editor;
        AutoTimeStampOptPanel::Autowriter autowrite;
    };

    static std::size_t stepCount();
    // Builds the page of one step and hands it what the bar was given for it; a page that comes in
    // slices is left in unfinished_.
    void buildStep(std::size_t step);
    // One turn's work: the next page, or the next slice of the page under way; all of it when whole.
    void buildPiece(bool whole);
    void finishPages();
    void scheduleNextStep();
    void onStepTimer(wxTimerEvent& event);
    void attachTextPanel(const TextPanelEntry& entry, OptionPageSlot slot);
    OptionPanel* built(OptionPageSlot slot) const { return pages_[static_cast<size_t>(slot)]; }
    void layoutBar();
    void onCloseButton(wxCommandEvent& event);
    void onEditorFocus(wxFocusEvent& event);
    OptionPanel* fromFactory(OptionPageSlot slot);

    LvButton* closeButton_ = nullptr;
    MediaDlg* mediaWindow_ = nullptr;
    wxWindow* mainWindow_ = nullptr;
    OptionSeparator* footSwitchSeparator_ = nullptr;
    std::array<OptionPanel*, static_cast<size_t>(OptionPageSlot::Count)> pages_{};
    std::size_t nextStep_ = 0;
    bool building_ = false;
    wxTimer stepTimer_;
    // The page of the step under way while it still builds in slices.
    SlicedPage* unfinished_ = nullptr;
    std::array<std::function<bool()>, static_cast<size_t>(OptionPageSlot::Count)> gates_{};
    std::vector<TextPanelEntry> textPanels_;
    // The registered editors while they live, and the one that had the focus last.
    std::vector<wxWeakRef<wxWindow>> editors_;
    wxWeakRef<wxWindow> lastEditor_;
    std::unique_ptr<FormatKeeper> formatKeeper_;
    bool footSwitchKnown_ = false;
    const FootSwitchDevice* footSwitch_ = nullptr;
    bool footSwitchNotSupported_ = false;
};
