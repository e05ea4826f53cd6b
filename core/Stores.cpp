#include "core/Stores.h"

Preferences* prefsStore = nullptr;
Preferences* hotkeyStore = nullptr;
Preferences* translationStore = nullptr;
