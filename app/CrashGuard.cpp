/*
 * Keeps one lock file per instance in the autosave folder, a key=value record written atomically,
 * plus a '<pid>.live' companion the instance holds under an exclusive flock. Starting instances
 * scan the folder: a lock file whose companion can be locked is stale, and that companion lock is
 * kept in claims_ until removeStaleLocks deletes the files. wroteOwn_ decides whether this
 * process's own lock file may be read back, since an earlier process may have left one with the
 * same id. Autosave copies are named and pruned by a fixed pattern that spares copies a lock file
 * names.
 */
#include "app/CrashGuard.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>

#include "core/NumberText.h"
#include "core/OutsideText.h"
#include "core/Preferences.h"
#include "core/SafeFile.h"

namespace {

// A lock file over 1 MiB is not read, and read() then yields an empty map.
constexpr std::size_t kMaxLockFileBytes = 1 << 20;

std::string toUtf8(const wxString& s) { return OutsideText::toUtf8(s); }

// Avoids a doubled slash when the folder already ends in '/'; an empty folder gives the bare name.
wxString joinPath(const wxString& folder, const wxString& name)
{
    if (folder.empty() || folder.EndsWith("/"))
        return folder + name;
    return folder + "/" + name;
}

// Regular files of a folder with their modification times (empty when it cannot be listed).
std::vector<CrashGuard::FileEntry> listFolder(const wxString& folder)
{
    std::vector<CrashGuard::FileEntry> out;
    DIR* dir = ::opendir(toUtf8(folder).c_str());
    if (!dir)
        return out;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        wxString wide;
        if (name == "." || name == ".." || !OutsideText::fromUtf8(name, wide))
            continue;  // a name that is not UTF-8 is none of ours
        // stat follows symbolic links, so a link to a regular file is listed like the file.
        struct stat st {};
        if (::stat(toUtf8(joinPath(folder, wide)).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;  // vanished meanwhile or not a file: skipped
        out.push_back({wide, st.st_mtime});
    }
    ::closedir(dir);
    return out;
}

// Needs more than five characters, so '.lock' alone is no lock name. lockStem then cuts the
// suffix: '1234.lock' gives '1234'.
bool isLockName(const wxString& name) { return name.length() > 5 && name.EndsWith(".lock"); }

std::string lockStem(const wxString& name) { return toUtf8(name.Left(name.length() - 5)); }

bool isDirectory(const wxString& path)
{
    struct stat st {};
    return !path.empty() && ::stat(toUtf8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Drops ':', '.' and ',' and turns blanks into '_', so 'My talk, v2' becomes 'My_talk_v2'.
wxString sanitizeCopyText(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        if (c == ':' || c == '.' || c == ',')
            continue;
        out += c == ' ' ? wxUniChar('_') : c;
    }
    return out;
}

wxString documentNameOf(const wxString& transcriptPath)
{
    wxString name;
    wxFileName::SplitPath(transcriptPath, nullptr, &name, nullptr);
    return name;
}

// False when the range runs past the end, so callers can test fixed positions without a length
// check of their own.
bool allDigits(const wxString& s, std::size_t from, std::size_t count)
{
    if (from + count > s.length())
        return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

}  // namespace

CrashGuard& CrashGuard::instance()
{
    // Built on the first call with this process's id and no folder; init or setFolder must supply
    // the folder before anything is written.
    static CrashGuard guard(static_cast<int>(::getpid()));
    return guard;
}

CrashGuard::CrashGuard(int pid) : pid_(pid) {}

CrashGuard::~CrashGuard()
{
    // Closing the claimed descriptors lets other instances lock those companions. The own
    // companion is only closed, not unlinked, and the own lock file stays.
    releaseClaims();
    if (companionFd_ >= 0)
        ::close(companionFd_);
}

bool CrashGuard::init(const wxString& folder)
{
    // Needs read, write and search rights on the folder; on failure folder_ stays unchanged.
    if (!isDirectory(folder) || ::access(toUtf8(folder).c_str(), R_OK | W_OK | X_OK) != 0)
        return false;
    return setFolder(folder);
}

bool CrashGuard::setFolder(const wxString& folder, wxString* error)
{
    // For the same folder with the companion held there is nothing to move; only the directory
    // check is repeated.
    if (folder == folder_ && companionFd_ >= 0)
        return isDirectory(folder);
    const wxString oldLock = folder_.empty() ? wxString() : lockFilePath();
    // The old keys are read before anything is removed, and only when this process wrote them
    // itself.
    const Map kept = wroteOwn_ ? read(oldLock) : Map();
    // The order is: drop the old companion and the claims, switch folders, take the new companion,
    // unlink the old lock file, then write the kept keys into the new folder.
    releaseOwnCompanion(true);
    releaseClaims();
    folder_ = folder;
    const bool isDir = isDirectory(folder);
    if (isDir)
        holdOwnCompanion();
    if (!oldLock.empty())
        ::unlink(toUtf8(oldLock).c_str());
    // With nothing kept, no lock file is written in the new folder. A failed write returns false
    // with the error even though folder_ has already switched.
    if (!kept.empty() && !write(kept, error))
        return false;
    return isDir;
}

wxString CrashGuard::lockFilePath() const { return joinPath(folder_, wxString::Format("%d.lock", pid_)); }

bool CrashGuard::holdOwnCompanion()
{
    const std::string path = toUtf8(joinPath(folder_, wxString::Format("%d.live", pid_)));
    // Another instance may remove a companion nobody holds between its creation here and the lock:
    // the lock counts only on the file that still stands under the name.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each failed try closes the descriptor. After three tries, or when open fails, the guard
        // runs without a companion and companionFd_ stays -1.
        companionFd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (companionFd_ < 0)
            return false;
        struct stat held {};
        struct stat named {};
        if (::flock(companionFd_, LOCK_EX | LOCK_NB) == 0 && ::fstat(companionFd_, &held) == 0 &&
            ::stat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino && held.st_dev == named.st_dev)
            return true;
        ::close(companionFd_);
        companionFd_ = -1;
    }
    return false;
}

void CrashGuard::releaseOwnCompanion(bool remove)
{
    if (companionFd_ < 0)
        return;
    if (remove)
        ::unlink(toUtf8(joinPath(folder_, wxString::Format("%d.live", pid_))).c_str());
    ::close(companionFd_);
    companionFd_ = -1;
}

// Without a folder nothing was ever written. wroteOwn_ is cleared so update and ownValue stop
// reading the removed file back.
void CrashGuard::removeOwnLock()
{
    if (folder_.empty())
        return;
    ::unlink(toUtf8(lockFilePath()).c_str());
    releaseOwnCompanion(true);
    wroteOwn_ = false;
}

std::string CrashGuard::format(const Map& map)
{
    std::string out;
    for (const auto& [key, value] : map) {
        wxString wide;
        // A key holding '=' or a line break would split differently when parsed, and a value that
        // is not UTF-8 cannot be escaped. Both are left out of the file.
        if (key.find_first_of("=\r\n") != std::string::npos || !OutsideText::fromUtf8(value, wide))
            continue;  // a key or value that could not be read back
        out += key;
        out += '=';
        // std::map iteration writes the keys in sorted order, one CR LF line each.
        out += toUtf8(Preferences::escapeValue(wide));
        out += "\r\n";
    }
    return out;
}

CrashGuard::Map CrashGuard::parse(const std::string& text)
{
    Map map;
    std::size_t begin = 0;
    while (begin < text.size()) {
        // Lines end at '\n' and a trailing '\r' is removed, so CR LF and LF files both parse; text
        // after the last newline is a line too.
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t eq = line.find('=');
        wxString wide;
        // A key with a carriage return or a value that is not UTF-8 was not written by this program:
        // it counts as missing.
        if (eq != std::string::npos && line.find('\r') > eq &&
            OutsideText::fromUtf8(line.data() + eq + 1, line.size() - eq - 1, wide))
            map[line.substr(0, eq)] = toUtf8(Preferences::unescapeValue(wide));
        begin = end + 1;
    }
    return map;
}

CrashGuard::Map CrashGuard::read(const wxString& path)
{
    std::string bytes;
    // An empty path (no stale file found), a missing file or any read result other than Ok gives
    // an empty map.
    if (path.empty() || SafeFile::readAll(path, bytes, kMaxLockFileBytes) != SafeFile::ReadResult::Ok)
        return {};
    return parse(bytes);
}

bool CrashGuard::write(const Map& map, wxString* error)
{
    if (folder_.empty()) {
        if (error)
            *error = "no folder for the lock file";
        return false;
    }
    if (!SafeFile::writeAtomically(lockFilePath(), format(map), error))
        return false;
    // Set only after a successful write; from then on update and ownValue read this file back.
    wroteOwn_ = true;
    return true;
}

bool CrashGuard::setValues(const Map& values, wxString* error)
{
    return update(values, {}, error);
}

bool CrashGuard::update(const Map& values, const std::vector<std::string>& removed, wxString* error)
{
    // A file with this process's id that this process has not written was left by an earlier
    // process: its keys are not taken over.
    Map map = wroteOwn_ ? read(lockFilePath()) : Map();
    // New values overwrite existing keys and the removed keys are erased afterwards, so a key in
    // both lists ends up removed.
    for (const auto& [key, value] : values)
        map[key] = value;
    for (const std::string& key : removed)
        map.erase(key);
    return write(map, error);
}

bool CrashGuard::setValue(const std::string& key, const std::string& value, wxString* error)
{
    return setValues({{key, value}}, error);
}

bool CrashGuard::setIntValue(const std::string& key, int value, wxString* error)
{
    // to_string writes plain decimal, which leadingNumber reads back unchanged.
    return setValue(key, std::to_string(value), error);
}

std::string CrashGuard::valueIn(const std::string& key, const wxString& path)
{
    const Map map = read(path);
    const auto it = map.find(key);
    return it == map.end() ? std::string() : it->second;
}

std::string CrashGuard::ownValue(const std::string& key) const
{
    return wroteOwn_ ? valueIn(key, lockFilePath()) : std::string();
}

std::vector<int> CrashGuard::runningProcessIds()
{
    // The own id is always first, whatever /proc holds.
    std::vector<int> ids{static_cast<int>(::getpid())};
    // Reads a process's comm, the executable name the kernel keeps, and strips the line end; an
    // unreadable file gives an empty string.
    auto commOf = [](const std::string& pidDir) {
        std::string bytes;
        SafeFile::readAll(OutsideText::fromUtf8OrEmpty(pidDir + "/comm"), bytes, 256);
        while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r'))
            bytes.pop_back();
        return bytes;
    };
    const std::string own = commOf("/proc/self");
    DIR* dir = ::opendir("/proc");
    // Without /proc, or without the own name, only the own id comes back, and every other id
    // counts as not running in the fallback checks.
    if (!dir || own.empty()) {
        if (dir)
            ::closedir(dir);
        return ids;
    }
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // Only all-digit entries of /proc are processes; entries such as 'self' are skipped.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const int id = std::atoi(name.c_str());
        if (id != ids.front() && commOf("/proc/" + name) == own)
            ids.push_back(id);
    }
    ::closedir(dir);
    return ids;
}

long CrashGuard::leadingNumber(const std::string& text)
{
    // Values beyond the 32-bit range are clamped to it, so the later casts to int cannot overflow.
    return static_cast<long>(
        readDecimalClamped(OutsideText::fromUtf8Lossy(text), INT32_MIN, INT32_MAX));
}

bool CrashGuard::isOwnLockName(const wxString& name) const
{
    return name == wxString::Format("%d.lock", pid_);
}

bool CrashGuard::claimIfStale(const wxString& name, long id, const std::vector<int>& running)
{
    if (isOwnLockName(name))
        return !wroteOwn_;  // left by an earlier process that had this id
    // An id claimed earlier in this pass counts as stale without locking again. A second exclusive
    // flock from this process on a new descriptor of the same file would fail.
    if (claims_.count(id))
        return true;
    const std::string companion = toUtf8(joinPath(folder_, wxString::Format("%ld.live", id)));
    // O_CREAT lets a lock file whose instance never made a companion still be claimed. The
    // read-only open covers a companion this process cannot open for writing.
    int fd = ::open(companion.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        fd = ::open(companion.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)  // the companion cannot be used here: only the process list can tell
        return std::find(running.begin(), running.end(), id) == running.end();
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;  // held by a living instance (or claimed by another starting one)
    }
    // The descriptor stays open so the exclusive lock lasts until releaseClaims.
    claims_[id] = fd;
    return true;
}

void CrashGuard::releaseClaims()
{
    for (const auto& [id, fd] : claims_)
        ::close(fd);
    claims_.clear();
}

wxString CrashGuard::findStaleLock(const std::vector<int>& running)
{
    if (!isDirectory(folder_))
        return {};
    wxString best;
    // The newest by modification time wins and equal times keep the first listed; a file with time
    // 0 is never chosen.
    std::time_t bestTime = 0;
    for (const FileEntry& e : listFolder(folder_)) {
        if (!isLockName(e.name))
            continue;
        // Every stale file is claimed, not only the newest, so all of them stay reserved to this
        // instance until removeStaleLocks.
        if (!claimIfStale(e.name, leadingNumber(lockStem(e.name)), running))
            continue;
        if (e.modified > bestTime) {
            bestTime = e.modified;
            best = joinPath(folder_, e.name);
        }
    }
    return best;
}

CrashRecord CrashGuard::crashRecord(const std::vector<int>& running)
{
    CrashRecord record;
    // With no stale file the path and the map are empty, and the record is invalid because
    // lastSave is empty.
    const Map map = read(findStaleLock(running));
    auto get = [&map](const char* key) {
        const auto it = map.find(key);
        return it == map.end() ? std::string() : it->second;
    };
    record.lastSave = get("LAST_SAVE");
    record.lastProject = get("LAST_PROJECT");
    record.mediaFile = get("MEDIA_FILE");
    // Only the leading number counts: '1500ms' gives 1500, and text without a number gives 0.
    record.mediaPosition = static_cast<int>(leadingNumber(get("MEDIA_POS")));
    // Only the exact text 'DIRTY' marks unsaved work.
    record.dirty = get("DIRTY_STATE") == "DIRTY";
    record.projectState = get("PROJECT_STATE");
    return record;
}

bool CrashGuard::isOpenElsewhere(const wxString& path, const std::vector<int>& running) const
{
    // Files are compared by inode and device, so two different paths to one file match.
    const SafeFile::DiskState wanted = SafeFile::diskState(path);
    if (!wanted.exists || !isDirectory(folder_))
        return false;
    for (const FileEntry& e : listFolder(folder_)) {
        if (!isLockName(e.name) || isOwnLockName(e.name))
            continue;
        const std::string project = valueIn("LAST_PROJECT", joinPath(folder_, e.name));
        if (project.empty())
            continue;
        const SafeFile::DiskState named = SafeFile::diskState(wxString::FromUTF8(project));
        if (!named.exists || named.inode != wanted.inode || named.device != wanted.device)
            continue;
        const long id = leadingNumber(lockStem(e.name));
        if (claims_.count(id))
            continue;  // a stale file this guard holds while it offers the work: its instance is gone
        const std::string companion = toUtf8(joinPath(folder_, wxString::Format("%ld.live", id)));
        const int fd = ::open(companion.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // Without a companion, the process list decides.
            if (std::find(running.begin(), running.end(), id) != running.end())
                return true;
            continue;
        }
        // A failed shared lock means some instance holds the exclusive companion lock, so that
        // instance is alive.
        const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
        ::close(fd);  // also lets go of the shared lock just taken
        if (held)
            return true;
    }
    return false;
}

void CrashGuard::removeStaleLocks(const std::vector<int>& running)
{
    if (isDirectory(folder_)) {
        for (const FileEntry& e : listFolder(folder_)) {
            if (!isLockName(e.name))
                continue;
            const long id = leadingNumber(lockStem(e.name));
            if (!claimIfStale(e.name, id, running))
                continue;
            ::unlink(toUtf8(joinPath(folder_, e.name)).c_str());
            if (claims_.count(id))
                ::unlink(toUtf8(joinPath(folder_, wxString::Format("%ld.live", id))).c_str());
        }
        removeOrphanCompanions();
    }
    // Claims are released even when the folder has gone.
    releaseClaims();
}

void CrashGuard::removeOrphanCompanions()
{
    // Left by instances that ended before they wrote a lock file; one still held belongs to a living
    // instance (perhaps one that is starting) and stays.
    for (const FileEntry& e : listFolder(folder_)) {
        // A companion is an orphan when its id is not this process, is not claimed and has no lock
        // file beside it.
        if (e.name.length() <= 5 || !e.name.EndsWith(".live"))
            continue;
        const wxString stem = e.name.Left(e.name.length() - 5);
        const long id = leadingNumber(toUtf8(stem));
        if (id == pid_ || claims_.count(id) || wxFileName::FileExists(joinPath(folder_, stem + ".lock")))
            continue;
        const std::string path = toUtf8(joinPath(folder_, e.name));
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Removed only when it can be locked exclusively, that is, when no instance holds it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
}

wxString CrashGuard::copyBaseName(const wxString& transcriptPath, const std::tm& localTime, int pid)
{
    char stamp[64];
    // The stamp has minute precision, so copies from one process within the same minute share a
    // base name.
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H%M", &localTime);
    // The whole name is sanitized, so the stamp keeps its '-' and '_' and only the document name
    // can lose ':', '.' or ','.
    return sanitizeCopyText(documentNameOf(transcriptPath) + "_autosave_" + stamp) +
           wxString::Format("_%d", pid);
}

bool CrashGuard::isCopyOf(const wxString& fileName, const wxString& documentName)
{
    const wxString prefix = sanitizeCopyText(documentName + "_autosave_");
    if (!fileName.StartsWith(prefix))
        return false;
    const wxString rest = fileName.Mid(prefix.length());  // YYYY-MM-DD_HHMM_<pid>.ext
    // At least 21 characters: 15 for the stamp, one '_', at least one pid digit and four for the
    // extension.
    if (!(rest.EndsWith(".txt") || rest.EndsWith(".rtf")) || rest.length() < 21)
        return false;
    if (!allDigits(rest, 0, 4) || rest[4] != '-' || !allDigits(rest, 5, 2) || rest[7] != '-' ||
        !allDigits(rest, 8, 2) || rest[10] != '_' || !allDigits(rest, 11, 4) || rest[15] != '_')
        return false;
    // Everything from position 16 up to the four-character extension must be digits, namely the
    // pid.
    return allDigits(rest, 16, rest.length() - 20);
}

std::vector<wxString> CrashGuard::copiesToPrune(const std::vector<FileEntry>& entries,
                                                const wxString& documentName, std::size_t keep,
                                                const std::set<wxString>& protectedNames)
{
    std::vector<wxString> out;
    // Each extension is ranked on its own, so keep applies separately to .txt and .rtf copies.
    for (const char* ext : {".txt", ".rtf"}) {
        std::vector<FileEntry> copies;
        for (const FileEntry& e : entries)
            if (e.name.EndsWith(ext) && isCopyOf(e.name, documentName))
                copies.push_back(e);
        // Newest first; equal times fall back to the name in descending order, so the result does
        // not depend on listing order.
        std::sort(copies.begin(), copies.end(), [](const FileEntry& a, const FileEntry& b) {
            return a.modified != b.modified ? a.modified > b.modified : a.name > b.name;
        });
        // A protected copy among the newest still takes one of the keep places. Protected copies
        // beyond the limit are spared.
        for (std::size_t i = keep; i < copies.size(); ++i)
            if (!protectedNames.count(copies[i].name))
                out.push_back(copies[i].name);
    }
    return out;
}

void CrashGuard::pruneCopies(const wxString& transcriptPath, std::size_t keep)
{
    if (!isDirectory(folder_))
        return;
    const std::vector<FileEntry> entries = listFolder(folder_);
    std::set<wxString> protectedNames;  // copies that a lock file still names stay
    for (const FileEntry& e : entries) {
        if (!isLockName(e.name))
            continue;
        // Every lock file counts, this instance's and stale ones alike, and only the file name of
        // its LAST_SAVE is compared.
        const std::string last = valueIn("LAST_SAVE", joinPath(folder_, e.name));
        protectedNames.insert(wxFileName(OutsideText::fromUtf8OrEmpty(last)).GetFullName());
    }
    for (const wxString& name : copiesToPrune(entries, documentNameOf(transcriptPath), keep, protectedNames))
        ::unlink(toUtf8(joinPath(folder_, name)).c_str());
}
