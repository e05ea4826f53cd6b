#pragma once
// The application object: start-up in a fixed order, the application-wide event filter and shutdown.
#include "app/CommandLine.h"
#include "widgets/dialogs/ModalEventFilter.h"

#include <functional>

#include <wx/app.h>
#include <wx/filename.h>

class wxFrame;

class LvApp : public wxApp {
public:
    explicit LvApp(const StartOptions& options = StartOptions());

    bool OnInit() override;
    int OnExit() override;
    int FilterEvent(wxEvent& event) override;

    // The start-up (without the event loop): logs, folders, stores, translations, the main window.
    // Returns the main window, or null when the program must not run. Callable without an LvApp
    // instance (the window tests drive it on their own application object).
    static wxFrame* startUp(const StartOptions& options);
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

    wxFrame* mainWindow() const { return mainWindow_; }

private:
    StartOptions options_;
    wxFrame* mainWindow_ = nullptr;
    ModalEventFilter modalFilter_;
};

wxDECLARE_APP(LvApp);
