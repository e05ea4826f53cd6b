#pragma once
// Never losing work: the autosave copies and the lock-file entries of saves, the offer of the work an
// earlier instance left behind at start, and the end of a session. The window-free steps take their
// window parts as functions, so they run without a display. GUI thread only.
#include <ctime>
#include <functional>
#include <string>

#include <wx/string.h>

#include "app/CrashGuard.h"

class wxRichTextBuffer;
class wxWindow;

namespace CrashRecovery {

// How many copies of each kind (text, RTF) are kept per document.
constexpr std::size_t kCopiesKept = 5;

struct AutosaveResult {
    bool ok = false;
    wxString textPath;
    wxString rtfPath;
    wxString error;  // why the copies or the lock file could not be written
};
// Writes the two copies of the document (each atomically, owner-only) into the guard's folder, then,
// only when both were written, lets the lock file name the RTF copy together with the document's own
// file (LAST_PROJECT; removed for a document without one), the recording and its raw position (one
// write), and prunes the document's old copies. A failure leaves the lock file and
// every earlier copy as they were.
AutosaveResult writeCopies(CrashGuard& guard, const wxString& transcriptPath, const std::tm& localTime,
                           const std::string& plainText, const std::string& rtf, const wxString& mediaFile,
                           long rawMediaMs);

// The autosave of an editor's buffer: both copies always keep the time stamps (and the RTF handler shows
// no warning); the handlers end with the settings they had. Then as writeCopies.
AutosaveResult autosaveBuffer(CrashGuard& guard, wxRichTextBuffer& buffer, const wxString& transcriptPath,
                              const std::tm& localTime, const wxString& mediaFile, long rawMediaMs);

// Records that the document is the user's file as it stands on disk (it was just saved, or opened):
// one write of the lock file.
bool recordSave(CrashGuard& guard, const wxString& savedPath, const wxString& mediaFile, long rawMediaMs,
                bool dirty, wxString* error = nullptr);

// A new, empty document replaced the work: the lock file names no work any more (the copies stay).
bool forgetDocument(CrashGuard& guard, wxString* error = nullptr);

// True when the user's file that a restore would bind the copy to was changed on disk after the
// crashed instance last saved or opened it (someone else saved it since): the restore must ask.
bool projectChangedSince(const CrashRecord& record);

// The process ends. With no unsaved work the lock file goes; otherwise (a close that could not be
// refused) it stays, marked dirty, so the work is offered at the next start.
void endSession(CrashGuard& guard, bool unsavedWork);

enum class Outcome { FolderInvalid, FileOpened, NoRestorer, NothingOffered, Declined, Restored };
struct Steps {
    std::function<void()> reportInvalidFolder;
    std::function<bool()> ask;                          // true: reopen the last work
    std::function<void(const CrashRecord&)> restore;    // empty: nobody can restore yet
};
// Points the guard at the folder; false, after reportInvalidFolder, when the folder cannot be used.
bool startGuard(CrashGuard& guard, const wxString& folder, const std::function<void()>& reportInvalidFolder);
// Offers the newest stale lock file's work in the started guard's folder (FolderInvalid without one).
// Stale files are removed after the offer (whatever the answer); they wait for a later start when a file
// was opened from the command line or nobody could restore.
Outcome offerLastWork(CrashGuard& guard, bool fileOpened, const Steps& steps);
// Both in turn.
Outcome recover(CrashGuard& guard, const wxString& folder, bool fileOpened, const Steps& steps);

// Whether the main window holds work not saved to the user's file (installed by the main window;
// none: nothing unsaved).
std::function<bool()>& unsavedWork();
// The end of the running program's session (shutdown).
void endRunningSession();

// The main window's restore, installed by the main window when it is built.
std::function<void(const CrashRecord&)>& restorer();
// The running program's guard on the autosave folder, started before any file opens (so that opening
// one asks when another instance has it open, and the lock file names it); a folder that cannot be
// used is told over the main window.
bool startCrashGuard(wxWindow* mainWindow);
// The running program's offer of the work an earlier instance left behind (the guard started), with
// the translated question over the main window.
Outcome recoverCrashedWork(wxWindow* mainWindow, bool fileOpened);
// Lets the autosave options page move this process's lock file when the folder changes.
void installLockFolderService();

}  // namespace CrashRecovery
