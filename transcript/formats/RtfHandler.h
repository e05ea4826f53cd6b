#pragma once
// The RTF file handler of the transcript buffer (the toolkit has none for the rich-text buffer): it
// saves the transcript with the comment field, the time-stamp template and the speaker list, and loads
// such files (and other RTF, as far as text and character formatting go) back.
//
// Saving by file name goes through a temporary file in the target's folder that replaces the file only
// when it is complete; a failed save returns false and leaves the old file as it was. Loading reads the
// whole file first: a file that cannot be read changes nothing.
#include "transcript/formats/StampSaveSetting.h"
#include "transcript/formats/RtfReader.h"
#include "transcript/formats/RtfTables.h"

#include <wx/richtext/richtextbuffer.h>

#include <string>

class wxRichTextRTFHandler : public wxRichTextFileHandler, public StampSaveSetting {
    wxDECLARE_DYNAMIC_CLASS(wxRichTextRTFHandler);

public:
    explicit wxRichTextRTFHandler(const wxString& name = wxS("RTF"), const wxString& ext = wxS("rtf"),
                                  int type = wxRICHTEXT_TYPE_RTF);
    ~wxRichTextRTFHandler() override;
    wxRichTextRTFHandler(const wxRichTextRTFHandler&) = delete;
    wxRichTextRTFHandler& operator=(const wxRichTextRTFHandler&) = delete;

    bool CanHandle(const wxString& filename) const override;
    bool CanSave() const override { return true; }
    bool CanLoad() const override { return true; }
    using wxRichTextFileHandler::LoadFile;
    using wxRichTextFileHandler::SaveFile;
    bool SaveFile(wxRichTextBuffer* buffer, const wxString& filename) override;

    // A quiet save shows no warning about a long speaker list (the autosave).
    void setQuiet(bool on) { quiet_ = on; }

    // The editor's zoom in points: sizes read get it added, sizes written get it taken off.
    static void setZoomDelta(int points) { zoomDelta = points; }
    static int getZoomDelta() { return zoomDelta; }
    // Smallest point size of the last file loaded; 0 when it set none.
    static int smallestFontSize();
    // The template after "TS:" in the last file loaded (only a usable template); empty when none.
    wxString loadedTimestampFormat() const { return loadedTemplate_; }

    // Control words for the ways in which newAttr differs from oldAttr (the speaker list's codes).
    static wxString formatCodes(const wxRichTextAttr& newAttr, const wxRichTextAttr& oldAttr, RtfFontTable& fonts,
                                RtfColourTable& colours);
    // Applies one character-formatting control word; false for any other word.
    static bool applyControlWord(wxRichTextAttr& attr, const wxString& word, const RtfFontTable& fonts,
                                 const RtfColourTable& colours);

    // The file as it is written: header, comment section, transcript, CR LF line ends.
    std::string documentBytes(wxRichTextBuffer* buffer);

protected:
    bool DoLoadFile(wxRichTextBuffer* buffer, wxInputStream& stream) override;
    bool DoSaveFile(wxRichTextBuffer* buffer, wxOutputStream& stream) override;

private:
    static RtfReadSettings readSettings();

    // The question a loaded file raises about the fixed page width: none, whether to convert the text
    // to the fixed page (fixed width on, the file is not such a page), or whether to switch fixed width
    // on (it is off, the file is such a page).
    enum class PageWidthQuestion { None, Convert, Enable };
    static PageWidthQuestion pageWidthQuestion(const RtfReadResult& result);
    // Asks it, converts the transcript (and the comment field when the file had a comment) to the
    // static-page font when the answer says so, then stores the new STATIC_PAGE_WIDTH.
    static void settlePageWidth(PageWidthQuestion question, wxRichTextBuffer& buffer, wxRichTextBuffer* comment);

    RtfFontTable fontTable_;
    RtfColourTable colourTable_;
    bool quiet_ = false;
    wxString loadedTemplate_;

    static int zoomDelta;
    static int smallestHalfPoints;
};
