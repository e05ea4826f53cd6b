#include "transcript/formats/tests/FuzzTargets.h"

#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/formats/HandlerSupport.h"
#include "transcript/formats/PlainTextHandler.h"
#include "transcript/formats/RtfHandler.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <memory>

namespace formats_fuzz {

namespace {

// The settings and the comment field the readers need; made once per process. The test programs keep
// their own store: then it is borrowed for the call and given back.
struct Environment {
    std::unique_ptr<wxInitializer> init;
    Preferences prefs;
    wxRichTextBuffer comment;

    Environment()
    {
        if (!wxTheApp)
            init = std::make_unique<wxInitializer>();
        wxLog::EnableLogging(false);
        prefs.setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
        prefs.setString(SAVE_WITH_TIMESTAMPS, "1");
        prefs.setString(STATIC_PAGE_WIDTH, "0");
        prefs.setString(TEXTPANEL_BASIC_FONT, "Arial:12:0:0:0");
    }
};

Environment& environment()
{
    static Environment env;
    return env;
}

class Borrow {
public:
    Borrow()
        : env_(environment()), savedPrefs_(prefsStore), logging_(wxLog::EnableLogging(false))
    {
        prefsStore = &env_.prefs;
        // Every input starts from the same settings (a page-width answer may have changed them).
        env_.prefs.setString(STATIC_PAGE_WIDTH, "0");
        savedComment_ = HandlerSupport::setCommentBuffer(&env_.comment);
    }
    ~Borrow()
    {
        prefsStore = savedPrefs_;
        HandlerSupport::setCommentBuffer(savedComment_);
        wxLog::EnableLogging(logging_);
    }

private:
    Environment& env_;
    Preferences* savedPrefs_;
    wxRichTextBuffer* savedComment_ = nullptr;
    bool logging_;
};

template <class Handler>
int roundTrip(const std::uint8_t* data, std::size_t size)
{
    Borrow borrow;
    Handler handler;
    wxRichTextBuffer buffer;
    wxMemoryInputStream in(data, size);
    if (handler.LoadFile(&buffer, in)) {
        wxMemoryOutputStream out;
        handler.SaveFile(&buffer, out);
    }
    return 0;
}

}  // namespace

int loadRtf(const std::uint8_t* data, std::size_t size)
{
    const int rc = roundTrip<wxRichTextRTFHandler>(data, size);
    // A speaker list in the input must not pile up speakers from one input to the next.
    SpeakerRegistry::instance().removeAllSpeakers();
    return rc;
}

int loadTxt(const std::uint8_t* data, std::size_t size)
{
    return roundTrip<LvRichTextPlainTextHandler>(data, size);
}

}  // namespace formats_fuzz
