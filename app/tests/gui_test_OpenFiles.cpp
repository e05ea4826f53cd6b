// Every way into opening a file passes the same guards: the same transcript opened from the command line
// (-T, or as the file argument), the open dialog (its path typed), the recent list and a drop warns when
// another running instance has it open, and its first save asks before it replaces what another program
// wrote there meanwhile. Recordings that cannot be opened are told, and both file dialogs remember the
// folder of a path typed into them. Driven with real keys, clicks and drags on a private display.
#include "app/CommandLine.h"
#include "app/CrashGuard.h"
#include "app/LvApp.h"
#include "app/MainFrame.h"

#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "core/UserMessages.h"
#include "player/MediaDlg.h"
#include "player/Player.h"
#include "testsupport/BuildPlaces.h"
#include "testsupport/Driver.h"
#include "testsupport/TestSupport.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/TextPanel.h"
#include "widgets/BitmapButton.h"
#include "widgets/LvButton.h"
#include "widgets/dialogs/LvLastFilesMenuPopup.h"
#include "widgets/dialogs/LvMenuPopup.h"
#include "widgets/dialogs/MessageDlg.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/toplevel.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/tests/MainWindowTestSupport.h"
#include "app/tests/ProgramTestSupport.h"

// Last: it brings the X headers, whose macros clash with names in the headers above.
#include "app/tests/FileDialogTestSupport.h"

namespace {

using namespace velloro::test;

// Answers the next message box whose text starts so (any box: empty) with a click on one of its
// buttons; title() is what the box said.
std::unique_ptr<OnWindowShown> answerBox(int buttonId, const wxString& textStart = wxString())
{
    return std::make_unique<OnWindowShown>(
        [textStart](wxTopLevelWindow* w) { return dynamic_cast<MessageDlg*>(w) && w->GetTitle().StartsWith(textStart); },
        [buttonId](wxTopLevelWindow* w) { click(static_cast<MessageDlg*>(w)->findButton(buttonId)); });
}

// Once the toolkit's file dialog shows, types the path into it key by key as a user does, and Return (the
// dialog runs its own loop meanwhile). In the open dialog the leading "/" opens its location field.
std::unique_ptr<FileDialogTyping> fileDialogTyping;
bool typeIntoFileDialogWhenShown(const std::string& path)
{
    fileDialogTyping = std::make_unique<FileDialogTyping>(path);
    return true;
}

// A small window of another program that offers a file to drag (as a file manager does).
class FileDragSource {
public:
    FileDragSource(const std::string& path, const wxPoint& where) : uri_(g_filename_to_uri(path.c_str(), nullptr, nullptr))
    {
        window_ = gtk_window_new(GTK_WINDOW_POPUP);
        GtkWidget* box = gtk_event_box_new();
        gtk_container_add(GTK_CONTAINER(box), gtk_label_new(path.c_str()));
        gtk_container_add(GTK_CONTAINER(window_), box);
        static GtkTargetEntry uriList = {const_cast<gchar*>("text/uri-list"), 0, 0};
        gtk_drag_source_set(box, GDK_BUTTON1_MASK, &uriList, 1, GDK_ACTION_COPY);
        g_signal_connect(box, "drag-data-get", G_CALLBACK(&FileDragSource::giveData), this);
        gtk_window_move(GTK_WINDOW(window_), where.x, where.y);
        gtk_widget_show_all(window_);
        waitUntil([this] { return gtk_widget_get_mapped(window_); }, 10000, "the window to drag from shows");
    }
    ~FileDragSource()
    {
        gtk_widget_destroy(window_);
        g_free(uri_);
    }
    FileDragSource(const FileDragSource&) = delete;
    FileDragSource& operator=(const FileDragSource&) = delete;

    wxPoint centre() const
    {
        int x = 0, y = 0;
        gdk_window_get_origin(gtk_widget_get_window(window_), &x, &y);
        return {x + gtk_widget_get_allocated_width(window_) / 2, y + gtk_widget_get_allocated_height(window_) / 2};
    }

private:
    static void giveData(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer self)
    {
        gchar* uris[] = {static_cast<FileDragSource*>(self)->uri_, nullptr};
        gtk_selection_data_set_uris(data, uris);
    }

    gchar* uri_;
    GtkWidget* window_ = nullptr;
};

// One run of the program in the test process (private user folder, English, silent playback, the
// application's event filter), and a transcript "t.txt" in a folder of its own, which the recent list
// names and which another running instance has open.
class OpenFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        for (const std::string& dir : {user, autosave, docs, talks})
            ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0) << dir;
        ASSERT_TRUE(writeFile(file, "Original.\n"));
        ASSERT_TRUE(writeFile(user + "/prefs.pref", "LANGUAGE=en\r\nLAST_PATH=" + docs + "\r\nLAST_TRANSCRIPT_1=" + file + "\r\n"));
        lv::player::Player::setNullOutput(true);
        MessageDlg::installAsUserMessages();
        wxEvtHandler::AddFilter(&filter);
    }

    void TearDown() override
    {
        fileDialogTyping.reset();
        other.reset();
        if (frame && !frame->IsBeingDeleted())
            stop();
        CrashGuard::instance().removeOwnLock();
        CrashGuard::instance().setFolder(wxString());
        mainwindowtest::forgetTheProgramsState(filter);
    }

    // An instance that runs (it holds its companion lock) and has the file open.
    void openInAnotherInstance(const std::string& path)
    {
        other = std::make_unique<CrashGuard>(::getpid() + 1000000);
        ASSERT_TRUE(other->init(wxString::FromUTF8(autosave)));
        ASSERT_TRUE(other->setValues({{"LAST_PROJECT", path}}));
    }

    // Starts as the program starts, with the command line (without the program name).
    void start(std::vector<std::string> args = {})
    {
        args.insert(args.begin(), "velloro");
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        StartOptions options;
        wxString text;
        ASSERT_EQ(parseCommandLine(static_cast<int>(argv.size()), argv.data(), options, text), CommandLineResult::Run)
            << text;
        frame = LvApp::startUp(options, [this](MainFrame* made) { filter.setMainWindow(made); });
        ASSERT_NE(frame, nullptr);
        waitUntil([this] { return isMapped(frame); }, 10000, "the main window shows");
    }

    // Ends the run: the window goes and the program shuts down.
    void stop()
    {
        // The pointer rests on the transcript: left on a tool bar button, it would open that button's
        // menu in the next window, made in the same place.
        moveTo(frame->transcript());
        frame->transcript()->GetBuffer().Modify(false);
        frame->comment()->GetBuffer().Modify(false);
        destroyAndWait(frame);
        frame = nullptr;
        LvApp::shutDown();
    }

    std::string lastPath() const { return prefsStore->getString(LAST_PATH).utf8_string(); }

    TempDir data;
    const std::string user = data.path() + "/velloro";
    const std::string autosave = user + "/autosave";  // the crash guard's folder by default
    const std::string docs = data.path() + "/docs";    // where the file dialogs start
    const std::string talks = data.path() + "/talks";
    const std::string file = talks + "/t.txt";
    AppEventFilter filter;
    MainFrame* frame = nullptr;
    std::unique_ptr<CrashGuard> other;
};

// How a user opens the transcript: at start, or in the running program.
struct WayIn {
    const char* name;
    std::vector<std::string> commandLine;  // "FILE" stands for the transcript's path
    std::function<void(OpenFilesTest&, MainFrame*, const std::string&)> open;  // none: the command line opens it
};

void PrintTo(const WayIn& way, std::ostream* out) { *out << way.name; }

class EveryWayIn : public OpenFilesTest, public ::testing::WithParamInterface<WayIn> {};

TEST_P(EveryWayIn, WarnsWhenAnotherInstanceHasTheFileAndAsksBeforeOverwritingItsChangesOnDisk)
{
    const WayIn& way = GetParam();
    openInAnotherInstance(file);
    std::vector<std::string> args = way.commandLine;
    for (std::string& arg : args)
        if (arg == "FILE")
            arg = file;
    auto elsewhere = answerBox(MessageDlg::ID_YES, "The file " + file + " is open in another");
    // Opened with its recording where the way in does so: this transcript has none yet, and none is chosen.
    auto noRecording = answerBox(MessageDlg::ID_NO, "Would you like to load the corresponding media file");
    start(args);
    if (way.open) {
        ASSERT_TRUE(focus(frame->transcript()));
        way.open(*this, frame, file);
    }
    waitUntil([&] { return elsewhere->done(); }, 20000, "the warning that another instance has the file open");
    EXPECT_TRUE(elsewhere->title().StartsWith("The file " + file + " is open in another running Velloro."))
        << elsewhere->title();
    waitUntil([&] { return frame->transcriptPath() == wxString::FromUTF8(file); }, 20000, "the transcript opens");
    EXPECT_TRUE(frame->transcript()->GetValue().StartsWith("Original.")) << frame->transcript()->GetValue();
    EXPECT_EQ(CrashGuard::instance().ownValue("LAST_PROJECT"), file);  // this instance's lock file names it
    EXPECT_EQ(lastPath(), talks);  // the folder of the file chosen, also when its path was typed

    // Another program writes the file; the save asks, and No keeps what that program wrote.
    ASSERT_TRUE(focus(frame->transcript()));
    key(WXK_END, wxMOD_CONTROL);
    type(" EDITED");
    waitUntil([&] { return frame->transcript()->GetValue().Contains(" EDITED"); }, 10000, "the typed words land");
    ASSERT_TRUE(writeFile(file, "OTHER\n"));
    auto changed = answerBox(MessageDlg::ID_NO);
    key('S', wxMOD_CONTROL);
    waitUntil([&] { return changed->done(); }, 20000, "the question before overwriting the file changed on disk");
    EXPECT_TRUE(changed->title().StartsWith("The file " + file + " was changed on disk")) << changed->title();
    EXPECT_EQ(readFile(file), "OTHER\n");
    EXPECT_TRUE(isWorkModified());
}

const WayIn kWaysIn[] = {
    {"DashT", {"-T", "FILE"}, nullptr},
    {"FileArgument", {"FILE"}, nullptr},
    {"OpenDialogWithTypedPath", {},
     [](OpenFilesTest&, MainFrame*, const std::string& path) {
         ASSERT_TRUE(typeIntoFileDialogWhenShown(path));
         key('O', wxMOD_CONTROL);  // returns once the dialog has been answered and the file opened
     }},
    {"RecentList", {},
     [](OpenFilesTest&, MainFrame* frame, const std::string& path) {
         // The menus come after the window's first paint; the pointer on the button opens its menu.
         waitUntil([] { return !LvMenuPopup::allMenus().empty(); }, 10000, "the tool bar menus are made");
         BitmapButton* anchor = frame->button(MainFrame::OPEN_TRANSCRIPT_BUTTON);
         moveTo(anchor, wxPoint(2, 2));
         moveTo(anchor);  // a movement on the button, as the user's pointer comes to it
         LvMenuPopup* menu = nullptr;
         waitUntil([&] {
             for (LvMenuPopup* m : LvMenuPopup::allMenus())
                 if (m->getAnchor() == anchor && isMapped(m))
                     menu = m;
             return menu != nullptr;
         }, 10000, "the menu of recent transcripts opens");
         ASSERT_NE(menu, nullptr);
         wxWindow* item = nullptr;
         for (wxWindow* w : menu->getItems())
             if (w->GetId() == LvLastFilesMenuPopup::kFileItemId && !item)
                 item = w;
         ASSERT_NE(item, nullptr) << "no recent file listed for " << path;
         click(item);
     }},
    {"Drop",
     {},
     [](OpenFilesTest&, MainFrame* frame, const std::string& path) {
         wxWindow* target = frame->button(MainFrame::TEXTZOOM_IN_BUTTON);
         const wxPoint aim = target->GetScreenRect().GetPosition() + target->GetSize() / 2;
         FileDragSource source(path, frame->transcript()->GetScreenRect().GetPosition() + wxPoint(40, 40));
         const wxPoint from = source.centre();
         moveTo(from);
         press(1);
         for (int step = 1; step <= 4; ++step)  // past the drag threshold: the drag begins
             moveTo(from + wxPoint(8 * step, 8 * step));
         moveTo(aim + wxPoint(-2, -2));
         moveTo(aim);
         release(1);
     }},
};

INSTANTIATE_TEST_SUITE_P(Transcript, EveryWayIn, ::testing::ValuesIn(kWaysIn),
                         [](const ::testing::TestParamInfo<WayIn>& info) { return std::string(info.param.name); });

// A recording of the command line that is missing or cannot be played is told, as the open dialog and a
// drop tell it; nothing is loaded.
TEST_F(OpenFilesTest, ARecordingOfTheCommandLineThatCannotBeOpenedIsTold)
{
    const std::string fake = mediaFile("notmedia.mp3");
    if (fake.empty())
        GTEST_SKIP() << "no reference recordings";
    const struct {
        std::string path;
        std::string says;
    } cases[] = {
        {docs + "/missing.mp3", "File does not exist at specified location!\n\n" + docs + "/missing.mp3"},
        {fake, "File cannot be played."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto told = answerBox(MessageDlg::ID_OK);
        start({"-M", c.path, "-J", "3000"});
        waitUntil([&] { return told->done(); }, 20000, "the message about the recording");
        EXPECT_TRUE(told->title().StartsWith(wxString::FromUTF8(c.says))) << told->title();
        EXPECT_TRUE(frame->mediaDlg()->getMediaPath().empty()) << frame->mediaDlg()->getMediaPath();
        stop();
    }
}

// Save as remembers the folder of the path typed into its name field, not the folder it showed.
TEST_F(OpenFilesTest, SaveAsRemembersTheFolderOfATypedPath)
{
    start();
    ASSERT_TRUE(focus(frame->transcript()));
    type("new words");
    ASSERT_TRUE(typeIntoFileDialogWhenShown(talks + "/new"));
    key('S', wxMOD_CONTROL);  // a new transcript: the dialog asks where; returns once it is saved
    waitUntil([&] { return frame->transcriptPath() == wxString::FromUTF8(talks + "/new.rtf"); }, 20000,
              "the transcript is saved where the typed path says");
    EXPECT_NE(readFile(talks + "/new.rtf").find("new words"), std::string::npos);
    EXPECT_EQ(lastPath(), talks);
}

// The real program, as a user starts it with -T: the crash guard is ready before the transcript opens,
// so the start warns that another instance has it open and the lock file names it; and its first save
// asks before it overwrites what another program wrote into it meanwhile.
TEST(Program, ATranscriptOfTheCommandLineIsGuardedFromTheStart)
{
    TempDir data;
    const std::string user = data.path() + "/velloro";
    const std::string autosave = user + "/autosave";
    const std::string file = data.path() + "/t.txt";
    ASSERT_EQ(::mkdir(user.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(autosave.c_str(), 0700), 0);
    ASSERT_TRUE(writeFile(user + "/prefs.pref", "LANGUAGE=en\r\nNEWS_HINT_VERSION=7.0.10\r\n"));
    ASSERT_TRUE(writeFile(file, "Original.\n"));
    CrashGuard other(::getpid() + 1000000);  // a running instance (it holds its companion lock) has it open
    ASSERT_TRUE(other.init(wxString::FromUTF8(autosave)));
    ASSERT_TRUE(other.setValues({{"LAST_PROJECT", file}}));

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        ::setenv("VELLORO_NULL_AUDIO", "1", 1);
        ::execl(velloro::test::programPath(), velloro::test::programPath(), "-T", file.c_str(),
            static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // A window of the program by its title (a box's title is its text); its X id or empty.
    const std::string ofProgram = "xdotool search --all --onlyvisible --pid " + std::to_string(pid) + " --name ";
    auto window = [&](const std::string& title) {
        const std::string ids = commandOutput(ofProgram + "'" + title + "' 2>/dev/null");
        return ids.substr(0, ids.find('\n'));
    };
    // Gives the window the keyboard and presses keys in it (tried again while a window vanishing under
    // xdotool's walk of the window tree stops it).
    auto keysTo = [](const std::string& id, const std::string& keys) {
        return waitUntil([&] {
            std::system(("xdotool windowactivate --sync " + id + " 2>/dev/null").c_str());
            return std::system(("xdotool windowfocus --sync " + id + " " + keys + " 2>/dev/null").c_str()) == 0;
        }, 10000, "the keys \"" + keys + "\" reach the program's window");
    };

    std::string box;
    EXPECT_TRUE(waitUntil([&] { return !(box = window("^The file " + file + " is open in another")).empty(); },
                          30000, "the start warns that another instance has the transcript open"));
    if (!box.empty()) {
        EXPECT_TRUE(keysTo(box, "key Return"));  // Yes: open it anyway
        waitUntil([&] { return window("^The file " + file + " is open in another").empty(); }, 10000,
                  "the warning closes");
    }
    const std::string lock = autosave + "/" + std::to_string(pid) + ".lock";
    EXPECT_TRUE(waitUntil([&] { return readFile(lock).find("LAST_PROJECT=" + file + "\r\n") != std::string::npos; },
                          30000, "the program's lock file names the transcript"))
        << readFile(lock);

    std::string main;
    ASSERT_TRUE(waitUntil([&] { return !(main = window(" Velloro v")).empty(); }, 30000, "the main window shows"));
    EXPECT_TRUE(keysTo(main, "key ctrl+End type ' EDITED'"));
    ASSERT_TRUE(writeFile(file, "OTHER\n"));
    EXPECT_TRUE(keysTo(main, "key ctrl+s"));
    EXPECT_TRUE(waitUntil([&] { return !(box = window("^The file " + file + " was changed on disk")).empty(); },
                          30000, "the save asks before overwriting the file changed on disk"));
    if (!box.empty()) {
        EXPECT_TRUE(keysTo(box, "key Escape"));  // No
        waitUntil([&] { return window("^The file " + file + " was changed on disk").empty(); }, 10000,
                  "the question closes");
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(readFile(file), "OTHER\n");
}

// After a crash the restore puts the work back into the user's file only after asking, when another
// running instance has that file open (as every other way in asks): Yes binds the work to the file, No
// keeps the work, typed on, without binding it to the file. The real program, killed and started again.
TEST(Program, ARestoreIntoAFileAnotherInstanceHasOpenAsksFirst)
{
    if (std::system("command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "xdotool is not installed (scripts/install-deps.sh installs it)";
    const struct {
        const char* name;
        int answer;  // the key that answers the warning
        bool bound;  // the work is bound to the file afterwards
    } cases[] = {{"Return", WXK_RETURN, true}, {"Escape", WXK_ESCAPE, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        const std::string user = data.path() + "/velloro";
        const std::string autosave = user + "/autosave";
        const std::string file = data.path() + "/t.txt";
        ASSERT_EQ(::mkdir(user.c_str(), 0700), 0);
        ASSERT_TRUE(writeFile(user + "/prefs.pref", "LANGUAGE=en\r\nNEWS_HINT_VERSION=7.0.10\r\nAUTOSAVE=1\r\nAUTOSAVE_TIME=0.05\r\n"));
        ASSERT_TRUE(writeFile(file, "Original.\n"));
        const auto every100ms = [](std::function<bool()> condition) { return programtest::atMostEvery(100, std::move(condition)); };
        const auto screen = [] { return "\nboxes on the screen:\n" + programtest::boxesOnScreen(); };
        const char* const mainWindow = " Velloro v";
        const auto words = [&](pid_t pid, const std::string& wanted) {
            std::string text;
            return waitUntil(every100ms([&] { return (text = programtest::autosavedText(autosave, pid)).find(wanted) != std::string::npos; }),
                             20000, "the words \"" + wanted + "\" land in the transcript; its copy holds \"" + text + "\"" + screen());
        };

        // The work of a run that is killed.
        pid_t pid = programtest::startProgram(data.path(), {"-T", file});
        unsigned long main = 0;
        ASSERT_TRUE(waitUntil(every100ms([&] { return (main = programtest::windowNamed(mainWindow)) != 0; }), 30000,
                              "the main window comes" + screen()));
        // (Setting the scene: the window is given the keyboard by the tool.)
        std::system(("xdotool windowfocus --sync " + std::to_string(main) + " 2>/dev/null").c_str());
        key(WXK_END, wxMOD_CONTROL);
        type(" EDITED");
        ASSERT_TRUE(words(pid, "Original. EDITED"));
        programtest::endProgram(pid, true);

        // Another instance opens the file meanwhile; the next start restores the work.
        CrashGuard other(::getpid() + 1000000);
        ASSERT_TRUE(other.init(wxString::FromUTF8(autosave)));
        ASSERT_TRUE(other.setValues({{"LAST_PROJECT", file}}));
        pid = programtest::startProgram(data.path());
        const char* const restore = "not terminated correctly";
        ASSERT_TRUE(waitUntil(every100ms([&] { return programtest::windowNamed(restore) != 0; }), 30000,
                              "the restore question comes" + screen()));
        // (The question may come a moment before the main window is on the screen.)
        ASSERT_TRUE(waitUntil(every100ms([&] { return programtest::windowNamed(mainWindow) != 0; }), 10000,
                              "the main window is up under the restore question" + screen()));
        ASSERT_TRUE(waitUntil(every100ms([&] { return programtest::focusIsIn(programtest::windowNamed(restore)); }), 10000,
                              "the restore question has the keyboard" + screen()));
        key(WXK_RETURN);
        const std::string elsewhere = "^The file " + file + " is open in another running Velloro";
        unsigned long box = 0;
        EXPECT_TRUE(waitUntil(every100ms([&] { return (box = programtest::windowNamed(elsewhere)) != 0; }), 30000,
                              "the restore warns that another instance has the file open" + screen()));
        if (box != 0) {
            ASSERT_TRUE(waitUntil(every100ms([&] { return programtest::focusIsIn(box); }), 10000,
                                  "the warning has the keyboard" + screen()));
            key(c.answer);
            EXPECT_TRUE(waitUntil(every100ms([&] { return programtest::windowNamed(elsewhere) == 0; }), 10000,
                                  "the warning closes" + screen()));
        }
        ASSERT_TRUE(waitUntil(every100ms([&] { return (main = programtest::windowNamed(mainWindow)) != 0 &&
                                                      programtest::focusIsIn(main); }),
                              10000, "the main window has the keyboard again" + screen()));
        key(WXK_END, wxMOD_CONTROL);
        type(" more");
        EXPECT_TRUE(words(pid, "Original. EDITED more"));
        const std::string lock = readFile(autosave + "/" + std::to_string(pid) + ".lock");
        EXPECT_EQ(lock.find("LAST_PROJECT=" + file + "\r\n") != std::string::npos, c.bound) << lock;
        programtest::endProgram(pid, false);
        EXPECT_EQ(readFile(file), "Original.\n");
    }
}

}  // namespace
