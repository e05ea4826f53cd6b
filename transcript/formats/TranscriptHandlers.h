#pragma once
// Fills the rich-text buffer's process-wide list of file handlers with the transcript formats, in the
// order the program looks them up: RTF ("RTF", "rtf", type 4) first, then plain text ("Text", "txt",
// type 1, in place of the toolkit's own), SRT ("SRT", "srt", type 6, save only) and the toolkit's XML
// handler ("XML", "xml", type 2). Handlers already in the list are replaced. GUI thread.
void installTranscriptHandlers();
