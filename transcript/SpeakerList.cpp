// The speaker list that RTF transcripts carry in their document comment.
#include "transcript/SpeakerRegistry.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/log.h>
#include <wx/window.h>

#include "core/Base64.h"
#include "core/CommonUtil.h"
#include "core/NumberText.h"
#include "core/PreferenceKeys.h"
#include "core/Stores.h"
#include "core/UserMessages.h"

namespace {

const std::string kStart = "#SPEAKER_LIST_START#";
const std::string kEnd = "#SPEAKER_LIST_END#";
// Escaped line feed, blank, escaped carriage return and a raw line feed after the end marker.
const std::string kTail = "\\'0A \\'0D\n";
const wxString kWarnKey = "SPEAKERLIST_MAXLENGTH_WARN";
const wxString kWarnHideKey = "SPEAKERLIST_MAXLENGTH_WARN_HIDE";
// The main window's id: parent of the warning.
constexpr int kMainFrameId = 99;
// Longer text between the markers is not taken for a speaker list.
constexpr size_t kMaxEncodedBytes = 1u << 20;
constexpr int kMaxPointSize = 1638;

wxRichTextAttr styleOf(const wxFont& font, const wxColour& colour)
{
    wxRichTextAttr attr;
    const wxFont f = font.IsOk() ? font : Speaker::defaultFont();
    attr.SetFontFaceName(f.GetFaceName());
    attr.SetFontSize(f.GetPointSize());
    attr.SetFontWeight(f.GetWeight());
    attr.SetFontUnderlined(f.GetUnderlined());
    attr.SetFontStyle(f.GetStyle());
    attr.SetTextColour(colour.IsOk() ? colour : *wxBLACK);
    return attr;
}

wxRichTextAttr defaultStyle()
{
    return styleOf(Speaker::defaultFont(), *wxBLACK);
}

struct ParsedSpeaker {
    std::string name;
    int red, green, blue;
    wxRichTextAttr style;
};

// One line of the list text; false when it is damaged.
bool parseLine(const std::string& line, const SpeakerRegistry::ControlWordFn& applyControlWord,
               ParsedSpeaker& out)
{
    const size_t eq = line.rfind('=');
    if (eq == std::string::npos)
        return false;
    out.name = line.substr(0, eq);
    if (out.name.size() > SpeakerRegistry::maxNameBytes || !CommonUtil::isValidUtf8(out.name))
        return false;
    const size_t hash = line.find('#', eq + 1);
    if (hash == std::string::npos || line.size() != hash + 7)
        return false;
    int digits[6];
    for (int i = 0; i < 6; ++i) {
        digits[i] = hexValue(line[hash + 1 + static_cast<size_t>(i)]);
        if (digits[i] < 0)
            return false;
    }
    out.red = digits[0] * 16 + digits[1];
    out.green = digits[2] * 16 + digits[3];
    out.blue = digits[4] * 16 + digits[5];

    out.style = defaultStyle();
    const size_t backslash = line.find('\\', eq);
    if (backslash != std::string::npos && backslash < hash && applyControlWord) {
        // Split the codes at backslashes (a run counts as one); the first, empty piece is handed on too.
        const std::string codes = line.substr(backslash, hash - backslash);
        size_t pos = 0;
        for (;;) {
            const size_t next = codes.find('\\', pos);
            applyControlWord(out.style, codes.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
            if (next == std::string::npos)
                break;
            pos = codes.find_first_not_of('\\', next);
            if (pos == std::string::npos) {
                applyControlWord(out.style, std::string());
                break;
            }
        }
    }
    if (out.style.HasFontPointSize()) {
        const int size = out.style.GetFontSize();
        out.style.SetFontPointSize(std::min(kMaxPointSize, std::max(1, size)));
    }
    return true;
}

}  // namespace

bool SpeakerRegistry::listTooLong(size_t base64Length, const wxString& tmpl)
{
    const size_t templatePart = 3 + tmpl.length() + 1;  // "TS:" + template + " "
    return base64Length + templatePart > 217;
}

std::string SpeakerRegistry::speakerListBlock(const FormatCodesFn& formatCodes, bool warn)
{
    struct Entry {
        std::string name, colour;
        wxFont font;
        wxColour fontColour;
    };
    std::vector<Entry> entries;
    {
        std::lock_guard<std::mutex> lock(listMutex_);
        for (const Speaker* s : speakers_)
            entries.push_back({s->name(), s->colourText(), s->font(), s->fontColour()});
    }
    // The writer's callback runs with no registry lock held.
    const wxRichTextAttr base = defaultStyle();
    std::string list;
    for (const Entry& e : entries) {
        list += e.name;
        list += '=';
        if (formatCodes)
            list += formatCodes(styleOf(e.font, e.fontColour), base);
        list += e.colour;
        list += '\n';
    }

    const std::string encoded = encodeBase64(list, 72);

    if (warn) {
        const wxString tmpl = prefsStore ? prefsStore->getString(TIMESTAMP_FORMAT) : wxString();
        if (listTooLong(encoded.size(), tmpl))
            queueListWarning();
    }
    return kStart + encoded + kEnd + kTail;
}

void SpeakerRegistry::queueListWarning()
{
    if (prefsStore && prefsStore->getBool(kWarnHideKey))
        return;
    if (warningPending_.exchange(true))
        return;
    // Shown once the current event (the save) has finished, never in the middle of writing the file.
    if (wxTheApp)
        wxTheApp->CallAfter([this] { showPendingListWarning(); });
}

void SpeakerRegistry::showPendingListWarning()
{
    if (!warningPending_.exchange(false))
        return;
    if (prefsStore && prefsStore->getBool(kWarnHideKey))
        return;
    const wxString text = translationStore ? translationStore->getString(kWarnKey) : wxString();
    UserMessages::showMessage(wxWindow::FindWindowById(kMainFrameId), text.empty() ? kWarnKey : text, kWarnHideKey);
}

bool SpeakerRegistry::readSpeakerListBlock(const std::string& text, const ControlWordFn& applyControlWord)
{
    const size_t start = text.find(kStart);
    if (start == std::string::npos)
        return false;
    const size_t end = text.find(kEnd);
    const size_t from = start + kStart.size();
    if (end == std::string::npos || end <= from)
        return false;
    if (end - from > kMaxEncodedBytes) {
        wxLogWarning("Speaker list of the transcript ignored: it is too long.");
        return false;
    }

    const std::string decoded = decodeBase64(std::string_view(text).substr(from, end - from));

    // Everything is checked before the current speakers are touched.
    std::vector<ParsedSpeaker> parsed;
    size_t pos = 0;
    while (pos < decoded.size()) {
        const size_t stop = decoded.find_first_of("\r\n", pos);
        const std::string line = decoded.substr(pos, stop == std::string::npos ? std::string::npos : stop - pos);
        pos = stop == std::string::npos ? decoded.size() : decoded.find_first_not_of("\r\n", stop);
        if (pos == std::string::npos)
            pos = decoded.size();
        if (line.empty())
            continue;
        if (parsed.size() >= maxSpeakers) {
            wxLogWarning("Speaker list of the transcript ignored: it holds too many speakers.");
            return false;
        }
        ParsedSpeaker speaker;
        if (!parseLine(line, applyControlWord, speaker)) {
            wxLogWarning("Speaker list of the transcript ignored: it is damaged.");
            return false;
        }
        parsed.push_back(std::move(speaker));
    }

    // The list is merged into the user's speakers: a speaker of the same name keeps its record and its
    // key and takes the file's colour and font; the others are appended. No speaker is renamed or lost.
    // The history belonged to the text before; the loaded text is scanned afresh. Enter cycles through
    // the file's speakers in the file's order.
    clearHistory();
    const std::vector<Speaker*> current = speakers();
    std::vector<bool> matched(current.size(), false);
    std::vector<Speaker*> fileSpeakers;
    for (const ParsedSpeaker& p : parsed) {
        Speaker* same = nullptr;
        for (size_t i = 0; i < current.size() && !same; ++i) {
            if (!matched[i] && current[i]->name() == p.name) {
                matched[i] = true;
                same = current[i];
            }
        }
        if (!same) {
            fileSpeakers.push_back(addStyledSpeaker(p.name, p.red, p.green, p.blue, p.style));
            continue;
        }
        fileSpeakers.push_back(same);
        same->setColour(p.red, p.green, p.blue);
        const wxFont font = p.style.GetFont();
        same->setFont(font.IsOk() ? font : Speaker::defaultFont(),
                      p.style.HasTextColour() ? p.style.GetTextColour() : *wxBLACK);
    }
    setRotation(fileSpeakers);
    return true;
}
