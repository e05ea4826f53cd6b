// The whole transcription loop at the main window, started as the program starts (the command line,
// the stores, the event filter) and driven with real keys and mouse clicks on a private display.
#include "app/CommandLine.h"
#include "app/CrashRecovery.h"
#include "app/LvApp.h"
#include "app/MainFrame.h"
#include "app/SupportMail.h"

#include "core/CommonUtil.h"
#include "core/HotkeyKeys.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "core/TaskScheduler.h"
#include "core/UserMessages.h"
#include "core/AppPaths.h"
#include "autotext/AutoTextCtrl.h"
#include "autotext/AutoTextOptPanel.h"
#include "options/AutoTimeStampOptPanel.h"
#include "options/AutosaveOptPanel.h"
#include "options/HidingBar.h"
#include "options/HotkeyOptPanel.h"
#include "options/TimeStampOptPanel.h"
#include "stats/StatisticPanel.h"
#include "core/GuiUtil.h"
#include "options/KeyPicker.h"
#include "options/InfoOptPanel.h"
#include "player/MediaDlg.h"
#include "player/MediaSliderPanel.h"
#include "player/waveform/WaveformPanel.h"
#include "player/WaveformView.h"
#include "player/Player.h"
#include "player/VlcPlayer.h"
#include "autotext/AutoTextOptPanel.h"
#include "stats/StatisticPanel.h"
#include "testsupport/BuildPlaces.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "transcript/CaretPainter.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/SearchBar.h"
#include "transcript/TextCtrls.h"
#include "transcript/TextPanel.h"
#include "transcript/Speaker.h"
#include "transcript/SpeakerRegistry.h"
#include "widgets/BitmapButton.h"
#include "widgets/dialogs/LvMenuPopup.h"
#include "widgets/LvAutoToolTip.h"
#include "widgets/LvButton.h"
#include "widgets/LvCheckBox.h"
#include "widgets/LvLabel.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/dialogs/ColourDlg.h"
#include "widgets/dialogs/DropDownCtrl.h"
#include "widgets/dialogs/JumpDlg.h"
#include "widgets/dialogs/LvLastFilesMenuPopup.h"
#include "widgets/dialogs/MessageDlg.h"
#include "widgets/dialogs/ModalWindowStack.h"

#include <gtest/gtest.h>
#include <functional>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <limits>
#include <map>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/tests/MainWindowTestSupport.h"

// Last: it brings the X headers, whose macros clash with names in the headers above.
#include "app/tests/FileDialogTestSupport.h"

using velloro::test::destroyAndWait;
using velloro::test::TempDir;
using velloro::test::mediaFile;
using velloro::test::readFile;
using velloro::test::drain;
using velloro::test::isMapped;
using velloro::test::OnWindowShown;
using velloro::test::waitUntil;
using velloro::test::writeFile;

namespace {

// One run of the program in the test process: a private user folder (English chosen, documents in
// "docs"), silent playback, the application's event filter installed.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        docs = data.path() + "/docs";
        ::mkdir((data.path() + "/velloro").c_str(), 0700);
        ::mkdir(docs.c_str(), 0700);
        writeFile(data.path() + "/velloro/prefs.pref", "LANGUAGE=en\r\nLAST_PATH=" + docs + "\r\n");
        lv::player::Player::setNullOutput(true);
        MessageDlg::installAsUserMessages();
        wxEvtHandler::AddFilter(&filter);
        watchForStuckDialogs();
    }

    // A box or file dialog that no step of the test answers would hold the test in its loop for good:
    // one that stays on the screen for 30 s fails the test and is cancelled. (The toolkit's file dialog
    // is a native dialog outside its list of windows, so the screen's windows are asked.)
    void watchForStuckDialogs()
    {
        stuckWatch = std::make_unique<wxTimer>();
        stuckWatch->Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            std::map<void*, int> stillOpen;
            GList* windows = gtk_window_list_toplevels();
            for (GList* item = windows; item; item = item->next) {
                GtkWindow* window = GTK_WINDOW(item->data);
                if (!gtk_widget_get_visible(GTK_WIDGET(window)) || !gtk_window_get_modal(window))
                    continue;
                const int seconds = stuckDialogs[window] + 1;
                stillOpen[window] = seconds;
                if (seconds < 30)
                    continue;
                stillOpen.erase(window);
                const char* title = gtk_window_get_title(window);
                wxString text;
                wxDialog* dialog = nullptr;
                for (wxWindow* top : wxTopLevelWindows)
                    if (top->GetHandle() == GTK_WIDGET(window))
                        dialog = dynamic_cast<wxDialog*>(top);
                if (dialog)
                    if (auto* label = dynamic_cast<LvLabel*>(dialog->FindWindow(MessageDlg::kTextLabelId)))
                        text = label->getFullText();
                ADD_FAILURE() << "a dialog nobody answered stood on the screen for 30 s: \"" << (title ? title : "")
                              << "\" " << text << (fileDialog && GTK_IS_FILE_CHOOSER_DIALOG(window) ? "; " + fileDialog->state() : "");
                if (GTK_IS_DIALOG(window))
                    gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
                else if (dialog && dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
            }
            g_list_free(windows);
            stuckDialogs = stillOpen;
        });
        stuckWatch->Start(1000);
    }

    void TearDown() override
    {
        stuckWatch.reset();
        if (guardInUse) {
            CrashGuard::instance().removeOwnLock();
            CrashGuard::instance().setFolder(wxString());
        }
        if (frame && !frame->IsBeingDeleted()) {
            // The pointer rests on the transcript: left on a tool bar button, it would open that
            // button's menu by itself in the next test's window, made in the same place.
            velloro::test::moveTo(frame->transcript());
            frame->transcript()->GetBuffer().Modify(false);
            frame->comment()->GetBuffer().Modify(false);
            destroyAndWait(frame);
        }
        answer.reset();
        fileDialog.reset();
        drain();
        if (started)
            LvApp::shutDown();
        // The speakers a test opened with a transcript do not stay for the next one.
        MailOpener::reset();
        mainwindowtest::forgetTheProgramsState(filter);
    }

    // The options of a command line (without the program name), as the program reads them.
    static StartOptions commandLine(std::vector<std::string> args)
    {
        args.insert(args.begin(), "velloro");
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        StartOptions options;
        wxString text;
        EXPECT_EQ(parseCommandLine(static_cast<int>(argv.size()), argv.data(), options, text), CommandLineResult::Run) << text;
        return options;
    }

    // Starts with the given command line (without the program name).
    MainFrame* start(std::vector<std::string> args = {})
    {
        const StartOptions options = commandLine(std::move(args));
        frame = LvApp::startUp(options, [this](MainFrame* made) { filter.setMainWindow(made); });
        started = true;
        EXPECT_TRUE(waitUntil([&] { return frame && isMapped(frame); }, 10000, "the main window shows"));
        frame->Raise();
        focus(frame->transcript());
        return frame;
    }

    // The main window's client area as it shows, written to build/gallery/app under the name; read
    // again (a busy machine may paint late) until painted() accepts it, at most 40 times.
    wxImage galleryShot(const wxString& name, const std::function<bool(const wxImage&)>& painted)
    {
        wxFileName::Mkdir(velloro::test::galleryDir("app"), 0700, wxPATH_MKDIR_FULL);
        const wxString path = wxString(velloro::test::galleryDir("app")) + "/" + name;
        wxImage image;
        drain();
        waitUntil(atMostEvery(100, [&] {
            GdkWindow* window = gtk_widget_get_window(frame->GetHandle());
            const wxSize size = frame->GetClientSize();
            GdkPixbuf* pixbuf = window ? gdk_pixbuf_get_from_window(window, 0, 0, size.x, size.y) : nullptr;
            if (!pixbuf)
                return false;
            gdk_pixbuf_save(pixbuf, path.utf8_str(), "png", nullptr, nullptr);
            g_object_unref(pixbuf);
            image = wxImage(path);
            return painted(image);
        }), 10000, "the main window shows painted for " + name.utf8_string());
        return image;
    }

    // Starts without a file, the search bar waiting for its first use instead of coming after the first
    // paint; true once the window shows.
    bool startWithSearchBarHeld()
    {
        frame = LvApp::startUp(StartOptions());
        started = true;
        filter.setMainWindow(frame);
        if (!frame)
            return false;
        frame->makeSearchBarOnFirstUseOnly();
        const bool shown = waitUntil([&] { return isMapped(frame); }, 10000, "the main window shows");
        frame->Raise();
        return shown;
    }

    // The process's crash guard keeps its lock file and copies in the folder (the start of the real
    // program points it at the autosave folder).
    void guardFolder(const std::string& folder)
    {
        ASSERT_TRUE(CrashGuard::instance().init(wxString::FromUTF8(folder))) << folder;
        guardInUse = true;
    }

    std::string ownLock() const { return CrashGuard::instance().lockFilePath().utf8_string(); }

    // Closes the window (forced or as the user does), then ends the session as the program does.
    void closeAndEndSession(bool forced)
    {
        frame->Close(forced);
        ASSERT_TRUE(waitUntil([&] { return !wxTheApp->IsScheduledForDestruction(frame); }, 10000, "the closed window goes"));
        frame = nullptr;
        LvApp::shutDown();
        started = false;
    }

    // Waits until the window has the size the X server (or the window manager) gave it, and the toolkit
    // has laid it out and drawn it at that size.
    void waitForWindowSize()
    {
        drain();
        GdkWindow* window = gtk_widget_get_window(frame->GetHandle());
        ASSERT_NE(window, nullptr);
        const int scale = gdk_window_get_scale_factor(window);
        waitUntil([&] {
            ::Window root = 0;
            int x = 0, y = 0;
            unsigned width = 0, height = 0, border = 0, depth = 0;
            XGetGeometry(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), &root, &x, &y, &width, &height, &border, &depth);
            return frame->GetClientSize() == wxSize(int(width) / scale, int(height) / scale);
        }, 10000, "the window has the size the X server gives it");
        velloro::test::waitForLayout(frame);
    }

    // Gives the window the keyboard focus (its top-level window active) and waits until it has it.
    static bool focus(wxWindow* window) { return velloro::test::focus(window); }

    // A key in the focused window, served with everything it does (a box it opens is answered meanwhile).
    static void pressKey(int key, int modifiers = wxMOD_NONE) { velloro::test::key(key, modifiers); }

    // Types into the focused window, key by key, each served before the next.
    static void type(const char* text) { velloro::test::type(wxString::FromUTF8(text)); }

    static void clickAt(const wxPoint& screen) { velloro::test::clickAt(screen); }
    static void clickOn(wxWindow* window) { velloro::test::click(window); }

    // The condition, asked at most every `ms` (for one that reads the screen back, which costs).
    static std::function<bool()> atMostEvery(int ms, std::function<bool()> condition)
    {
        auto last = std::make_shared<wxLongLong>(0);
        return [ms, condition = std::move(condition), last] {
            const wxLongLong now = wxGetLocalTimeMillis();
            if (*last != 0 && now - *last < ms)
                return false;
            *last = now;
            return condition();
        };
    }

    // The next message box is answered by a click on the button with this id, once it shows (also
    // while it runs its own loop); its text is kept.
    void answerNextBox(int buttonId)
    {
        answer = std::make_unique<OnWindowShown>(
            [](wxTopLevelWindow* w) { return dynamic_cast<MessageDlg*>(w) != nullptr; },
            [this, buttonId](wxTopLevelWindow* w) {
                auto* box = static_cast<MessageDlg*>(w);
                ++boxesSeen;
                if (auto* label = dynamic_cast<LvLabel*>(box->FindWindow(MessageDlg::kTextLabelId)))
                    boxTexts.push_back(label->getFullText());
                // A window manager places the box after it is mapped: the click goes once the pointer
                // sent to the button lands on it.
                wxWindow* button = box->findButton(buttonId);
                waitUntil([button] {
                    const wxSize size = button->GetClientSize();
                    velloro::test::moveTo(button->ClientToScreen(wxPoint(size.x / 2, size.y / 2)));
                    return velloro::test::pointerIsOver(button);
                }, 10000, "the box's button is under the pointer sent to it");
                velloro::test::click(button);
            });
    }

    // Types at the end of the focused transcript; the work is modified afterwards.
    void typeInTranscript(const char* text)
    {
        ASSERT_TRUE(focus(frame->transcript()));
        type(text);
        ASSERT_TRUE(isWorkModified()) << frame->transcript()->GetValue();
    }

    // Ctrl+S in the transcript, the message box it shows answered with the button.
    void saveAnswering(int buttonId)
    {
        answerNextBox(buttonId);
        ASSERT_TRUE(focus(frame->transcript()));
        pressKey('S', wxMOD_CONTROL);
    }

    // Ctrl+S answered No in the first box, which starts with the text: the file keeps its bytes and
    // the work stays unsaved.
    void expectDeclinedSave(const std::string& file, const std::string& bytes, const wxString& boxStart)
    {
        saveAnswering(MessageDlg::ID_NO);
        ASSERT_EQ(boxesSeen, 1);
        EXPECT_TRUE(boxTexts[0].StartsWith(boxStart)) << boxTexts[0];
        EXPECT_EQ(readFile(file), bytes);
        EXPECT_TRUE(isWorkModified());
    }

    // Once the toolkit's file dialog shows, types the text into it and presses Return, as a user does
    // (the dialog runs its own loop meanwhile).
    bool typeIntoFileDialogWhenShown(const std::string& text)
    {
        fileDialog = std::make_unique<FileDialogTyping>(text);
        return true;
    }

    // Ctrl+S, the box answered with Yes, and the file dialog that follows given the name: returns when
    // the document is that file in the folder of LAST_PATH (with the extension the dialog adds).
    bool saveAsAnsweringYes(const std::string& name, const std::string& expected)
    {
        answerNextBox(MessageDlg::ID_YES);
        if (!typeIntoFileDialogWhenShown(name))
            return false;
        pressKey('S', wxMOD_CONTROL);  // the box and the file dialog run their own loops meanwhile
        const wxString path = wxString::FromUTF8(expected);
        return waitUntil([&] { return frame->transcriptPath() == path; }, 30000, "the work is saved as " + expected);
    }

    // Keys and buttons sent through the X server (xdotool), as a keyboard would: the system-wide
    // grabs see them. Returns once the program has served them (xdotool's connection has ended, so the
    // server made its events before it answers the program's own round trip).
    static bool xdotool(const std::string& arguments)
    {
        // (Not wxExecute: its synchronous mode disables the windows while the command runs.)
        const bool sent = std::system(("xdotool " + arguments).c_str()) == 0;
        drain();
        return sent;
    }

    // The hotkey page in the side bar, scrolled into view, and its field for an action.
    KeyPicker* showKeyField(const wxString& actionKey)
    {
        frame->showSideBar(true);
        auto* page = dynamic_cast<HotkeyOptPanel*>(frame->sideBar()->page(OptionPageSlot::Hotkeys));
        if (!page)
            return nullptr;
        frame->sideBar()->scrollTo(page->GetPosition().y, 1);
        drain();
        return page->picker(actionKey);
    }

    // The time of the first stamp in the text, -1 when there is none.
    static int firstStampTime(const wxString& text)
    {
        wxString stamp;
        int time = -1;
        CommonUtil::findTimestamp(text, 0, prefsStore->getString(TIMESTAMP_FORMAT), stamp, time);
        return time;
    }

    TempDir data;
    std::string docs;
    AppEventFilter filter;
    MainFrame* frame = nullptr;
    bool started = false;
    std::unique_ptr<OnWindowShown> answer;
    std::unique_ptr<FileDialogTyping> fileDialog;
    std::unique_ptr<wxTimer> stuckWatch;
    std::map<void*, int> stuckDialogs;  // modal windows on the screen, and for how many seconds
    int boxesSeen = 0;
    std::vector<wxString> boxTexts;  // the text of every box answered, in order
    bool guardInUse = false;
};

}  // namespace

TEST_F(MainWindowTest, TypingPlayingStampingSavingAndReopening)
{
    const std::string speech = mediaFile("speech.mp3");
    if (speech.empty())
        GTEST_SKIP() << "no reference recordings";
    start({"-M", speech, "-J", "5000"});
    MediaDlg* media = frame->mediaDlg();
    // Loaded and standing at 5 s; the title shows it.
    ASSERT_TRUE(waitUntil([&] { return frame->GetTitle().StartsWith("00:00:05-0 / 00:00:12"); }, 10000, "the recording of -M stands at -J")) << frame->GetTitle();
    EXPECT_TRUE(frame->GetTitle().EndsWith(" - speech.mp3 Velloro v7.0.10")) << frame->GetTitle();

    LvRichTextCtrl* text = frame->transcript();
    ASSERT_TRUE(focus(text));
    type("Hello");
    pressKey(WXK_F9);  // play
    ASSERT_TRUE(waitUntil([&] { return media->getPosition() > 5700; }, 5000, "F9 plays the recording on")) << media->getPosition();
    EXPECT_TRUE(waitUntil([&] { return !frame->GetTitle().StartsWith("00:00:05-0"); }, 5000, "the title follows the playing position")) << frame->GetTitle();

    // The stamp carries the position of the moment the key was pressed.
    const int before = media->getPosition();
    pressKey(WXK_F8);
    const int after = media->getPosition();
    const int stamp = firstStampTime(text->GetValue());
    EXPECT_GE(stamp, before / 100 * 100) << text->GetValue();
    EXPECT_LE(stamp, after) << text->GetValue();

    // The speaker's own key writes the name and a space.
    Speaker* first = SpeakerRegistry::instance().speakers().at(0);
    hotkeyStore->setString(first->hotkeyPrefKey(), "CTRL+SHIFT+73");
    pressKey('I', wxMOD_CONTROL | wxMOD_SHIFT);
    type("said so");
    pressKey(WXK_RETURN);
    type("world");
    const wxString typed = text->GetValue();
    EXPECT_TRUE(typed.StartsWith("Hello ")) << typed;
    EXPECT_NE(typed.Find(wxString::FromUTF8(first->name()) + " said so"), wxNOT_FOUND) << typed;
    // Enter ends the paragraph with a stamp of its own and starts the next one.
    EXPECT_NE(typed.Find("said so #00:00:0"), wxNOT_FOUND) << typed;
    EXPECT_TRUE(typed.EndsWith("\n" + wxString::FromUTF8(first->name()) + " world") || typed.EndsWith("\nworld")) << typed;
    pressKey(WXK_F4);  // pause
    ASSERT_TRUE(waitUntil([&] { return media->mode() == 0; }, 5000, "F4 pauses"));

    // Ctrl+S on a new document asks for a name: "notes" is written as notes.rtf.
    const wxString title = frame->GetTitle();
    prefsStore->setString(LAST_PATH, docs);  // the folder of the recording was the last one used
    ASSERT_TRUE(typeIntoFileDialogWhenShown("notes"));
    // (The file dialog runs its own loop meanwhile; the key returns once it has closed.)
    pressKey('S', wxMOD_CONTROL);
    const wxString saved = docs + "/notes.rtf";
    ASSERT_TRUE(waitUntil([&] { return frame->transcriptPath() == saved; }, 30000, "the new document is saved as notes.rtf")) << frame->transcriptPath();
    EXPECT_TRUE(wxFileName::FileExists(saved));
    EXPECT_FALSE(isWorkModified());
    EXPECT_EQ(frame->GetTitle(), title);

    // A new transcript, then the saved one again: text, stamp and speaker come back.
    frame->newTranscript();
    EXPECT_TRUE(text->GetValue().empty());
    ASSERT_TRUE(frame->onOpenFile(saved, false));
    EXPECT_EQ(text->GetValue(), typed);
    EXPECT_NE(readFile(saved.ToStdString()).find("I:"), std::string::npos);
    EXPECT_EQ(SpeakerRegistry::instance().speakers().at(0)->name(), first->name());

    // A click on the stamp plays from its time.
    media->setPosition(10000);
    ASSERT_TRUE(waitUntil([&] { return media->getPosition() >= 9900; }, 5000, "the recording stands at 10 s"));
    const long at = text->GetValue().Find('#') + 2;
    text->LayoutContent();
    wxRect caret;
    text->GetCaretPositionForIndex(at, caret);
    clickAt(text->ClientToScreen(text->GetPhysicalPoint(wxPoint(caret.x + 2, caret.y + caret.height / 2))));
    EXPECT_TRUE(waitUntil([&] { return media->getPosition() >= stamp && media->getPosition() < stamp + 1500; }, 5000, "a click on the stamp plays from its time"))
        << media->getPosition() << " stamp " << stamp;
    EXPECT_TRUE(waitUntil([&] { return media->mode() == 1; }, 5000, "the recording plays from the stamp"));
    pressKey(WXK_F4);  // pause

    // Alt + wheel over the transcript zooms the waveform. (Openbox keeps Alt + wheel for itself: it
    // switches desktops, so the window would leave the screen.)
    const char* wm = std::getenv("VELLORO_TEST_WM");
    if (!wm || std::string(wm) != "openbox") {
        WaveformView* waveform = frame->mediaSliderPanel()->getWaveform();
        const double zoom = waveform->getZoom();
        const wxPoint centre = text->GetScreenRect().GetPosition() + text->GetSize() / 2;
        velloro::test::moveTo(centre);
        ASSERT_TRUE(xdotool("keydown alt click 4 keyup alt"));
        EXPECT_TRUE(waitUntil([&] { return waveform->getZoom() > zoom; }, 5000, "Alt + wheel over the transcript zooms the waveform in")) << zoom;
    }

    // A two-person interview written earlier: once it is open, Enter writes its speakers in turn, the
    // first after the last (the user's own speakers stay in the list).
    const std::string interview = docs + "/interview.rtf";
    ASSERT_TRUE(writeFile(interview, "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}{\\info{\\doccomm "
                                     "#SPEAKER_LIST_START#QW5uYTo9I0M4MzIzMgpCZW46PSMzMjY0QzgK\n#SPEAKER_LIST_END#"
                                     "\\'0A \\'0D}}\\f0 Anna: How did it start?\\par Ben: With a letter.}"));
    ASSERT_TRUE(frame->onOpenFile(interview, false));
    ASSERT_TRUE(focus(text));
    pressKey(WXK_END, wxMOD_CONTROL);
    pressKey(WXK_RETURN);
    type("And then?");
    pressKey(WXK_RETURN);
    std::vector<wxString> paragraphs;  // those with text (Enter may leave an empty one before the next)
    for (const wxString& paragraph : wxSplit(text->GetValue(), '\n', '\0'))
        if (!paragraph.empty())
            paragraphs.push_back(paragraph);
    ASSERT_EQ(paragraphs.size(), 4u) << text->GetValue();
    EXPECT_TRUE(paragraphs[1].StartsWith("Ben: With a letter.")) << paragraphs[1];
    EXPECT_TRUE(paragraphs[2].StartsWith("Anna: ")) << paragraphs[2];
    EXPECT_TRUE(paragraphs[2].Contains("And then?")) << paragraphs[2];
    EXPECT_TRUE(paragraphs[3].StartsWith("Ben: ")) << paragraphs[3];
    EXPECT_EQ(SpeakerRegistry::instance().speakers().at(0)->name(), first->name());

    // A key field captures F9 while the system-wide grabs are active: the question names Play, and
    // Yes moves the key.
    KeyPicker* stopField = showKeyField(STOP_HOTKEY);
    ASSERT_NE(stopField, nullptr);
    clickOn(stopField->textCtrl());
    ASSERT_TRUE(waitUntil([&] { return stopField->isCapturing(); }, 5000, "the stop key's field listens"));
    const int seen = boxesSeen;
    answerNextBox(MessageDlg::ID_YES);
    ASSERT_TRUE(xdotool("key F9"));
    ASSERT_TRUE(waitUntil([&] { return boxesSeen == seen + 1 && !hasModalWindow(); }, 5000, "the question about F9 shows and is answered"));
    EXPECT_TRUE(boxTexts.back().StartsWith("The shortcut F9 is already in use for Play.")) << boxTexts.back();
    EXPECT_EQ(hotkeyStore->getString(STOP_HOTKEY), "348");
    EXPECT_EQ(hotkeyStore->getString(PLAY_HOTKEY), "");
    EXPECT_EQ(media->mode(), 0);  // nothing played
}

TEST_F(MainWindowTest, TitleBeforeAndAfterLoadingMedia)
{
    const std::string speech = mediaFile("speech.wav");
    if (speech.empty())
        GTEST_SKIP() << "no reference recordings";
    start();
    EXPECT_EQ(frame->GetTitle(), "00:00:00-0 / 00:00:00-0 -  Velloro v7.0.10");
    ASSERT_TRUE(frame->onOpenFile(speech, true));
    EXPECT_TRUE(waitUntil([&] { return frame->GetTitle().Matches("00:00:00-0 / 00:00:12-? - speech.wav Velloro v7.0.10"); }, 10000, "the title names the loaded recording and its length"))
        << frame->GetTitle();
    // A new transcript leaves the title alone.
    frame->newTranscript();
    EXPECT_TRUE(frame->GetTitle().Contains("speech.wav"));
}

// Ctrl+F, a word that occurs twice, a click into the replacement field, a replacement typed and a click
// on Replace: the hit shown is replaced, and the next one is shown.
TEST_F(MainWindowTest, ReplaceActsOnTheHitThatIsShown)
{
    start();
    TextPanel* text = frame->transcript();
    type("one cat and another cat");
    pressKey('F', wxMOD_CONTROL);
    SearchBar* search = frame->searchBar();
    ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == search->searchField()->getTextField(); }, 5000, "Ctrl+F puts the focus in the search field"));
    type("cat");
    ASSERT_TRUE(waitUntil([&] { return text->HasSelection(); }, 5000, "the search shows its first hit"));
    EXPECT_EQ(text->GetStringSelection(), "cat");
    EXPECT_EQ(text->GetSelectionRange().GetStart(), 4);

    clickOn(search->replaceField());
    ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == search->replaceField()->getTextField(); }, 5000, "the click puts the focus in the replacement field"));
    EXPECT_EQ(text->GetSelectionRange().GetStart(), 4);  // still shown
    type("dog");
    clickOn(search->FindWindow(SearchBar::REPLACE_ID));
    EXPECT_TRUE(waitUntil([&] { return text->GetValue() == "one dog and another cat"; }, 5000, "Replace replaces the hit shown")) << text->GetValue();
    EXPECT_EQ(text->GetSelectionRange().GetStart(), 20);  // the next hit
    clickOn(search->FindWindow(SearchBar::REPLACE_ID));
    EXPECT_TRUE(waitUntil([&] { return text->GetValue() == "one dog and another dog"; }, 5000, "Replace replaces the next hit")) << text->GetValue();
}

// A size typed into the tool bar's size field applies to the selection when the field is left with
// Tab, as with Enter; a size that is refused changes nothing.
TEST_F(MainWindowTest, ASizeTypedIntoTheFormatBarCountsWhenTheFieldIsLeftWithTab)
{
    start();
    TextPanel* text = frame->transcript();
    type("some words");
    pressKey('A', wxMOD_CONTROL);
    ASSERT_TRUE(text->HasSelection());
    auto sizeAt = [&](long position) {
        wxRichTextAttr style;
        text->GetStyle(position, style);
        return style.GetFontSize();
    };
    const int before = sizeAt(2);
    wxTextCtrl* field = frame->formatBar()->sizeList()->getTextCtrl()->getTextField();
    for (const auto& [typed, size] : {std::make_pair("16", 16 + text->getZoomDelta()), std::make_pair("900", 0)}) {
        SCOPED_TRACE(typed);
        clickOn(field);
        ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == field; }, 5000, "the click puts the focus in the size field"));
        field->SelectAll();
        type(typed);
        pressKey(WXK_TAB);
        EXPECT_NE(wxWindow::FindFocus(), field);
        EXPECT_TRUE(text->HasSelection());
        EXPECT_EQ(sizeAt(2), size ? size : 16 + text->getZoomDelta()) << "before " << before;
        EXPECT_EQ(frame->formatBar()->sizeText(), "16");
    }
    EXPECT_NE(before, 16 + text->getZoomDelta());
}

// The editors' calls out to the main window: Alt + wheel over the transcript or the comment zooms the
// waveform; while a new stamp template rewrites every stamp the focus waits on the media bar, and then
// it is back in the editor that had it last, and the window is painted again.
TEST_F(MainWindowTest, EditorsReachTheMainWindowThroughTheirHooks)
{
    start();
    WaveformView* waveform = frame->mediaSliderPanel()->getWaveform();
    ASSERT_NE(waveform, nullptr);
    for (wxWindow* editor : {static_cast<wxWindow*>(frame->transcript()), static_cast<wxWindow*>(frame->comment())}) {
        const double zoom = waveform->getZoom();
        const wxPoint centre = editor->GetScreenRect().GetPosition() + editor->GetSize() / 2;
        velloro::test::moveTo(centre);
        ASSERT_TRUE(xdotool("keydown alt click 4 keyup alt"));
        EXPECT_TRUE(waitUntil([&] { return waveform->getZoom() > zoom; }, 5000, "Alt + wheel over the editor zooms the waveform in")) << zoom;
        const double zoomed = waveform->getZoom();
        ASSERT_TRUE(xdotool("keydown alt click 5 click 5 keyup alt"));
        EXPECT_TRUE(waitUntil([&] { return waveform->getZoom() < zoomed; }, 5000, "Alt + wheel down zooms the waveform out")) << zoomed;
    }

    TextPanel* text = frame->transcript();
    ASSERT_TRUE(focus(text));
    type("words ");
    pressKey(WXK_F8);  // a stamp
    ASSERT_GE(firstStampTime(text->GetValue()), 0) << text->GetValue();
    int paints = 0;
    auto onPaint = [&](wxPaintEvent& e) {
        ++paints;
        e.Skip();
    };
    wxWindow* statistics = frame->statisticPanel();
    frame->showSideBar(true);
    auto* page = frame->sideBar()->timeStampPage();
    frame->sideBar()->scrollTo(page->GetPosition().y, 1);
    LvTextCtrl* templ = page->templateField();
    clickOn(templ);
    ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == templ->getTextField(); }, 5000, "the click puts the focus in the stamp template field"));
    templ->getTextField()->SelectAll();
    type("[HH:MM:SS]");
    statistics->Bind(wxEVT_PAINT, onPaint);
    // Where the focus is right after the main window's hook has moved it away.
    const auto installed = editorHooks().focusAwayFromEditors;
    ASSERT_TRUE(installed);
    std::vector<wxWindow*> away;
    editorHooks().focusAwayFromEditors = [&] {
        installed();
        away.push_back(wxWindow::FindFocus());
    };
    answerNextBox(MessageDlg::ID_YES);
    pressKey(WXK_RETURN);  // (the question runs its own loop meanwhile, and is answered)
    EXPECT_TRUE(waitUntil([&] { return text->GetValue().Contains("[00:00:00]"); }, 5000, "the stamps are rewritten with the new template")) << text->GetValue();
    EXPECT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == text && paints > 0; }, 5000, "the focus is back in the transcript and the statistics were painted again")) << paints;
    statistics->Unbind(wxEVT_PAINT, onPaint);

    editorHooks().focusAwayFromEditors = installed;
    ASSERT_EQ(away.size(), 2u);  // once for each editor rewritten
    for (wxWindow* w : away)
        EXPECT_TRUE(w != text && w != frame->comment()) << w->GetName();
}

// The key fields of the hotkey page with the system-wide grabs active: a grabbed key pressed in a
// field reaches it (the question names the action that holds it) and is captured when moved; Tab
// makes the next field listen; Alt with a keypad digit is refused with its reason.
TEST_F(MainWindowTest, KeyFieldsTakeTheSystemWideKeysAndListenAfterTab)
{
    start();
    KeyPicker* playPause = showKeyField(PLAYPAUSE_HOTKEY);
    ASSERT_NE(playPause, nullptr);
    KeyPicker* forward = showKeyField(FORWARD_HOTKEY);
    KeyPicker* stop = showKeyField(STOP_HOTKEY);
    const wxString rewindKey = hotkeyStore->getString(REWIND_HOTKEY);
    ASSERT_EQ(rewindKey, "342");  // F3

    // F3 in a field: the question, not a rewind; No keeps both.
    clickOn(playPause->textCtrl());
    ASSERT_TRUE(waitUntil([&] { return playPause->isCapturing(); }, 5000, "the play/pause key's field listens"));
    answerNextBox(MessageDlg::ID_NO);
    ASSERT_TRUE(xdotool("key F3"));
    ASSERT_TRUE(waitUntil([&] { return boxesSeen == 1 && !hasModalWindow(); }, 5000, "the question about F3 shows and is answered"));
    ASSERT_EQ(boxTexts.size(), 1u);
    EXPECT_TRUE(boxTexts[0].StartsWith("The shortcut F3 is already in use for Rewind.")) << boxTexts[0];
    EXPECT_EQ(hotkeyStore->getString(REWIND_HOTKEY), rewindKey);
    // The keyboard comes back to the window and its field, which does not listen for that.
    EXPECT_TRUE(waitUntil([&] { return frame->IsActive() && velloro::test::hasFocusIn(playPause); }, 5000,
                          "the keyboard comes back to the play/pause key's field after the box"));
    EXPECT_FALSE(playPause->isCapturing());

    // Tab from a listening field: the next one listens (orange).
    clickOn(playPause->textCtrl());
    ASSERT_TRUE(waitUntil([&] { return playPause->isCapturing(); }, 5000, "the play/pause key's field listens again"));
    pressKey(WXK_TAB);
    EXPECT_TRUE(waitUntil([&] { return forward->isCapturing(); }, 5000, "Tab makes the next field listen"));
    EXPECT_FALSE(playPause->isCapturing());
    EXPECT_EQ(forward->textCtrl()->GetBackgroundColour(), wxColour(247, 107, 50));
    pressKey(WXK_ESCAPE);
    EXPECT_TRUE(waitUntil([&] { return !forward->isCapturing(); }, 5000, "Escape ends the listening"));

    // Alt with a keypad digit types a character by its number: refused, with the reason.
    const wxString stopKey = hotkeyStore->getString(STOP_HOTKEY);
    ASSERT_TRUE(xdotool("key Num_Lock"));
    clickOn(stop->textCtrl());
    ASSERT_TRUE(waitUntil([&] { return stop->isCapturing(); }, 5000, "the stop key's field listens"));
    answerNextBox(MessageDlg::ID_OK);
    {
        // Alt held, keypad 1 pressed and released, Alt released.
        velloro::test::keyDown(WXK_ALT);
        velloro::test::keyDown(WXK_NUMPAD1);
        velloro::test::keyUp(WXK_NUMPAD1);
        velloro::test::keyUp(WXK_ALT);
    }
    EXPECT_TRUE(waitUntil([&] { return boxesSeen == 2 && !hasModalWindow(); }, 5000, "the refusal of Alt with a keypad digit shows and is answered"));
    ASSERT_TRUE(xdotool("key Num_Lock"));
    ASSERT_EQ(boxTexts.size(), 2u);
    EXPECT_EQ(boxTexts[1], translationStore->getString("HOTKEY_ALT_KEYPAD"));
    EXPECT_TRUE(boxTexts[1].StartsWith("Alt with a digit of the number pad")) << boxTexts[1];
    EXPECT_EQ(hotkeyStore->getString(STOP_HOTKEY), stopKey);
    pressKey(WXK_ESCAPE);
    EXPECT_FALSE(stop->isCapturing());
}

// After an autotext entry is emptied in the list, its row on the hotkey page no longer offers the old
// text as its tooltip.
TEST_F(MainWindowTest, AnEmptiedAutotextEntryLeavesNoTooltipOnTheHotkeyPage)
{
    start();
    AutoTextOptPanel* list = frame->autotextPage();
    ASSERT_FALSE(list->entryRows().empty());
    AutoTextCtrl* row = list->entryRows()[0];
    ASSERT_NE(row, nullptr);
    const wxString old = prefsStore->getString(Preferences::numberedKey(AUTOTEXT_, 0));
    ASSERT_FALSE(old.empty());
    showKeyField(PLAYPAUSE_HOTKEY);
    auto* page = dynamic_cast<HotkeyOptPanel*>(frame->sideBar()->page(OptionPageSlot::Hotkeys));
    LvLabel* label = page->autotextLabel(0);
    EXPECT_TRUE(label->GetToolTipText().Contains(old)) << label->GetToolTipText();

    clickOn(row->getTextField());
    ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == row->getTextField()->getTextField(); }, 5000, "the click puts the focus in the autotext entry"));
    row->getTextField()->getTextField()->SelectAll();
    pressKey(WXK_DELETE);
    pressKey(WXK_TAB);
    ASSERT_TRUE(waitUntil([&] { return prefsStore->getString(Preferences::numberedKey(AUTOTEXT_, 0)).empty(); }, 5000,
                          "the emptied entry is stored"));
    EXPECT_TRUE(waitUntil([&] { return !label->GetToolTipText().Contains(old); }, 5000,
                          "the hotkey page's row drops the old text from its tooltip"))
        << label->GetToolTipText();
    EXPECT_EQ(label->getFullText(), "Text 1");
}

// Separate taps of the rewind key, sent through the X server while the grabs hold it, each go back one
// step: 45 taps, 45 seconds.
TEST_F(MainWindowTest, SeparateTapsOfTheGrabbedRewindKeyGoBackOneStepEach)
{
    const std::string recording = data.path() + "/long.wav";
    if (std::system(("sox -n -r 8000 -b 16 -c 1 '" + recording + "' synth 150 sine 440 vol 0.1").c_str()) != 0)
        GTEST_SKIP() << "sox cannot make the recording";
    start({"-M", recording, "-J", "140000"});
    MediaDlg* media = frame->mediaDlg();
    ASSERT_TRUE(waitUntil([&] { return media->getLength() > 140000 && std::abs(media->getPosition() - 140000) < 300; }, 10000, "the recording of -M stands at -J"))
        << media->getPosition();
    ASSERT_TRUE(focus(frame->transcript()));
    for (int tap = 0; tap < 45; ++tap) {
        const int before = media->getPosition();
        ASSERT_TRUE(xdotool("key F3"));
        ASSERT_TRUE(waitUntil([&] { return media->getPosition() < before - 500; }, 5000, "the tap goes back a step"))
            << "tap " << tap;
    }
    EXPECT_NEAR(media->getPosition(), 95000, 1000);
}

// The information page's support-mail button: the mail opener gets the support mail of the work at
// hand; when no mail program takes it the user is told so.
TEST_F(MainWindowTest, SupportMailButtonOpensTheMailOrSaysNoneWasFound)
{
    std::vector<wxString> links;
    bool accepted = true;
    MailOpener::install({[&](const wxString& link) {
        links.push_back(link);
        return accepted;
    }});
    start();
    std::vector<wxString> messages;
    UserMessages::Handlers handlers;
    handlers.show = [&](wxWindow*, const wxString& text, const wxString&) { messages.push_back(text); };
    UserMessages::install(handlers);
    frame->setTranscriptPath(wxString::FromUTF8("/t/Überblick & Co.rtf"));
    LvButton* mailButton = frame->sideBar()->infoPage()->button(InfoOptPanel::MAIL_ID);
    ASSERT_NE(mailButton, nullptr);

    mailButton->click();  // its click event travels up from the page to the main window
    ASSERT_TRUE(waitUntil([&] { return !links.empty(); }, 5000, "the mail button hands the support mail to the mail opener"));
    ASSERT_EQ(links.size(), 1u);
    const wxString& link = links[0];
    EXPECT_TRUE(link.StartsWith("mailto:support@velloro.org?subject=Velloro%20-%20support%20request&body="
                                "Dear%20Sir%20or%20Madam%2C%0A%0AYour%20request%20")) << link;
    EXPECT_TRUE(link.Contains("%0AActual%20transcript:%20/t/%C3%9Cberblick%20%26%20Co.rtf%0AExecution%20directory:%20" +
                              urlEncodeUtf8(AppPaths::instance().programDir()) + "%0A")) << link;
    EXPECT_TRUE(link.Contains("%0APlayer:%20" + urlEncodeUtf8(frame->mediaDlg()->getPlayerName()) + "%0A")) << link;
    EXPECT_FALSE(link.Contains("Actual%20media")) << link;
    EXPECT_TRUE(link.EndsWith("%0APreference%20directory:%20" + urlEncodeUtf8(wxString::FromUTF8(data.path())) + "/velloro"))
        << link;
    EXPECT_TRUE(messages.empty());

    accepted = false;
    mailButton->click();
    EXPECT_TRUE(waitUntil([&] { return !messages.empty(); }, 5000, "the user is told that no mail program took the mail"));
    EXPECT_EQ(links.size(), 2u);
    EXPECT_EQ(messages, std::vector<wxString>{translationStore->getString("MAIL_CLIENT_NOT_FOUND")});
    EXPECT_FALSE(messages[0].empty());
}

TEST_F(MainWindowTest, QuitWithUnsavedWorkAsksAndCancelKeepsTheWindow)
{
    start();
    type("unsaved words");
    ASSERT_TRUE(waitUntil([&] { return frame->transcript()->GetValue() == "unsaved words"; }, 5000, "the typed words are in the transcript"));
    ASSERT_TRUE(isWorkModified());
    answerNextBox(MessageDlg::ID_CANCEL);
    EXPECT_FALSE(frame->Close());
    EXPECT_EQ(boxesSeen, 1);
    drain();
    EXPECT_FALSE(frame->IsBeingDeleted());
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->transcript()->GetValue(), "unsaved words");

    // NO closes without saving; the window goes and the filter forgets it.
    answerNextBox(MessageDlg::ID_NO);
    frame->Close();
    EXPECT_EQ(boxesSeen, 2);
    EXPECT_EQ(filter.mainWindow(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !wxTheApp->IsScheduledForDestruction(frame); }, 5000, "the closed window goes"));
    frame = nullptr;
    EXPECT_EQ(filter.mainWindow(), nullptr);
    // The size of the window is stored at the close.
    EXPECT_EQ(prefsStore->getInt(WINDOW_WIDTH), 1024);
}

// A window closed in a full-screen view keeps the size it had before it: the next start opens it so,
// not over the whole screen.
TEST_F(MainWindowTest, AWindowClosedInFullScreenKeepsItsNormalSize)
{
    start();
    waitForWindowSize();
    const wxSize normal = frame->GetSize();
    for (int presses : {1, 2}) {  // the page view; the plain full screen
        SCOPED_TRACE(presses);
        if (!frame)
            start();
        for (int i = 0; i < presses; ++i) {
            pressKey(WXK_F11);
            ASSERT_TRUE(waitUntil([&] { return frame->viewMode() == i + 1; }, 5000, "F11 steps to the next view"));
        }
        // The window manager has made it as large as the screen.
        const wxSize screen = wxDisplay(0u).GetGeometry().GetSize();
        EXPECT_TRUE(waitUntil([&] { return frame->GetSize().x >= screen.x && frame->GetSize().y >= screen.y; }, 5000, "the window manager makes the window as large as the screen"))
            << frame->GetSize().x << "x" << frame->GetSize().y;
        closeAndEndSession(false);
        const std::string prefs = readFile(data.path() + "/velloro/prefs.pref");
        EXPECT_NE(prefs.find("WINDOW_WIDTH=" + std::to_string(normal.x) + "\r\n"), std::string::npos) << prefs;
        EXPECT_NE(prefs.find("WINDOW_HEIGHT=" + std::to_string(normal.y) + "\r\n"), std::string::npos) << prefs;
    }
}

// What a path opens as: transcripts by any case of their extension, recordings otherwise; a file that
// cannot be opened shows its message and changes nothing.
TEST_F(MainWindowTest, OpeningDecidesByExtension)
{
    const std::string wav = mediaFile("speech.wav");
    const std::string fake = mediaFile("notmedia.mp3");
    if (wav.empty() || fake.empty())
        GTEST_SKIP() << "no reference recordings";
    start();
    const std::string noExtension = data.path() + "/recording";
    ASSERT_TRUE(writeFile(noExtension, readFile(wav)));
    ASSERT_TRUE(writeFile(docs + "/a.TXT", "plain words\n"));
    ASSERT_TRUE(writeFile(docs + "/b.Rtf", "{\\rtf1\\ansi rich words\\par}"));
    ASSERT_TRUE(writeFile(docs + "/c.srt", "1\n00:00:01,000 --> 00:00:02,000\nsub\n"));
    LvRichTextCtrl* text = frame->transcript();
    LvRichTextCtrl* comment = frame->comment();
    MediaDlg* media = frame->mediaDlg();

    const struct {
        std::string path;
        bool opens;
        const char* text;       // transcript after the open; null: unchanged
        bool media;             // the path became the loaded recording
        int box;                // the button that answers the message shown; 0: no message
    } cases[] = {
        {docs + "/a.TXT", true, "plain words", false, 0},
        {docs + "/b.Rtf", true, "rich words", false, 0},
        {docs + "/c.srt", false, nullptr, false, MessageDlg::ID_OK},  // written, never read
        {noExtension, true, nullptr, true, 0},
        {docs + "/missing.rtf", false, nullptr, false, MessageDlg::ID_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        comment->SetValue("my comment");
        comment->GetBuffer().Modify(false);
        text->GetBuffer().Modify(false);
        const wxString textBefore = text->GetValue();
        const int seen = boxesSeen;
        if (c.box)
            answerNextBox(c.box);
        EXPECT_EQ(frame->onOpenFile(c.path, false), c.opens);
        answer.reset();
        EXPECT_EQ(boxesSeen - seen, c.box ? 1 : 0);
        EXPECT_EQ(text->GetValue(), c.text ? wxString(c.text) : textBefore);
        // The comment goes only with a transcript that was loaded.
        EXPECT_EQ(comment->GetValue(), c.opens && c.text ? "" : "my comment");
        if (c.media) {
            EXPECT_EQ(media->getMediaPath(), c.path);
        }
        if (c.opens && c.text) {
            EXPECT_EQ(frame->transcriptPath(), c.path);
        }
    }
    // A recording that cannot be played gets one message, at once or when the engine finds out.
    answerNextBox(MessageDlg::ID_OK);
    const int seen = boxesSeen;
    frame->onOpenFile(fake, false);
    EXPECT_TRUE(waitUntil([&] { return boxesSeen - seen == 1 && !hasModalWindow(); }, 10000, "the message about the recording that cannot be played shows and is answered"));
    answer.reset();
}

TEST_F(MainWindowTest, ViewModesAndMinimumSize)
{
    // Switching views with the keys makes the toolkit check nothing that fails (no Gtk-CRITICAL).
    velloro::test::GlibWarnings warnings;
    start();
    EXPECT_EQ(frame->GetMinSize(), wxSize(1024, 720));
    EXPECT_GE(frame->GetSize().x, 1024);
    EXPECT_GE(frame->GetSize().y, 720);
    LvRichTextCtrl* text = frame->transcript();
    wxWindow* normalParent = text->GetParent();

    // F11 steps: page view (dark, centred), plain full screen, normal.
    const struct {
        int mode;
        bool page, full, dark;
    } steps[] = {{1, true, true, true}, {2, false, true, false}, {0, false, false, false}};
    for (const auto& step : steps) {
        focus(text);
        pressKey(WXK_F11);
        EXPECT_TRUE(waitUntil([&] { return frame->viewMode() == step.mode; }, 5000, "F11 steps to the next view"));
        EXPECT_EQ(frame->isPageView(), step.page) << frame->viewMode();
        EXPECT_EQ(frame->IsFullScreen(), step.full) << frame->viewMode();
        EXPECT_EQ(text->isDarkMode(), step.dark) << frame->viewMode();
        EXPECT_EQ(text->GetParent() == normalParent, !step.page) << frame->viewMode();
    }

    // Escape leaves full screen.
    focus(text);
    pressKey(WXK_F11);
    ASSERT_TRUE(waitUntil([&] { return frame->viewMode() == 1; }, 5000, "F11 shows the page view"));
    focus(text);
    pressKey(WXK_ESCAPE);
    EXPECT_TRUE(waitUntil([&] { return frame->viewMode() == 0; }, 5000, "Escape leaves the page view"));
    EXPECT_FALSE(frame->isPageView());

    for (const std::string& message : warnings.messages())
        if (message.find("-CRITICAL") != std::string::npos)
            ADD_FAILURE() << message;

    // The static page width raises the minimum width by the editor's own minimum.
    prefsStore->setBool(STATIC_PAGE_WIDTH, true);
    EXPECT_EQ(frame->GetMinSize().x, std::max(text->GetMinSize().x + 378, 710) + 323);
    EXPECT_GE(frame->GetSize().x, frame->GetMinSize().x);
}

// With the fixed page width the editor greys what lies right of its page; the waveform's top band
// above it greys the same stretch, and follows when the page moves.
TEST_F(MainWindowTest, TheWaveformsTopBandShowsWhereThePageEnds)
{
    // A session with the fixed page width (the window starts wide enough for the page).
    writeFile(data.path() + "/velloro/prefs.pref", "LANGUAGE=en\r\nLAST_PATH=" + docs + "\r\nSTATIC_PAGE_WIDTH=1\r\n");
    start();
    waitForWindowSize();  // a window that starts narrower than its page grows to it first
    wxWindow* wave = frame->mediaSliderPanel()->getWaveform()->asWindow();
    TextPanel* text = frame->transcript();
    const wxColour grey(237, 237, 237);
    // Screen x where the grey right of the page begins: in the waveform's top band, and in the editor.
    auto greyStarts = [&]() -> std::pair<int, int> {
        auto firstGreyFromRight = [&](wxWindow* w, int y) {
            const wxImage image = velloro::test::captureClientArea(w);
            auto isGrey = [&](int px) {
                return image.GetRed(px, y) == grey.Red() && image.GetGreen(px, y) == grey.Green() &&
                       image.GetBlue(px, y) == grey.Blue();
            };
            int x = image.GetWidth() - 1;
            while (x >= 0 && !isGrey(x))  // a frame line at the edge
                --x;
            if (x < 0)
                return -1;
            while (x > 0 && isGrey(x - 1))
                --x;
            return w->ClientToScreen(wxPoint(x, 0)).x;
        };
        return {firstGreyFromRight(wave, 3), firstGreyFromRight(text, text->GetClientSize().y / 2)};
    };
    // The editor fits its page once its size has settled, and both parts paint it.
    std::pair<int, int> page;
    drain();
    waitUntil(atMostEvery(100, [&] {
        page = greyStarts();
        return page.second > text->GetScreenPosition().x + 100 && std::abs(page.first - page.second) <= 1;
    }), 10000, "the editor shows its page edge and the band's grey begins there");
    ASSERT_GT(page.second, text->GetScreenPosition().x + 100) << "the editor shows no page edge";
    EXPECT_NEAR(page.first, page.second, 1) << "the band's grey does not begin where the page ends";

    // Without the fixed page there is no band; with it again, the band reaches from the page's edge.
    auto* panel = dynamic_cast<Waveform*>(wave);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(wave->ClientToScreen(wxPoint(wave->GetClientSize().x - panel->paintedPageBand(), 0)).x, page.first);
    prefsStore->setBool(STATIC_PAGE_WIDTH, false);
    EXPECT_TRUE(waitUntil([&] { return panel->paintedPageBand() == 0; }, 5000, "the band goes with the fixed page"));
    EXPECT_EQ(0, panel->paintedPageBand());
    prefsStore->setBool(STATIC_PAGE_WIDTH, true);
    std::pair<int, int> again;
    waitUntil(atMostEvery(100, [&] {
        again = greyStarts();
        return again.second > text->GetScreenPosition().x + 100 && std::abs(again.first - again.second) <= 1;
    }), 10000, "the band comes back from the page's edge");
    EXPECT_NEAR(again.first, again.second, 1) << "the band's grey does not begin where the page ends";
    // And stays there when the whole window is painted anew.
    frame->Refresh();
    frame->Update();
    drain();
    const auto repainted = greyStarts();
    EXPECT_NEAR(repainted.first, repainted.second, 1) << "after a full repaint the band's grey does not begin where the page ends";
}

// The main window with a transcript, speakers, a recording and the side bar, light and dark.
TEST_F(MainWindowTest, TheAutomaticStampsButtonStampsTheTranscriptInOneUndoStep)
{
    start();
    TextPanel* text = frame->transcript();
    text->SetValue("one two\nthree four");
    // The page's button, as its click reports it: the estimate of the text as it is now, then the stamps.
    wxCommandEvent click(wxEVT_BUTTON, AutoTimeStampOptPanel::kCalculateId);
    frame->sideBar()->autoTimeStampPage()->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(text->GetValue(), "one two #00:00:00-7# \nthree four #00:00:01-4# ");  // no recording: 370 ms a word
    text->Undo();
    EXPECT_EQ(text->GetValue(), "one two\nthree four");
}

TEST_F(MainWindowTest, Gallery)
{
    const std::string speech = mediaFile("speech.wav");
    if (speech.empty())
        GTEST_SKIP() << "no reference recordings";
    start({"-M", speech});
    prefsStore->setBool(SHOW_BAR_LEFT, true);
    frame->showSideBar(true);
    LvRichTextCtrl* text = frame->transcript();
    auto* speakers = &SpeakerRegistry::instance();
    for (int i = 0; i < 6; ++i) {
        Speaker* speaker = speakers->speakers().at(i % 2);
        text->writeLiteralText(wxString::FromUTF8(speaker->name()), speaker->font(), speaker->fontColour(), false, true);
        text->insertTimestamp(false, true, 4000 * i + 1200);
        text->WriteText(i % 2 ? "Yes, the recording plays while I type, and the stamps take me back."
                              : "How does the work go with the new program?");
        text->Newline();
    }
    frame->comment()->WriteText("Interview 3, second part.");
    ASSERT_TRUE(waitUntil([&] { return frame->GetTitle().Contains("speech.wav"); }, 10000, "the title names the loaded recording"));

    auto capture = [&](const wxString& name) {
        wxFileName::Mkdir(velloro::test::galleryDir("app"), 0700, wxPATH_MKDIR_FULL);
        frame->Refresh();
        frame->Update();
        drain();
        EXPECT_TRUE(velloro::test::waitForLayout(frame)) << name << ": the window is drawn again";
        GdkWindow* window = gtk_widget_get_window(frame->GetHandle());
        const wxSize size = frame->GetSize();
        GdkPixbuf* pixbuf = window ? gdk_pixbuf_get_from_window(window, 0, 0, size.x, size.y) : nullptr;
        if (!pixbuf)
            return wxImage();
        const wxString path = wxString(velloro::test::galleryDir("app")) + "/" + name + ".png";
        gdk_pixbuf_save(pixbuf, path.utf8_str(), "png", nullptr, nullptr);
        g_object_unref(pixbuf);
        return wxImage(path);
    };
    auto pixelAt = [&](const wxImage& image, wxWindow* window, wxPoint offset) {
        const wxPoint p = velloro::test::positionIn(frame, window) + offset;
        return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
    };
    const wxImage light = capture("main-window");
    ASSERT_TRUE(light.IsOk());
    EXPECT_EQ(pixelAt(light, frame->rootPanel(), wxPoint(3, 3)), wxColour(71, 71, 71));
    EXPECT_TRUE(static_cast<wxWindow*>(frame->sideBar())->IsShownOnScreen());
    EXPECT_EQ(pixelAt(light, text, wxPoint(text->GetSize().x - 4, text->GetSize().y - 4)), wxColour(255, 255, 255));

    frame->cycleViewMode(false);  // page view: the dark, centred page
    drain();
    const wxImage dark = capture("main-window-page-view");
    ASSERT_TRUE(dark.IsOk());
    EXPECT_EQ(pixelAt(dark, text, wxPoint(text->GetSize().x - 4, text->GetSize().y - 4)), wxColour(60, 60, 60));
    frame->cycleViewMode(true);
}

// The periodic autosave follows AUTOSAVE and AUTOSAVE_TIME; its copies carry the modified work and the
// lock file names them, while the document stays modified, bound to its file and focused.
TEST_F(MainWindowTest, PeriodicAutosaveFollowsThePreferencesAndLeavesTheDocumentAsItWas)
{
    start();
    guardFolder(data.path() + "/velloro/autosave");
    TaskScheduler& tasks = TaskScheduler::instance();
    EXPECT_TRUE(tasks.hasTask(frame, MainFrame::AUTOSAVE_TASK));  // on by default
    prefsStore->setString(AUTOSAVE, "0");
    EXPECT_FALSE(tasks.hasTask(frame, MainFrame::AUTOSAVE_TASK));
    prefsStore->setString(AUTOSAVE_TIME, "0.02");
    prefsStore->setString(AUTOSAVE, "1");
    EXPECT_TRUE(tasks.hasTask(frame, MainFrame::AUTOSAVE_TASK));

    const wxString file = wxString::FromUTF8(docs + "/talk.rtf");
    type("first words");
    ASSERT_TRUE(frame->saveTranscript(file, nullptr));
    CrashGuard& guard = CrashGuard::instance();
    EXPECT_EQ(guard.ownValue("LAST_SAVE"), file.utf8_string());
    EXPECT_EQ(guard.ownValue("DIRTY_STATE"), "CLEAN");
    type(" and more");
    // Every 1.2 s now.
    ASSERT_TRUE(waitUntil([&] { return guard.ownValue("LAST_SAVE") != file.utf8_string(); }, 10000, "the periodic autosave writes a copy"));
    const std::string copy = guard.ownValue("LAST_SAVE");
    EXPECT_NE(readFile(copy).find("first words and more"), std::string::npos) << copy;
    EXPECT_EQ(guard.ownValue("LAST_PROJECT"), file.utf8_string());
    EXPECT_EQ(guard.ownValue("DIRTY_STATE"), "DIRTY");
    EXPECT_TRUE(isWorkModified());
    EXPECT_EQ(frame->transcriptPath(), file);
    EXPECT_EQ(wxWindow::FindFocus(), frame->transcript());

    // A new document replaces the work: the copies stay, the lock file names no work; an opened file
    // is the work again.
    answerNextBox(MessageDlg::ID_NO);
    frame->newTranscript();
    EXPECT_EQ(boxesSeen, 1);
    EXPECT_EQ(guard.ownValue("LAST_SAVE"), "");
    EXPECT_EQ(guard.ownValue("LAST_PROJECT"), "");
    EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(copy)));
    ASSERT_TRUE(frame->onOpenFile(file, false));
    EXPECT_EQ(guard.ownValue("LAST_SAVE"), file.utf8_string());
    EXPECT_EQ(guard.ownValue("DIRTY_STATE"), "CLEAN");
}

// The work an earlier instance left: the copy's text comes back bound to the user's own file and
// modified, and a plain save writes that file; a copy that cannot be opened binds nothing.
TEST_F(MainWindowTest, RestoreBindsTheCopyToTheUsersFileAndAFailedOneBindsNothing)
{
    start();
    guardFolder(data.path() + "/velloro/autosave");
    CrashGuard& guard = CrashGuard::instance();
    const wxString file = wxString::FromUTF8(docs + "/talk.rtf");
    type("saved words");
    ASSERT_TRUE(frame->saveTranscript(file, nullptr));
    type(" and typed ones");
    frame->autosave();
    CrashRecord record;
    record.lastSave = guard.ownValue("LAST_SAVE");
    record.lastProject = file.utf8_string();
    record.dirty = true;
    ASSERT_NE(record.lastSave, record.lastProject);
    frame->transcript()->GetBuffer().Modify(false);
    frame->newTranscript();
    ASSERT_TRUE(frame->transcript()->GetValue().empty());

    ASSERT_TRUE(CrashRecovery::restorer());
    CrashRecovery::restorer()(record);
    EXPECT_EQ(frame->transcript()->GetValue(), "saved words and typed ones");
    EXPECT_EQ(frame->transcriptPath(), file);
    EXPECT_TRUE(isWorkModified());
    EXPECT_EQ(frame->recentTranscripts()->getFiles().front(), file);
    EXPECT_EQ(prefsStore->getString(LAST_PATH), wxString::FromUTF8(docs));  // not the autosave folder
    EXPECT_EQ(guard.ownValue("LAST_PROJECT"), file.utf8_string());
    EXPECT_EQ(guard.ownValue("LAST_SAVE"), record.lastSave);
    EXPECT_EQ(guard.ownValue("DIRTY_STATE"), "DIRTY");
    ASSERT_TRUE(focus(frame->transcript()));
    pressKey('S', wxMOD_CONTROL);  // no dialog: straight into the user's file
    EXPECT_FALSE(isWorkModified());
    EXPECT_NE(readFile(file.utf8_string()).find("and typed ones"), std::string::npos);

    // The copy is gone: its message shows, and the empty document is bound to no file.
    frame->newTranscript();
    record.lastSave = docs + "/gone.rtf";
    answerNextBox(MessageDlg::ID_OK);
    CrashRecovery::restorer()(record);
    EXPECT_EQ(boxesSeen, 1);
    EXPECT_TRUE(frame->transcriptPath().empty());
    EXPECT_FALSE(isWorkModified());
}

// A full disk: the save the user asks for and the autosave both say so, every file on the disk stays as
// it was, and the work stays modified.
TEST_F(MainWindowTest, FullDiskSaveAndAutosaveReportAndKeepTheOldFiles)
{
    const std::string disk = data.path() + "/small";
    ASSERT_EQ(::mkdir(disk.c_str(), 0700), 0);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{disk};
    start();
    ASSERT_EQ(::mkdir((disk + "/autosave").c_str(), 0700), 0);
    guardFolder(disk + "/autosave");
    const wxString file = wxString::FromUTF8(disk + "/talk.rtf");
    type("old words");
    ASSERT_TRUE(frame->saveTranscript(file, nullptr));
    type(" autosaved");
    frame->autosave();
    const std::string copy = CrashGuard::instance().ownValue("LAST_SAVE");
    ASSERT_NE(copy, file.utf8_string());
    const std::string saved = readFile(file.utf8_string());
    const std::string copied = readFile(copy);
    const std::string lock = readFile(ownLock());

    const int fd = ::open((disk + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
    type(" new words");
    ASSERT_TRUE(focus(frame->transcript()));
    answerNextBox(MessageDlg::ID_NO);  // no Save as
    pressKey('S', wxMOD_CONTROL);
    ASSERT_EQ(boxesSeen, 1);
    EXPECT_EQ(boxTexts[0], "The transcript could not be saved as " + file + ":\n" + wxString(std::strerror(ENOSPC)) +
                               "\n\nWould you like to save it under another name?");
    LvAutoToolTip* hint = frame->transcript()->hintTip();
    frame->autosave();
    EXPECT_EQ(hint->getText(), "The backup copy of your work could not be written:\n" + wxString(std::strerror(ENOSPC)) +
                                   "\nUntil this is fixed, a crash would lose what you type.");
    EXPECT_TRUE(hint->IsShown());
    frame->Raise();
    drain();
    velloro::test::waitForLayout(frame);
    EXPECT_TRUE(velloro::test::captureClientArea(frame,
        velloro::test::galleryDir("app") + "/autosave-failed.png").IsOk());
    EXPECT_EQ(readFile(file.utf8_string()), saved);
    EXPECT_EQ(readFile(copy), copied);
    EXPECT_EQ(readFile(ownLock()), lock);
    EXPECT_TRUE(isWorkModified());
    EXPECT_EQ(frame->transcriptPath(), file);
    ::unlink((disk + "/filler").c_str());

    // The same file seen through a read-only mount: the save says so and the file stays.
    const std::string readOnly = data.path() + "/readonly";
    ASSERT_EQ(::mkdir(readOnly.c_str(), 0700), 0);
    ASSERT_EQ(::mount(disk.c_str(), readOnly.c_str(), nullptr, MS_BIND, nullptr), 0);
    const Unmount unmountReadOnly{readOnly};
    ASSERT_EQ(::mount(nullptr, readOnly.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
    frame->setTranscriptPath(wxString::FromUTF8(readOnly + "/talk.rtf"));
    ASSERT_TRUE(focus(frame->transcript()));
    answerNextBox(MessageDlg::ID_NO);
    pressKey('S', wxMOD_CONTROL);
    ASSERT_EQ(boxesSeen, 2);
    EXPECT_TRUE(boxTexts[1].StartsWith("The file " + readOnly + "/talk.rtf is write-protected")) << boxTexts[1];
    EXPECT_EQ(readFile(file.utf8_string()), saved);
    EXPECT_TRUE(isWorkModified());
}

// A close that cannot be refused leaves the lock file, marked dirty and naming a copy of the unsaved
// work, for the next start; when the user chose not to save, the copy stays but the lock goes.
TEST_F(MainWindowTest, OnlyACloseThatCannotBeRefusedLeavesTheWorkForTheNextStart)
{
    const std::string folder = data.path() + "/velloro/autosave";
    for (const bool forced : {true, false}) {
        SCOPED_TRACE(forced ? "forced close" : "user chose not to save");
        const std::string words = forced ? "forced close" : "declined close";
        start();
        guardFolder(folder);
        type(words.c_str());
        ASSERT_TRUE(waitUntil([&] { return frame->transcript()->GetValue() == words; }, 5000, "the typed words are in the transcript"));
        ASSERT_TRUE(isWorkModified());
        const std::string lock = ownLock();
        if (!forced)
            answerNextBox(MessageDlg::ID_NO);
        closeAndEndSession(forced);
        bool copied = false;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            copied = copied || (entry.path().extension() == ".rtf" && readFile(entry.path()).find(words) != std::string::npos);
        EXPECT_TRUE(copied);
        EXPECT_EQ(::access(lock.c_str(), F_OK) == 0, forced);
        if (forced) {
            EXPECT_EQ(CrashGuard::valueIn("DIRTY_STATE", wxString::FromUTF8(lock)), "DIRTY");
            EXPECT_NE(readFile(CrashGuard::valueIn("LAST_SAVE", wxString::FromUTF8(lock))).find(words), std::string::npos);
        }
    }
}

namespace {


}  // namespace

// With a recording and a transcript open and nobody working, nothing wakes the program: no periodic
// look at the text, no tick of a task that has nothing to do. A typed key still reaches the
// text-to-time analysis, which then runs once by itself.
TEST_F(MainWindowTest, TheProgramLeftAloneWakesNothingAndAnEditIsStillAnalysed)
{
    const std::string speech = mediaFile("speech.mp3");
    if (speech.empty())
        GTEST_SKIP() << "no reference recordings";
    const std::string transcript = docs + "/interview.txt";
    writeFile(transcript, "I: #00:00:01-0# Good morning.\nB: #00:00:05-0# Good morning to you.\n");
    start({"-M", speech, "-T", transcript});
    TextPanel* text = frame->transcript();
    ASSERT_TRUE(waitUntil([&] { return frame->mediaDlg()->getLength() > 0 && text->GetValue().Contains("to you"); }, 10000, "the recording and the transcript of the command line are loaded"));
    // Until the caret has stopped blinking, it wakes the program.
    ASSERT_TRUE(waitUntil([&] { return !text->caretBlinks(); }, CaretPainter::kBlinkTimeoutMs + 10000,
                          "the caret stops blinking"));
    ASSERT_EQ(wxWindow::FindFocus(), text);
    // The waveform decodes the recording meanwhile, and its engine's reports wake the program until it
    // is done: on a busy machine that takes seconds. What counts is the program left alone after.
    std::function<Waveform*(wxWindow*)> findWaveform = [&](wxWindow* window) -> Waveform* {
        if (auto* wave = dynamic_cast<Waveform*>(window))
            return wave;
        for (wxWindow* child : window->GetChildren())
            if (Waveform* wave = findWaveform(child))
                return wave;
        return nullptr;
    };
    Waveform* wave = nullptr;
    for (wxWindow* top : wxTopLevelWindows)
        wave = wave ? wave : findWaveform(top);
    ASSERT_NE(wave, nullptr);
    ASSERT_TRUE(waitUntil([&] { return wave->statusText().empty(); }, 60000, "the waveform has decoded the recording")) << wave->statusText();
    // The paused MP3 recording is warmed up by a periodic task of the scheduler, which plays it silently
    // until the engine answers: on a busy machine that takes seconds, and the engine's answers wake the
    // program all along. No window measures across a task that is due: the task comes, and its warm-up
    // and what follows it end first. One of up to five windows of 3 s is quiet (a timer of 2.5 s would
    // wake every one of them); what the toolkit dispatched meanwhile is told when none is.
    constexpr int kWindowMs = 3000;
    auto* vlc = dynamic_cast<lv::player::VlcPlayer*>(frame->mediaDlg()->player());
    int quietest = std::numeric_limits<int>::max();
    std::string counts;
    velloro::test::DispatchedEvents dispatched;
    wxEvtHandler::AddFilter(&dispatched);
    stuckWatch->Stop();  // the test's own watch would wake the loop every second
    for (int window = 0; window < 5 && quietest > 0; ++window) {
        const int due = TaskScheduler::instance().delayToNextDue(TaskScheduler::nowMs());
        if (due > 0 && due < kWindowMs + 500) {
            counts += "(a task) ";
            // (Fixed waits: the time to the task, and a second for what follows its warm-up, are what the
            // windows of quiet measured here must not straddle.)
            velloro::test::runLoopFor(due + 100);
            waitUntil([&] { return !vlc || !vlc->isPriming(); }, 8000, "the engine's warm-up ends");
            velloro::test::runLoopFor(1000);
            continue;
        }
        const int wakeups = velloro::test::mainLoopWakeupsDuring(kWindowMs);
        counts += std::to_string(wakeups) + " ";
        quietest = std::min(quietest, wakeups);
    }
    wxEvtHandler::RemoveFilter(&dispatched);
    stuckWatch->Start(1000);
    EXPECT_EQ(quietest, 0) << "wake-ups in each window: " << counts << "\nevents dispatched meanwhile:\n"
                           << dispatched.summary();

    pressKey(WXK_END, wxMOD_CONTROL);
    type(" Thanks.");
    EXPECT_TRUE(text->isTextChanged());
    EXPECT_TRUE(waitUntil([&] { return !text->isTextChanged(); }, MainFrame::ANALYSIS_INTERVAL_MS + 2000, "the text-to-time analysis runs after the edit"));
}

// The real program, as a user starts it: the recording of -M stands at the -J position, and the play
// key plays on from there.
TEST(Program, StartsWithMediaAtTheJumpPosition)
{
    const std::string speech = mediaFile("speech.mp3");
    if (speech.empty())
        GTEST_SKIP() << "no reference recordings";
    TempDir data;
    ::mkdir((data.path() + "/velloro").c_str(), 0700);
    writeFile(data.path() + "/velloro/prefs.pref", "LANGUAGE=en\r\nNEWS_HINT_VERSION=7.0.10\r\n");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        ::setenv("VELLORO_NULL_AUDIO", "1", 1);
        ::execl(velloro::test::programPath(), velloro::test::programPath(), "-M", speech.c_str(), "-J", "5000",
            static_cast<char*>(nullptr));
        ::_exit(127);
    }
    auto title = [] {
        const std::string names = velloro::test::commandOutput("xdotool search --name 'speech.mp3 Velloro' getwindowname 2>/dev/null");
        return names.substr(0, names.find('\n'));  // the first window's
    };
    EXPECT_TRUE(waitUntil([&] { return title().rfind("00:00:05-0 / 00:00:12", 0) == 0; }, 20000, "the program's title shows the recording at -J")) << title();
    // (A window vanishing while xdotool walks the window tree stops it before the key: tried again then.)
    ASSERT_TRUE(waitUntil([] {
        return std::system("xdotool search --name 'speech.mp3 Velloro' windowfocus --sync key F9 2>/dev/null") == 0;
    }, 10000, "F9 is sent to the program's window"));
    EXPECT_TRUE(waitUntil([&] { return title().rfind("00:00:06", 0) == 0 || title().rfind("00:00:07", 0) == 0; }, 10000, "the program's title shows the recording playing on"))
        << title();
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// The transcript in the main window as one works in it: the margin with numbers, speaker bars and the
// play mark, the search bar shown by its button with all hits marked, and the tool bar's format bar
// following the editor; in the light and the dark look. Written to build/gallery/app.
TEST_F(MainWindowTest, TranscriptWithSearchAndFormatBars)
{
    const std::string speech = mediaFile("speech.wav");
    if (speech.empty())
        GTEST_SKIP() << "no reference recordings";
    start({"-M", speech});
    prefsStore->setBool(SPEAKERMARK, true);
    TextPanel* text = frame->transcript();
    TextCtrls* formatBar = frame->formatBar();
    for (int i = 0; i < 6; ++i) {
        Speaker* speaker = SpeakerRegistry::instance().speakers().at(i % 2);
        text->writeLiteralText(wxString::FromUTF8(speaker->name()), speaker->font(), speaker->fontColour(), false, true);
        text->insertTimestamp(false, true, 4000 * i + 1200);
        text->WriteText(i % 2 ? " Yes, the recording plays while I type, and the stamps take me back."
                              : " How does the work go with the new program?");
        text->Newline();
    }
    text->scanSpeakers();
    ASSERT_TRUE(waitUntil([&] { return frame->GetTitle().Contains("speech.wav"); }, 10000, "the title names the loaded recording"));

    // The format bar belongs to the focused editor: the comment field's bold text shows in it, and
    // its colour pop-up colours the transcript's selection once the transcript has the focus again.
    LvRichTextCtrl* comment = frame->comment();
    ASSERT_TRUE(focus(comment));
    pressKey('B', wxMOD_CONTROL);
    type("Interview 3");
    EXPECT_TRUE(waitUntil([&] { return comment->GetValue() == "Interview 3"; }, 5000, "the typed words are in the comment"));
    wxRichTextAttr commentStyle;
    comment->GetStyle(1, commentStyle);
    EXPECT_EQ(commentStyle.GetFontWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_FALSE(text->GetValue().Contains("Interview"));
    ASSERT_TRUE(focus(text));
    const long start = text->GetValue().Find("recording");
    ASSERT_GE(start, 0);
    text->SetSelection(start, start + 9);
    text->updateFormatControls();
    EXPECT_FALSE(formatBar->isBold());
    clickOn(formatBar->colourButton());
    ColourDlg* popup = formatBar->colourPopup();
    ASSERT_TRUE(waitUntil([&] { return isMapped(popup); }, 5000, "the colour pop-up opens at its button"));
    const wxRect swatch = popup->swatchRect(9);
    velloro::test::click(popup, swatch.GetPosition() + swatch.GetSize() / 2);
    const wxColour blue(73, 147, 199);
    EXPECT_TRUE(waitUntil([&] {
        wxRichTextAttr style;
        text->GetStyle(start + 2, style);
        return style.GetTextColour() == blue;
    }, 5000, "the swatch colours the selected word"));

    // The search button shows the search bar above the transcript; every hit is marked.
    velloro::test::click(frame->button(MainFrame::SEARCH_BUTTON), wxPoint(8, 8));
    SearchBar* search = frame->searchBar();
    ASSERT_TRUE(waitUntil([&] { return search->IsShownOnScreen(); }, 5000, "the search button shows the search bar"));
    EXPECT_TRUE(frame->button(MainFrame::SEARCH_BUTTON)->isHighlighted());
    EXPECT_LT(search->GetScreenPosition().y, text->GetScreenPosition().y);
    EXPECT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == search->searchField()->getTextField(); }, 5000, "the search bar's field has the focus"));
    type("the");
    clickOn(search->markAllBox());
    EXPECT_TRUE(waitUntil([&] { return search->markAllBox()->getValue(); }, 5000, "the click ticks Mark all"));

    // Synchro mode draws the play mark beside the line being played.
    velloro::test::click(frame->button(MainFrame::SYNCHRO_BUTTON), wxPoint(8, 8));
    text->SetSelection(start, start + 9);
    text->updateFormatControls();
    drain();

    // What the main window's own window shows (written as PNG); points relative to its client area.
    wxWindow* const shown = frame;
    auto at = [&](const wxImage& image, wxWindow* w, wxPoint offset) {
        return velloro::test::pixelAt(image, velloro::test::positionIn(shown, w) + offset);
    };
    // A busy machine may paint late: the window is read again until the search bar shows painted.
    auto shot = [&](const char* name) {
        velloro::test::moveTo(frame->GetScreenRect().GetBottomRight() - wxPoint(5, 5));
        frame->Refresh();
        frame->Update();
        return galleryShot(name, [&](const wxImage& image) {
            return at(image, search, wxPoint(10, search->GetSize().y / 2)) == wxColour(116, 116, 116)
                && at(image, search, wxPoint(search->GetSize().x - 30, search->GetSize().y / 2)) == wxColour(116, 116, 116);
        });
    };
    const wxImage light = shot("transcript-with-bars.png");
    ASSERT_TRUE(light.IsOk());
    EXPECT_EQ(at(light, search, wxPoint(10, search->GetSize().y / 2)), wxColour(116, 116, 116));
    EXPECT_EQ(at(light, formatBar->colourButton(), wxPoint(7, 7)), blue);
    EXPECT_EQ(at(light, text, wxPoint(3, text->GetSize().y - 4)), wxColour(237, 237, 237));

    // The panel's dark look (that of the full-screen page view), with the bars as they are.
    text->setDarkMode(true);
    const wxImage dark = shot("transcript-with-bars-dark.png");
    ASSERT_TRUE(dark.IsOk());
    EXPECT_TRUE(search->IsShownOnScreen());
    EXPECT_EQ(at(dark, search, wxPoint(10, search->GetSize().y / 2)), wxColour(116, 116, 116));
    EXPECT_EQ(at(dark, text, wxPoint(3, text->GetSize().y - 4)), wxColour(60, 60, 60));
    EXPECT_EQ(at(dark, formatBar->colourButton(), wxPoint(7, 7)), blue);
    text->setDarkMode(false);
}

namespace {

// The window manager the test runs under (scripts/with-wm.sh), "none" on a bare X server.
std::string windowManager()
{
    const char* wm = std::getenv("VELLORO_TEST_WM");
    return wm && *wm ? wm : "none";
}

std::string xidOf(wxWindow* frame)
{
    return std::to_string(GDK_WINDOW_XID(gtk_widget_get_window(frame->GetHandle())));
}

// Counts the configure events the X server sends to a window (its size and place given, or confirmed).
class ConfigureEvents {
public:
    explicit ConfigureEvents(GdkWindow* window) : window_(window) { gdk_window_add_filter(window_, &ConfigureEvents::seen, this); }
    ~ConfigureEvents() { gdk_window_remove_filter(window_, &ConfigureEvents::seen, this); }
    ConfigureEvents(const ConfigureEvents&) = delete;
    ConfigureEvents& operator=(const ConfigureEvents&) = delete;
    int count() const { return count_; }

private:
    static GdkFilterReturn seen(GdkXEvent* event, GdkEvent*, gpointer self)
    {
        if (static_cast<XEvent*>(event)->type == ConfigureNotify)
            ++static_cast<ConfigureEvents*>(self)->count_;
        return GDK_FILTER_CONTINUE;
    }

    GdkWindow* window_;
    int count_ = 0;
};

// Where the main window's parts lie in its client area.
std::vector<wxRect> partsOf(MainFrame* frame)
{
    std::vector<wxRect> parts;
    for (wxWindow* w : {static_cast<wxWindow*>(frame->transcript()), static_cast<wxWindow*>(frame->comment()),
                        static_cast<wxWindow*>(frame->statisticPanel()), static_cast<wxWindow*>(frame->autotextPage()),
                        frame->comment()->GetParent(), static_cast<wxWindow*>(frame->mediaSliderPanel())})
        parts.push_back(wxRect(velloro::test::positionIn(frame, w), w->GetSize()));
    return parts;
}

std::string describe(const std::vector<wxRect>& parts)
{
    std::string text;
    for (const wxRect& r : parts)
        text += wxString::Format("(%d,%d %dx%d) ", r.x, r.y, r.width, r.height).ToStdString();
    return text;
}

// Every window of the tree that is shown has a size of at least zero.
void expectNoNegativeSizes(wxWindow* window)
{
    EXPECT_GE(window->GetSize().x, 0) << window->GetClassInfo()->GetClassName() << " " << window->GetName();
    EXPECT_GE(window->GetSize().y, 0) << window->GetClassInfo()->GetClassName() << " " << window->GetName();
    for (wxWindow* child : window->GetChildren())
        if (child->IsShown())
            expectNoNegativeSizes(child);
}

}  // namespace

// The window as a window manager, a panel or a user resizes it: made far smaller than its minimum (a
// bare X server grants any size, a window manager what the size hints allow), then as before;
// maximized and restored. Each time the layout is sane, nothing the toolkit checks fails, and the parts
// come back to where they were. Runs under each window manager (scripts/with-wm.sh).
TEST_F(MainWindowTest, ShrunkMaximizedAndRestoredTheWindowLaysOutAndComesBack)
{
    const std::string wm = windowManager();
    velloro::test::GlibWarnings warnings;
    start();
    const std::string xid = xidOf(frame);
    waitForWindowSize();

    // Every request about the window's size is answered with a configure event, also one that the window
    // manager refuses (then a synthetic one): once it has come, the window has the size it is given.
    ConfigureEvents configured(gtk_widget_get_window(frame->GetHandle()));
    // Asks for a size (or a state) with the command, and waits for the answer and its layout.
    auto ask = [&](const std::string& command) {
        const int answered = configured.count();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_TRUE(waitUntil([&] { return configured.count() > answered; }, 10000, "the window gets an answer to: " + command));
        waitForWindowSize();
    };
    auto resize = [&](int width, int height) {
        ask("xdotool windowsize " + xid + " " + std::to_string(width) + " " + std::to_string(height));
    };

    // Shrunk and back twice: the first time tells the size the window manager grants for the size asked
    // back (its size hints may round the first size the window had), the second must come back to it.
    const wxSize asked = frame->GetClientSize();
    const std::vector<wxRect> initial = partsOf(frame);
    wxSize normal;
    std::vector<wxRect> before;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        resize(300, 200);
        ASSERT_TRUE(frame->IsShown());
        if (wm == "none") {
            EXPECT_LE(frame->GetClientSize().x, 400) << "the bare server's size";
        }
        expectNoNegativeSizes(frame);
        resize(asked.x, asked.y);
        if (pass == 0) {
            normal = frame->GetClientSize();
            before = partsOf(frame);
        }
    }
    EXPECT_EQ(frame->GetClientSize(), normal);
    EXPECT_EQ(describe(partsOf(frame)), describe(before));
    // What the small size took from the right column and the statistics is theirs again.
    EXPECT_EQ(before[4].width, initial[4].width);
    EXPECT_EQ(before[2].height, initial[2].height);

    // Maximized by the window manager (as its button or a double click on the title does); on a bare
    // server as large as the screen.
    const wxRect screen = wxDisplay(0u).GetGeometry();
    if (wm == "none")
        resize(screen.width, screen.height);
    else {
        ask("wmctrl -i -r " + xid + " -b add,maximized_vert,maximized_horz");
        EXPECT_TRUE(waitUntil([&] { return frame->IsMaximized(); }, 5000, "the window is maximized"));
        waitForWindowSize();
    }
    EXPECT_GT(frame->GetClientSize().x, normal.x);
    EXPECT_GT(frame->GetClientSize().y, normal.y);
    expectNoNegativeSizes(frame);
    // The right column keeps its width; the editor takes the rest.
    const std::vector<wxRect> maximized = partsOf(frame);
    EXPECT_EQ(maximized[4].width, before[4].width);
    EXPECT_GT(maximized[0].width, before[0].width);
    if (wm == "none")
        resize(normal.x, normal.y);
    else {
        ask("wmctrl -i -r " + xid + " -b remove,maximized_vert,maximized_horz");
        EXPECT_TRUE(waitUntil([&] { return !frame->IsMaximized(); }, 5000, "the window is restored"));
        waitForWindowSize();
        // Which size a restore returns to is the window manager's choice (the size last asked for or
        // the one it granted): the same size as before brings the same layout.
        if (frame->GetClientSize() != normal)
            resize(normal.x, normal.y);
    }
    EXPECT_EQ(frame->GetClientSize(), normal);
    EXPECT_EQ(describe(partsOf(frame)), describe(before));
    for (const std::string& message : warnings.messages())
        if (message.find("-CRITICAL") != std::string::npos)
            ADD_FAILURE() << message;
}

// The divider between the typing statistics and the autotext page drags with the mouse (the page
// follows at once), and at the window's minimum size the statistics show their rows whole.
TEST_F(MainWindowTest, TheStatisticsDividerDragsAndTheStatisticsShowTheirRowsWhole)
{
    start();
    waitForWindowSize();
    EXPECT_EQ(frame->GetSize(), frame->GetMinSize());
    StatisticPanel* statistics = frame->statisticPanel();
    wxWindow* autotext = frame->autotextPage();
    // The last row's value and caption lie inside every window around them.
    for (wxWindow* row : {static_cast<wxWindow*>(statistics->getEtaValue()), static_cast<wxWindow*>(statistics->getEtaLabel())}) {
        const wxRect r = row->GetScreenRect();
        for (wxWindow* w = row->GetParent(); w; w = w->GetParent()) {
            EXPECT_GE(r.GetTop(), w->GetScreenRect().GetTop()) << w->GetClassInfo()->GetClassName();
            EXPECT_LE(r.GetBottom(), w->GetScreenRect().GetBottom()) << w->GetClassInfo()->GetClassName();
            if (w == statistics)
                break;
        }
    }

    // The window made taller, so that the page below the divider has room to give.
    // The drag starts once the X server (or the window manager) has given the window its new size and the
    // toolkit has laid it out.
    {
        // (A window manager may grant it in more than one step: the size asked for is the last.)
        const wxSize taller = frame->GetSize() + wxSize(0, 120);
        ConfigureEvents configured(gtk_widget_get_window(frame->GetHandle()));
        frame->SetSize(taller);
        ASSERT_TRUE(waitUntil([&] { return configured.count() > 0 && frame->GetSize() == taller; }, 10000,
                              "the window is made taller"));
        waitForWindowSize();
    }
    const wxRect stats = statistics->GetScreenRect();
    const wxRect page = autotext->GetScreenRect();
    ASSERT_GT(page.GetTop(), stats.GetBottom());
    const wxPoint grip(stats.GetLeft() + 30, (stats.GetBottom() + page.GetTop()) / 2 + 1);
    // Down by 40 pixels, or as far as the page's minimum height of 80 lets the border go (a window
    // manager's title bar leaves less room).
    const int travel = std::min(40, page.height - 80) / 2 * 2;
    ASSERT_GE(travel, 10);
    velloro::test::moveTo(grip);
    velloro::test::press();
    for (int step = 1; step <= travel / 2; ++step)
        velloro::test::moveTo(grip + wxPoint(0, 2 * step));
    // The user lets go once the divider has followed the pointer (the toolkit may hand on the last
    // movements with its next frame).
    waitUntil([&] { return std::abs(statistics->GetSize().y - (stats.height + travel)) <= 2; }, 5000,
              "the divider follows the pointer to the end of the drag");
    velloro::test::release();
    // (The pointer's last step may land a pixel short.)
    EXPECT_NEAR(statistics->GetSize().y, stats.height + travel, 2);
    EXPECT_NEAR(autotext->GetScreenRect().GetTop(), page.GetTop() + travel, 2);
    EXPECT_EQ(autotext->GetScreenRect().GetTop() - statistics->GetScreenRect().GetBottom(), page.GetTop() - stats.GetBottom());
    EXPECT_EQ(autotext->GetScreenRect().GetBottom(), page.GetBottom());
}

// A file that is no recording, opened through the open dialog as a user does (its key, the path typed,
// Return), with either engine: its message shows, and the loaded recording stays, where it stood and
// playing on; the refused file does not enter the recent recordings.
TEST_F(MainWindowTest, ARefusedRecordingLeavesTheLoadedOneAndTheRecentList)
{
    const std::string speech = mediaFile("speech.mp3");
    const std::string fake = mediaFile("notmedia.mp3");
    if (speech.empty() || fake.empty())
        GTEST_SKIP() << "no reference recordings";
    const std::string letter = docs + "/letter.doc";
    ASSERT_TRUE(writeFile(letter, "Dear Sir or Madam,\nthis is a letter, not a recording.\n"));
    for (const char* engine : {"0", "1"}) {  // USE_WMP: libVLC, GStreamer
        SCOPED_TRACE(std::string("USE_WMP=") + engine);
        writeFile(data.path() + "/velloro/prefs.pref", "LANGUAGE=en\r\nLAST_PATH=" + docs + "\r\nUSE_WMP=" + engine + "\r\n");
        start({"-M", speech, "-J", "3000"});
        MediaDlg* media = frame->mediaDlg();
        ASSERT_TRUE(waitUntil([&] { return frame->GetTitle().StartsWith("00:00:03-0 / 00:00:12"); }, 10000, "the recording of -M stands at -J")) << frame->GetTitle();
        EXPECT_EQ(media->getPlayerName(), std::string(engine) == "1" ? "GStreamer" : "VLC");
        hotkeyStore->setString(LOAD_KEY, "CTRL+79");
        for (const std::string& refused : {fake, letter}) {
            SCOPED_TRACE(refused);
            ASSERT_TRUE(typeIntoFileDialogWhenShown(refused));
            answerNextBox(MessageDlg::ID_OK);
            const int seen = boxesSeen;
            ASSERT_TRUE(focus(frame->transcript()));
            pressKey('O', wxMOD_CONTROL);  // the dialog and the box run their own loops
            EXPECT_TRUE(waitUntil([&] { return boxesSeen == seen + 1 && !hasModalWindow(); }, 30000,
                                  "the refused file's message shows and is answered"));
            // A second message (a late report of the engine) would be answered and counted too.
            answerNextBox(MessageDlg::ID_OK);
            drain();
            EXPECT_EQ(boxesSeen, seen + 1);
            EXPECT_EQ(media->getMediaPath(), wxString::FromUTF8(speech));
            EXPECT_TRUE(frame->GetTitle().StartsWith("00:00:03-0 / 00:00:12")) << frame->GetTitle();
            EXPECT_TRUE(frame->GetTitle().Contains("speech.mp3")) << frame->GetTitle();
            const std::vector<wxString>& recent = frame->recentMedia()->getFiles();
            ASSERT_FALSE(recent.empty());
            EXPECT_EQ(recent.front(), wxString::FromUTF8(speech));
            EXPECT_EQ(std::count(recent.begin(), recent.end(), wxString::FromUTF8(refused)), 0);
        }
        // The recording still plays, on from where it stood.
        ASSERT_TRUE(focus(frame->transcript()));
        pressKey(WXK_F9);
        EXPECT_TRUE(waitUntil([&] { return media->getPosition() > 3500; }, 5000, "F9 plays the recording on from where it stood")) << media->getPosition();
        pressKey(WXK_F4);
        closeAndEndSession(true);
    }
}

namespace {

// The work area the window manager publishes on the root window (the screen less its panels), or the
// whole screen when there is none.
wxRect publishedWorkArea()
{
    const wxRect screen = wxDisplay(0u).GetGeometry();
    FILE* pipe = ::popen("xprop -root -notype _NET_WORKAREA 2>/dev/null", "r");
    if (!pipe)
        return screen;
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    int x, y, w, h;
    if (!read || std::sscanf(line, "_NET_WORKAREA = %d, %d, %d, %d", &x, &y, &w, &h) != 4)
        return screen;
    return wxRect(x, y, w, h);
}

}  // namespace

// The whole window, frame and title bar included, lies in the work area of the screen it opens on: on
// a small screen with a panel (1280x720 with a task bar, as the test of the same name under icewm
// has) its minimum yields to the area, and the layout compacts with the statistics whole.
TEST_F(MainWindowTest, TheWindowOpensInsideTheWorkArea)
{
    start();
    waitForWindowSize();
    const wxRect area = publishedWorkArea();
    auto outerRect = [&] {
        GdkRectangle outer;
        gdk_window_get_frame_extents(gtk_widget_get_window(frame->GetHandle()), &outer);
        return wxRect(outer.x, outer.y, outer.width, outer.height);
    };
    // A window manager frames and places the window some time after it is mapped.
    waitUntil([&] { return area.Contains(outerRect()); }, 5000, "the window with its frame lies in the work area");
    const wxRect window = outerRect();
    EXPECT_TRUE(area.Contains(window)) << "window " << window.x << "," << window.y << " " << window.width << "x"
                                       << window.height << ", work area " << area.x << "," << area.y << " "
                                       << area.width << "x" << area.height;
    expectNoNegativeSizes(frame);
    StatisticPanel* statistics = frame->statisticPanel();
    EXPECT_LE(statistics->getEtaLabel()->GetScreenRect().GetBottom(), statistics->GetScreenRect().GetBottom());
    EXPECT_GE(frame->transcript()->GetSize().y, 100);
}

// The tool bar's menus are made after the window shows: the pointer on each of their buttons opens
// the button's menu, with its items.
TEST_F(MainWindowTest, TheToolBarMenusOpenUnderThePointer)
{
    start();
    ASSERT_TRUE(waitUntil([&] { return !LvMenuPopup::allMenus().empty(); }, 10000, "the tool bar's menus are made"));
    for (int id : {MainFrame::SAVE_BUTTON, MainFrame::OPEN_TRANSCRIPT_BUTTON, MainFrame::OPEN_MEDIA_BUTTON}) {
        SCOPED_TRACE(id);
        BitmapButton* anchor = frame->button(id);
        // Onto the button, and a step on it: a movement on the button shows that the user points at it.
        velloro::test::moveTo(anchor);
        velloro::test::moveTo(anchor, wxPoint(anchor->GetClientSize().x / 2 + 1, anchor->GetClientSize().y / 2 + 1));
        LvMenuPopup* open = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (LvMenuPopup* menu : LvMenuPopup::allMenus())
                if (menu->getAnchor() == anchor && menu->IsShownOnScreen())
                    open = menu;
            return open != nullptr;
        }, 5000, "the pointer on the button opens its menu"));
        EXPECT_FALSE(open->getItems().empty());
    }
}

// A window that opens under a pointer resting where a menu button appears opens no menu: the keys the
// user types go into the transcript. Moving the pointer on the button then opens its menu.
TEST_F(MainWindowTest, AWindowOpenedUnderARestingPointerOpensNoMenuAndKeysReachTheTranscript)
{
    start();
    waitForWindowSize();
    const wxPoint onSave = frame->button(MainFrame::SAVE_BUTTON)->GetScreenPosition() +
                           frame->button(MainFrame::SAVE_BUTTON)->GetSize() / 2;
    velloro::test::moveTo(frame->transcript());
    ASSERT_TRUE(destroyAndWait(frame));
    frame = nullptr;
    LvApp::shutDown();
    started = false;

    // The next window is made in the same place, under the pointer left on its save button.
    velloro::test::moveTo(onSave);
    frame = LvApp::startUp(StartOptions(), [this](MainFrame* made) { filter.setMainWindow(made); });
    started = true;
    ASSERT_TRUE(waitUntil([&] { return frame && frame->IsShownOnScreen(); }, 5000, "the new window shows"));
    frame->Raise();
    BitmapButton* save = frame->button(MainFrame::SAVE_BUTTON);
    ASSERT_EQ(save->GetScreenPosition() + save->GetSize() / 2, onSave);
    auto saveMenuOpen = [&] {
        for (LvMenuPopup* menu : LvMenuPopup::allMenus())
            if (menu->getAnchor() == save && menu->IsShownOnScreen())
                return true;
        return false;
    };
    // The menus are made after the first paint; the window has settled when they exist and everything
    // its showing under the pointer caused is served.
    ASSERT_TRUE(waitUntil([&] { return !LvMenuPopup::allMenus().empty(); }, 10000, "the tool bar's menus are made"));
    drain();
    velloro::test::waitForLayout(frame);
    EXPECT_FALSE(saveMenuOpen());
    ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == frame->transcript(); }, 5000, "the transcript has the focus"));
    type("so far");
    EXPECT_TRUE(waitUntil([&] { return frame->transcript()->GetValue() == "so far"; }, 5000, "the typed words are in the transcript"))
        << frame->transcript()->GetValue();
    EXPECT_FALSE(saveMenuOpen());

    velloro::test::moveTo(onSave + wxPoint(2, 1));
    EXPECT_TRUE(waitUntil(saveMenuOpen, 5000, "the pointer moved on the save button opens its menu"));
}

// While Alt is held the four tool bar buttons that open a menu by key carry the key's letter on an
// orange badge at their lower edge: each badge is whole, its letter inside it. Written to
// build/gallery/app.
TEST_F(MainWindowTest, TheMenuKeyBadgesShowWholeWhileAltIsHeld)
{
    start();
    waitForWindowSize();
    velloro::test::keyDown(WXK_ALT);
    struct LetGoOfAlt {
        ~LetGoOfAlt() { velloro::test::keyUp(WXK_ALT); }
    } letGo;
    ASSERT_TRUE(waitUntil([&] { return frame->button(MainFrame::SAVE_BUTTON)->getLabel() == "S"; }, 5000,
                          "Alt held shows the badges' letters"));
    const wxColour orange(255, 114, 1);
    // What the window holds once the badges are painted (a busy machine paints late).
    wxImage shot;
    BitmapButton* save = frame->button(MainFrame::SAVE_BUTTON);
    const wxPoint saveCorner = velloro::test::positionIn(frame, save) + wxPoint(save->GetSize().x / 2, save->GetSize().y - 1);
    frame->Refresh();
    frame->Update();
    waitUntil(atMostEvery(100, [&] {
        shot = velloro::test::windowPixels(frame);
        return shot.IsOk() && velloro::test::pixelAt(shot, saveCorner) == orange;
    }), 10000, "the save button's badge is painted");
    ASSERT_TRUE(shot.IsOk());
    wxFileName::Mkdir(velloro::test::galleryDir("app"), 0700, wxPATH_MKDIR_FULL);
    shot.SaveFile(wxString(velloro::test::galleryDir("app")) + "/menu-key-badges.png", wxBITMAP_TYPE_PNG);
    for (const auto& [id, letter] : {std::pair<int, const char*>{MainFrame::PREFERENCES_BUTTON, "P"}, {MainFrame::SAVE_BUTTON, "S"},
                                     {MainFrame::OPEN_MEDIA_BUTTON, "M"}, {MainFrame::OPEN_TRANSCRIPT_BUTTON, "T"}}) {
        SCOPED_TRACE(letter);
        BitmapButton* button = frame->button(id);
        EXPECT_EQ(button->getLabel(), letter);
        // The badge: the orange pixels of the button, a whole rectangle inside the button.
        const wxRect r(velloro::test::positionIn(frame, button), button->GetSize());
        wxRect badge;
        for (int y = r.GetTop(); y <= r.GetBottom(); ++y)
            for (int x = r.GetLeft(); x <= r.GetRight(); ++x)
                if (velloro::test::pixelAt(shot, wxPoint(x, y)) == orange)
                    badge = badge.IsEmpty() ? wxRect(x, y, 1, 1) : badge.Union(wxRect(x, y, 1, 1));
        ASSERT_FALSE(badge.IsEmpty());
        // It sits at the lower edge, with room above it: a badge cut by the button reaches its top.
        EXPECT_TRUE(r.Contains(badge));
        EXPECT_GT(badge.GetTop(), r.GetTop());
        EXPECT_EQ(badge.GetBottom(), r.GetBottom());
        // The letter's light pixels lie inside the badge, clear of its edges.
        wxRect glyph;
        for (int y = badge.GetTop(); y <= badge.GetBottom(); ++y)
            for (int x = badge.GetLeft(); x <= badge.GetRight(); ++x) {
                const wxColour c = velloro::test::pixelAt(shot, wxPoint(x, y));
                if (c.Red() > 200 && c.Green() > 200 && c.Blue() > 200)
                    glyph = glyph.IsEmpty() ? wxRect(x, y, 1, 1) : glyph.Union(wxRect(x, y, 1, 1));
            }
        ASSERT_FALSE(glyph.IsEmpty());
        EXPECT_GT(glyph.GetTop(), badge.GetTop());
        EXPECT_LT(glyph.GetBottom(), badge.GetBottom());
        EXPECT_GT(glyph.GetLeft(), badge.GetLeft());
        EXPECT_LT(glyph.GetRight(), badge.GetRight());
        EXPECT_GE(glyph.height, 4);
    }
}

// The side bar's pages do not hold up the window: they are built after it has painted itself. The user
// opens the bar with the preferences button (a real click) and works with a page built then.
TEST_F(MainWindowTest, SideBarPagesComeAfterTheWindowAndWorkWhenOpened)
{
    frame = LvApp::startUp(StartOptions());
    started = true;
    filter.setMainWindow(frame);
    ASSERT_NE(frame, nullptr);
    HidingBar* bar = frame->sideBar();
    EXPECT_FALSE(bar->pagesBuilt()) << "the pages were built before the window could show";
    ASSERT_TRUE(waitUntil([&] { return isMapped(frame); }, 10000, "the main window shows"));
    EXPECT_TRUE(waitUntil([&] { return bar->pagesBuilt(); }, 10000, "the side bar's pages are built after the window shows"));
    EXPECT_FALSE(bar->IsShown());

    frame->Raise();
    clickOn(frame->button(MainFrame::PREFERENCES_BUTTON));
    ASSERT_TRUE(waitUntil([&] { return bar->IsShownOnScreen(); }, 5000, "the preferences button opens the side bar"));
    AutosaveOptPanel* page = bar->autosavePage();
    ASSERT_NE(page, nullptr);
    const bool before = prefsStore->getBool(AUTOSAVE);
    bar->scrollTo(page->GetPosition().y, 1);
    clickOn(page->autosaveCheck());
    EXPECT_TRUE(waitUntil([&] { return prefsStore->getBool(AUTOSAVE) != before; }, 5000, "the click on the check box changes the autosave setting"));
}

// The search bar is made late: the search key pressed before it is made makes it, and it opens above
// the transcript in the place it always has, the transcript moving down by its height; a search typed
// into it finds the word. The window as it shows then is written to build/gallery/app.
TEST_F(MainWindowTest, TheSearchKeyBeforeTheBarIsMadeOpensItInItsPlace)
{
    ASSERT_TRUE(startWithSearchBarHeld());
    TextPanel* text = frame->transcript();
    ASSERT_TRUE(focus(text));
    type("one cat and another cat");
    drain();
    ASSERT_FALSE(frame->hasSearchBar());
    const wxRect before = text->GetScreenRect();

    pressKey('F', wxMOD_CONTROL);
    ASSERT_TRUE(waitUntil([&] { return frame->hasSearchBar(); }, 5000, "the search key makes the search bar"));
    SearchBar* search = frame->searchBar();
    ASSERT_TRUE(waitUntil([&] { return search->IsShownOnScreen(); }, 5000, "the search bar shows"));
    EXPECT_TRUE(frame->button(MainFrame::SEARCH_BUTTON)->isHighlighted());
    ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == search->searchField()->getTextField(); }, 5000, "the search bar's field has the focus"));
    const wxRect bar = search->GetScreenRect();
    EXPECT_EQ(bar.GetTop(), before.GetTop());
    EXPECT_EQ(bar.GetLeft(), before.GetLeft());
    EXPECT_GE(bar.GetWidth(), before.GetWidth());
    EXPECT_EQ(text->GetScreenRect().GetTop(), before.GetTop() + bar.GetHeight());
    EXPECT_EQ(text->GetScreenRect().GetLeft(), before.GetLeft());
    type("cat");  // at once, as a typist who pressed Ctrl+F types on
    ASSERT_TRUE(waitUntil([&] { return text->HasSelection(); }, 5000, "the search shows its first hit"));
    EXPECT_EQ(text->GetSelectionRange().GetStart(), 4) << "\"" << text->GetValue() << "\", search \"" << search->searchField()->getTextField()->GetValue() << "\"";

    // The bar as the user sees it: its grey ground where it lies, the transcript's white below it.
    auto at = [&](const wxImage& image, wxWindow* w, wxPoint offset) {
        return velloro::test::pixelAt(image, velloro::test::positionIn(frame, w) + offset);
    };
    const wxImage image = galleryShot("search-bar-first-key.png", [&](const wxImage& shot) {
        return at(shot, search, wxPoint(10, search->GetSize().y / 2)) == wxColour(116, 116, 116);
    });
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(at(image, search, wxPoint(10, search->GetSize().y / 2)), wxColour(116, 116, 116));
    EXPECT_EQ(at(image, search, wxPoint(search->GetSize().x - 40, search->GetSize().y - 2)), wxColour(116, 116, 116));
    EXPECT_EQ(at(image, text, wxPoint(text->GetSize().x - 3, 2)), *wxWHITE);
}

// The search bar made after the transcript went to the page view and came back (F11 three times: page
// view, full screen, normal): the search key opens it above the transcript, in the normal view's panel.
TEST_F(MainWindowTest, TheSearchKeyAfterAPageViewOpensTheBarAboveTheTranscript)
{
    ASSERT_TRUE(startWithSearchBarHeld());
    TextPanel* text = frame->transcript();
    wxWindow* normalParent = text->GetParent();
    for (int mode : {1, 2, 0}) {
        ASSERT_TRUE(focus(text));
        pressKey(WXK_F11);
        ASSERT_TRUE(waitUntil([&] { return frame->viewMode() == mode; }, 5000, "F11 steps to the next view"));
    }
    ASSERT_EQ(text->GetParent(), normalParent);
    ASSERT_FALSE(frame->hasSearchBar());

    ASSERT_TRUE(focus(text));
    pressKey('F', wxMOD_CONTROL);
    ASSERT_TRUE(waitUntil([&] { return frame->hasSearchBar() && frame->searchBar()->IsShownOnScreen(); }, 5000,
                          "the search key makes and shows the search bar"));
    drain();
    SearchBar* search = frame->searchBar();
    EXPECT_EQ(search->GetParent(), normalParent);
    EXPECT_EQ(search->GetScreenRect().GetBottom() + 1, text->GetScreenRect().GetTop());
    EXPECT_EQ(search->GetScreenRect().GetLeft(), text->GetScreenRect().GetLeft());
}

// The jump dialog and the window's icons are not made before the window shows: the icons are there once
// it is up, and the jump key (Ctrl+J) with a recording loaded opens the dialog when first pressed.
TEST_F(MainWindowTest, TheIconsComeWithTheWindowAndTheJumpKeyOpensItsDialog)
{
    start({"-M", mediaFile("speech.wav")});
    MediaDlg* media = frame->mediaDlg();
    ASSERT_TRUE(waitUntil([&] { return media->hasMedia() && frame->IsShownOnScreen(); }, 10000, "the recording of -M is loaded and the window shows"));
    EXPECT_TRUE(waitUntil([&] { return frame->GetIcons().GetIconCount() == 6; }, 5000, "the window's icons are there"));
    auto jumpShown = [] {
        for (wxWindow* w : wxTopLevelWindows)
            if (dynamic_cast<JumpDlg*>(w) && w->IsShown())
                return true;
        return false;
    };
    EXPECT_FALSE(jumpShown());
    ASSERT_TRUE(focus(frame->transcript()));
    ASSERT_TRUE(xdotool("key ctrl+j"));
    EXPECT_TRUE(waitUntil(jumpShown, 5000, "Ctrl+J opens the jump dialog"));
}

// The files of the command line open before the menus are made (they come after the first paint): each
// goes first in its stored recent list at once, and the menus show it first, once, when they are made.
TEST_F(MainWindowTest, FilesOpenedBeforeTheMenusComeFirstInTheirRecentLists)
{
    const std::string speech = mediaFile("speech.mp3");
    if (speech.empty())
        GTEST_SKIP() << "no reference recordings";
    const std::string transcript = docs + "/interview.txt";
    writeFile(transcript, "I: #00:00:01-0# Good morning.\n");
    frame = LvApp::startUp(commandLine({"-M", speech, "-T", transcript}), [this](MainFrame* made) { filter.setMainWindow(made); });
    started = true;
    ASSERT_TRUE(frame);
    struct RecentList {
        wxString prefix;
        std::string file;
        std::function<LvLastFilesMenuPopup*()> menu;
    };
    const RecentList lists[] = {
        {LAST_MEDIA_, speech, [&] { return frame->recentMedia(); }},
        {LAST_TRANSCRIPT_, transcript, [&] { return frame->recentTranscripts(); }},
    };
    for (const RecentList& list : lists)
        EXPECT_EQ(prefsStore->getString(list.prefix + "1"), wxString::FromUTF8(list.file)) << list.prefix;
    ASSERT_TRUE(waitUntil([&] { return isMapped(frame); }, 10000, "the main window shows"));
    for (const RecentList& list : lists) {
        const std::vector<wxString>& files = list.menu()->getFiles();
        ASSERT_FALSE(files.empty()) << list.prefix;
        EXPECT_EQ(files.front(), wxString::FromUTF8(list.file)) << list.prefix;
        EXPECT_EQ(std::count(files.begin(), files.end(), files.front()), 1) << list.prefix;
    }
}

// A write-protected document is never replaced by a save (the folder alone would allow the rename):
// the user is told, naming the file, and offered Save as; declining keeps the work unsaved.
TEST_F(MainWindowTest, WriteProtectedDocumentIsRefusedAndSaveAsIsOffered)
{
    start();
    const std::string file = docs + "/talk.rtf";
    type("first words");
    ASSERT_TRUE(frame->saveTranscript(wxString::FromUTF8(file), nullptr));
    const std::string saved = readFile(file);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    typeInTranscript(" and more");

    expectDeclinedSave(file, saved, "The file " + file + " is write-protected and was not saved.");
    EXPECT_EQ(frame->transcriptPath(), wxString::FromUTF8(file));

    // Yes: the file dialog asks for another name, and the work is saved there.
    ASSERT_TRUE(saveAsAnsweringYes("copy", docs + "/copy.rtf")) << frame->transcriptPath();
    EXPECT_EQ(boxesSeen, 2);
    EXPECT_NE(readFile(docs + "/copy.rtf").find("first words and more"), std::string::npos);
    EXPECT_FALSE(isWorkModified());
    EXPECT_EQ(readFile(file), saved);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

// Someone else (another instance, another program) saved the document after it was opened here: the
// save asks before it replaces that work, and once the user agreed no longer asks.
TEST_F(MainWindowTest, SavingOverAFileChangedOnDiskAsksFirst)
{
    start();
    const std::string file = docs + "/talk.rtf";
    type("mine");
    ASSERT_TRUE(frame->saveTranscript(wxString::FromUTF8(file), nullptr));
    const std::string theirs = "{\\rtf1\\ansi their words\\par}";
    ASSERT_TRUE(writeFile(file, theirs));
    typeInTranscript(" more");

    expectDeclinedSave(file, theirs, "The file " + file + " was changed on disk");

    saveAnswering(MessageDlg::ID_YES);
    EXPECT_EQ(boxesSeen, 2);
    EXPECT_NE(readFile(file).find("mine more"), std::string::npos);
    EXPECT_FALSE(isWorkModified());

    // Saved by this window since: no question.
    typeInTranscript(" again");
    saveAnswering(MessageDlg::ID_NO);
    answer.reset();
    EXPECT_EQ(boxesSeen, 2);
    EXPECT_NE(readFile(file).find("mine more again"), std::string::npos);
}

// A save that fails tells the system's reason and offers Save as; the old file and the work stay.
TEST_F(MainWindowTest, FailedSaveTellsTheReasonAndOffersSaveAs)
{
    start();
    const std::string folder = data.path() + "/work";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string file = folder + "/talk.rtf";
    type("words");
    ASSERT_TRUE(frame->saveTranscript(wxString::FromUTF8(file), nullptr));
    // The folder is gone and a plain file stands in its place: no save can go there, not even root's.
    ASSERT_EQ(::rename(folder.c_str(), (folder + "-moved").c_str()), 0);
    ASSERT_TRUE(writeFile(folder, "a file, not a folder"));
    prefsStore->setString(LAST_PATH, docs);
    typeInTranscript(" more");

    saveAnswering(MessageDlg::ID_NO);
    ASSERT_EQ(boxesSeen, 1);
    EXPECT_EQ(boxTexts[0], "The transcript could not be saved as " + file + ":\n" + std::strerror(ENOTDIR) +
                               "\n\nWould you like to save it under another name?");
    EXPECT_TRUE(isWorkModified());
    EXPECT_NE(readFile(data.path() + "/velloro/log.txt").find(std::strerror(ENOTDIR)), std::string::npos);

    ASSERT_TRUE(saveAsAnsweringYes("rescued", docs + "/rescued.rtf")) << frame->transcriptPath();
    EXPECT_NE(readFile(docs + "/rescued.rtf").find("words more"), std::string::npos);
    EXPECT_FALSE(isWorkModified());
}

// Every way in takes only a readable regular file and says once, and rightly, why not: a pipe on the
// command line does not hang the start, a folder leaves no video window.
TEST_F(MainWindowTest, EveryWayInOpensOnlyRegularFilesWithOneRightMessage)
{
    const std::string pipe = docs + "/pipe.rtf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((docs + "/folder.rtf").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((docs + "/folder.mp3").c_str(), 0700), 0);
    ASSERT_TRUE(writeFile(docs + "/empty.rtf", ""));
    ASSERT_TRUE(writeFile(docs + "/archive.rtf", std::string("PK\x03\x04\x14\0\0\0", 8)));
    const int big = ::open((docs + "/big.txt").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(big, 0);
    ASSERT_EQ(::ftruncate(big, 257LL * 1024 * 1024), 0);  // sparse: no disk space used
    ::close(big);

    answerNextBox(MessageDlg::ID_OK);
    start({"-T", pipe});
    ASSERT_TRUE(waitUntil([&] { return boxesSeen == 1; }, 5000, "the message about the pipe of -T shows and is answered"));
    EXPECT_EQ(boxTexts.back(), pipe + " is not a file (but a folder, pipe or device) and cannot be opened.");
    EXPECT_TRUE(frame->transcriptPath().empty());

    const wxString notAFile = " is not a file (but a folder, pipe or device) and cannot be opened.";
    const wxString unreadable = " cannot be read as a transcript: it is empty or not in the format its name says.";
    const struct {
        std::vector<std::string> args;
        wxString message;
    } cases[] = {
        {{"-T", docs + "/folder.rtf"}, docs + "/folder.rtf" + notAFile},
        {{"-T", docs + "/missing.rtf"}, "File does not exist at specified location!\n\n" + docs + "/missing.rtf"},
        {{"-T", docs + "/big.txt"}, "The file " + docs + "/big.txt is too large to be opened."},
        {{"-T", docs + "/empty.rtf"}, "The file " + docs + "/empty.rtf" + unreadable},
        {{"-T", docs + "/archive.rtf"}, "The file " + docs + "/archive.rtf" + unreadable},
        {{"-M", docs + "/missing.mp3"}, "File does not exist at specified location!\n\n" + docs + "/missing.mp3"},
        {{"-M", docs + "/folder.mp3"}, docs + "/folder.mp3" + notAFile},
        {{pipe}, pipe + notAFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const StartOptions options = commandLine(c.args);
        const int seen = boxesSeen;
        answerNextBox(MessageDlg::ID_OK);
        EXPECT_FALSE(LvApp::openStartFiles(*frame, options));
        drain();  // a second message would show now, and be left unanswered
        answer.reset();
        EXPECT_FALSE(hasModalWindow());
        ASSERT_EQ(boxesSeen - seen, 1);
        EXPECT_EQ(boxTexts.back(), c.message);
        EXPECT_TRUE(frame->transcriptPath().empty());
        EXPECT_TRUE(frame->mediaDlg()->getMediaPath().empty());
    }
    // A drop, the file dialog and the recent list go the same way.
    answerNextBox(MessageDlg::ID_OK);
    EXPECT_FALSE(frame->onOpenFile(wxString::FromUTF8(pipe), true));
    answer.reset();
    EXPECT_EQ(boxTexts.back(), pipe + notAFile);
}

// A restore does not bind the crashed work to a file someone saved after the crashed instance did,
// unless the user says so; declined, the work comes back as a new transcript without a file.
TEST_F(MainWindowTest, RestoreAsksBeforeBindingToAFileSavedSince)
{
    start();
    guardFolder(data.path() + "/velloro/autosave");
    CrashGuard& guard = CrashGuard::instance();
    const std::string file = docs + "/talk.rtf";
    type("saved words");
    ASSERT_TRUE(frame->saveTranscript(wxString::FromUTF8(file), nullptr));
    typeInTranscript(" and typed ones");
    frame->autosave();
    CrashRecord record;
    record.lastSave = guard.ownValue("LAST_SAVE");
    record.lastProject = file;
    record.dirty = true;
    record.projectState = guard.ownValue("PROJECT_STATE");
    ASSERT_FALSE(record.projectState.empty());
    const std::string theirs = "{\\rtf1\\ansi saved later elsewhere\\par}";
    ASSERT_TRUE(writeFile(file, theirs));

    for (const int answer : {MessageDlg::ID_NO, MessageDlg::ID_YES}) {
        SCOPED_TRACE(answer == MessageDlg::ID_YES ? "bound" : "not bound");
        frame->transcript()->GetBuffer().Modify(false);
        frame->comment()->GetBuffer().Modify(false);
        frame->newTranscript();
        const int seen = boxesSeen;
        answerNextBox(answer);
        CrashRecovery::restorer()(record);
        this->answer.reset();
        ASSERT_EQ(boxesSeen - seen, 1);
        EXPECT_TRUE(boxTexts.back().StartsWith("The file " + file + " was changed after the work to be restored"))
            << boxTexts.back();
        EXPECT_EQ(frame->transcript()->GetValue(), "saved words and typed ones");
        EXPECT_TRUE(isWorkModified());
        const bool bound = answer == MessageDlg::ID_YES;
        EXPECT_EQ(frame->transcriptPath(), bound ? wxString::FromUTF8(file) : wxString());
        EXPECT_EQ(guard.ownValue("LAST_PROJECT"), bound ? file : std::string());
        EXPECT_EQ(readFile(file), theirs);
    }
}

// Opening a transcript that another running instance has open warns first; once that instance has
// ended, nothing is asked.
TEST_F(MainWindowTest, OpeningATranscriptOpenInAnotherInstanceWarns)
{
    start();
    const std::string folder = data.path() + "/velloro/autosave";
    guardFolder(folder);
    const std::string file = docs + "/shared.rtf";
    ASSERT_TRUE(writeFile(file, "{\\rtf1\\ansi shared words\\par}"));
    CrashGuard other(::getpid() + 1000000);  // an instance that holds its companion lock: it runs
    ASSERT_TRUE(other.init(wxString::FromUTF8(folder)));
    ASSERT_TRUE(other.setValues({{"LAST_PROJECT", file}}));

    answerNextBox(MessageDlg::ID_NO);
    EXPECT_FALSE(frame->onOpenFile(wxString::FromUTF8(file), false));
    ASSERT_EQ(boxesSeen, 1);
    EXPECT_TRUE(boxTexts[0].StartsWith("The file " + file + " is open in another running Velloro.")) << boxTexts[0];
    EXPECT_TRUE(frame->transcriptPath().empty());

    answerNextBox(MessageDlg::ID_YES);
    EXPECT_TRUE(frame->onOpenFile(wxString::FromUTF8(file), false));
    EXPECT_EQ(boxesSeen, 2);
    EXPECT_EQ(frame->transcript()->GetValue(), "shared words");

    other.removeOwnLock();
    frame->newTranscript();
    answerNextBox(MessageDlg::ID_NO);
    EXPECT_TRUE(frame->onOpenFile(wxString::FromUTF8(file), false));
    answer.reset();
    EXPECT_EQ(boxesSeen, 2);
}

// Settings that cannot be read at all (here a folder in the file's place) are reported at start, and
// nothing is saved over them at the end.
TEST_F(MainWindowTest, UnreadableSettingsAreReportedAndLeftAsTheyAre)
{
    const std::string prefs = data.path() + "/velloro/prefs.pref";
    ASSERT_EQ(::unlink(prefs.c_str()), 0);
    ASSERT_EQ(::mkdir(prefs.c_str(), 0700), 0);
    answerNextBox(MessageDlg::ID_OK);
    start();
    ASSERT_EQ(boxesSeen, 1);
    EXPECT_TRUE(boxTexts[0].StartsWith("Your settings file could not be read:\n" + prefs + "\n\n")) << boxTexts[0];
    closeAndEndSession(true);
    struct stat st {};
    ASSERT_EQ(::stat(prefs.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// A box shown at start over the main window (what is new in this version; a transcript of the command
// line that is not there) closes with the user's Return, whichever window the window manager gave the
// keyboard (the key does not go into the transcript behind it).
TEST(Program, ABoxShownAtStartClosesWithReturn)
{
    struct Case {
        const char* name;
        const char* prefs;
        std::vector<std::string> args;
        const char* title;
    };
    for (const Case& c : {Case{"news of a new version", "LANGUAGE=en\r\n", {}, "^New in Velloro"},
                          Case{"missing transcript", "LANGUAGE=en\r\nNEWS_HINT_VERSION=7.0.10\r\n",
                               {"-T", "/nonexistent/interview.rtf"}, "^File does not exist"}}) {
        SCOPED_TRACE(c.name);
        TempDir data;
        ::mkdir((data.path() + "/velloro").c_str(), 0700);
        writeFile(data.path() + "/velloro/prefs.pref", c.prefs);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
            ::setenv("VELLORO_NULL_AUDIO", "1", 1);
            std::vector<char*> argv{const_cast<char*>(velloro::test::programPath())};
            for (const std::string& arg : c.args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv(velloro::test::programPath(), argv.data());
            ::_exit(127);
        }
        const std::string search = std::string("xdotool search --onlyvisible --name '") + c.title + "' 2>/dev/null";
        auto boxShown = [&] { return !velloro::test::commandOutput(search.c_str()).empty(); };
        EXPECT_TRUE(waitUntil(boxShown, 30000, std::string("the box shows: ") + c.title));
        // The key goes once the X server's keyboard focus is in one of the program's windows, wherever
        // the window manager (or the program itself) put it.
        const std::string focusedPid = "xdotool getwindowfocus getwindowpid 2>/dev/null";
        EXPECT_TRUE(waitUntil([&] { return velloro::test::commandOutput(focusedPid) == std::to_string(pid) + "\n"; }, 10000,
                              "the program has the keyboard focus"));
        ASSERT_EQ(std::system("xdotool key Return"), 0);
        EXPECT_TRUE(waitUntil([&] { return !boxShown(); }, 5000, "Return closes the box"));
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
}

// A first start, as a new user meets it, says nothing on the terminal: no toolkit complaints about
// windows placed before they are shown, no error about the media assignments that do not exist yet.
TEST(Program, AFirstStartIsQuietOnTheTerminal)
{
    TempDir data;
    ::mkdir((data.path() + "/velloro").c_str(), 0700);
    writeFile(data.path() + "/velloro/prefs.pref", "LANGUAGE=en\r\nNEWS_HINT_VERSION=7.0.10\r\n");
    const std::string output = data.path() + "/terminal.txt";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        ::setenv("VELLORO_NULL_AUDIO", "1", 1);
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        ::execl(velloro::test::programPath(), velloro::test::programPath(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const std::string log = data.path() + "/velloro/log.txt";
    // The start is over once the program has written its last line of the start and its window shows.
    const std::string shown = "xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null";
    EXPECT_TRUE(waitUntil([&] {
        return readFile(log).find("INIT CRASHGUARD - DONE") != std::string::npos && !velloro::test::commandOutput(shown).empty();
    }, 30000, "the program logs the end of its start and shows its window"));
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::string said = readFile(output);
    EXPECT_EQ(said.find("ClientToScreen"), std::string::npos) << said;
    EXPECT_EQ(said.find("MediaAssignments"), std::string::npos) << said;
    EXPECT_EQ(said.find("Debug:"), std::string::npos) << said;
}
