#include "app/LvApp.h"
#include "app/NewsHint.h"
#include "app/UpdateNotice.h"

#include "app/MainFrame.h"

#include "autotext/AutoTextRegistry.h"
#include "options/InputPages.h"

#include "app/CrashRecovery.h"
#include "app/EndSignals.h"

#include "core/AppFonts.h"
#include "core/AppPaths.h"
#include "core/CommonUtil.h"
#include "core/DefaultPreferences.h"
#include "core/GlobalEventCatcher.h"
#include "core/Logging.h"
#include "core/OsInfo.h"
#include "core/SafeFile.h"
#include "core/SharedConstants.h"
#include "core/Stores.h"
#include "core/UserMessages.h"
#include "i18n/LanguageDialog.h"
#include "i18n/Translations.h"
#include "input/Hotkeys.h"
#include "player/MediaHotkeys.h"
#include "transcript/ParTimeManager.h"
#include "transcript/Speaker.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/formats/TranscriptHandlers.h"
#include "widgets/dialogs/MessageDlg.h"

#include <wx/apptrait.h>
#include <wx/evtloop.h>

#include <cstdlib>
#include <memory>

#include <wx/frame.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <Poco/Logger.h>

namespace {

// What start-up learned about the two settings files, for the messages and for shutdown.
struct StoreState {
    Preferences::LoadResult prefs = Preferences::LoadResult::Missing;
    Preferences::LoadResult hotkeys = Preferences::LoadResult::Missing;
};
StoreState storeState;
// Owner of the stores, the shared images and fonts between start-up and shutdown.
std::unique_ptr<ProcessObjects> processObjects;

// Tells the user about a settings file that was kept aside, or that could not be read at all (which
// is not saved over at exit, so the session's settings are not kept).
void reportLoad(const Preferences& store, Preferences::LoadResult result)
{
    const bool keptAside = result == Preferences::LoadResult::KeptAside;
    if (!keptAside && result != Preferences::LoadResult::Unreadable)
        return;
    wxString text =
        translationStore ? translationStore->getString(keptAside ? "ERROR_SETTINGS_KEPT_ASIDE" : "ERROR_SETTINGS_UNREADABLE")
                         : wxString();
    if (text.empty())
        text = keptAside ? "Your settings could not be read and were kept aside as:\n%s"
                         : "Your settings file could not be read:\n%s";
    text.Replace("%s", keptAside ? store.keptAsidePath() : store.file().GetFullPath());
    UserMessages::showMessage(nullptr, text);
}

void saveStore(Preferences* store, Preferences::LoadResult loaded)
{
    if (!store)
        return;
    if (loaded == Preferences::LoadResult::Unreadable) {
        wxLogError("%s was not readable at start; it is not overwritten.", store->file().GetFullPath());
        return;
    }
    store->save();
}

wxString folderPath(const wxFileName& dir)
{
    return dir.GetPath(wxPATH_GET_VOLUME);
}

// The main window at the stored size (never below its minimum), centred on the work area of the
// display under the mouse pointer, maximised when it was, shown.
MainFrame* createMainWindow(int width, int height, bool maximized)
{
    width = std::min(width, 16384);
    height = std::min(height, 16384);
    auto* frame = new MainFrame(wxPoint(50, 50), wxSize(width, height));
    frame->centreOnWorkArea();
    if (maximized)
        frame->Maximize(true);
    frame->Show();
    frame->Layout();
    if (wxTheApp)
        wxTheApp->SetTopWindow(frame);
    return frame;
}

// Logs that reach no target of the program's (before start-up sets "log.txt", after it is gone) go to
// the standard error stream, never into a modal window.
class LvAppTraits : public wxGUIAppTraits {
public:
    wxLog* CreateLogTarget() override { return new wxLogStderr; }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(LvApp);

wxAppTraits* LvApp::CreateTraits()
{
    return makeTraits();
}

wxAppTraits* LvApp::makeTraits()
{
    return new LvAppTraits;
}

LvApp::LvApp(const StartOptions& options) : options_(options) {}

bool LvApp::OnInit()
{
    releaseDisplayProbe();  // the toolkit holds its own connection to the X server now
    // The real program shows messages in its own message box and asks for the language on the first
    // start; start-up driven by tests keeps the log and asks nothing.
    MessageDlg::installAsUserMessages();
    firstLanguageQuestion() = [] { return LanguageDlg::ask(); };
    // Logout, shutdown and `kill` close the program like a close that cannot be refused.
    EndSignals::install([this](int signal) { onEndSignal(signal); });
    MainFrame* frame = startUp(options_, [this](MainFrame* made) { filter_.setMainWindow(made); });
    if (!frame)
        return false;
    frame->startEngines();
    // In the background once the main window has been painted (its module and libraries load then);
    // its answer waits for the dialogs below.
    frame->afterFirstPaint([frame, testUrls = options_.testUrls] { startUpdateCheck(frame, testUrls); });
    CrashRecovery::installLockFolderService();
    const bool fileOpened = !options_.transcript.empty() || !options_.file.empty() || !options_.media.empty();
    CrashRecovery::recoverCrashedWork(frame, fileOpened);
    showNewsHint(frame, *prefsStore, *translationStore, prefsStore->getString(LANGUAGE));
    return true;
}

void LvApp::onEndSignal(int signal)
{
    wxLogMessage("Signal %d: the session ends", signal);
    if (MainFrame* frame = mainWindow()) {
        frame->endSession();
        return;
    }
    // No main window (yet, or any more): nothing to keep.
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop && loop->IsMain())
        ExitMainLoop();
    else
        std::_Exit(0);
}

int LvApp::OnExit()
{
    EndSignals::uninstall();
    stopUpdateCheck();  // returns at once, also while the update server hangs
    shutDown();
    return wxApp::OnExit();
}

int LvApp::FilterEvent(wxEvent& event)
{
    return filter_.FilterEvent(event);
}

void LvApp::setupLogging(const wxFileName& userDir)
{
    Logging::setupLogging(folderPath(userDir));
}

void LvApp::setDefaultPreferences()
{
    // The 12-point Swiss font of the shared fonts; its text form names the face the system picks.
    registerDefaultPreferences(*prefsStore, CommonUtil::fontToString(AppFonts::largeFont),
                               wxStandardPaths::Get().GetDocumentsDir());
}

void LvApp::copyPresetsOnce(const wxFileName& userDir)
{
    ::copyPresetsOnce(*prefsStore, userDir, AppPaths::instance().presetsDir());
}

std::function<wxString()>& LvApp::firstLanguageQuestion()
{
    static std::function<wxString()> question;
    return question;
}

wxString LvApp::askFirstLanguage()
{
    // The language dialog asks here on the very first start (an empty code: no choice, nothing stored).
    return firstLanguageQuestion() ? firstLanguageQuestion()() : wxString();
}

void LvApp::loadTranslations()
{
    if (prefsStore->getString(LANGUAGE) == "NONE") {
        const wxString code = askFirstLanguage();
        if (!code.empty())
            prefsStore->setString(LANGUAGE, code);
    }
    mergeTranslations(prefsStore->getString(LANGUAGE), *translationStore);
}

MainFrame* LvApp::startUp(const StartOptions& options, const std::function<void(MainFrame*)>& windowMade)
{
    // A message told before the main window is up (a settings file kept aside, a system-wide key that
    // another program holds) waits for it: a box needs a window to stand above, and the start must never
    // wait on one the user cannot see.
    MessageDlg::holdMessages();
    // Folders first: the logs live in the user folder.
    AppPaths& paths = AppPaths::instance();
    const wxFileName userDir = paths.userDir();
    SafeFile::makeOwnerOnlyDir(folderPath(userDir));
    paths.setUserDir(userDir);
    setupLogging(userDir);
    if (wxTheApp) {
        wxTheApp->SetAppName("Velloro");
        wxTheApp->SetVendorName("Sonarell");
    }
    Logging::setupToolkitLog(paths.logFile().GetFullPath());
    wxLogMessage("------------Lv started-----------------");
    Poco::Logger::get("LvApp").information("Velloro " + APP_VERSION.utf8_string() + " started");

    // Idle and update-UI events go only to the windows that ask for them (the editors' delayed layout):
    // the toolkit would otherwise walk every window of the program after each timer tick and event.
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);

    // The shared images, then the shared fonts, then the stores; shutdown destroys them in reverse.
    processObjects.reset();
    processObjects = std::make_unique<ProcessObjects>();
    processObjects->makeImages();
    processObjects->makeFonts();

    // Preferences: defaults first, then the file, so stored values win.
    processObjects->makePrefs(wxFileName(folderPath(userDir), "prefs.pref"));
    prefsStore->setDefault(PREFERENCE_PATH, folderPath(userDir), false);
    setDefaultPreferences();
    wxFileName autosave = userDir;
    autosave.AppendDir("autosave");
    SafeFile::makeOwnerOnlyDir(folderPath(autosave));
    prefsStore->setDefault(AUTOSAVE_DIR, folderPath(autosave), false);
    storeState.prefs = prefsStore->load();
    AutoTextRegistry::instance().load();
    wxLogMessage("Program data: %s", folderPath(paths.resourcesDir()));
    copyPresetsOnce(userDir);
    // Only host and port are stored; a user name and password (from the command line, or stored by an
    // older version) are kept for this run only.
    {
        const ProxyParts stored = splitProxy(prefsStore->getString(PROXY));
        if (!stored.user.empty() || !stored.password.empty()) {
            sessionProxyCredentials() = stored;
            prefsStore->setString(PROXY, stored.address);
        }
    }
    if (!options.proxy.empty()) {
        prefsStore->setString(PROXY, options.proxy);
        sessionProxyCredentials() = ProxyParts{options.proxy, options.proxyUser, options.proxyPassword};
    }

    processObjects->makeTranslations();
    loadTranslations();
    reportLoad(*prefsStore, storeState.prefs);

    if (!OsInfo::isSupportedWindows()) {
        UserMessages::showMessage(nullptr, translationStore->getString("UNSUPPORTED_OS_VERSION"));
        MessageDlg::showHeldMessages();  // no main window will come
        return nullptr;
    }

    processObjects->makeHotkeys(wxFileName(prefsStore->getString(PREFERENCE_PATH), "hotkeys.pref"));
    registerHotkeyDefaults(*hotkeyStore, *translationStore);
    storeState.hotkeys = hotkeyStore->load();
    reportLoad(*hotkeyStore, storeState.hotkeys);

    registerInputPages();  // the hotkey and foot-switch pages of the side bar
    const int width = prefsStore->getInt(WINDOW_WIDTH);
    const int height = prefsStore->getInt(WINDOW_HEIGHT);
    registerTranscriptFormats();
    MediaHotkeys::Installed::install({[](const wxString& hotkey, const wxKeyEvent& event) { return hotkeyMatches(hotkey, event); },
                                      [](const wxString& actionKey) { return hotkeyLabel(actionKey); }});
    MainFrame* frame = createMainWindow(width, height, prefsStore->getBool(WINDOW_MAXIMIZED));
    if (windowMade)
        windowMade(frame);
    // The crash guard knows its folder before any file opens: opening one asks when another instance
    // has it open, and the lock file names it.
    CrashRecovery::startCrashGuard(frame);
    // The messages of the start so far, over the main window.
    MessageDlg::showHeldMessages();
    openStartFiles(*frame, options);
    return frame;
}

bool LvApp::openStartFiles(MainFrame& frame, const StartOptions& options)
{
    // Through the main window's doors, as the open dialog, the recent lists and a drop open them.
    bool opened = false;
    if (!options.media.empty()) {
        wxLogMessage("Load with Media-File: %s at %ld ms", options.media, options.jumpMs);
        opened = frame.openRecording(options.media, static_cast<int>(options.jumpMs));
    }
    if (!options.transcript.empty()) {
        wxLogMessage("Load with Transcript-File: %s", options.transcript);
        opened = frame.openTranscript(options.transcript, false) || opened;
    }
    if (!options.file.empty()) {
        wxLogMessage("Load with File: %s", options.file);
        opened = frame.onOpenFile(options.file, true) || opened;
    }
    return opened;
}

void LvApp::shutDown()
{
    wxLogMessage("=> OnExit()");
    ParTimeManager::shutdownInstance();  // the estimator's worker is stopped and joined first
    CrashRecovery::endRunningSession();
    wxLogMessage("\tsave Hotkeys");
    if (hotkeyStore) {
        // The speakers' own keys are stored under fresh numbers 0, 1, ... in list order.
        std::vector<wxString> keys;
        for (Speaker* speaker : SpeakerRegistry::instance().speakers()) {
            const wxString key = speaker->hotkeyPrefKey();
            keys.push_back(hotkeyStore->getString(key));
            hotkeyStore->remove(key);
        }
        for (std::size_t i = 0; i < keys.size(); ++i)
            hotkeyStore->setDefault(Preferences::numberedKey(SPEAKER_KEY_, static_cast<int>(i)), keys[i], false);
    }
    saveStore(hotkeyStore, storeState.hotkeys);
    if (prefsStore)
        AutoTextRegistry::instance().save();
    wxLogMessage("\tsave Prefs");
    saveStore(prefsStore, storeState.prefs);
    wxLogMessage("\tdelete Prefs");
    processObjects.reset();  // the stores, then the fonts, then the images
    storeState = StoreState();
    wxIdleEvent::SetMode(wxIDLE_PROCESS_ALL);
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_ALL);
    wxLogMessage("OnExit() - DONE");
}
