#pragma once
// The program's single-line text field: a flat panel around a borderless native field. It adds a
// character filter for whitespace and punctuation, a hint shown while the field is empty, the
// no-break-space hotkey, typing a character by its decimal code with Alt and the keypad digits,
// select-all on focus, and one wxEVT_COMMAND_TEXT_ENTER (with the field's id) when the focus leaves
// the field after an edit. LvNumberCtrl holds a formatted integer in a range.
#include <functional>
#include <vector>

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "core/GlobalEventCatcher.h"

class LvTextCtrl : public wxPanel, public GlobalEventCatcher {
public:
    LvTextCtrl(wxWindow* parent, int id, const wxString& value = wxString(), int width = -1, int height = -1,
               const wxColour& background = wxNullColour);
    ~LvTextCtrl() override;

    // The native field: the window that really takes the keyboard focus.
    wxTextCtrl* getTextField() const { return textField; }

    // The user's text; never the hint.
    wxString getValue() const;
    // Sets the text with a text-updated event.
    void setValue(const wxString& text);
    bool isEmpty() const;
    bool setFont(const wxFont& font);
    // Placeholder shown while the field is empty; never part of the value.
    void setHint(const wxString& text);
    void setInnerBorder(int px);
    // The side of the field the inner border stands on: wxLEFT (as made) or wxRIGHT.
    void setInnerBorderSide(int side);
    void focusText(bool selectAll);
    void setAllowSpaces(bool allow) { allowSpaces_ = allow; }
    void setAllowPunctuation(bool allow) { allowPunctuation_ = allow; }
    void setNotifyOnLeave(bool on) { notifyOnLeave_ = on; }
    void setEditorFocusFlag(bool on) { editorFocus_ = on; }
    bool editorFocusFlag() const { return editorFocus_; }

    // The control's own enabled state: a disabled field is read-only and grey, but stays a window the
    // toolkit considers enabled (its text can still be selected and copied).
    bool Enable(bool enable = true) override;
    bool IsEnabled() const { return enabledState_; }
    void SetFocus() override;
    bool SetBackgroundColour(const wxColour& colour) override;

    bool onGlobalEvent(wxEvent& event) override;

    // Ends an edit of the field as leaving it would (its wxEVT_COMMAND_TEXT_ENTER), the focus staying.
    virtual void endEdit();
    // Ends the edit of the field that has the keyboard focus, if one has: a button that takes no focus
    // calls it before it reports its click, so that the click sees the edited value.
    static void endFocusedEdit();

    // Where Enter sends the focus back to (the transcript editor or comment field last used);
    // installed by the main window. Without a provider the focus stays.
    static void setReturnFocusProvider(std::function<wxWindow*()> provider);

protected:
    LvTextCtrl(wxWindow* parent, int id, const wxString& value, int width, int height, const wxColour& background,
               long extraFieldStyle);
    virtual void onLeave();
    virtual void onText(wxCommandEvent& event);
    virtual void onKeyDown(wxKeyEvent& event);
    virtual void onKeyUp(wxKeyEvent& event);
    virtual void onChar(wxKeyEvent& event);
    // The common part of onText; false when the field is disabled and the event must go nowhere.
    bool trackEdit(wxCommandEvent& event);

    wxTextCtrl* textField = nullptr;

private:
    void build(const wxString& value, int width, int height, const wxColour& background, long extraFieldStyle);
    void onEraseBackground(wxEraseEvent&) {}
    void onPaint(wxPaintEvent& event);
    void onChildFocus(wxChildFocusEvent& event);
    void selectAllAfterFocus();
    bool isFocusInside(const wxWindow* focus) const;

    bool edited_ = false;
    wxString hint_;
    bool enabledState_ = true;
    wxColour backgroundColour_;
    std::vector<int> altDigits_;
    bool allowSpaces_ = true;
    bool allowPunctuation_ = true;
    bool notifyOnLeave_ = false;
    wxSizerItem* topSpacer_ = nullptr;
    wxSizerItem* bottomSpacer_ = nullptr;
    wxSizerItem* fieldItem_ = nullptr;
    bool selectAllPending_ = false;
    bool editorFocus_ = true;
    int requestedHeight_ = -1;

    wxDECLARE_EVENT_TABLE();
};

// A right-aligned field for an integer shown with a printf format and kept in a range.
class LvNumberCtrl : public LvTextCtrl {
public:
    LvNumberCtrl(wxWindow* parent, int id, int value = 0, int width = -1, int height = -1);

    // Shows the number without a text event.
    void setValue(int value);
    // The number at the start of the text (leading blanks, sign, digits); 0 when there is none.
    int getValue() const;
    void setRange(int minimum, int maximum);
    int getMin() const { return minimum_; }
    int getMax() const { return maximum_; }
    void setFormat(const wxString& format);
    void clampToRange();

    // The number a text reads as (atoi rule, saturating instead of overflowing).
    static int parseNumber(const wxString& text);

protected:
    void onText(wxCommandEvent& event) override;
    virtual void onKillFocus(wxFocusEvent& event);
    void endEdit() override;

private:
    int minimum_ = 0;
    int maximum_ = 100;
    wxString format_ = "%02d";
};
