#pragma once
// The message box of the whole program: rows of wrapped text (optionally bulleted), optional rows
// with other controls, and one row of buttons. Shown modally; showModal() returns the id of the
// button chosen, or the box's Escape id for Escape and a close request.
//
// Long texts are wrapped to a block about 32/3 as wide as high; short texts stay on one line; the
// button row never gets narrower than its buttons need. A box taller than the work area of its screen
// scrolls its rows above the buttons, which always show. The box is dragged by its background and its
// text rows.
//
// A message told while the start builds the main window (held) waits until the window is up: the
// start shows the held messages over it (see holdMessages).
#include "widgets/dialogs/LvDialog.h"

class LvButton;
class LvLabel;
class ScrollPanel;
class wxBoxSizer;

class MessageDlg : public LvDialog {
public:
    static constexpr int ID_OK = 247;
    static constexpr int ID_CANCEL = 248;
    static constexpr int ID_YES = 249;
    static constexpr int ID_NO = 250;
    static constexpr int kTextLabelId = 259;

    MessageDlg(wxWindow* parent, const wxString& text);
    ~MessageDlg() override;

    LvLabel* addText(const wxString& text, int spaceAbove, bool bulleted);
    LvLabel* addTextWithFont(const wxString& text, const wxFont& font, int spaceAbove, bool bulleted);
    // The window must have been created with the box as parent (it moves with the rows into the
    // scrolling area of a box too tall for the screen).
    void addControl(wxWindow* window, int spaceAbove);
    void addButton(const wxString& label, int id);
    // Wraps the text rows and sizes and centres the box; call after the last row or button.
    void fitLayout();
    void focusButton(int id);
    void setEscapeButton(int id);
    LvButton* findButton(int id);
    int getBorder() const { return border_; }
    static wxWindow* getMainFrame();

    void cancel() override;

    // Factories: a new, fitted, hidden box; show it with showModal() and Destroy() it afterwards.
    static MessageDlg* createOk(wxWindow* parent, const wxString& text);
    static MessageDlg* createOkCancel(wxWindow* parent, const wxString& text);
    static MessageDlg* createYesNo(wxWindow* parent, const wxString& text);
    static MessageDlg* createYesNoCancel(wxWindow* parent, const wxString& text);
    static MessageDlg* createOkOnMainFrame(const wxString& text);

    // From holdMessages() until showHeldMessages(), showMessage() (and so every message of the code
    // below, through core/UserMessages) keeps its text instead of showing a box; showHeldMessages()
    // then shows them one after the other in the order they came, over the main window (or over nothing
    // without one), and ends the holding. Questions are never held: they are shown when asked.
    static void holdMessages();
    static void showHeldMessages();
    static bool holdsMessages();
    static MessageDlg* createYesNoOnMainFrame(const wxString& text);

    // An OK box, shown modally and destroyed, under the never-show-again rule of the preference key:
    // empty key: shown plainly; stored 1: not shown; stored 0 (or absent, or no number): shown with the
    // NEVER_SHOW_AGAIN box, whose state is stored afterwards; any other number: shown plainly.
    static void showMessage(wxWindow* parent, const wxString& text, const wxString& suppressKey);
    static void showMessageOnMainFrame(const wxString& text, const wxString& suppressKey);
    // The same rule for a box the caller built (not yet shown); destroys it and returns its end code,
    // ID_CANCEL when the rule suppresses it.
    static int showModalSuppressible(MessageDlg* box, const wxString& suppressKey);

    // Routes the messages and questions of the code below the dialogs (core/UserMessages) to this box.
    static void installAsUserMessages();

private:
    void onButton(wxCommandEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onKeyUp(wxKeyEvent& event);
    // Where rows go: the box itself, or the scrolling area's content once there is one.
    wxWindow* rowsParent() const;
    // Wraps the rows into a scrolling area when the box is taller than the work area of its screen.
    void fitToWorkArea();
    // Shows the box under the rule; destroys it; returns the end code.
    static int runWithRule(MessageDlg* box, const wxString& suppressKey);

    wxFont textFont_;
    int buttonGap_ = 9;
    int border_ = 15;
    int buttonRowGap_ = 15;
    int bulletIndent_ = 5;
    int bulletGap_ = 5;
    int bulletRowGap_ = 3;
    wxString bulletText_;
    bool stretchButtons_ = true;
    wxBoxSizer* contentSizer_ = nullptr;
    wxBoxSizer* rows_ = nullptr;  // the text rows and controls, above the buttons
    ScrollPanel* body_ = nullptr;
    LvLabel* firstTextLabel_ = nullptr;
    wxBoxSizer* buttonRow_ = nullptr;
    int escapeId_ = ID_OK;
    wxWeakRef<wxWindow> keyDownWindow_;
};
