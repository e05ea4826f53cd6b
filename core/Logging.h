#pragma once
// The program's two logs, both in the user folder:
//  - the logging library's root logger: console and "lvstats.log" (weekly rotation, numbered and
//    compressed archives, every message flushed), lines "%L%Y-%m-%d %H:%M:%S [%q] %t", level information;
//  - the toolkit's own log (wxLogMessage, wxLogError...): "log.txt", begun afresh at each start (the
//    previous run's is kept beside it as "log.1.txt", so that a crashed run leaves its evidence), CR LF
//    line ends, one line per message (local time, ": ", message), written at once; no log message boxes.
#include <wx/log.h>
#include <wx/string.h>

#include <cstdio>

namespace Logging {

// Builds the logging library's chain with its file channel in the given folder.
void setupLogging(const wxString& logFolder);

// Makes "log.txt" (given path) the toolkit's active log target, after moving the log of the run
// before to "log.1.txt" beside it (replacing the one before that). False when the file cannot be
// opened; the toolkit then logs to the standard error stream.
bool setupToolkitLog(const wxString& path);

// The path the previous run's log is kept under: "log.txt" -> "log.1.txt".
wxString previousLogPath(const wxString& path);

// Creates an empty file with owner-only permissions if it does not exist yet.
void createPrivateFile(const wxString& path, bool truncate);

// Makes every assertion of the toolkit (and every wxASSERT of the program) a line in the log, after
// which the program carries on: no assertion box can ever come from a file or a peer, and no "Stop"
// ends the program. Installed by the program before the toolkit starts; test programs install one
// that fails the running test instead (testsupport).
void installAssertHandler();

// The text of one assertion, as the log and the tests show it.
wxString assertionText(const wxString& file, int line, const wxString& function, const wxString& condition,
                       const wxString& message);

}  // namespace Logging

// The toolkit log target behind "log.txt".
class CrLfFileLog : public wxLog {
public:
    explicit CrLfFileLog(std::FILE* file) : file_(file) {}
    ~CrLfFileLog() override;

protected:
    void DoLogText(const wxString& msg) override;

private:
    std::FILE* file_;
};
