// Loading a transcript into the panel: the zoom around the load, the lowest zoom a file allows, the
// speaker history, the estimator, and settling the time-stamp template (declared by the file or
// recognised from its stamps), which is always offered to the user, never adopted silently.
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <string>
#include <utility>

#include "core/OutsideText.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "widgets/LvTextCtrl.h"
#include "widgets/dialogs/MessageDlg.h"
#include "transcript/PanelLogic.h"
#include "transcript/ParTimeManager.h"
#include "transcript/SpeakerRegistry.h"
#include "transcript/TextPanel.h"

namespace {

// Size in points that a file naming no font size is read in.
constexpr int kDefaultFileFontSize = 12;
// The time-stamp option page's template field.
constexpr int kTemplateFieldId = 111;

wxString translated(const char* key, const char* english)
{
    const wxString text = translationStore ? translationStore->getString(key) : wxString();
    return text.empty() ? wxString(english) : text;
}

// The buffer's text (as GetValue() has it) in UTF-8, taken paragraph by paragraph: a long text is never
// copied whole in wide characters.
std::string textInUtf8(const wxRichTextBuffer& buffer)
{
    std::string text;
    text.reserve(static_cast<size_t>(std::max(0L, buffer.GetOwnRange().GetLength())));
    for (wxRichTextObjectList::compatibility_iterator node = buffer.GetChildren().GetFirst(); node;
         node = node->GetNext()) {
        const wxRichTextObject* paragraph = node->GetData();
        text += paragraph->GetTextForRange(paragraph->GetRange()).utf8_string();
        if (node->GetNext())
            text += '\n';
    }
    return text;
}

// Offers the template recognised in the panel's text, or tells the user that none was found.
void offerRecognized(TextPanel& panel, const PanelLogic::RecognizedTemplate& found)
{
    if (found.tmpl.empty())
        return;
    if (!found.accepted) {
        MessageDlg::showMessage(&panel,
                                translated("TIMESTAMP_FORMAT_RECOGNITION_ERROR",
                                           "No meaningful timestamp format was found in this transcript. Please set "
                                           "the used format in the preferences."),
                                wxString());
        return;
    }
    panel.offerTemplate(OutsideText::fromUtf8OrEmpty(found.tmpl));
}

}  // namespace

bool TextPanel::loadFile(const wxString& path)
{
    const int c = getZoomDelta();
    wxRichTextFileHandler* handler = wxRichTextBuffer::FindHandlerFilenameOrType(path, wxRICHTEXT_TYPE_ANY);
    templateFromFile_ = false;
    fileTemplate_.clear();
    bool loaded = false;
    if (handler && handler->GetName() == "RTF") {
        if (c < 0)
            doZoom(0, true);
        Freeze();
        loaded = loadIntoBuffer(path);
        if (loaded) {
            const wxString declared =
                transcriptFileHooks().loadedTimestampFormat ? transcriptFileHooks().loadedTimestampFormat() : wxString();
            if (!declared.empty()) {
                if (PanelLogic::isAdoptableTemplate(declared)) {
                    fileTemplate_ = declared;
                    templateFromFile_ = true;
                } else {
                    wxLogMessage("TEXTPANEL => TEMPLATE OF THE FILE IGNORED: %s", declared);
                }
            }
            int f = transcriptFileHooks().smallestFontSize ? transcriptFileHooks().smallestFontSize() : 0;
            if (f <= 0)
                f = kDefaultFileFontSize;
            minZoomDelta_ = baseMinZoomDelta_;
            if (f + minZoomDelta_ <= 0) {
                for (const auto& [step, delta] : zoomSteps_) {
                    if (f + delta > 0) {
                        minZoomDelta_ = delta;
                        break;
                    }
                }
            }
        }
        if (c < 0)
            doZoom(std::max(c, minZoomDelta_), true);
    } else {
        doZoom(0, true);
        Freeze();
        loaded = handler && loadIntoBuffer(path);
        doZoom(c, true);
    }
    if (loaded) {
        // The view laid out before the thaw, which would otherwise lay the whole text out at once; the
        // rest follows while the program is idle.
        layOutLoadedText();
    }
    Thaw();
    return loaded;
}

bool TextPanel::loadIntoBuffer(const wxString& path)
{
    // The buffer is filled without laying it out: the panel lays out what is visible once it has
    // settled the loaded text, and the rest when the program is idle.
    if (!GetBuffer().LoadFile(path, wxRICHTEXT_TYPE_ANY))
        return false;
    SetFilename(path);
    DiscardEdits();
    SetInsertionPoint(0);
    return true;
}

void TextPanel::layOutLoadedText()
{
    layOutInBackground();
    SetupScrollbars(true);
    Refresh(false);
}

bool TextPanel::loadTranscript(const wxString& path)
{
    refusedTooLarge_ = false;
    const wxULongLong size = wxFileName::GetSize(path);
    if (size != wxInvalidSize && size.GetValue() > largestTranscriptBytes) {
        refusedTooLarge_ = true;
        wxLogMessage("TEXTPANEL => LOAD REFUSED: %s is larger than %llu MB", path, largestTranscriptBytes / (1024 * 1024));
        MessageDlg::showMessage(this,
                                translated("ERROR_TRANSCRIPT_TOO_LARGE",
                                           "The transcript could not be opened: the file is larger than 8 MB."),
                                wxString());
        return false;
    }
    // Enter cycles through the speakers of the file opened (a file without a speaker list: all of
    // them); a file that cannot be opened leaves the rotation of the text that stays.
    SpeakerRegistry& registry = SpeakerRegistry::instance();
    const std::vector<Speaker*> rotation = registry.rotation();
    registry.setRotation({});
    const bool loaded = loadFile(path);
    if (!loaded)
        registry.setRotation(rotation);
    if (loaded) {
        SetCaretPosition(-1);
        SetFocus();
        pendingArmed = false;
        updateFormatControls();
        scanSpeakers();
        Freeze();
        // Restyles the runs in place; only what is laid out already (the view) is laid out again.
        changeFontSize(0);
        Thaw();
        applySynchroStyle();
        // One UTF-8 copy of the text serves the template recognition and then becomes the estimator's
        // own (a long text is not held three times over while the estimator starts).
        std::string text = textInUtf8(GetBuffer());
        PanelLogic::RecognizedTemplate found;
        if (!templateFromFile_)
            found = PanelLogic::recognizeTemplate(text);
        ParTimeManager::instance()->update(std::move(text), -1);
        textChanged_ = false;
        lastWordParagraph_ = -1;
        // Asked once the text is on the screen.
        if (templateFromFile_)
            offerTemplate(fileTemplate_);
        else
            offerRecognized(*this, found);
    }
    wxLogMessage("TEXTPANEL => LOAD - END");
    return loaded;
}

void TextPanel::recognizeTimestampFormat()
{
    offerRecognized(*this, PanelLogic::recognizeTemplate(textInUtf8(GetBuffer())));
}

void TextPanel::offerTemplate(const wxString& tmpl)
{
    if (!prefsStore || tmpl == prefsStore->getString(TIMESTAMP_FORMAT))
        return;
    wxString question =
        translated("TIMESTAMP_FORMAT_RECOGNIZED", "The timestamp format %s was recognized. Should this be used?");
    question.Replace("%s", tmpl);
    MessageDlg* box = MessageDlg::createYesNo(this, question);
    const int answer = box->showModal();
    box->Destroy();
    if (answer != MessageDlg::ID_YES)
        return;
    if (auto* field = dynamic_cast<LvTextCtrl*>(wxWindow::FindWindowById(kTemplateFieldId))) {
        field->setValue(tmpl);
        if (wxWindow* page = field->GetParent()) {
            auto* edited = new wxCommandEvent(wxEVT_TEXT_ENTER, kTemplateFieldId);
            edited->SetEventObject(field);
            wxQueueEvent(page->GetEventHandler(), edited);
        }
    }
    prefsStore->setString(TIMESTAMP_FORMAT, tmpl);
}
