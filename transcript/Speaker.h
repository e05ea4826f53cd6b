#pragma once
// One person who talks in the recording: name (UTF-8), marker colour, font and font colour of the name,
// and the speaker's own key in the hotkey store ("SPEAKER_KEY_" and a number fixed at construction).
// Speakers are created only by SpeakerRegistry, which hands out pointers that stay valid for the rest of
// the process. Every setter announces the change through SpeakerRegistry::notify. GUI thread.
#include <string>

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

class SpeakerRegistry;

class Speaker {
public:
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    std::string name() const { return name_; }
    int red() const { return red_; }
    int green() const { return green_; }
    int blue() const { return blue_; }
    // The marker colour, opaque.
    wxColour colour() const;
    // The marker colour as "#RRGGBB" with upper-case hexadecimal digits.
    std::string colourText() const;
    wxFont font() const { return font_; }
    wxColour fontColour() const { return fontColour_; }
    wxString hotkeyPrefKey() const { return hotkeyKey_; }

    // True when the paragraph (UTF-8) starts with the name followed by at least one of the separators
    // colon, semicolon, comma, full stop and blank (a name that ends in a separator needs none); length
    // receives the bytes of the name and the whole run of separators that follows it.
    bool matchPrefix(const std::string& paragraph, int& length) const;
    // The same test for a name given as text (the estimator works on copies of the names).
    static bool matchNamePrefix(const std::string& name, const std::string& paragraph, size_t& length);

    // Event 3, the new name, event 4 (also when the name does not change).
    void setName(const std::string& name);
    // The components (limited to 0-255), then event 5.
    void setColour(int red, int green, int blue);
    // Font and font colour, then event 6.
    void setFont(const wxFont& font, const wxColour& fontColour);

    // The font of new speakers and of the default style of the speaker list: 12 points, Swiss family,
    // normal style and weight, not underlined.
    static wxFont defaultFont();

private:
    friend class SpeakerRegistry;
    // Name and colour; font and font colour stay unset. Sends event 5, then takes the next key number.
    Speaker(const std::string& name, int red, int green, int blue);
    // Name and a random colour; sends event 5, takes the default font and black, then the next key number.
    explicit Speaker(const std::string& name);
    // Restarts the key numbers at 0 (the registry does this when it clears its whole list).
    static void resetKeyCounter();
    void assignKey();

    std::string name_;
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
    wxFont font_;
    wxColour fontColour_;
    wxString hotkeyKey_;
};
