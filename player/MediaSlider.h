#pragma once
// The time slider under the editor: its range is the length of the recording in ms, its value the play
// position. A flat bar: the played part in orange, a bracket over the stretch the waveform panel shows,
// and while the pointer is over it a red box with the time under the pointer (with the user's time
// offset). A click or a drag asks for a seek: EVT_PLAYER_TIME with the slider's id and the new position
// is queued to the parent. While the waveform has a selection the value never passes its end.
// GUI thread only.
#include "player/WaveformView.h"
#include "widgets/Slider.h"

class MediaSlider : public Slider {
public:
    static constexpr int WINDOW_ID = 197;
    static constexpr int HEIGHT = 33;

    MediaSlider(wxWindow* parent, int id);

    // The panel whose visible stretch and selection the slider shows and respects (not owned; may be
    // null). Its EVT_WAVEFORM_READY repaints the slider.
    void setWaveform(WaveformView* waveform);

    // The media window's length and time (both let the event go on).
    void onPlayerLength(wxCommandEvent& event);
    void onPlayerTime(wxCommandEvent& event);
    void setLength(int ms);
    void setPosition(int ms);

    void setValue(int value, bool notify) override;
    void notifyValueChanged() override;
    wxRect trackRect() override;
    void draw(wxDC& dc) override;

    void onMouseHover(wxMouseEvent& event);
    void onWaveformReady(wxCommandEvent& event);

    // Pointer position while it is over the slider, (-1, -1) otherwise.
    wxPoint hoverPoint() const { return wxPoint(hoverX_, hoverY_); }
    // The text of the hover box for a pointer at x: the time there, not beyond the end, with the
    // user's offset, as "H:MM:SS-m".
    wxString hoverText(int x);
    // Where the hover box is drawn for the current pointer (empty when none is shown).
    wxRect hoverBox();

private:
    int hoverX_ = -1;
    int hoverY_ = -1;
    WaveformView* waveform_ = nullptr;
};
