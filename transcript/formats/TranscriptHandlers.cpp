/*
 * Installs the transcript file handlers and exposes them to the panel through the hooks of
 * transcriptFileHooks.
 */
#include "transcript/formats/TranscriptHandlers.h"

#include "transcript/formats/PlainTextHandler.h"
#include "transcript/formats/RtfHandler.h"
#include "transcript/formats/SrtHandler.h"

#include <wx/richtext/richtextxml.h>

#include "transcript/TextPanel.h"

void installTranscriptHandlers()
{
    // Clearing first keeps each format in the list once, even when a second panel installs the
    // handlers again.
    wxRichTextBuffer::CleanUpHandlers();
    wxRichTextBuffer::AddHandler(new wxRichTextRTFHandler);
    wxRichTextBuffer::AddHandler(new LvRichTextPlainTextHandler);
    wxRichTextBuffer::AddHandler(new wxRichTextSRTHandler);
    wxRichTextBuffer::AddHandler(new wxRichTextXMLHandler);
}

void registerTranscriptFormats()
{
    TranscriptFileHooks& hooks = transcriptFileHooks();
    hooks.installHandlers = [] { installTranscriptHandlers(); };
    hooks.setRtfZoomDelta = [](int delta) { wxRichTextRTFHandler::setZoomDelta(delta); };
    hooks.loadedTimestampFormat = [] {
        // The RTF handler is looked up by name on every call, since the list may have been rebuilt
        // since start-up. Without that handler the answer is an empty string.
        auto* rtf = dynamic_cast<wxRichTextRTFHandler*>(wxRichTextBuffer::FindHandler("RTF"));
        return rtf ? rtf->loadedTimestampFormat() : wxString();
    };
    hooks.smallestFontSize = [] { return wxRichTextRTFHandler::smallestFontSize(); };
}
