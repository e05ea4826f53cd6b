#include "transcript/formats/tests/FuzzTestSupport.h"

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

// The toolkit and the comment field the readers need; made once per process.
struct Environment {
    std::unique_ptr<wxInitializer> init;
    wxRichTextBuffer comment;

    Environment()
    {
        if (!wxTheApp)
            init = std::make_unique<wxInitializer>();
        wxLog::EnableLogging(false);
    }
};

Environment& environment()
{
    static Environment env;
    return env;
}

// Every input starts from the same settings, in a store of its own that stands in for the process-wide
// one during the call (the test programs keep theirs, which shows again afterwards).
class Borrow {
public:
    Borrow() : env_(environment()), logging_(wxLog::EnableLogging(false))
    {
        Preferences& prefs = objects_.makePrefs();
        prefs.setString(TIMESTAMP_FORMAT, "#HH:MM:SS-m#");
        prefs.setString(SAVE_WITH_TIMESTAMPS, "1");
        prefs.setString(STATIC_PAGE_WIDTH, "0");
        prefs.setString(TEXTPANEL_BASIC_FONT, "Arial:12:0:0:0");
        savedComment_ = HandlerSupport::setCommentBuffer(&env_.comment);
    }
    ~Borrow()
    {
        HandlerSupport::setCommentBuffer(savedComment_);
        wxLog::EnableLogging(logging_);
    }

private:
    Environment& env_;
    ProcessObjects objects_;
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
