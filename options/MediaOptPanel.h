#pragma once
// The media page ("Audio and Video"): the playback back end (VLC or GStreamer), offered when both can
// play, and whether the video window stays on top (from the next start). The back end follows the
// stored choice wherever it was made (this page, a reset of all settings): the media window chooses
// again and reloads the open recording at its position. GUI thread only.
#include "core/Preferences.h"
#include "options/OptionPanel.h"

class DropDownCtrl;
class LvCheckBox;
class MediaDlg;

class MediaOptPanel : public OptionPanel, public PreferenceObserver {
public:
    enum Ids { VIDEO_ON_TOP_ID = 123, BACKEND_ID = 260 };
    static const wxString kVlcName;
    static const wxString kGStreamerName;

    MediaOptPanel(wxWindow* parent, MediaDlg* mediaWindow, bool offerChoice);
    MediaOptPanel(wxWindow* parent, MediaDlg* mediaWindow);
    ~MediaOptPanel() override;

    void preferenceChanged(const wxString& key, int kind) override;

    DropDownCtrl* backendChoice() const { return backendChoice_; }
    LvCheckBox* videoOnTopBox() const { return videoOnTopBox_; }

private:
    void onControl(wxCommandEvent& event);
    void switchBackend();

    MediaDlg* mediaWindow_ = nullptr;
    DropDownCtrl* backendChoice_ = nullptr;
    LvCheckBox* videoOnTopBox_ = nullptr;
};
