#pragma once
// What the transcript file handlers use around them: the comment field, the static-page font, the
// installed fixed-pitch faces, reading and writing whole documents, and the translated texts.
#include "core/SafeFile.h"

#include <wx/font.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/stream.h>

#include <string>

namespace HandlerSupport {

// The comment field's buffer: the one set with setCommentBuffer, else the comment field's (commentCtrl);
// null when there is none.
wxRichTextBuffer* commentBuffer();
// Makes the handlers use this buffer as the comment field (tools and tests without windows); null
// returns to the comment field. Returns the buffer set before.
wxRichTextBuffer* setCommentBuffer(wxRichTextBuffer* buffer);
// Replaces the comment field's content with the paragraphs of the source and lays it out anew.
void replaceComment(const wxRichTextParagraphLayoutBox& source);
// Lays the comment field out anew after its buffer was changed in place.
void commentReplaced();
// Replaces the comment field's content with plain text (one paragraph per line feed).
void replaceCommentText(const wxString& text);

// The 12-point fixed-pitch font of the static page width (its face and size are what the readers use).
wxFont staticPageFont();
// True when the face is an installed fixed-pitch face (or the static-page font's own face).
bool isFixedWidthFace(const wxString& face);

// Counts the loads of transcripts: a question left over from an earlier load is dropped.
int beginLoad();
int currentLoad();

enum class ReadStatus { Ok, Failed, TooLarge };
// Reads the stream to its end. Failed on a read error; TooLarge beyond maxBytes.
ReadStatus readAll(wxInputStream& stream, std::string& bytes, size_t maxBytes);
// Largest transcript file the readers take (the same bound as the check before every open).
constexpr size_t maxFileBytes = SafeFile::kMaxTranscriptBytes;

// The text with every line feed written as CR LF.
std::string withCrLf(const std::string& text);
// Writes a document's bytes to the stream; true when the stream took all of them.
bool writeBytes(wxOutputStream& stream, const std::string& bytes);
// Writes a document's bytes to the file through a temporary file beside it; a failure is logged as
// "<kind> SAVE FAILED: <reason>" and its reason kept for lastSaveError().
bool saveBytes(const wxString& filename, const std::string& bytes, const char* kind);
// Why the last saveBytes failed ("<what failed>: <the system's reason>"); empty after a success.
const wxString& lastSaveError();

// The text of a translation key in the user's language (the key itself when there is no store).
wxString translate(const wxString& key);

}  // namespace HandlerSupport
