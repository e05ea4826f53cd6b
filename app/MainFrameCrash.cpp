// Never losing work at the main window: the periodic autosave, the lock-file entries of saves, the
// restore of the work an earlier instance left behind, and what a close leaves for the next start.
#include "app/MainFrame.h"

#include "app/CrashRecovery.h"
#include "core/OutsideText.h"
#include "core/PreferenceKeys.h"
#include "core/SafeFile.h"
#include "widgets/dialogs/MessageDlg.h"
#include "core/Stores.h"
#include "player/MediaDlg.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/TextPanel.h"
#include "widgets/dialogs/LvLastFilesMenuPopup.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>

#include <cstdlib>
#include <ctime>

namespace {

constexpr int kFailureHintMs = 10000;

bool isEmptyEditor(const LvRichTextCtrl* editor) { return editor->GetLastPosition() <= 0; }

}  // namespace

void MainFrame::installCrashSafety()
{
    CrashRecovery::restorer() = [this](const CrashRecord& record) { restoreLastWork(record); };
    CrashRecovery::unsavedWork() = [] { return isWorkModified(); };
    scheduleAutosave();
}

void MainFrame::releaseCrashSafety()
{
    // The session ends after this window: what it leaves is decided now, while the editors exist.
    const bool unsaved = !closeSettled_ && isWorkModified();
    CrashRecovery::unsavedWork() = [unsaved] { return unsaved; };
    CrashRecovery::restorer() = nullptr;
}

void MainFrame::endSession()
{
    wxLogMessage("=> THE SESSION ENDS");
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop && loop->IsMain()) {
        Close(true);  // the close that cannot be refused: copies, lock file kept dirty, settings saved
        return;
    }
    // A dialog waits for an answer (or the start is not done): the window is not closed under it. The
    // work is written and stays offered, and the process ends here.
    closeSettled_ = false;
    autosave();
    CrashRecovery::endSession(CrashGuard::instance(), isWorkModified());
    wxLogMessage("=> THE SESSION ENDS - DONE");
    wxLog::FlushActive();
    std::_Exit(0);
}

void MainFrame::scheduleAutosave()
{
    TaskScheduler& scheduler = TaskScheduler::instance();
    if (!prefsStore || !prefsStore->getBool(AUTOSAVE)) {
        scheduler.removeTask(this, AUTOSAVE_TASK);
        return;
    }
    const int interval = MainFrameRules::autosaveIntervalMs(prefsStore->getString(AUTOSAVE_TIME));
    if (interval <= 0)
        return;  // no usable interval: a running task keeps its own
    if (scheduler.hasTask(this, AUTOSAVE_TASK))
        scheduler.changeInterval(interval, this, AUTOSAVE_TASK);
    else
        scheduler.addTask(interval, this, AUTOSAVE_TASK, -1);
}

void MainFrame::onAutosaveDue(wxCommandEvent&)
{
    finishTask(AUTOSAVE_TASK);
    autosave();
}

void MainFrame::autosave()
{
    wxLogMessage("TEXTPANEL => AUTOSAVE - START");
    if (!isWorkModified() || (isEmptyEditor(transcript_) && isEmptyEditor(comment_))) {
        wxLogMessage("\tAUTOSAVE - NO MODIFICATION");
        wxLogMessage("TEXTPANEL => AUTOSAVE - END");
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The copies are written from memory: the editors' modified flags, the document's file and the
    // keyboard focus stay as they are.
    CrashGuard& guard = CrashGuard::instance();
    const CrashRecovery::AutosaveResult result = CrashRecovery::autosaveBuffer(
        guard, transcript_->GetBuffer(), transcriptPath_, local, media_->getMediaPath(), media_->getPosition());
    if (result.ok) {
        autosaveFailing_ = false;
    } else {
        wxLogMessage("\tAUTOSAVE FAILED: %s", result.error);
        // Without a usable folder the start has already said so.
        if (!autosaveFailing_ && !guard.folder().empty()) {
            wxString text = translationStore ? translationStore->getString("ERROR_AUTOSAVE_FAILED") : wxString();
            if (text.empty())
                text = "The backup copy of your work could not be written:\n%s";
            // The system's reason ("No space left on device"); the paths are in the log.
            const std::size_t colon = result.error.rfind(": ");
            text.Replace("%s", colon == wxString::npos ? result.error : result.error.Mid(colon + 2));
            transcript_->showHintFor(text, kFailureHintMs);
        }
        autosaveFailing_ = true;
    }
    wxLogMessage("TEXTPANEL => AUTOSAVE - END");
}

void MainFrame::recordOnDisk(const wxString& path)
{
    diskState_ = SafeFile::diskState(path);
    wxString error;
    if (!CrashRecovery::recordSave(CrashGuard::instance(), path, media_->getMediaPath(), media_->getPosition(),
                                   isWorkModified(), &error))
        wxLogMessage("\tLOCK FILE NOT WRITTEN: %s", error);
}

void MainFrame::recordNewDocument()
{
    // Copies of the work replaced stay in the folder; the next start does not offer them as the
    // last work.
    wxString error;
    if (!CrashRecovery::forgetDocument(CrashGuard::instance(), &error))
        wxLogMessage("\tLOCK FILE NOT WRITTEN: %s", error);
}

void MainFrame::restoreLastWork(const CrashRecord& record)
{
    const wxString lastSave = OutsideText::fromUtf8OrEmpty(record.lastSave);
    const wxString lastProject = OutsideText::fromUtf8OrEmpty(record.lastProject);
    const wxString mediaFile = OutsideText::fromUtf8OrEmpty(record.mediaFile);
    // The copy lives in the autosave folder: the folder of the user's own files stays the one the
    // file dialogs start in.
    const wxString lastPath = prefsStore ? prefsStore->getString(LAST_PATH) : wxString();
    const bool opened = openTranscript(lastSave, false);
    if (prefsStore)
        prefsStore->setString(LAST_PATH, lastPath);
    if (!mediaFile.empty())
        openRecording(mediaFile, record.mediaPosition);
    // Only a document that really holds the restored text is bound to the user's file: after a failed
    // open, no save may write the editor's other text over it. Nor is it bound, without asking, to a
    // file that someone saved after the crashed instance did: the next save would replace that work.
    bool bound = opened;
    if (opened && CrashRecovery::projectChangedSince(record)) {
        wxString question = translationStore ? translationStore->getString("RESTORE_FILE_CHANGED") : wxString();
        question.Replace("%s", lastProject);
        MessageDlg* box = MessageDlg::createYesNo(rootPanel_, question);
        bound = box->showModal() == MessageDlg::ID_YES;
        box->Destroy();
        wxLogMessage("\tRESTORE: %s changed since the last save there; bound: %d", lastProject, int(bound));
    }
    // Nor, without asking, to a file another running instance has open, as every other way in asks:
    // the two instances' saves would replace each other's work.
    if (bound && !confirmOpenElsewhere(lastProject)) {
        bound = false;
        wxLogMessage("\tRESTORE: %s is open in another running instance; not bound", lastProject);
    }
    if (opened) {
        transcriptPath_ = bound ? lastProject : wxString();
        diskState_ = bound ? SafeFile::diskState(lastProject) : SafeFile::DiskState();
        if (bound)
            recentTranscripts()->replaceFirstFile(lastProject);
        if (record.dirty || !bound) {
            transcript_->MarkDirty();
            comment_->MarkDirty();
        }
    }
    CrashGuard::Map values{{"LAST_SAVE", record.lastSave},
                           {"MEDIA_FILE", record.mediaFile},
                           {"MEDIA_POS", std::to_string(record.mediaPosition)},
                           {"DIRTY_STATE", isWorkModified() ? "DIRTY" : "CLEAN"}};
    std::vector<std::string> removed;
    if (opened && !bound) {
        removed = {"LAST_PROJECT", "PROJECT_STATE"};
    } else {
        values["LAST_PROJECT"] = record.lastProject;
        const std::string state = opened ? diskState_.text() : record.projectState;
        if (state.empty())
            removed.push_back("PROJECT_STATE");
        else
            values["PROJECT_STATE"] = state;
    }
    wxString error;
    if (!CrashGuard::instance().update(values, removed, &error))
        wxLogMessage("\tLOCK FILE NOT WRITTEN: %s", error);
}
