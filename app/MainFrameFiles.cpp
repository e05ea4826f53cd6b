// Opening, saving and closing transcripts, and opening recordings.
#include "app/MainFrame.h"

#include "core/CommonUtil.h"
#include "core/GuiUtil.h"
#include "app/CrashGuard.h"
#include "core/PreferenceKeys.h"
#include "core/SafeFile.h"
#include "core/Stores.h"
#include "core/UserMessages.h"
#include "options/HidingBar.h"
#include "player/MediaAssoc.h"
#include "player/MediaDlg.h"
#include "stats/LvStatComputer.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/ParTimeManager.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/TextPanel.h"
#include "transcript/formats/HandlerSupport.h"
#include "widgets/dialogs/LvLastFilesMenuPopup.h"
#include "widgets/dialogs/MessageDlg.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/richtext/richtextbuffer.h>

namespace {

wxString translate(const wxString& key)
{
    const wxString text = translationStore ? translationStore->getString(key) : wxString();
    return text.empty() ? key : text;
}

wxString lastPath() { return prefsStore ? prefsStore->getString(LAST_PATH) : wxString(); }

// A translated text with "%s" replaced by the path.
wxString naming(const char* key, const wxString& path)
{
    wxString text = translate(key);
    text.Replace("%s", path);
    return text;
}

void storeDialogFolder(const wxFileDialog& dialog)
{
    const wxString folder = dialog.GetDirectory();
    if (prefsStore && !folder.empty())
        prefsStore->setString(LAST_PATH, folder);
}

// Asks a yes/no/cancel or yes/no question on the parent; returns the end code.
int ask(MessageDlg* box)
{
    const int code = box->showModal();
    box->Destroy();
    return code;
}

// What an editor held before a load, so that a failed load gives it back.
struct EditorSnapshot {
    explicit EditorSnapshot(LvRichTextCtrl* editor) : editor_(editor), modified_(editor->isBufferModified())
    {
        content_.Copy(editor->GetBuffer());
    }
    void restore()
    {
        editor_->GetBuffer().Copy(content_);
        editor_->GetBuffer().Modify(modified_);
        editor_->LayoutContent();
        editor_->Refresh();
    }

    LvRichTextCtrl* editor_;
    bool modified_;
    wxRichTextBuffer content_;
};

}  // namespace

// ---- opening ----

void MainFrame::storeLastPath(const wxString& path)
{
    if (!path.empty() && prefsStore)
        prefsStore->setString(LAST_PATH, CommonUtil::directoryOf(path));
}

bool MainFrame::onOpenFile(const wxString& path, bool withMedia)
{
    if (MainFrameRules::isTranscriptPath(path))
        return openTranscript(path, withMedia);
    return openRecording(path, 0);
}

bool MainFrame::openTranscript(const wxString& path, bool withMedia)
{
    if (!GuiUtil::checkFileReadable(rootPanel_, path, SafeFile::kMaxTranscriptBytes)) {
        wxLogMessage("MainFrame::openTranscript: %s cannot be opened", path);
        return false;
    }
    if (!confirmOpenElsewhere(path) || !askSaveChanges())
        return false;
    autosave();  // what the user did not save stays as copies
    if (!readTranscript(path))
        return false;
    storeLastPath(path);
    addRecentFile(false, path);
    if (withMedia)
        loadAssociatedMedia();
    transcript_->GetBuffer().Modify(false);
    comment_->GetBuffer().Modify(false);
    // A later save asks before it replaces what another program writes there meanwhile.
    recordOnDisk(path);
    return true;
}

bool MainFrame::readTranscript(const wxString& path)
{
    // The comment field is emptied for the new transcript, but a load that fails gives both editors
    // back what they held.
    EditorSnapshot oldText(transcript_);
    EditorSnapshot oldComment(comment_);
    comment_->clearContent();
    comment_->GetCommandProcessor()->ClearCommands();
    wxLogNull quiet;  // the failure is told below, in the program's own box
    const bool loaded = transcript_->loadTranscript(path);
    if (!loaded) {
        oldText.restore();
        oldComment.restore();
        if (!transcript_->refusedAsTooLarge())  // the panel has told why
            showLoadFailure(path);
        return false;
    }
    transcript_->GetCommandProcessor()->ClearCommands();
    transcriptPath_ = path;
    transcript_->GetBuffer().Modify(false);
    comment_->GetBuffer().Modify(false);
    LvStatComputer::instance().reset();
    return true;
}

void MainFrame::showLoadFailure(const wxString& path)
{
    wxLogError("MainFrame::readTranscript: Failed to load transcript from %s", path);
    MessageDlg* box = MessageDlg::createOk(rootPanel_, naming("ERROR_TRANSCRIPT_UNREADABLE", path));
    ask(box);
}

bool MainFrame::confirmOpenElsewhere(const wxString& path)
{
    CrashGuard& guard = CrashGuard::instance();
    if (guard.folder().empty() || !guard.isOpenElsewhere(path, CrashGuard::runningProcessIds()))
        return true;
    wxLogMessage("MainFrame: %s is open in another running instance", path);
    return ask(MessageDlg::createYesNo(rootPanel_, naming("FILE_OPEN_ELSEWHERE", path))) == MessageDlg::ID_YES;
}

bool MainFrame::openRecording(const wxString& path, int startMs)
{
    if (!GuiUtil::checkFileReadable(rootPanel_, path)) {
        wxLogMessage("MainFrame::openRecording: %s cannot be opened", path);
        return false;
    }
    if (!media_->openMedia(path, startMs)) {
        wxLogMessage("MainFrame::openRecording: %s cannot be played", path);
        if (!media_->wasRefused())  // a refused recording has had its message
            ask(MessageDlg::createOk(rootPanel_, translate("ERROR_NO_MEDIA_MEMORANDUM")));
        return false;
    }
    storeLastPath(path);
    addRecentFile(true, path);
    return true;
}

void MainFrame::showOpenDialog(bool transcripts, bool media)
{
    wxLogMessage("OPEN DLG FROM %s", lastPath());
    wxFileDialog dialog(this, translate("FILE_CHOOSER_TITLE"), lastPath(), wxString(),
                        MainFrameRules::openFilterText(filters_, transcripts, media), wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK) {
        storeDialogFolder(dialog);
        return;
    }
    // The folder of the file chosen, also when its path was typed rather than clicked to.
    storeLastPath(dialog.GetPath());
    onOpenFile(dialog.GetPath(), true);
}

void MainFrame::onRecentFile(wxCommandEvent& event)
{
    const wxString path = event.GetString();
    // A file that is gone (or no file any more) has had its message: the dialog offers another.
    if (!onOpenFile(path, true) && SafeFile::checkOpenable(path) != SafeFile::OpenCheck::Ok)
        showOpenDialog(event.GetId() == RECENT_TRANSCRIPTS, event.GetId() == RECENT_MEDIA);
}

void MainFrame::onFilesDropped(wxCommandEvent& event) { onOpenFile(event.GetString(), true); }

void MainFrame::loadAssociatedMedia()
{
    if (transcriptPath_.empty())
        return;
    MediaAssoc& store = MediaAssoc::instance();
    const MediaAssoc::Entry entry = store.get(transcriptPath_);
    if (entry.position == 0 && entry.media.empty())
        return;  // the user declined before
    // A recording that is gone is not told about: the question below offers another.
    if (!entry.media.empty() && SafeFile::checkOpenable(entry.media) == SafeFile::OpenCheck::Ok &&
        openRecording(entry.media, entry.position)) {
        store.set(transcriptPath_, entry.media, entry.position);
        return;
    }
    if (ask(MessageDlg::createYesNo(rootPanel_, translate("LOAD_FURTHER_MEDIA"))) == MessageDlg::ID_YES)
        chooseMedia(true);
    else
        store.set(transcriptPath_, wxString(), 0);
}

void MainFrame::chooseMedia(bool assign)
{
    wxFileDialog dialog(this, translate("FILE_CHOOSER_TITLE"), lastPath(), wxString(), filters_.media, wxFD_OPEN,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    if (dialog.ShowModal() != wxID_OK) {
        storeDialogFolder(dialog);
        return;
    }
    storeLastPath(dialog.GetPath());
    if (openRecording(dialog.GetPath(), 0) && assign)
        MediaAssoc::instance().set(transcriptPath_, dialog.GetPath(), 0);
}

void MainFrame::newTranscript()
{
    if (!askSaveChanges())
        return;
    autosave();
    transcriptPath_.clear();
    diskState_ = SafeFile::DiskState();
    for (LvRichTextCtrl* editor : {static_cast<LvRichTextCtrl*>(transcript_), comment_}) {
        editor->clearContent();
        editor->GetBuffer().Modify(false);
    }
    commandProcessor_->ClearCommands();
    SpeakerRegistry::instance().setRotation({});  // Enter cycles through all speakers again
    LvStatComputer::instance().reset();
    recordNewDocument();
}

// ---- saving ----

bool MainFrame::save(bool askPath)
{
    wxWindow* focus = wxWindow::FindFocus();
    if (!askPath && !transcriptPath_.empty())
        return saveTranscript(transcriptPath_, focus);

    const std::vector<std::pair<wxString, wxString>>& formats = transcript_->fileFilters();
    wxFileDialog dialog(transcript_, translate("FILE_CHOOSER_TITLE"), lastPath(),
                        MainFrameRules::proposedSaveName(transcript_->mediaFileName()), transcript_->fileWildcard(),
                        wxFD_SAVE, wxDefaultPosition, wxDefaultSize, "filedlg");
    // The toolkit's own overwrite question would see the name before the extension is added; the
    // question is asked below for the path really written.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    storeLastPath(dialog.GetPath());  // the folder chosen, also when the path was typed rather than clicked to
    const int index = dialog.GetFilterIndex();
    const wxString extension = index >= 0 && index < static_cast<int>(formats.size()) ? formats[index].second : wxString();
    const wxString path = MainFrameRules::saveAsPath(dialog.GetPath(), extension);
    if (path.empty())
        return false;
    if (wxFileName::FileExists(path)) {
        MessageDlg* box = MessageDlg::createYesNo(rootPanel_, translate("OVERWRITE_FILE") + "\n\n" + path);
        if (ask(box) != MessageDlg::ID_YES)
            return false;
    }
    return saveTranscript(path, focus);
}

bool MainFrame::saveTranscript(const wxString& path, wxWindow* focusWindow)
{
    if (path.empty()) {
        wxLogWarning("MainFrame::saveTranscript: Call with empty location");
        return false;
    }
    // An export (a format that is never read back) is written from the buffer: it neither becomes the
    // document's file nor marks the document saved.
    const bool exporting = MainFrameRules::isExportPath(path);
    bool saved = false;
    if (!confirmSaveOver(path, saved))
        return saved;
    {
        wxLogNull quiet;  // the toolkit's own log box; the reason is logged and shown below
        saved = exporting ? transcript_->GetBuffer().SaveFile(path) : transcript_->SaveFile(path);
    }
    if (focusWindow)
        focusWindow->SetFocus();
    else
        focusTextCtrl(nullptr);
    if (!saved) {
        const wxString reason = HandlerSupport::lastSaveError();
        wxLogError("MainFrame::saveTranscript: Failed to save transcript to %s: %s", path, reason);
        return reportSaveFailure(path, reason);
    }
    transcript_->showHint(translate("SAVE_SUCCESS"));
    if (exporting) {
        wxLogInfo("MainFrame::saveTranscript: Transcript exported to %s", path);
        return true;
    }
    addRecentFile(false, path);
    transcriptPath_ = path;
    if (!media_->getMediaPath().empty())
        MediaAssoc::instance().set(path, media_->getMediaPath(), media_->getPosition());
    transcript_->GetBuffer().Modify(false);
    comment_->GetBuffer().Modify(false);
    recordOnDisk(path);
    wxLogInfo("MainFrame::saveTranscript: Transcript saved to %s", path);
    return true;
}

bool MainFrame::confirmSaveOver(const wxString& path, bool& saved)
{
    saved = false;
    if (SafeFile::isWriteProtected(path)) {
        // The rename of a safe save needs only the folder's permission: the file's own is honoured here.
        wxLogMessage("MainFrame::saveTranscript: %s is write-protected", path);
        if (ask(MessageDlg::createYesNo(rootPanel_, naming("ERROR_FILE_WRITE_PROTECTED", path))) == MessageDlg::ID_YES)
            saved = save(true);
        return false;
    }
    if (path == transcriptPath_ && diskState_.exists) {
        const SafeFile::DiskState now = SafeFile::diskState(path);
        if (now.exists && now != diskState_) {
            wxLogMessage("MainFrame::saveTranscript: %s was changed on disk (%s, loaded or saved as %s)", path,
                         now.text(), diskState_.text());
            if (ask(MessageDlg::createYesNo(rootPanel_, naming("FILE_CHANGED_ON_DISK", path))) != MessageDlg::ID_YES)
                return false;
        }
    }
    return true;
}

bool MainFrame::reportSaveFailure(const wxString& path, const wxString& reason)
{
    // The system's reason ("No space left on device", "Permission denied"); the rest is in the log.
    const std::size_t colon = reason.rfind(": ");
    wxString text = translate("ERROR_SAVE_FAILED");
    text.Replace("%file%", path);
    text.Replace("%reason%", colon == wxString::npos ? reason : reason.Mid(colon + 2));
    if (ask(MessageDlg::createYesNo(rootPanel_, text)) != MessageDlg::ID_YES)
        return false;
    return save(true);
}

bool MainFrame::askSaveChanges()
{
    if (!isWorkModified())
        return true;
    switch (ask(MessageDlg::createYesNoCancel(rootPanel_, translate("SAVE_CHANGES")))) {
    case MessageDlg::ID_YES:
        return save(false);
    case MessageDlg::ID_NO:
        return true;
    default:
        return false;
    }
}

// ---- quit ----

void MainFrame::onQuit(wxCloseEvent& event)
{
    wxLogMessage("=> MAINFRAME::ONQUIT()");
    wxLogMessage("\tSynchroMode abschalten");
    transcript_->setSynchro(false);
    wxLogMessage("\tsave Panel-States");
    if (prefsStore)
        prefsStore->setBool(SHOW_BAR_LEFT, sideBar_->IsShown());
    wxLogMessage("\tclose textpanel");
    if (event.CanVeto() && !askSaveChanges()) {
        event.Veto();
        return;
    }
    // The user has decided about the changes; a close that could not be refused has asked nothing,
    // and its unsaved work is offered at the next start. Either way copies are written first.
    closeSettled_ = event.CanVeto();
    autosave();
    transcript_->stopSynchro();
    MediaAssoc::instance().save();
    wxLogMessage("\tsave Windowsize");
    saveWindowSize();
    TaskScheduler::instance().removeTask(this, AUTOSAVE_TASK);
    LvStatComputer::instance().setTicking(nullptr);
    TaskScheduler::instance().removeTask(LvStatComputer::sharedInstance().get(), -1);
    transcript_->setTextChangedListener(nullptr);
    TaskScheduler::instance().removeTask(this, ANALYSIS_TASK);
    wxLogMessage("=> MAINFRAME::ONQUIT() - DONE");
    Destroy();
    // The window goes in the next idle time. A close that came without a window event (a signal at
    // logout, while the program sat at rest) would otherwise wait for an event that never comes.
    wxWakeUpIdle();
}
