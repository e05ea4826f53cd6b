/*
 * Keeps the crash guard's lock file in step with the document and offers the work an earlier
 * instance left behind. An autosave renders the buffer to text and RTF bytes and writes both
 * copies, and only then sets LAST_SAVE, the media keys and DIRTY_STATE in the lock file.
 * recordSave and forgetDocument rewrite the same keys when a file is saved or dropped. endSession
 * either removes the lock or marks it dirty. At start, startGuard must point the guard at a folder
 * before offerLastWork checks for stale locks against the running process ids, asks through Steps,
 * and then removes those locks. The running program's unsaved check and restorer live in
 * function-local statics that the main window fills.
 */
#include "app/CrashRecovery.h"

#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/log.h>

#include "core/PreferenceKeys.h"
#include "core/SafeFile.h"
#include "options/OptionServices.h"
#include "transcript/formats/RtfHandler.h"
#include "transcript/formats/StampSaveSetting.h"
#include "widgets/dialogs/DialogStores.h"
#include "widgets/dialogs/MessageDlg.h"

namespace CrashRecovery {

AutosaveResult writeCopies(CrashGuard& guard, const wxString& transcriptPath, const std::tm& localTime,
                           const std::string& plainText, const std::string& rtf, const wxString& mediaFile,
                           long rawMediaMs)
{
    AutosaveResult result;
    // An empty folder is how the guard shows it has none usable: nothing is written and ok stays
    // false.
    if (guard.folder().empty()) {
        result.error = "no usable autosave folder";
        return result;
    }
    // Both copies share this base, built from the document path, the time and the process id, and
    // differ only in their extension.
    const wxString base = wxFileName(guard.folder(), CrashGuard::copyBaseName(transcriptPath, localTime, guard.pid()))
                              .GetFullPath();
    result.textPath = base + ".txt";
    result.rtfPath = base + ".rtf";
    // The RTF copy is tried only after the text copy succeeds, so result.error holds the first
    // failure. The paths are already filled in, but the lock file is left untouched.
    if (!SafeFile::writeAtomically(result.textPath, plainText, &result.error) ||
        !SafeFile::writeAtomically(result.rtfPath, rtf, &result.error))
        return result;
    // Only now that the copy exists may the lock file name it. LAST_PROJECT follows the document the
    // copy was made of: a restore binds the copy to that file, and a new document to none, never to the
    // file of a document worked on before.
    CrashGuard::Map values{{"LAST_SAVE", result.rtfPath.utf8_string()},
                           {"MEDIA_FILE", mediaFile.utf8_string()},
                           {"MEDIA_POS", std::to_string(rawMediaMs)},
                           {"DIRTY_STATE", "DIRTY"}};
    // Keys to delete. A document without a file of its own drops LAST_PROJECT and PROJECT_STATE,
    // so a restore binds the copy to no file.
    std::vector<std::string> removed;
    if (transcriptPath.empty()) {
        removed.push_back("LAST_PROJECT");
        removed.push_back("PROJECT_STATE");
    }
    else
        values["LAST_PROJECT"] = transcriptPath.utf8_string();
    // Sets and removes the keys in one write. If it fails, the old copies are not pruned.
    if (!guard.update(values, removed, &result.error))
        return result;
    // Pruning comes only after the lock file names the new copy; kCopiesKept is 5 per kind.
    guard.pruneCopies(transcriptPath, kCopiesKept);
    result.ok = true;
    return result;
}

namespace {

// The buffer as one handler writes it, with the stamps kept; empty when the handler failed.
bool saveToBytes(wxRichTextBuffer& buffer, const wxString& handlerName, std::string& bytes)
{
    // The handler must also be a StampSaveSetting, or nothing is rendered. Only the RTF handler is
    // quietened.
    wxRichTextFileHandler* handler = wxRichTextBuffer::FindHandler(handlerName);
    auto* stamps = dynamic_cast<StampSaveSetting*>(handler);
    auto* rtf = dynamic_cast<wxRichTextRTFHandler*>(handler);
    if (!handler || !stamps)
        return false;
    // The handler's own stamp setting is put back after the save, whether or not the save
    // succeeded.
    const bool keptStamps = stamps->savesWithTimestamps();
    stamps->setSaveWithTimestamps(true);
    if (rtf)
        rtf->setQuiet(true);
    wxMemoryOutputStream out;
    const bool ok = handler->SaveFile(&buffer, out);
    stamps->setSaveWithTimestamps(keptStamps);
    if (rtf)
        rtf->setQuiet(false);
    if (!ok)
        return false;
    // The whole stream is copied into the string. An empty buffer gives empty bytes but still
    // returns true.
    bytes.resize(static_cast<std::size_t>(out.GetLength()));
    out.CopyTo(bytes.data(), bytes.size());
    return true;
}

}  // namespace

AutosaveResult autosaveBuffer(CrashGuard& guard, wxRichTextBuffer& buffer, const wxString& transcriptPath,
                              const std::tm& localTime, const wxString& mediaFile, long rawMediaMs)
{
    std::string plain;
    std::string rtf;
    // The RTF is rendered only when the text succeeded. Either failure returns before anything on
    // disk changes.
    if (!saveToBytes(buffer, "Text", plain) || !saveToBytes(buffer, "RTF", rtf)) {
        AutosaveResult result;
        result.error = "the transcript could not be written as text and RTF";
        return result;
    }
    return writeCopies(guard, transcriptPath, localTime, plain, rtf, mediaFile, rawMediaMs);
}

bool recordSave(CrashGuard& guard, const wxString& savedPath, const wxString& mediaFile, long rawMediaMs,
                bool dirty, wxString* error)
{
    const std::string path = savedPath.utf8_string();
    // LAST_PROJECT and LAST_SAVE both name the saved file, so for a record made here
    // projectChangedSince returns false.
    CrashGuard::Map values{{"DIRTY_STATE", dirty ? "DIRTY" : "CLEAN"},
                           {"LAST_PROJECT", path},
                           {"LAST_SAVE", path},
                           {"MEDIA_FILE", mediaFile.utf8_string()},
                           {"MEDIA_POS", std::to_string(rawMediaMs)}};
    // The file's state on disk lets a later restore see whether someone else saved it after this.
    const std::string state = SafeFile::diskState(savedPath).text();
    // With no readable disk state, a PROJECT_STATE left from an earlier file is removed instead of
    // kept beside the new path.
    if (state.empty())
        return guard.update(values, {"PROJECT_STATE"}, error);
    values["PROJECT_STATE"] = state;
    return guard.setValues(values, error);
}

bool forgetDocument(CrashGuard& guard, wxString* error)
{
    // Only DIRTY_STATE remains set. MEDIA_FILE and MEDIA_POS are left as they were.
    return guard.update({{"DIRTY_STATE", "CLEAN"}}, {"LAST_PROJECT", "LAST_SAVE", "PROJECT_STATE"}, error);
}

bool projectChangedSince(const CrashRecord& record)
{
    if (record.lastProject.empty() || record.lastProject == record.lastSave)
        return false;  // nothing to bind, or the file itself is what is restored
    const SafeFile::DiskState now = SafeFile::diskState(wxString::FromUTF8(record.lastProject));
    // A file that is no longer on disk counts as unchanged.
    if (!now.exists)
        return false;
    const SafeFile::DiskState then = SafeFile::DiskState::parse(record.projectState);
    // With a stored state, any difference from the state on disk now counts as a change.
    if (then.exists)
        return now != then;
    // A lock file without the state (an older version's): a file newer than the copy was saved later.
    const SafeFile::DiskState copy = SafeFile::diskState(wxString::FromUTF8(record.lastSave));
    // Example: file modified at 2000 ns and copy at 1500 ns gives true. A missing copy gives
    // false.
    return copy.exists && now.modifiedNs > copy.modifiedNs;
}

void endSession(CrashGuard& guard, bool unsavedWork)
{
    // Nothing unsaved means the lock file goes entirely.
    if (!unsavedWork) {
        guard.removeOwnLock();
        return;
    }
    // Kept for the next start: the lock on the companion ends with the process.
    if (!guard.ownValue("LAST_SAVE").empty())
        guard.setValue("DIRTY_STATE", "DIRTY");
}

bool startGuard(CrashGuard& guard, const wxString& folder, const std::function<void()>& reportInvalidFolder)
{
    wxLogMessage("INIT CRASHGUARD");
    if (guard.init(folder))
        return true;
    wxLogMessage("\tNO USABLE AUTOSAVE FOLDER: %s", folder);
    // The report callback is optional; false is returned either way.
    if (reportInvalidFolder)
        reportInvalidFolder();
    return false;
}

Outcome offerLastWork(CrashGuard& guard, bool fileOpened, const Steps& steps)
{
    // These three early returns skip removeStaleLocks, so the stale files stay for a later start.
    if (guard.folder().empty())
        return Outcome::FolderInvalid;
    if (fileOpened)
        return Outcome::FileOpened;
    if (!steps.restore)
        return Outcome::NoRestorer;
    // Read once, so the check, the record and the removal all agree on which locks are stale.
    const std::vector<int> running = CrashGuard::runningProcessIds();
    Outcome outcome = Outcome::NothingOffered;
    if (guard.hasStaleLock(running)) {
        const CrashRecord record = guard.crashRecord(running);
        // An invalid record is not offered, and the outcome stays NothingOffered.
        if (record.isValid()) {
            // A missing ask counts as declined.
            if (steps.ask && steps.ask()) {
                steps.restore(record);
                outcome = Outcome::Restored;
            } else {
                outcome = Outcome::Declined;
            }
        }
    }
    // Removed whatever the answer was.
    guard.removeStaleLocks(running);
    return outcome;
}

Outcome recover(CrashGuard& guard, const wxString& folder, bool fileOpened, const Steps& steps)
{
    if (!startGuard(guard, folder, steps.reportInvalidFolder))
        return Outcome::FolderInvalid;
    return offerLastWork(guard, fileOpened, steps);
}

std::function<bool()>& unsavedWork()
{
    // Stays empty until the main window installs its check.
    static std::function<bool()> check;
    return check;
}

void endRunningSession()
{
    // With no check installed, the work counts as saved, and the lock file is removed.
    const bool unsaved = unsavedWork() && unsavedWork()();
    endSession(CrashGuard::instance(), unsaved);
}

std::function<void(const CrashRecord&)>& restorer()
{
    static std::function<void(const CrashRecord&)> restore;
    return restore;
}

bool startCrashGuard(wxWindow* mainWindow)
{
    // The folder comes from the AUTOSAVE_DIR preference.
    return startGuard(CrashGuard::instance(), DialogStores::pref(AUTOSAVE_DIR), [mainWindow] {
        MessageDlg::showMessage(mainWindow, DialogStores::tr("ERROR_AUTOSAVE_INVALID"), wxString());
    });
}

Outcome recoverCrashedWork(wxWindow* mainWindow, bool fileOpened)
{
    Steps steps;
    steps.ask = [mainWindow] {
        MessageDlg* box = MessageDlg::createYesNo(mainWindow, DialogStores::tr("LOAD_LAST_PROJECT"));
        box->fitLayout();
        box->centreOn(mainWindow);
        const bool yes = box->showModal() == MessageDlg::ID_YES;
        // The modal box is destroyed here; only ID_YES counts as yes.
        box->Destroy();
        return yes;
    };
    // A copy taken now: if no restorer is installed yet, the outcome is NoRestorer.
    steps.restore = restorer();
    const Outcome outcome = offerLastWork(CrashGuard::instance(), fileOpened, steps);
    wxLogMessage("INIT CRASHGUARD - DONE");
    return outcome;
}

void installLockFolderService()
{
    // Starts from the installed handlers, so only moveLockFolder is replaced.
    OptionServices::Handlers handlers = OptionServices::installed();  // the others stay
    handlers.moveLockFolder = [](const wxString& folder, wxString& error) {
        if (CrashGuard::instance().setFolder(folder, &error))
            return true;
        // A fallback text for when setFolder failed without giving a reason.
        if (error.empty())
            error = "The folder " + folder + " cannot be used for the lock file.";
        return false;
    };
    OptionServices::install(handlers);
}

}  // namespace CrashRecovery
