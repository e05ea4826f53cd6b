#include "player/MediaHotkeys.h"

#include "core/Stores.h"

namespace MediaHotkeys {
namespace {
Handlers& current()
{
    static Handlers handlers;
    return handlers;
}
}  // namespace

void install(const Handlers& handlers)
{
    current() = handlers;
}

void reset()
{
    current() = Handlers();
}

bool matches(const wxString& actionKey, const wxKeyEvent& event)
{
    if (!current().matches || !hotkeyStore)
        return false;
    return current().matches(hotkeyStore->getString(actionKey), event);
}

wxString label(const wxString& actionKey)
{
    if (current().label)
        return current().label(actionKey);
    return hotkeyStore ? hotkeyStore->getLabel(actionKey) : wxString();
}

}  // namespace MediaHotkeys
