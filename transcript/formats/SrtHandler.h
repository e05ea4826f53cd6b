#pragma once
// Exports the transcript as SubRip subtitles: one numbered cue for each non-empty stretch of text
// between two consecutive time stamps of the current template; the text before the first stamp runs
// from 0, the text after the last is not exported. Save only.
#include <wx/richtext/richtextbuffer.h>

#include <string>

class wxRichTextSRTHandler : public wxRichTextFileHandler {
    wxDECLARE_DYNAMIC_CLASS(wxRichTextSRTHandler);

public:
    explicit wxRichTextSRTHandler(const wxString& name = wxS("SRT"), const wxString& ext = wxS("srt"), int type = 6);

    bool CanHandle(const wxString& filename) const override;
    bool CanSave() const override { return true; }
    bool CanLoad() const override { return false; }
    using wxRichTextFileHandler::LoadFile;
    using wxRichTextFileHandler::SaveFile;
    // Writes through a temporary file that replaces the file only when complete.
    bool SaveFile(wxRichTextBuffer* buffer, const wxString& filename) override;

    // The cues of the text (paragraphs joined by line feeds) cut at the stamps of the template, with
    // CR LF line ends, as text.
    static wxString cues(const wxString& text, const wxString& tmpl);
    // The file as it is written (UTF-8, or the handler's encoding when one is set and known).
    std::string documentBytes(wxRichTextBuffer* buffer) const;

protected:
    bool DoLoadFile(wxRichTextBuffer* buffer, wxInputStream& stream) override;
    bool DoSaveFile(wxRichTextBuffer* buffer, wxOutputStream& stream) override;
};
