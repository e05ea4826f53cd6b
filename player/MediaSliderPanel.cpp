/*
 * Builds the control bar's widgets and sizers, connects the media window's events to the slider
 * and the waveform, and passes the main window's calls on to the labels, buttons and waveform. The
 * waveform is optional. Each use of it either checks waveform_ for null or, in the two event
 * handlers, is bound only when it exists. The zoom buttons' states come from the waveform's zoom
 * after construction and after every zoom step.
 */
#include "player/MediaSliderPanel.h"

#include <wx/log.h>
#include <wx/sizer.h>

#include "core/AppFonts.h"
#include "core/CommonUtil.h"
#include "core/HotkeyKeys.h"
#include "core/SharedConstants.h"
#include "player/MediaBarImages.h"
#include "player/MediaHotkeys.h"
#include "player/MediaSlider.h"
#include "player/PlayerEvents.h"
#include "widgets/BitmapButton.h"
#include "widgets/LvLabel.h"

namespace {
const wxString TIME_TEMPLATE = wxS("H:MM:SS-m");

wxBitmap* bitmap(const wxImage& image)
{
    return new wxBitmap(image);
}
}  // namespace

MediaSliderPanel::MediaSliderPanel(wxWindow* parent, const WaveformMaker& makeWaveform)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel")
{
    using namespace MediaBarImages;
    if (parent)
        SetBackgroundColour(parent->GetBackgroundColour());

    if (makeWaveform)
        waveform_ = makeWaveform(this, WAVEFORM_ID, wxSize(-1, WAVEFORM_HEIGHT));
    // A maker that returns nothing, or a view without a window, leaves the bar without a waveform.
    // waveform_ is set to null so every later check treats it as absent.
    if (!waveform_ || !waveform_->asWindow()) {
        wxLogError("The control bar has no waveform panel.");
        waveform_ = nullptr;
    }

    // The inactive bitmaps are kept as members because the buttons only take pointers to them.
    zoomInInactive_ = wxBitmap(zoom(true, INACTIVE));
    zoomOutInactive_ = wxBitmap(zoom(false, INACTIVE));
    zoomInButton_ = new BitmapButton(this, ZOOM_IN_ID, wxDefaultPosition, wxDefaultSize,
                                     bitmap(zoom(true, NORMAL)), bitmap(zoom(true, HOVER)));
    zoomInButton_->setInactiveBitmap(&zoomInInactive_);
    zoomOutButton_ = new BitmapButton(this, ZOOM_OUT_ID, wxDefaultPosition, wxDefaultSize,
                                      bitmap(zoom(false, NORMAL)), bitmap(zoom(false, HOVER)));
    zoomOutButton_->setInactiveBitmap(&zoomOutInactive_);

    slider_ = new MediaSlider(this, MediaSlider::WINDOW_ID);
    // The slider gets the waveform, or null, so it can cap its value at the selection and draw the
    // visible stretch.
    slider_->setWaveform(waveform_);

    rewindButton_ = new BitmapButton(this, REWIND_ID, wxDefaultPosition, wxDefaultSize, bitmap(skip(false, false)),
                                     bitmap(skip(false, true)), false, true);
    forwardButton_ = new BitmapButton(this, FORWARD_ID, wxDefaultPosition, wxDefaultSize, bitmap(skip(true, false)),
                                      bitmap(skip(true, true)), false, true);

    startLabel_ = new LvLabel(this, timeText(0));
    positionLabel_ = new LvLabel(this, timeText(0));
    lengthLabel_ = new LvLabel(this, timeText(0));
    if (AppFonts::titleFont.IsOk())
        positionLabel_->SetFont(AppFonts::titleFont);
    positionLabel_->refit();
    // This matches the 0 already shown, so setPositionLabel with 0..99 ms leaves the label alone.
    shownPosition_ = 0;

    playPauseButton_ = new BitmapButton(this, PLAY_PAUSE_ID, wxDefaultPosition, wxDefaultSize, bitmap(playPause(false)),
                                        bitmap(playPause(true)), true, false);
    playPauseButton_->SetBackgroundColour(LIGHT_BACKGROUND_COLOUR);

    auto* rowA = new wxBoxSizer(wxHORIZONTAL);
    rowA->Add(playPauseButton_, 0, wxALIGN_CENTER_VERTICAL | wxBOTTOM, 18);
    if (waveform_)
        rowA->Add(waveform_->asWindow(), 1, wxEXPAND);
    else
        rowA->Add(0, WAVEFORM_HEIGHT, 1, wxEXPAND);

    auto* rowB = new wxBoxSizer(wxHORIZONTAL);
    rowB->Add(rewindButton_);
    rowB->Add(forwardButton_);
    rowB->Add(slider_, 1, wxEXPAND);
    rowB->Add(8, 8);
    rowB->Add(zoomInButton_);
    rowB->Add(2, 2);
    rowB->Add(zoomOutButton_);
    rowB->Add(1, 1);

    auto* rowC = new wxBoxSizer(wxHORIZONTAL);
    rowC->Add(startLabel_);
    rowC->AddStretchSpacer(1);
    rowC->Add(positionLabel_);
    rowC->AddStretchSpacer(1);
    rowC->Add(lengthLabel_);

    auto* bar = new wxBoxSizer(wxVERTICAL);
    bar->Add(rowA, 0, wxEXPAND);
    bar->Add(12, 12);
    bar->Add(rowB, 0, wxEXPAND);
    bar->Add(rowC, 0, wxEXPAND);
    bar->Add(4, 4);
    SetSizer(bar);
    updateZoomButtons();
}

wxString MediaSliderPanel::timeText(int ms)
{
    return CommonUtil::formatTime(CommonUtil::applyTimeOffset(ms), TIME_TEMPLATE);
}

BitmapButton* MediaSliderPanel::getButton(int id) const
{
    // An id that belongs to none of the five buttons gives nullptr.
    for (BitmapButton* b : {playPauseButton_, zoomInButton_, zoomOutButton_, rewindButton_, forwardButton_}) {
        if (b->GetId() == id)
            return b;
    }
    return nullptr;
}

void MediaSliderPanel::connectMediaEvents(wxWindow* mainWindow)
{
    if (!mainWindow)
        return;
    // Bound with the slider and the bar as receivers, so the toolkit drops the connections when they go.
    mainWindow->Bind(EVT_PLAYER_LENGTH, &MediaSlider::onPlayerLength, slider_, MEDIA_EVENT_ID);
    mainWindow->Bind(EVT_PLAYER_TIME, &MediaSlider::onPlayerTime, slider_, MEDIA_EVENT_ID);
    if (!waveform_)
        return;
    // The time and length events reach both the slider and the bar. Each handler skips, so the
    // next bound handler still runs. Tick events go only to the waveform.
    mainWindow->Bind(EVT_PLAYER_LENGTH, &MediaSliderPanel::onWaveformLength, this, MEDIA_EVENT_ID);
    mainWindow->Bind(EVT_PLAYER_TIME, &MediaSliderPanel::onWaveformTime, this, MEDIA_EVENT_ID);
    mainWindow->Bind(EVT_PLAYER_TICK, &MediaSliderPanel::onWaveformTime, this, MEDIA_EVENT_ID);
}

void MediaSliderPanel::onWaveformLength(wxCommandEvent& event)
{
    // This is bound only when waveform_ exists, so no null check is needed.
    waveform_->onLength(event);
    event.Skip();
}

void MediaSliderPanel::onWaveformTime(wxCommandEvent& event)
{
    waveform_->onTime(event);
    event.Skip();
}

void MediaSliderPanel::loadWaveform(const wxString& path)
{
    if (waveform_)
        waveform_->load(path);
}

void MediaSliderPanel::setPlaying()
{
    playPauseButton_->setHighlighted(true);
}

void MediaSliderPanel::setPaused()
{
    playPauseButton_->setHighlighted(false);
}

void MediaSliderPanel::setLengthLabel(int ms)
{
    lengthLabel_->SetLabel(timeText(ms));
}

void MediaSliderPanel::setPositionLabel(int ms)
{
    // Rounds down to 100 ms: 12,345 and 12,399 both give 12,300, so the second call returns early.
    const int tenth = ms / 100 * 100;
    if (tenth == shownPosition_)
        return;
    shownPosition_ = tenth;
    positionLabel_->SetLabel(timeText(tenth));
}

void MediaSliderPanel::setTimeLabels(int positionMs, int lengthMs)
{
    startLabel_->SetLabel(timeText(0));
    lengthLabel_->SetLabel(timeText(lengthMs));
    // shownPosition_ is set directly, so the next setPositionLabel compares against the rewritten
    // label.
    shownPosition_ = positionMs / 100 * 100;
    positionLabel_->SetLabel(timeText(shownPosition_));
    // Layout runs again because the label widths can change with the time offset.
    Layout();
    if (waveform_)
        waveform_->asWindow()->Refresh();
}

void MediaSliderPanel::zoomIn()
{
    if (waveform_)
        waveform_->zoomIn();
    // The slider repaints because its bracket for the visible stretch follows the zoom.
    slider_->Refresh(false);
    updateZoomButtons();
}

void MediaSliderPanel::zoomOut()
{
    if (waveform_)
        waveform_->zoomOut();
    slider_->Refresh(false);
    updateZoomButtons();
}

void MediaSliderPanel::updateZoomButtons()
{
    // Without a waveform, 4.0 lies at neither end, so both zoom buttons stay active.
    const double zoom = waveform_ ? waveform_->getZoom() : 4.0;
    zoomOutButton_->setActive(zoom != WaveformView::MIN_ZOOM);
    zoomInButton_->setActive(zoom != WaveformView::MAX_ZOOM);
}

void MediaSliderPanel::clearSelectionOutside(int ms)
{
    if (!waveform_)
        return;
    const std::pair<int, int> s = waveform_->getSelection();
    // Example: with a selection of 1,000..5,000, a time of 5,000 keeps it, while 5,001 or 999
    // clears it. An end of -1 means there is no selection, and nothing is cleared.
    if (s.first != -1 && s.second != -1 && (ms > s.second || ms < s.first))
        waveform_->clearSelection();
}

std::pair<int, int> MediaSliderPanel::getSelection() const
{
    return waveform_ ? waveform_->getSelection() : std::make_pair(-1, -1);
}

void MediaSliderPanel::updateToolTips()
{
    rewindButton_->SetToolTip(MediaHotkeys::label(REWIND_HOTKEY));
    forwardButton_->SetToolTip(MediaHotkeys::label(FORWARD_HOTKEY));
    zoomInButton_->SetToolTip(MediaHotkeys::label(WAVE_PLUS_KEY));
    zoomOutButton_->SetToolTip(MediaHotkeys::label(WAVE_MINUS_KEY));
}
