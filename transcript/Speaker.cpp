/*
 * Holds one speaker's name, clamped colour, name font and hotkey store key. Every change goes
 * through a setter that writes the fields and then reports an event code to the SpeakerRegistry
 * singleton. Both constructors send the colour event before the key is assigned. Key numbers come
 * from one process-wide counter. matchNamePrefix recognises a paragraph that opens with a name and
 * a run of separators.
 */
#include "transcript/Speaker.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <random>

#include "core/AppFonts.h"
#include "core/HotkeyKeys.h"
#include "transcript/SpeakerObserver.h"
#include "transcript/SpeakerRegistry.h"

namespace {

// One counter for all speakers; the registry restarts it through resetKeyCounter.
std::atomic<int> keyCounter{0};

int clampComponent(int v)
{
    // Out-of-range values are pinned to the nearest limit: 300 becomes 255, -4 becomes 0.
    return std::min(255, std::max(0, v));
}

bool isSeparator(char c)
{
    return c == ':' || c == ';' || c == ',' || c == '.' || c == ' ';
}

int randomComponent()
{
    static std::mutex mutex;
    // One generator, seeded once and shared by every call; the mutex serialises access to it. The
    // modulo gives 0 to 255.
    static std::mt19937 generator{std::random_device{}()};
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<int>(generator() % 256);
}

}  // namespace

Speaker::Speaker(const std::string& name, int red, int green, int blue)
    : name_(name), red_(clampComponent(red)), green_(clampComponent(green)), blue_(clampComponent(blue))
{
    // Observers see this speaker before its key is set, and in this constructor with font and font
    // colour still unset.
    SpeakerRegistry::instance().notify(SPEAKER_COLOUR, this);
    assignKey();
}

Speaker::Speaker(const std::string& name) : name_(name)
{
    red_ = randomComponent();
    green_ = randomComponent();
    blue_ = randomComponent();
    // The event comes before the default font and black are set, so observers still see them
    // unset.
    SpeakerRegistry::instance().notify(SPEAKER_COLOUR, this);
    font_ = defaultFont();
    fontColour_ = *wxBLACK;
    assignKey();
}

void Speaker::assignKey()
{
    // fetch_add returns the value before the increment, so the first speaker after a reset gets
    // number 0.
    hotkeyKey_ = SPEAKER_KEY_ + wxString::Format("%d", keyCounter.fetch_add(1));
}

void Speaker::resetKeyCounter()
{
    keyCounter = 0;
}

wxFont Speaker::defaultFont()
{
    // The shared speaker font once the program has built its fonts; the same font before that.
    if (AppFonts::speakerFont.IsOk())
        return AppFonts::speakerFont;
    return wxFont(wxFontInfo(12).Family(wxFONTFAMILY_SWISS));
}

wxColour Speaker::colour() const
{
    return wxColour(static_cast<unsigned char>(red_), static_cast<unsigned char>(green_),
                    static_cast<unsigned char>(blue_), wxALPHA_OPAQUE);
}

std::string Speaker::colourText() const
{
    char buf[16];
    // The components are clamped, so each prints as exactly two digits: 255, 128, 0 gives
    // "#FF8000".
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", red_, green_, blue_);
    return buf;
}

bool Speaker::matchPrefix(const std::string& paragraph, int& length) const
{
    size_t len = 0;
    if (!matchNamePrefix(name_, paragraph, len))
        return false;
    length = static_cast<int>(len);
    return true;
}

bool Speaker::matchNamePrefix(const std::string& name, const std::string& paragraph, size_t& length)
{
    if (paragraph.compare(0, name.size(), name) != 0 || paragraph.size() < name.size())
        return false;
    // A name that already ends in a separator is the whole prefix.
    if (!name.empty() && isSeparator(name.back())) {
        length = name.size();
        return true;
    }
    size_t end = name.size();
    // Example: name "Ann" and paragraph "Ann: hi" skip ':' and ' ', giving length 5. For "Anna:
    // hi" the character after the name is 'a', so end does not move and the match fails.
    while (end < paragraph.size() && isSeparator(paragraph[end]))
        ++end;
    if (end == name.size())
        return false;
    length = end;
    return true;
}

void Speaker::setName(const std::string& name)
{
    // Observers read the old name on the first event and the new one on the second.
    SpeakerRegistry::instance().notify(SPEAKER_RENAMING, this);
    name_ = name;
    SpeakerRegistry::instance().notify(SPEAKER_RENAMED, this);
}

void Speaker::setColour(int red, int green, int blue)
{
    red_ = clampComponent(red);
    green_ = clampComponent(green);
    blue_ = clampComponent(blue);
    // The event follows all three assignments, so observers never see a half-changed colour.
    SpeakerRegistry::instance().notify(SPEAKER_COLOUR, this);
}

void Speaker::setFont(const wxFont& font, const wxColour& fontColour)
{
    font_ = font;
    fontColour_ = fontColour;
    SpeakerRegistry::instance().notify(SPEAKER_FONT, this);
}
