#pragma once
// What a window test that builds the real main window in its own process leaves behind, forgotten for
// the next test: the speakers its transcripts brought, the event filter, the message sink and the user
// folder it pointed the program to.
#include <cstdlib>

#include <wx/event.h>

#include "app/AppEventFilter.h"
#include "core/UserMessages.h"
#include "transcript/SpeakerRegistry.h"

namespace mainwindowtest {

inline void forgetTheProgramsState(AppEventFilter& filter)
{
    SpeakerRegistry& speakers = SpeakerRegistry::instance();
    speakers.setNotify(false);
    speakers.removeAllSpeakers();
    speakers.setNotify(true);
    wxEvtHandler::RemoveFilter(&filter);
    UserMessages::reset();
    ::unsetenv("XDG_DATA_HOME");
}

}  // namespace mainwindowtest
