#include "transcript/formats/TranscriptHandlers.h"

#include "transcript/formats/PlainTextHandler.h"
#include "transcript/formats/RtfHandler.h"
#include "transcript/formats/SrtHandler.h"

#include <wx/richtext/richtextxml.h>

void installTranscriptHandlers()
{
    wxRichTextBuffer::CleanUpHandlers();
    wxRichTextBuffer::AddHandler(new wxRichTextRTFHandler);
    wxRichTextBuffer::AddHandler(new LvRichTextPlainTextHandler);
    wxRichTextBuffer::AddHandler(new wxRichTextSRTHandler);
    wxRichTextBuffer::AddHandler(new wxRichTextXMLHandler);
}
