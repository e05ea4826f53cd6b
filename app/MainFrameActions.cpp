// The main window's actions: hotkeys, the key catcher, buttons and the player's reports.
#include "app/MainFrame.h"
#include "app/SupportMail.h"

#include "core/CommonUtil.h"
#include "core/GuiUtil.h"
#include "core/HotkeyKeys.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "core/UserMessages.h"
#include "input/Hotkeys.h"
#include "options/HidingBar.h"
#include "player/MediaDlg.h"
#include "player/MediaSliderPanel.h"
#include "stats/LvStatComputer.h"
#include "player/PlayerEvents.h"
#include "transcript/LvRichTextCtrl.h"
#include "transcript/ParTimeManager.h"
#include "transcript/SearchBar.h"
#include "transcript/TextPanel.h"
#include "widgets/BitmapButton.h"
#include "widgets/dialogs/JumpDlg.h"
#include "widgets/dialogs/LvLastFilesMenuPopup.h"
#include "widgets/dialogs/LvMenuPopup.h"

#include <wx/mousestate.h>
#include <wx/panel.h>
#include <wx/utils.h>
#include <wx/weakref.h>

using MainFrameRules::Action;

namespace {
// True only when a hotkey store exists and the key combination stored under this preference name
// matches the pressed key; with no store every hotkey test fails.
bool matches(const wxString& key, const wxKeyEvent& event)
{
    return hotkeyStore && hotkeyMatches(hotkeyStore->getString(key), event);
}
}  // namespace

// ---- keys ----

void MainFrame::onSkipKeyReleased() { media_->resetSkipAcceleration(); }

// The rules turn the registration id into an action, which runAction then carries out.
void MainFrame::onGlobalHotkey(int id) { runAction(MainFrameRules::globalHotkeyAction(id)); }

void MainFrame::onGlobalHotkeyReleased(int id)
{
    // Only the rewind and forward hotkeys have a step to reset; releasing any other registered
    // hotkey does nothing here.
    const Action action = MainFrameRules::globalHotkeyAction(id);
    if (action == Action::Rewind || action == Action::Forward)
        media_->resetSkipAcceleration();
}

void MainFrame::runAction(Action action)
{
    // The editor with the focus is looked up once before the switch. Only the timestamp, time-area
    // and duration actions use it, and each of them does nothing when no editor has the focus.
    LvRichTextCtrl* editor = focusedEditor();
    switch (action) {
    case Action::None:
        break;
    case Action::Jump:
        // Jumping needs loaded media. The dialog is made on the first request and kept in
        // jumpDlg_, so later requests just show the same dialog again.
        if (media_->hasMedia()) {
            if (!jumpDlg_)
                jumpDlg_ = new JumpDlg(this, media_);  // made when first asked for, not at start
            jumpDlg_->Show(true);
        }
        break;
    case Action::Play:
        media_->play();
        break;
    case Action::PlayPause:
        media_->togglePlayPause();
        break;
    case Action::Rewind:
        media_->skipBack(0);
        break;
    case Action::Forward:
        media_->skipForward(0);
        break;
    case Action::PlayOnPosition:
        playFromCaret();
        break;
    case Action::Stop:
        media_->stop();
        break;
    case Action::CopyTime:
        copyTimeToClipboard();
        break;
    case Action::Timestamp:
        // The stamp carries the media window's position now (extrapolated between the engine's
        // reports), not the last report the editor saw.
        if (editor) {
            // The batch makes the stamp insertion a single undo step in the editor.
            editor->BeginBatchUndo("Add timestamp per hotkey");
            editor->insertPaddedTimestamp(true, media_->getPosition());
            editor->EndBatchUndo();
        }
        break;
    case Action::TimeArea:
    case Action::Duration:
        if (editor) {
            // The waveform's selection supplies both ends; the time-area and duration actions
            // insert the same pair in their own formats.
            const auto [start, end] = mediaSliderPanel_->getSelection();
            if (action == Action::TimeArea)
                editor->insertTimeArea(start, end);
            else
                editor->insertDuration(start, end);
        }
        break;
    case Action::Save:
        save(false);
        break;
    case Action::SaveAs:
        save(true);
        break;
    case Action::Load:
        showOpenDialog(true, true);
        break;
    case Action::New:
        newTranscript();
        break;
    case Action::WaveZoomOut:
        mediaSliderPanel_->zoomOut();
        break;
    case Action::WaveZoomIn:
        mediaSliderPanel_->zoomIn();
        break;
    case Action::ViewMode:
        cycleViewMode(false);
        break;
    case Action::FocusComment:
        comment_->SetFocus();
        break;
    case Action::FocusEditor:
        transcript_->SetFocus();
        break;
    }
}

void MainFrame::openManual()
{
    // With no translation store or an empty link the key does nothing, and no message is shown.
    const wxString link = translationStore ? translationStore->getString("MANUAL_LINK") : wxString();
    if (link.empty())
        return;
    // Without a browser the user still gets the address (also when the desktop's opener finds none only
    // after it has started).
    const wxWeakRef<wxWindow> self(this);
    // Holds a weak reference because the callback may run after the window is gone; it then
    // returns without a message. The "%s" in the message text becomes the link.
    auto notFound = [self, link] {
        if (!self || !translationStore)
            return;
        wxString text = translationStore->getString("BROWSER_NOT_FOUND");
        text.Replace("%s", link);
        UserMessages::showMessage(self, text);
    };
    // A false return means the opener did not start, so the message is shown at once; otherwise
    // the callback is left to the opener.
    if (!launchWebLink(link, notFound))
        notFound();
}

void MainFrame::playFromCaret()
{
    std::vector<std::pair<long, long>> ranges;
    wxRichTextParagraphLayoutBox& buffer = transcript_->GetBuffer();
    // Each top-level paragraph's character range, in document order, lets the rules turn the caret
    // position into a paragraph index and an offset within it.
    for (wxRichTextObjectList::compatibility_iterator node = buffer.GetChildren().GetFirst(); node; node = node->GetNext()) {
        const wxRichTextRange range = node->GetData()->GetRange();
        ranges.emplace_back(range.GetStart(), range.GetEnd());
    }
    const MainFrameRules::CaretPlace place = MainFrameRules::caretPlace(ranges, transcript_->GetCaretPosition());
    // The request is queued, not handled at once, and it carries WINDOW_ID. onPlayerTime then
    // clears the waveform selection outside that time, seeks and starts playback. wxQueueEvent
    // takes ownership of the new event.
    auto* request = new wxCommandEvent(EVT_PLAY_FROM_TIME, WINDOW_ID);
    request->SetExtraLong(ParTimeManager::instance()->timeAt(place.paragraph, static_cast<int>(place.offset)));
    wxQueueEvent(GetEventHandler(), request);
}

bool MainFrame::onGlobalEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    // Alt down shows the menu key hints and Alt up hides them. Key-up events always return true.
    if (type == wxEVT_KEY_UP) {
        if (static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ALT)
            showMenuKeyHints(false);
        return true;
    }
    // Every other event type passes through with true; the method returns false only after a key
    // it acted on.
    if (type != wxEVT_KEY_DOWN)
        return true;
    auto& key = static_cast<wxKeyEvent&>(event);
    if (key.GetKeyCode() == WXK_ALT)
        showMenuKeyHints(true);
    if (matches(PREFERENCES_KEY, key)) {
        // The bar opens beside the text and the typist's words still go there; with the bar open the
        // key takes the keyboard into it.
        if (sideBar_->IsShown())
            sideBar_->SetFocus();
        else
            showSideBar(true);
        return false;
    }
    if (matches(SAVE_MENU_KEY, key)) {
        saveMenu()->popup();
        return false;
    }
    if (matches(TRANSCRIPT_MENU_KEY, key)) {
        recentTranscripts()->popup();
        return false;
    }
    if (matches(MEDIA_MENU_KEY, key)) {
        recentMedia()->popup();
        return false;
    }
    // In the normal view (mode 0) Escape is passed on. It is also passed on untouched while the
    // focus is inside a visible search bar.
    if (key.GetKeyCode() == WXK_ESCAPE) {
        if (viewMode_ == 0)
            return true;
        if (searchBar_ && searchBar_->IsShown() && GuiUtil::isAncestorOf(searchBar_, wxWindow::FindFocus()))
            return true;
        cycleViewMode(true);
        // The mode is forced to 0 whatever cycleViewMode(true) left, so the next Escape stops at
        // the first check.
        viewMode_ = 0;
        return false;
    }
    return true;
}

// ---- buttons ----

void MainFrame::onButton(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case SEARCH_BUTTON:
        // The button's highlight decides whether the bar is shown or hidden. searchBar() makes the
        // bar if it does not exist yet.
        searchBar()->showBar(button(SEARCH_BUTTON)->isHighlighted());
        break;
    case SAVE_BUTTON:
        save(false);
        break;
    case SAVEAS_ITEM:
        save(true);
        break;
    case PARAGRAPH_NUMBERS_ITEM:
        // The event's integer is stored as a decimal string, for example 1 becomes "1".
        prefsStore->setString(SAVE_WITH_PARAGRAPH_NUMBERING, wxString::Format("%i", event.GetInt()));
        break;
    case STAMPS_ITEM:
        prefsStore->setString(SAVE_WITH_TIMESTAMPS, wxString::Format("%i", event.GetInt()));
        break;
    case NEW_ITEM:
        newTranscript();
        break;
    case OPEN_TRANSCRIPT_BUTTON:
        showOpenDialog(true, false);
        break;
    case OPEN_MEDIA_BUTTON:
        showOpenDialog(false, true);
        break;
    case SYNCHRO_BUTTON: {
        // The button's highlight turns synchro on or off. The tooltip then names the opposite
        // action, and it is empty without a translation store.
        const bool on = button(SYNCHRO_BUTTON)->isHighlighted();
        transcript_->setSynchro(on);
        button(SYNCHRO_BUTTON)->SetToolTip(translationStore ? translationStore->getString(on ? "TOOLTIP_DEACTIVATE_SYNCHRO"
                                                                                             : "TOOLTIP_ACTIVATE_SYNCHRO")
                                                            : wxString());
        break;
    }
    case UNDO_BUTTON:
        // Undo and redo act on whichever editor has the focus, and do nothing when neither has it.
        if (LvRichTextCtrl* editor = focusedEditor())
            editor->Undo();
        break;
    case REDO_BUTTON:
        if (LvRichTextCtrl* editor = focusedEditor())
            editor->Redo();
        break;
    case PREFERENCES_BUTTON:
        showSideBar(!sideBar_->IsShown());
        break;
    case REWIND_BUTTON:
        media_->skipBack(0);
        // The acceleration is reset only when the left mouse button is already up. While it is
        // still held, the grown step is kept for the next skip.
        if (!wxGetMouseState().LeftIsDown())
            media_->resetSkipAcceleration();
        break;
    case PLAYPAUSE_BUTTON:
        media_->togglePlayPause();
        break;
    case FORWARD_BUTTON:
        media_->skipForward(0);
        if (!wxGetMouseState().LeftIsDown())
            media_->resetSkipAcceleration();
        break;
    case TEXTZOOM_IN_BUTTON:
        transcript_->zoomIn();
        break;
    case TEXTZOOM_OUT_BUTTON:
        transcript_->zoomOut();
        break;
    case WAVE_ZOOM_IN_BUTTON:
        mediaSliderPanel_->zoomIn();
        break;
    case WAVE_ZOOM_OUT_BUTTON:
        mediaSliderPanel_->zoomOut();
        break;
    default:
        break;
    }
}

// ---- the player's reports and seek requests ----

void MainFrame::onPlayerEvent(wxCommandEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == EVT_PLAYER_STATE) {
        const int state = event.GetInt();
        // Playing starts the slider's playing display and the statistics timing. Pausing or
        // stopping ends both. Any other state besides loaded is ignored.
        if (state == lv::player::Player::STATE_PLAYING) {
            mediaSliderPanel_->setPlaying();
            LvStatComputer::instance().onPlaybackStarted();
        } else if (state == lv::player::Player::STATE_PAUSED || state == lv::player::Player::STATE_STOPPED) {
            mediaSliderPanel_->setPaused();
            LvStatComputer::instance().onPlaybackStopped();
        } else if (state == lv::player::Player::STATE_LOADED) {
            // After a load, the stored volume and rate are applied again, the title shows the
            // position and length with the time offset, and the statistics start over.
            media_->onMediaLoaded();
            if (prefsStore) {
                media_->setVolume(prefsStore->getInt(PLAYER_VOL));
                media_->setRate(prefsStore->getInt(PLAYER_RATE));
            }
            updateTitle(CommonUtil::applyTimeOffset(media_->getPosition()), CommonUtil::applyTimeOffset(media_->getLength()),
                        media_->getMediaName());
            LvStatComputer::instance().reset();
        }
    } else if (type == EVT_PLAYER_FILE) {
        // The event's string is the media file name. The waveform, the transcript and the side
        // bar's player information all take it from here.
        mediaSliderPanel_->loadWaveform(event.GetString());
        transcript_->setMediaFileName(event.GetString());
        sideBar_->refreshPlayerInfo();
    } else if (type == EVT_PLAYER_END) {
        // When playback reaches the end, play() is called again at once.
        media_->play();
    }
    event.Skip();
}

void MainFrame::onPlayerTime(wxCommandEvent& event)
{
    const wxEventType type = event.GetEventType();
    const int id = event.GetId();
    // Skip is called before any return, so every path leaves the event to the other handlers too.
    event.Skip();
    if (id == MEDIA_EVENT_ID && (type == EVT_PLAYER_TIME || type == EVT_PLAYER_TICK)) {
        // Ticks become a display step. The label and title are redrawn only when the step differs
        // from the last one shown, so repeated reports inside one step cost nothing.
        const int step = MainFrameRules::positionStep(event.GetExtraLong());
        if (step == lastShownPosition_)
            return;
        lastShownPosition_ = step;
        mediaSliderPanel_->setPositionLabel(step);
        updateTitle(CommonUtil::applyTimeOffset(step), CommonUtil::applyTimeOffset(media_->getLength()), media_->getMediaName());
        return;
    }
    if (id == MEDIA_EVENT_ID && type == EVT_PLAYER_LENGTH) {
        const int length = media_->getLength();
        updateTitle(CommonUtil::applyTimeOffset(media_->getPosition()), CommonUtil::applyTimeOffset(length), media_->getMediaName());
        mediaSliderPanel_->setLengthLabel(length);
        // A new length reruns the text-to-time analysis. A length of 0 or less is passed as -1.
        ParTimeManager::instance()->update(transcript_->textForAnalysis(), length > 0 ? length : -1);
        wxLogMessage("NEW AUDIO LENGTH: %ld", static_cast<long>(media_->getLength()));
        return;
    }
    // Seek requests: the waveform, the time slider, a stamp in the editor, play-from-caret.
    if (type == EVT_PLAYER_TIME || type == EVT_PLAY_FROM_TIME) {
        if (id == TRANSCRIPT_ID || id == WINDOW_ID)
            mediaSliderPanel_->clearSelectionOutside(static_cast<int>(event.GetExtraLong()));
        media_->setPosition(static_cast<int>(event.GetExtraLong()));
        if (type == EVT_PLAY_FROM_TIME)
            media_->play();
    }
}
