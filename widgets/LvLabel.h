#pragma once
// The program's static text: white text in the shared control font that remembers the full text it
// was given. In ellipsize mode it shortens that text with "..." to its width on every resize and
// offers the full text as tooltip; otherwise it shows the full text, optionally word-wrapped to a
// width (Wrap), always wrapped again from the full text so that it unwraps when given more room.
#include <wx/stattext.h>

class LvLabel : public wxStaticText {
public:
    LvLabel(wxWindow* parent, const wxString& text, const wxSize& size = wxDefaultSize, bool ellipsize = false,
            long style = 0);

    // Stores the text as the full text and fits it again.
    void SetLabel(const wxString& text) override;
    // The text last given, never shortened or wrapped.
    wxString getFullText() const { return fullText_; }

    // Greys the text (disabled) or makes it white again; the window itself stays enabled.
    bool Enable(bool enable = true) override;

    // With auto height the label asks its sizer for the height of the estimated number of lines.
    void setAutoHeight(bool on) { autoHeight_ = on; }

    // Word-wraps the full text to the width (full-text mode); a width <= 0 shows it unwrapped again.
    // Hides the toolkit's Wrap, which would replace the full text by the wrapped one.
    void Wrap(int width);
    int wrapWidth() const { return wrapAt_; }

    // Wrap-to-width mode: the full text is wrapped at whatever width the label is given. The label
    // asks for the width of its longest word and the height of its lines wrapped at that width (so
    // that it takes one line again when it is given room for it), keeps that width when its text
    // changes, and has the windows around it laid out again when its height changes.
    void setWrapToWidth(bool on);
    // Told the width a sizer gives it, a label in wrap-to-width mode wraps to it at once.
    bool InformFirstDirection(int direction, int size, int availableOtherDir) override;
    // Wraps the full text to the room and asks for exactly the wrapped text's size (a text that fits
    // stays on one line); true when that size changed.
    bool wrapWithin(int room);
    // The size the text as shown needs: on one line as the toolkit measures it, on several lines
    // their widest line by their heights.
    wxSize neededSize();

    void refit();
    void fitHeight();

private:
    void onSize(wxSizeEvent& event);
    void showText(const wxString& text);
    wxString wrapped(const wxString& text, int width);
    // Wraps to the width and takes the wrapped text's size as minimum; true when that changed.
    bool wrapToWidth(int width);
    // Wraps so that the label's own size fits the room; returns that size.
    wxSize wrapFitting(int room);
    wxSize measureWrapped(int room);

    wxString fullText_;
    bool ellipsize_;
    bool refitting_ = false;
    bool measuring_ = false;  // the minimum is set aside while the wrap is measured
    bool autoHeight_ = false;
    int wrapAt_ = -1;
    bool wrapToWidth_ = false;

    wxDECLARE_EVENT_TABLE();
};
