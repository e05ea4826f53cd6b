#include "options/HidingBar.h"

#include <map>

#include <wx/dcmemory.h>
#include <wx/sizer.h>

#include "core/GuiUtil.h"
#include "options/AutosaveOptPanel.h"
#include "options/FormatOptPanel.h"
#include "options/InfoOptPanel.h"
#include "options/LanguageOptPanel.h"
#include "options/MediaOptPanel.h"
#include "options/OptionServices.h"
#include "options/SpeakerOptPanel.h"
#include "options/TimeStampOptPanel.h"
#include "player/MediaDlg.h"
#include "widgets/LvButton.h"

namespace {

const wxColour kFrameColour(98, 98, 98);
const wxColour kPageColour(116, 116, 116);
const wxColour kMask(255, 0, 204);

std::map<OptionPageSlot, OptionPageFactory>& factories()
{
    static std::map<OptionPageSlot, OptionPageFactory> map;
    return map;
}

// 16 x 16 white diagonal cross on the given colour.
wxBitmap closeImage(const wxColour& background)
{
    wxBitmap bitmap(16, 16);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(background));
        dc.Clear();
        dc.SetPen(wxPen(*wxWHITE, 2));
        dc.DrawLine(4, 4, 12, 12);
        dc.DrawLine(12, 4, 4, 12);
    }
    bitmap.SetMask(new wxMask(bitmap, kMask));
    return bitmap;
}

constexpr size_t index(OptionPageSlot slot)
{
    return static_cast<size_t>(slot);
}

}  // namespace

void HidingBar::registerPage(OptionPageSlot slot, OptionPageFactory factory)
{
    factories()[slot] = std::move(factory);
}

void HidingBar::unregisterPages()
{
    factories().clear();
}

HidingBar::HidingBar(wxWindow* parent, const wxPoint& position, const wxSize& size, MediaDlg* mediaWindow,
                     wxWindow* mainWindow)
    : ScrollPanel(parent, position, size, 0), KeyNavable(true), mediaWindow_(mediaWindow), mainWindow_(mainWindow)
{
    SetBackgroundColour(kFrameColour);
    closeButton_ = new LvButton(this, kCloseButtonId, wxDefaultPosition, wxDefaultSize, wxString());
    const wxBitmap normal = closeImage(kFrameColour);
    const wxBitmap hover = closeImage(kPageColour);
    closeButton_->setBitmaps(normal, hover, hover);
    closeButton_->setMouseOverBorderColour(wxColour(165, 165, 165));
    closeButton_->SetBackgroundColour(kFrameColour);
    closeButton_->setFillColour(kFrameColour);
    closeButton_->setBorderColour(kFrameColour);
    closeButton_->SetMinSize(wxSize(20, 20));
    contentPanel->SetBackgroundColour(kPageColour);
    buildPages();
    layoutBar();
    Bind(wxEVT_BUTTON, &HidingBar::onCloseButton, this, kCloseButtonId);
    addNavigable(closeButton_);
    for (OptionPanel* p : pagesInOrder())
        addChildNavigable(p);
}

HidingBar::~HidingBar() = default;

OptionPanel* HidingBar::fromFactory(OptionPageSlot slot)
{
    auto it = factories().find(slot);
    if (it == factories().end() || !it->second)
        return nullptr;
    const OptionPageContext context{contentPanel, mediaWindow_, mainWindow_, this, footSwitchSeparator_};
    return it->second(context);
}

void HidingBar::buildPages()
{
    wxWindow* content = contentPanel;
    auto* autosave = new AutosaveOptPanel(content);
    pages_[index(OptionPageSlot::Autosave)] = autosave;
    auto* autoStamps = new AutoTimeStampOptPanel(content, mediaWindow_);
    pages_[index(OptionPageSlot::AutoTimestamps)] = autoStamps;
    footSwitchSeparator_ = new OptionSeparator(content);
    footSwitchSeparator_->Hide();
    pages_[index(OptionPageSlot::FootSwitch)] = fromFactory(OptionPageSlot::FootSwitch);
    pages_[index(OptionPageSlot::Format)] = new FormatOptPanel(content);
    pages_[index(OptionPageSlot::Hotkeys)] = fromFactory(OptionPageSlot::Hotkeys);
    auto* info = new InfoOptPanel(content, dynamic_cast<HotkeyResetter*>(page(OptionPageSlot::Hotkeys)));
    pages_[index(OptionPageSlot::Info)] = info;
    if (mediaWindow_)
        info->setPlayerName(mediaWindow_->getPlayerName());
    pages_[index(OptionPageSlot::Language)] = new LanguageOptPanel(content);
    pages_[index(OptionPageSlot::Media)] = new MediaOptPanel(content, mediaWindow_);
    pages_[index(OptionPageSlot::Speakers)] = new SpeakerOptPanel(content, wxID_ANY);
    pages_[index(OptionPageSlot::Timestamps)] = new TimeStampOptPanel(content, autoStamps);
}

std::vector<OptionPanel*> HidingBar::pagesInOrder() const
{
    std::vector<OptionPanel*> list;
    for (OptionPanel* p : pages_)
        if (p)
            list.push_back(p);
    return list;
}

void HidingBar::layoutBar()
{
    // The content column: a rule between each two pages; the foot-switch page brings its own rule.
    auto* column = new wxBoxSizer(wxVERTICAL);
    bool first = true;
    for (size_t i = 0; i < pages_.size(); ++i) {
        OptionPanel* p = pages_[i];
        if (!p)
            continue;
        if (static_cast<OptionPageSlot>(i) == OptionPageSlot::FootSwitch) {
            column->Add(footSwitchSeparator_, 0, wxEXPAND);
        }
        else {
            auto* rule = new OptionSeparator(contentPanel);
            column->Add(rule, 0, wxEXPAND);
            if (first)
                rule->Hide();
        }
        column->Add(p, 0, wxEXPAND);
        first = false;
    }
    if (!page(OptionPageSlot::FootSwitch))
        column->Add(footSwitchSeparator_, 0, wxEXPAND);
    contentPanel->SetSizer(column, true);
    contentPanel->Fit();
    autoTimeStampPage()->Fit();

    auto* bar = new wxBoxSizer(wxVERTICAL);
    bar->Add(5, 5);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->AddStretchSpacer(1);
    top->Add(closeButton_, 0, wxEXPAND);
    bar->Add(top, 0, wxEXPAND);
    bar->Add(5, 5);
    // The viewport row that the scroll panel built: viewport, scroll bar, filler.
    wxSizer* old = GetSizer();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (old) {
        old->Detach(viewport);
        old->Detach(scrollBar);
        old->Detach(filler);
    }
    row->Add(viewport, 1, wxEXPAND);
    row->Add(scrollBar, 0, wxEXPAND | wxFIXED_MINSIZE);
    row->Add(filler, 0, wxEXPAND);
    bar->Add(row, 1, wxEXPAND);
    SetSizer(bar, true);
    Layout();
}

bool HidingBar::Show(bool show)
{
    wxWindow::Show(show);
    relayout();
    GuiUtil::relayoutParents(contentPanel, 3);
    return true;
}

void HidingBar::SetFocus()
{
    if (OptionPanel* speakers = page(OptionPageSlot::Speakers))
        speakers->SetFocus();
}

void HidingBar::refreshPlayerInfo()
{
    if (mediaWindow_)
        infoPage()->setPlayerName(mediaWindow_->getPlayerName());
}

void HidingBar::setFootSwitch(const FootSwitchDevice* device, bool notSupported)
{
    if (auto* host = dynamic_cast<FootSwitchHost*>(page(OptionPageSlot::FootSwitch)))
        host->setFootSwitch(device, notSupported);
}

void HidingBar::setTextPanel(LvRichTextCtrl* editor, AutoTimeStampOptPanel::Autowriter autowrite)
{
    if (!editor)
        return;
    if (autowrite)
        autoTimeStampPage()->setTextPanel(editor, std::move(autowrite));
    formatPage()->addTextPanel(editor);
    timeStampPage()->addTextCtrl(editor);
}

void HidingBar::onCloseButton(wxCommandEvent&)
{
    Show(false);
}

SpeakerOptPanel* HidingBar::speakerPage() const
{
    return static_cast<SpeakerOptPanel*>(page(OptionPageSlot::Speakers));
}
FormatOptPanel* HidingBar::formatPage() const
{
    return static_cast<FormatOptPanel*>(page(OptionPageSlot::Format));
}
TimeStampOptPanel* HidingBar::timeStampPage() const
{
    return static_cast<TimeStampOptPanel*>(page(OptionPageSlot::Timestamps));
}
AutoTimeStampOptPanel* HidingBar::autoTimeStampPage() const
{
    return static_cast<AutoTimeStampOptPanel*>(page(OptionPageSlot::AutoTimestamps));
}
AutosaveOptPanel* HidingBar::autosavePage() const
{
    return static_cast<AutosaveOptPanel*>(page(OptionPageSlot::Autosave));
}
LanguageOptPanel* HidingBar::languagePage() const
{
    return static_cast<LanguageOptPanel*>(page(OptionPageSlot::Language));
}
MediaOptPanel* HidingBar::mediaPage() const
{
    return static_cast<MediaOptPanel*>(page(OptionPageSlot::Media));
}
InfoOptPanel* HidingBar::infoPage() const
{
    return static_cast<InfoOptPanel*>(page(OptionPageSlot::Info));
}
