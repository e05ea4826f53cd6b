/*
 * Sets up the program's two logs and its assertion handler. setupLogging builds a formatting
 * channel that feeds a splitter, gives it to every logger, then adds the rotating file to that
 * splitter. setupToolkitLog moves the old toolkit log aside, recreates the file owner-only and
 * puts a CrLfFileLog over it, so assertion warnings from logAssertion land there.
 */
#include "core/Logging.h"

#include "core/OutsideText.h"

#include <wx/filename.h>

#include <Poco/AutoPtr.h>
#include <Poco/ConsoleChannel.h>
#include <Poco/FileChannel.h>
#include <Poco/FormattingChannel.h>
#include <Poco/Logger.h>
#include <Poco/PatternFormatter.h>
#include <Poco/SplitterChannel.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace Logging {

void createPrivateFile(const wxString& path, bool truncate)
{
    // Mode 0600 is applied only when the file is created, hence the fchmod for a file that already
    // exists; when open fails nothing is done.
    const int fd = ::open(path.utf8_string().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : 0), 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}

void setupLogging(const wxString& logFolder)
{
    Poco::AutoPtr<Poco::SplitterChannel> splitter(new Poco::SplitterChannel);
    splitter->addChannel(Poco::AutoPtr<Poco::Channel>(new Poco::ConsoleChannel));
    Poco::AutoPtr<Poco::PatternFormatter> formatter(new Poco::PatternFormatter("%L%Y-%m-%d %H:%M:%S [%q] %t"));
    // Each message is formatted once, then the splitter hands it to every channel it holds: the
    // console now, the file from the end of this function.
    Poco::AutoPtr<Poco::FormattingChannel> formatting(new Poco::FormattingChannel(formatter, splitter));
    // The root logger (made here if no logger exists yet: a logger made later takes its chain from its
    // parent, in the end from the root) and every named logger made so far.
    Poco::Logger::root();
    Poco::Logger::setLevel("", Poco::Message::PRIO_INFORMATION);
    Poco::Logger::setChannel("", formatting);

    const wxString path = wxFileName(logFolder, "lvstats.log").GetFullPath();
    // Made owner-only before the file channel opens it, and not truncated, so earlier messages
    // stay.
    createPrivateFile(path, false);
    Poco::AutoPtr<Poco::FileChannel> file(new Poco::FileChannel(path.utf8_string()));
    file->setProperty("rotation", "weekly");
    file->setProperty("archive", "number");
    file->setProperty("compress", "true");
    file->setProperty("flush", "true");
    // The splitter is already installed, so from here every logger also writes to the file;
    // messages logged before this reach only the console.
    splitter->addChannel(file);
}

wxString previousLogPath(const wxString& path)
{
    wxFileName name(path);
    name.SetName(name.GetName() + ".1");
    return name.GetFullPath();
}

bool setupToolkitLog(const wxString& path)
{
    // Renamed, not copied: the permissions stay, and a log still open in a running instance goes on
    // into the kept file.
    const wxString previous = previousLogPath(path);
    const int kept = ::rename(path.utf8_string().c_str(), previous.utf8_string().c_str()) == 0 ? 0 : errno;
    // Emptied and made owner-only before fopen, which would otherwise create it with the process's
    // default permissions.
    createPrivateFile(path, true);
    std::FILE* f = std::fopen(path.utf8_string().c_str(), "wb");
    if (!f) {
        wxLog::SetActiveTarget(new wxLogStderr);
        return false;
    }
    delete wxLog::SetActiveTarget(new CrLfFileLog(f));
    // Reported only once the new target is active, so it lands in the fresh log; ENOENT just means
    // there was no earlier log.
    if (kept != 0 && kept != ENOENT)
        wxLogMessage("The log of the previous run could not be kept as %s: %s", previous, std::strerror(kept));
    return true;
}

wxString assertionText(const wxString& file, int line, const wxString& function, const wxString& condition,
                       const wxString& message)
{
    wxString text = "Assertion failed";
    if (!function.empty())
        text << " in " << function;
    text << " (" << file << ":" << line << ")";
    if (!condition.empty())
        text << ": " << condition;
    if (!message.empty())
        text << ": " << message;
    return text;
}

namespace {

void logAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message)
{
    // Logging itself must not end in another assertion that comes back here.
    thread_local bool inside = false;
    if (inside)
        return;
    inside = true;
    wxLogWarning("%s", assertionText(file, line, function, condition, message));
    inside = false;
}

}  // namespace

void installAssertHandler()
{
    wxSetAssertHandler(logAssertion);
}

}  // namespace Logging

CrLfFileLog::~CrLfFileLog()
{
    if (file_)
        std::fclose(file_);
}

void CrLfFileLog::DoLogText(const wxString& msg)
{
    if (!file_)
        return;
    // CR LF is first folded to LF so the next step does not make CR CR LF: "a\r\nb\nc" becomes
    // "a\r\nb\r\nc".
    wxString text = msg;
    text.Replace("\r\n", "\n");
    text.Replace("\n", "\r\n");
    const std::string utf8 = OutsideText::toUtf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), file_);
    // Each message ends in CR LF and is flushed at once, so a crash keeps every line written so
    // far.
    std::fwrite("\r\n", 1, 2, file_);
    std::fflush(file_);
}
