#pragma once
// What the control bar and the time slider ask of the waveform panel that sits in the bar. The
// waveform library (above this one) implements it; the main window hands the bar a maker that builds
// the real panel. Times in ms; a pair of -1 means no selection. GUI thread only.
#include <functional>
#include <utility>

#include <wx/event.h>
#include <wx/gdicmn.h>

class wxWindow;

class WaveformView {
public:
    virtual ~WaveformView() = default;

    // The panel itself (the window that raises EVT_WAVEFORM_READY).
    virtual wxWindow* asWindow() = 0;
    // Starts decoding the recording's waveform.
    virtual void load(const wxString& path) = 0;
    virtual void zoomIn() = 0;
    virtual void zoomOut() = 0;
    // 0.25 ... 16.
    virtual double getZoom() const = 0;
    // The stretch of the recording in view: (first ms, last ms).
    virtual std::pair<int, int> visibleRange() const = 0;
    // (start ms, end ms) of the selection, both -1 when there is none.
    virtual std::pair<int, int> getSelection() const = 0;
    virtual void clearSelection() = 0;
    // The media window's length, time and tick events (they must let the event go on).
    virtual void onLength(wxCommandEvent& event) = 0;
    virtual void onTime(wxCommandEvent& event) = 0;

    static constexpr double MIN_ZOOM = 0.25;
    static constexpr double MAX_ZOOM = 16.0;
};

// Builds the waveform panel as a child of the bar: (parent, window id, size) -> the panel.
using WaveformMaker = std::function<WaveformView*(wxWindow* parent, int id, const wxSize& size)>;
