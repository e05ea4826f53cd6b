#pragma once
// Exports the transcript as SubRip subtitles (UTF-8, CR LF). Save only.
//
// The time stamps of the current template cut the text into stretches: one numbered cue for each
// non-empty stretch between two consecutive cut points; the text before the first one runs from 0, the
// text after the last one is not exported. A cue's text is its stretch with the stamps taken out and every
// run of line ends made one blank, trimmed.
//
// Stamps are not always in increasing order: playback resumed after a pause goes back a little, so a
// stamp may lie before the one written just earlier, and a stamp written twice while paused repeats a
// time. The cues still form a valid subtitle file, with no word lost:
// - A stamp that does not lie after the start of the cue being built does not end it: the stretch waits,
//   and the text of the following stretches joins it (separated by a blank) up to the first stamp that
//   lies after that start. The joined cue keeps the start and ends at that stamp. So cues never overlap,
//   each one ends strictly after it starts, and starts only go forward.
// - Text still waiting at the last cut point (all the stamps after it went back or repeated) gets a cue of
//   one second from that start.
// - A stretch without text makes no cue, and its end moves the next cue's start only forward.
//
// A stamp inside square brackets (after a '[' of the same paragraph with no ']' between, and before the
// next ']' of that paragraph), as the autotext "[inaudible %time%]" writes it, is no cut point: the bracket
// stays in one cue. Its text is taken out of the cue with the blanks around it: none are left next to the
// bracket ("[inaudible]"), one between words. Brackets that are part of a stamp's own text do not count.
//
// Times are written as HH:MM:SS,mmm with as many hour digits as needed.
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
