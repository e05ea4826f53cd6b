#pragma once
// The application object: start-up in a fixed order, the application-wide event filter and shutdown.
#include "app/AppEventFilter.h"
#include "app/CommandLine.h"

#include <functional>

#include <wx/app.h>
#include <wx/filename.h>

class MainFrame;

class LvApp : public wxApp {
public:
    explicit LvApp(const StartOptions& options = StartOptions());

    bool OnInit() override;
    // Traits whose log target is never the toolkit's modal log window (made by makeTraits).
    wxAppTraits* CreateTraits() override;
    static wxAppTraits* makeTraits();
    int OnExit() override;
    int FilterEvent(wxEvent& event) override;

    // The start-up (without the event loop): logs, folders, stores, translations, the main window, the
    // crash guard and the files of the command line. Returns the main window, or null when the program must not run.
    // Callable without an LvApp instance (the window tests drive it on their own application object).
    // windowMade is called with the main window before the files open: the event filter must know the
    // window before a box about a file can ask the user anything.
    static MainFrame* startUp(const StartOptions& options, const std::function<void(MainFrame*)>& windowMade = {});
    // Opens the command line's files in the main window, each through the door of its kind: the media
    // (at its start position), the transcript, then the free file by its kind. True when any opened.
    static bool openStartFiles(MainFrame& frame, const StartOptions& options);
    // Saves the stores, then destroys the stores, the shared fonts and the images.
    static void shutDown();

    // Steps of the start-up.
    static void setupLogging(const wxFileName& userDir);
    static void setDefaultPreferences();
    static void copyPresetsOnce(const wxFileName& userDir);
    static void loadTranslations();
    // The first-start language question: the code the user chose, or empty when nobody was asked.
    static wxString askFirstLanguage();
    // What askFirstLanguage() runs; none asks nothing. The program installs the language dialog.
    static std::function<wxString()>& firstLanguageQuestion();

    MainFrame* mainWindow() const { return filter_.mainWindow(); }

private:
    // SIGTERM or SIGHUP reached the main loop.
    void onEndSignal(int signal);

    StartOptions options_;
    AppEventFilter filter_;
};

wxDECLARE_APP(LvApp);
