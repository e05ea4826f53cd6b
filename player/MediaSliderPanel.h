#pragma once
// The control bar under the transcript editor: a large play/pause button beside the waveform panel;
// a row with the rewind and forward buttons, the time slider and the waveform's two zoom buttons; and
// a row of three time labels (start, play position, length), each with the user's time offset. The bar
// handles no clicks itself: its buttons (187 play/pause, 186 rewind, 188 forward, 200 zoom in, 201 zoom
// out) post BUTTON_CLICKED to the main window, and the waveform (122) and the slider (197) post their
// seek requests as EVT_PLAYER_TIME. The main window calls the bar when the recording, the playback
// state, the time offset or the hotkeys change. GUI thread only.
#include <utility>

#include <wx/bitmap.h>
#include <wx/panel.h>

#include "player/WaveformView.h"

class BitmapButton;
class LvLabel;
class MediaSlider;

class MediaSliderPanel : public wxPanel {
public:
    static constexpr int REWIND_ID = 186;
    static constexpr int PLAY_PAUSE_ID = 187;
    static constexpr int FORWARD_ID = 188;
    static constexpr int ZOOM_IN_ID = 200;
    static constexpr int ZOOM_OUT_ID = 201;
    static constexpr int WAVEFORM_ID = 122;
    static constexpr int WAVEFORM_HEIGHT = 83;

    // makeWaveform builds the waveform panel (id 122, size (-1, 83)) as a child of the bar; without one
    // the bar keeps the panel's room empty.
    MediaSliderPanel(wxWindow* parent, const WaveformMaker& makeWaveform);

    // Connects, on the main window and for the media window's id 202, the length and time events to
    // the slider, and the length, time and tick events to the waveform. Every handler lets the event go on.
    void connectMediaEvents(wxWindow* mainWindow);

    void loadWaveform(const wxString& path);
    // The play/pause button holds its playing look, or returns to its normal one.
    void setPlaying();
    void setPaused();
    void setLengthLabel(int ms);
    // The position rounded down to a tenth of a second; the label is only rewritten when that changes.
    void setPositionLabel(int ms);
    // Rewrites all three labels (after a change of the time offset) and repaints the waveform.
    void setTimeLabels(int positionMs, int lengthMs);
    // Zoom the waveform; the zoom buttons go inactive at the ends (0.25 and 16).
    void zoomIn();
    void zoomOut();
    // Drops the waveform's selection when the time lies outside it (its ends count as inside).
    void clearSelectionOutside(int ms);
    // (start ms, end ms) of the waveform's selection, both -1 when there is none.
    std::pair<int, int> getSelection() const;
    // Tooltips of the rewind, forward and zoom buttons: action label and current hotkey.
    void updateToolTips();

    WaveformView* getWaveform() const { return waveform_; }
    MediaSlider* getSlider() const { return slider_; }
    BitmapButton* getButton(int id) const;
    LvLabel* startLabel() const { return startLabel_; }
    LvLabel* positionLabel() const { return positionLabel_; }
    LvLabel* lengthLabel() const { return lengthLabel_; }

    // A time as the labels show it: the user's offset applied, "H:MM:SS-m".
    static wxString timeText(int ms);

private:
    void onWaveformLength(wxCommandEvent& event);
    void onWaveformTime(wxCommandEvent& event);
    void updateZoomButtons();

    BitmapButton* playPauseButton_ = nullptr;
    WaveformView* waveform_ = nullptr;
    BitmapButton* zoomInButton_ = nullptr;
    BitmapButton* zoomOutButton_ = nullptr;
    BitmapButton* rewindButton_ = nullptr;
    BitmapButton* forwardButton_ = nullptr;
    MediaSlider* slider_ = nullptr;
    LvLabel* startLabel_ = nullptr;
    LvLabel* positionLabel_ = nullptr;
    LvLabel* lengthLabel_ = nullptr;
    // Shown by the zoom buttons while inactive (the buttons borrow them).
    wxBitmap zoomInInactive_;
    wxBitmap zoomOutInactive_;
    int shownPosition_ = -1;  // the tenth of a second the position label shows
};
