#pragma once
// The plain-text file handler of the transcript buffer: UTF-8 without byte-order mark, CR LF line ends,
// and, when the comment field is not empty, a leading comment block between "###comment_start###" and
// "###comment_end###".
//
// Saving by file name goes through a temporary file that replaces the file only when complete. A file
// that is not valid UTF-8 is read as Windows-1252, so that no text is ever lost on loading.
#include "transcript/formats/StampSaveSetting.h"

#include <wx/richtext/richtextbuffer.h>

#include <string>

class LvRichTextPlainTextHandler : public wxRichTextFileHandler, public StampSaveSetting {
    wxDECLARE_CLASS(LvRichTextPlainTextHandler);

public:
    LvRichTextPlainTextHandler(const wxString& name = wxS("Text"), const wxString& ext = wxS("txt"),
                               int type = wxRICHTEXT_TYPE_TEXT);
    ~LvRichTextPlainTextHandler() override;
    LvRichTextPlainTextHandler(const LvRichTextPlainTextHandler&) = delete;
    LvRichTextPlainTextHandler& operator=(const LvRichTextPlainTextHandler&) = delete;

    bool CanSave() const override { return true; }
    bool CanLoad() const override { return true; }
    using wxRichTextFileHandler::LoadFile;
    using wxRichTextFileHandler::SaveFile;
    bool SaveFile(wxRichTextBuffer* buffer, const wxString& filename) override;

    // The file as it is written.
    std::string documentBytes(wxRichTextBuffer* buffer) const;

    // The text of the bytes: UTF-8 when they are valid UTF-8, otherwise Windows-1252.
    static wxString decode(const std::string& bytes, bool* wasUtf8 = nullptr);

private:
    // The comment block taken out of the bytes, and whether NUL bytes were left out.
    struct Parts {
        bool hasComment = false;
        std::string comment;
        bool droppedNul = false;
    };
    // Drops NUL and CR from the bytes and takes the comment block out of them, in place.
    static Parts takeApart(std::string& bytes);
    // Appends a paragraph for each line of the (NUL- and CR-free) bytes, as the toolkit adds text;
    // allUtf8 turns false when some bytes were read as Windows-1252.
    static void addLines(wxRichTextBuffer& buffer, const std::string& bytes, bool& allUtf8);

protected:
    bool DoLoadFile(wxRichTextBuffer* buffer, wxInputStream& stream) override;
    bool DoSaveFile(wxRichTextBuffer* buffer, wxOutputStream& stream) override;
};
