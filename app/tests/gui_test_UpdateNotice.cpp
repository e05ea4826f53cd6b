// The update check in the running program: a newer version from a local HTTPS server is announced
// over the main window (after any open dialog is closed) with the program's own link, and nothing but
// the query is ever requested; stopping while the server hangs returns and shows nothing.
#include "app/UpdateNotice.h"

#include "app/MainFrame.h"
#include "widgets/dialogs/tests/ModalFilterTestSupport.h"
#include "app/tests/HttpsServerTestSupport.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "i18n/Translations.h"
#include "testsupport/BuildPlaces.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "widgets/LvButton.h"
#include "widgets/LvLabel.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/dialogs/ModalWindowStack.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/toplevel.h>

#include <memory>
#include <optional>

using namespace updatetest;
using velloro::test::destroyAndWait;
using velloro::test::OnWindowShown;
using velloro::test::drain;
using velloro::test::waitUntil;

namespace {

MessageDlg* shownMessageBox()
{
    for (LvDialog* d : LvDialog::shownDialogs())
        if (auto* box = dynamic_cast<MessageDlg*>(d))
            return box;
    return nullptr;
}

// What the box showed, read from inside its modal loop; then the box is closed with OK.
struct SeenBox {
    wxString text;
    wxString linkUrl;
    wxString linkLabel;
    wxColour background;
    wxColour backgroundOnScreen;
};

// The top-level window's own contents as the X server holds them, saved as PNG; invalid when unread.
wxImage readWindow(wxWindow* window, const std::string& pngPath)
{
    GdkWindow* gdk = gtk_widget_get_window(window->GetHandle());
    const wxSize size = window->GetSize();
    GdkPixbuf* pixbuf = gdk ? gdk_pixbuf_get_from_window(gdk, 0, 0, size.x, size.y) : nullptr;
    if (!pixbuf)
        return wxImage();
    wxFileName::Mkdir(wxFileName(pngPath).GetPath(), 0700, wxPATH_MKDIR_FULL);
    gdk_pixbuf_save(pixbuf, pngPath.c_str(), "png", nullptr, nullptr);
    g_object_unref(pixbuf);
    return wxImage(pngPath);
}

// Reads the announcement once it shows and has painted itself, then closes it with a real click on its
// OK button.
class BoxReader {
public:
    explicit BoxReader(std::optional<SeenBox>& seen)
        : watch_([](wxTopLevelWindow* w) { return dynamic_cast<MessageDlg*>(w) != nullptr; },
                 [&seen](wxTopLevelWindow* w) { read(static_cast<MessageDlg*>(w), seen); })
    {
    }

private:
    static void read(MessageDlg* box, std::optional<SeenBox>& seen)
    {
        box->Raise();
        // The X server holds the box's own painting (its white ground in the corner) some time after
        // it is mapped.
        waitUntil([box] {
            const wxImage corner = velloro::test::windowPixels(box, wxRect(3, 3, 1, 1));
            return corner.IsOk() && velloro::test::pixelAt(corner, wxPoint(0, 0)) == box->GetBackgroundColour();
        }, 10000, "the announcement paints its ground");
        const wxImage shot = readWindow(box, velloro::test::galleryDir("app") + "/update-notice.png");
        SeenBox s;
        for (wxWindow* child : box->GetChildren()) {
            if (auto* label = dynamic_cast<LvLabel*>(child))
                s.text += label->getFullText();
            if (auto* link = dynamic_cast<wxHyperlinkCtrl*>(child)) {
                s.linkUrl = link->GetURL();
                s.linkLabel = link->GetLabel();
            }
        }
        s.background = box->GetBackgroundColour();
        s.backgroundOnScreen = shot.IsOk() ? velloro::test::pixelAt(shot, wxPoint(3, 3)) : wxColour();
        seen = s;
        velloro::test::click(box->findButton(MessageDlg::ID_OK));
    }

    OnWindowShown watch_;
};

// Counts and closes every message box that comes while it lives (there should be none).
class StrayBoxes {
public:
    StrayBoxes() { arm(); }
    int count() const { return count_; }

private:
    void arm()
    {
        watch_ = std::make_unique<OnWindowShown>(
            [this](wxTopLevelWindow* w) { return dynamic_cast<MessageDlg*>(w) && w != last_; },
            [this](wxTopLevelWindow* w) {
                ++count_;
                last_ = w;
                velloro::test::click(static_cast<MessageDlg*>(w)->findButton(MessageDlg::ID_OK));
                wxTheApp->CallAfter([this] { arm(); });
            });
    }

    std::unique_ptr<OnWindowShown> watch_;
    wxTopLevelWindow* last_ = nullptr;
    int count_ = 0;
};

// Collects the toolkit log of the test, in place of the log window of a plain application.
class CollectingLog : public wxLog {
public:
    wxString text;

protected:
    void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override { text += msg + "\n"; }
};

class UpdateNoticeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousLog = wxLog::SetActiveTarget(log);
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);  // the gallery's shot
        ASSERT_NE(certificates(), nullptr) << "openssl could not make the test certificates";
        mergeTranslations("en", stores.translations());
        stores.prefs().setString(LANGUAGE, "en");
        frame = new wxFrame(nullptr, 99, "Velloro");
        frame->SetSize(600, 400);
        frame->Show();
        ASSERT_TRUE(waitUntil([this] { return velloro::test::isMapped(frame); }, 10000, "the main window shows"));
    }
    void TearDown() override
    {
        stopUpdateCheck();
        destroyAndWait(frame);
        wxLog::SetActiveTarget(previousLog);
        delete log;
    }
    UpdateRequest request(const HttpsServer& server) const
    {
        UpdateRequest r;
        r.address = updateQueryAddress(server.origin() + "/index.php", "7.0.10");
        r.runningVersion = "7.0.10";
        r.caFile = certificates()->caFile;
        r.timeout = std::chrono::hours(1);
        return r;
    }
    // The number of answers of the server that the check has logged so far (whatever they said).
    int answersLogged() const
    {
        int count = 0;
        for (size_t at = log->text.find("ERROR WHILE UPDATE-CHECK"); at != wxString::npos;
             at = log->text.find("ERROR WHILE UPDATE-CHECK", at + 1))
            ++count;
        return count;
    }

    velloro::test::ScopedStores stores;
    CatcherFilter filter{MainFrame::WINDOW_ID};
    wxFrame* frame = nullptr;
    CollectingLog* log = new CollectingLog;
    wxLog* previousLog = nullptr;
};

TEST_F(UpdateNoticeTest, NewVersionIsAnnouncedOnceNoDialogIsOpenAndNothingIsDownloaded)
{
    HttpsServer server;
    server.setReply({200, "NEW VERSION: 7.1.0\n"});
    std::optional<SeenBox> seen;
    {
        // While a dialog of the user's is open, the announcement waits.
        StrayBoxes early;
        ModalSlotGuard userDialog(frame);
        startUpdateCheck(frame, request(server));
        ASSERT_TRUE(waitUntil([&] { return answersLogged() == 1; }, 10000, "the server's answer comes"));
        drain();
        EXPECT_EQ(early.count(), 0) << "announced over the user's dialog";
        EXPECT_EQ(shownMessageBox(), nullptr);
    }
    BoxReader reader(seen);
    ASSERT_TRUE(waitUntil([&] { return seen.has_value() && !shownMessageBox(); }, 10000,
                          "the announcement shows once the dialog is closed, and is closed with OK"));
    EXPECT_EQ(seen->text, "Velloro 7.1.0 is available. You can download it from our website:");
    EXPECT_EQ(seen->linkUrl, "https://www.velloro.org/en/download");
    EXPECT_EQ(seen->linkLabel, seen->linkUrl);
    EXPECT_EQ(seen->background, *wxWHITE);
    EXPECT_EQ(seen->backgroundOnScreen, *wxWHITE);
    // The one query, and no request for anything to download.
    EXPECT_EQ(server.requestLines(), std::vector<std::string>{"GET /index.php?os=win&v=7.0.10 HTTP/1.1"});
    // The answer is shown once.
    StrayBoxes again;
    drain();
    EXPECT_EQ(again.count(), 0);
    EXPECT_EQ(shownMessageBox(), nullptr);
    wxLog::FlushActive();
    // The log tells what was asked and what came back, in this order.
    size_t at = 0;
    for (const wxString& line : {wxString("UPDATE-CHECK: " + request(server).address + "\n"),
                                 wxString("NO ERROR WHILE UPDATE-CHECK\n"), wxString("NEW VERSION AVAILABLE\n")}) {
        at = log->text.find(line, at);
        ASSERT_NE(at, wxString::npos) << line << " in\n" << log->text;
    }
}

TEST_F(UpdateNoticeTest, AnswersWithoutANewerVersionShowNothing)
{
    for (const char* body : {"new version: 7.1.0", "", "NEW VERSION: 7.0.10", "NEW VERSION: x.exe"}) {
        HttpsServer server;
        server.setReply({200, body});
        StrayBoxes shown;
        const int answers = answersLogged();
        startUpdateCheck(frame, request(server));
        ASSERT_TRUE(waitUntil([&] { return answersLogged() == answers + 1; }, 10000,
                              std::string("the check logs the answer \"") + body + "\""));
        drain();
        EXPECT_EQ(shown.count(), 0) << body;
        EXPECT_EQ(shownMessageBox(), nullptr) << body;
        EXPECT_EQ(server.requestLines().size(), 1u) << body;
    }
}

TEST_F(UpdateNoticeTest, StopWhileTheServerHangsReturnsAndShowsNothing)
{
    HttpsServer server;
    server.setReply({200, "NEW VERSION: 7.1.0", false, 3600 * 1000});
    // An hour's timeout: only stopping ends this check.
    startUpdateCheck(frame, request(server));
    ASSERT_TRUE(waitUntil([&] { return !server.requestLines().empty(); }, 10000, "the check asks the server"));
    StrayBoxes shown;
    stopUpdateCheck();
    server.release();  // the server now answers, to nobody
    // Nothing tells when a stopped check would have handed on the answer it was no longer waiting for:
    // that nothing shows for half a second is what is tested here.
    velloro::test::holdsFor([&] { return shown.count() == 0 && !shownMessageBox() && answersLogged() == 0; }, 500,
                            "a stopped check hands on no answer");
}

}  // namespace
