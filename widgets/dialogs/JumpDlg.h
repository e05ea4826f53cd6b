#pragma once
// The small dialog in which the user types a time to move playback: an absolute time as written in
// the time stamps, or a step forward ("+") or back ("-") (JumpEntry reads it). The main window makes
// one at start and shows it, not modally, on JUMP_KEY while a media file is loaded. Enter in the
// field hides it and moves the player; Escape or a click outside only hides it.
#include "widgets/dialogs/LvDialog.h"

class LvTextCtrl;
class LvButton;

// What the dialog needs of the media window; the media window implements it by forwarding to its
// own seek and skip operations. Amounts in milliseconds, 0 .. INT32_MAX.
class MediaJumpTarget {
public:
    virtual ~MediaJumpTarget() = default;
    // Seeks to the time (the media window clamps it into the media).
    virtual void jumpToPosition(int ms) = 0;
    // Steps back / forward by the amount; 0 takes the media window's own default step.
    virtual void jumpBack(int ms) = 0;
    virtual void jumpForward(int ms) = 0;
};

class JumpDlg : public LvDialog {
public:
    static constexpr int kInfoButtonId = 237;

    JumpDlg(wxWindow* parent, MediaJumpTarget* media);
    ~JumpDlg() override;

    // Shows or hides; once shown, the time field gets the focus with its text selected.
    bool Show(bool show = true) override;
    // Hides the dialog (end code 5100), then jumps.
    void accept() override;
    // Reads the time field and moves the player.
    void jump();

    LvTextCtrl* getTimeField() const { return timeField_; }

private:
    void onKeyDown(wxKeyEvent& event);
    void onSize(wxSizeEvent& event);
    void onPaste(wxClipboardTextEvent& event);
    void focusFieldWhenMapped(int triesLeft);

    LvTextCtrl* timeField_ = nullptr;
    LvButton* infoButton_ = nullptr;
    MediaJumpTarget* media_;
};
