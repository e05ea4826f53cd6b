#pragma once
// Fills the rich-text buffer's process-wide list of file handlers with the transcript formats, in the
// order the program looks them up: RTF ("RTF", "rtf", type 4) first, then plain text ("Text", "txt",
// type 1, in place of the toolkit's own), SRT ("SRT", "srt", type 6, save only) and the toolkit's XML
// handler ("XML", "xml", type 2). Handlers already in the list are replaced. GUI thread.
void installTranscriptHandlers();

// Connects the transcript panel to these handlers: a panel installs them when it is built and tells the
// RTF handler its zoom; loading asks the RTF handler for the template and the smallest font size that
// the file declared. Called once at start-up, before the panel is built. GUI thread.
void registerTranscriptFormats();
