/*
 * Keeps the shared state that the transcript format handlers work against: which rich-text buffer
 * stands for the comment field, a counter of loads, and the reason of the last failed save.
 * Readers fill the comment through replaceComment or replaceCommentText. Each of them clears the
 * target buffer, refills it, and lays out the comment control only when no override buffer is set.
 * A loader calls beginLoad and keeps the number it gets back, and deferred work compares that
 * number with currentLoad to see whether a newer load has started. Saves go through saveBytes,
 * which records the failure text that lastSaveError returns until the next save.
 */
#include "transcript/formats/HandlerSupport.h"

#include "core/AppFonts.h"
#include "core/OutsideText.h"
#include "core/SafeFile.h"
#include "core/Stores.h"
#include "core/UserMessages.h"
#include "transcript/LvRichTextCtrl.h"

#include <fontconfig/fontconfig.h>
#include <wx/app.h>
#include <wx/log.h>
#include <wx/window.h>

#include <mutex>
#include <set>

namespace HandlerSupport {

namespace {
// The main window's id: parent of the messages.
constexpr int kMainFrameId = 99;
// When set, this buffer stands for the comment field in place of commentCtrl's own buffer. It is
// not owned or deleted here.
wxRichTextBuffer* commentOverride = nullptr;
// Grows by one on each beginLoad. It is only compared for equality, so its absolute value carries
// no meaning.
int loads = 0;
// Cleared at the start of every saveBytes, so it holds only the reason of the latest save.
wxString saveError;

}  // namespace

// With an override buffer there is no control showing the content, so nothing is laid out.
// Otherwise the caret goes to position 0, which is valid however short the new content is, and the
// control is laid out and repainted.
void commentReplaced()
{
    if (commentOverride || !commentCtrl)
        return;
    commentCtrl->SetInsertionPoint(0);
    commentCtrl->Invalidate();
    commentCtrl->LayoutContent();
    commentCtrl->Refresh(true);
}

wxRichTextBuffer* commentBuffer()
{
    if (commentOverride)
        return commentOverride;
    return commentCtrl ? &commentCtrl->GetBuffer() : nullptr;
}

wxRichTextBuffer* setCommentBuffer(wxRichTextBuffer* buffer)
{
    wxRichTextBuffer* before = commentOverride;
    commentOverride = buffer;
    return before;
}

// Clones each top-level child so that the source keeps its own objects. The undo history is
// dropped first because its commands refer to the old content. An empty source still leaves one
// empty paragraph, so the field always has at least one.
void replaceComment(const wxRichTextParagraphLayoutBox& source)
{
    wxRichTextBuffer* target = commentBuffer();
    if (!target)
        return;
    target->ResetAndClearCommands();
    target->Clear();
    for (wxRichTextObjectList::compatibility_iterator node = source.GetChildren().GetFirst(); node;
         node = node->GetNext())
        target->AppendChild(node->GetData()->Clone());
    if (target->GetChildCount() == 0)
        target->AddParagraph(wxEmptyString);
    target->UpdateRanges();
    target->Invalidate(wxRICHTEXT_ALL);
    commentReplaced();
}

// Same steps as replaceComment, but the paragraphs come from plain text. Empty text ends as a
// single empty paragraph.
void replaceCommentText(const wxString& text)
{
    wxRichTextBuffer* target = commentBuffer();
    if (!target)
        return;
    target->ResetAndClearCommands();
    target->Clear();
    target->AddParagraphs(text);
    if (target->GetChildCount() == 0)
        target->AddParagraph(wxEmptyString);
    target->UpdateRanges();
    target->Invalidate(wxRICHTEXT_ALL);
    commentReplaced();
}

// Returns the new load number; the first call returns 1.
int beginLoad()
{
    return ++loads;
}

int currentLoad()
{
    return loads;
}

wxFont staticPageFont()
{
    if (AppFonts::fixedFont.IsOk())
        return AppFonts::fixedFont;
    return wxFont(wxFontInfo(12).Family(wxFONTFAMILY_TELETYPE));
}

// The set of fixed-pitch family names is built once, on the first call, and then reused; call_once
// makes concurrent first callers wait for that single build. If FcInit fails, the set holds only
// "Monospace".
bool isFixedWidthFace(const wxString& face)
{
    static std::once_flag once;
    static std::set<wxString> faces;
    std::call_once(once, [] {
        // The generic family counts as installed, as the toolkit's own font list has it.
        faces.insert("Monospace");
        if (!FcInit())
            return;
        FcPattern* pattern = FcPatternCreate();
        // Only family and spacing are requested. The null pointer ends fontconfig's variadic list
        // and is cast so that it is passed as a pointer.
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SPACING, static_cast<char*>(nullptr));
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        if (set) {
            for (int i = 0; i < set->nfont; ++i) {
                int spacing = FC_PROPORTIONAL;
                // A font without a spacing entry is skipped, so it is treated as proportional.
                if (FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing) != FcResultMatch)
                    continue;
                if (spacing != FC_MONO && spacing != FC_DUAL && spacing != FC_CHARCELL)
                    continue;
                FcChar8* family = nullptr;
                // A font can carry several family names. Index k is tried until there is no match,
                // so every one of the names is accepted; a name that is not valid UTF-8 is left
                // out.
                for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &family) == FcResultMatch; ++k) {
                    wxString name;
                    if (OutsideText::fromUtf8(std::string(reinterpret_cast<const char*>(family)), name))
                        faces.insert(name);
                }
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
    });
    // The static-page font's face counts as fixed-pitch even when fontconfig did not list it.
    return faces.count(face) > 0 || face == staticPageFont().GetFaceName();
}

// Reads in 64 KiB chunks and refuses as soon as the total would pass maxBytes. For example, with
// maxBytes 100 and 80 bytes already held, a further 30 bytes give 110, so the result is TooLarge.
// On TooLarge or Failed the bytes are always left empty.
ReadStatus readAll(wxInputStream& stream, std::string& bytes, size_t maxBytes)
{
    bytes.clear();
    // The whole file in one allocation where its size is known (no string twice its size).
    const wxFileOffset length = stream.GetLength();
    if (length > 0 && static_cast<unsigned long long>(length) <= maxBytes)
        bytes.reserve(static_cast<size_t>(length));
    char buf[65536];
    for (;;) {
        stream.Read(buf, sizeof buf);
        const size_t n = stream.LastRead();
        if (n > 0) {
            if (bytes.size() + n > maxBytes) {
                bytes.clear();
                return ReadStatus::TooLarge;
            }
            bytes.append(buf, n);
        }
        const wxStreamError err = stream.GetLastError();
        // The last chunk was appended before this check, so data that arrives together with EOF is
        // kept.
        if (err == wxSTREAM_EOF)
            return ReadStatus::Ok;
        if (err != wxSTREAM_NO_ERROR) {
            bytes.clear();
            return ReadStatus::Failed;
        }
        // A read that returns nothing and reports no error also ends the loop, so it cannot spin
        // forever.
        if (n == 0)
            return ReadStatus::Ok;
    }
}

wxString translate(const wxString& key)
{
    // An empty translation counts as missing, so the key itself is shown.
    if (!translationStore)
        return key;
    const wxString text = translationStore->getString(key);
    return text.empty() ? key : text;
}

// All texts go into one message, separated by a blank line. In a GUI application the message is
// shown through CallAfter, after the load has returned. The lambda captures the message by value,
// so it does not depend on keys outliving this call.
void tellAfterLoad(const std::vector<wxString>& keys)
{
    if (keys.empty())
        return;
    wxString message;
    for (const wxString& key : keys)
        message += (message.empty() ? wxString() : wxString("\n\n")) + translate(key);
    auto tell = [message] { UserMessages::showMessage(wxWindow::FindWindowById(kMainFrameId), message); };
    // (wxTheApp would cast a console application object, as the fuzz programs have, to wxApp.)
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (app && app->IsGUI())
        app->CallAfter(tell);
    else
        tell();
}

// A CR is put before every LF, even one that already follows a CR, so callers pass text with bare
// LF line ends. The reserve allows one extra byte per 16 plus 16, and the string grows beyond that
// when needed.
std::string withCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

bool writeBytes(wxOutputStream& stream, const std::string& bytes)
{
    stream.Write(bytes.data(), bytes.size());
    // Returns false both on a stream error and on a short write.
    return stream.IsOk() && stream.LastWrite() == bytes.size();
}

bool saveBytes(const wxString& filename, const std::string& bytes, const char* kind)
{
    saveError.clear();
    // kind only labels the log line, for example "TXT SAVE FAILED: <reason>".
    if (!SafeFile::writeAtomically(filename, bytes, &saveError, SafeFile::FileMode::Document)) {
        wxLogMessage("%s SAVE FAILED: %s", kind, saveError);
        return false;
    }
    return true;
}

// The reference stays valid, but its content changes with the next saveBytes.
const wxString& lastSaveError()
{
    return saveError;
}

}  // namespace HandlerSupport
