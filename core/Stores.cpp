/*
 * Keeps each process-wide pointer in a private variable and hands out only a read-only reference
 * to it. ProcessObjects replaces a pointer and records an undo step that restores the old one.
 */
#include "core/Stores.h"

#include "core/AppFonts.h"
#include "core/Images.h"

namespace {
Preferences* prefs = nullptr;
Preferences* hotkeys = nullptr;
Preferences* translations = nullptr;
Images* shownImages = nullptr;
}  // namespace

// This is a reference to the pointer, not a copy, so readers see each later replacement.
Preferences* const& prefsStore = prefs;
Preferences* const& hotkeyStore = hotkeys;
Preferences* const& translationStore = translations;
Images* const& images = shownImages;

ProcessObjects::~ProcessObjects()
{
    while (!undo_.empty()) {
        const auto step = std::move(undo_.back());
        undo_.pop_back();
        step();
    }
}

Images& ProcessObjects::makeImages()
{
    Images* before = shownImages;
    auto* made = new Images();
    shownImages = made;
    undo_.push_back([made, before] {
        shownImages = before;
        delete made;
    });
    return *made;
}

void ProcessObjects::makeFonts()
{
    // No undo step is recorded when the fonts are already valid, so this object never releases
    // fonts it did not make.
    if (AppFonts::controlFont.IsOk())
        return;
    AppFonts::init();
    undo_.push_back([] { AppFonts::release(); });
}

Preferences& ProcessObjects::install(Preferences*& slot, const wxFileName& file)
{
    Preferences* before = slot;
    auto* made = new Preferences(file);
    slot = made;
    // The slot is captured by reference. Its three callers each pass one of the namespace pointers
    // above, which outlive this object.
    undo_.push_back([&slot, made, before] {
        slot = before;
        delete made;
    });
    return *made;
}

Preferences& ProcessObjects::makePrefs(const wxFileName& file)
{
    return install(prefs, file);
}

Preferences& ProcessObjects::makeTranslations()
{
    return install(translations, wxFileName());
}

Preferences& ProcessObjects::makeHotkeys(const wxFileName& file)
{
    return install(hotkeys, file);
}
