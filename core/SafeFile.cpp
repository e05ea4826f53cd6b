/*
 * Reads and writes files on POSIX so that a failure partway through leaves the old content in
 * place. writeAtomically follows symbolic links to the real target, writes a hidden temporary file
 * beside it, sets its mode, flushes it and renames it over the target, then flushes the folder.
 * For a document with several hard links or another owner, it instead rewrites the file in place
 * after keeping a copy of the old bytes beside it. readAll accepts only a regular file and bounds
 * the size it loads. The other helpers report a file's writability, its identity on disk and
 * whether it can be opened, and create owner-only folders.
 */
#include "core/SafeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>

namespace SafeFile {
namespace {
void setError(wxString* error, const wxString& what)
{
    // Formats errno as it is at the time of the call, so it must run before anything else can
    // change errno.
    if (error)
        *error = what + ": " + wxString::FromUTF8(std::strerror(errno));
}

// The file a path finally names, following symbolic links (also one that points to a file not made
// yet). Gives up after the system's own bound on the length of a chain of links.
std::string resolveLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        // A link's st_size is the length of its target; 4096 is used when it reports 0. The extra
        // byte lets a result that fills the whole buffer be recognised as cut short, and the walk
        // then stops at that link.
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size())
            return path;
        link.resize(static_cast<std::size_t>(n));
        // A relative target is resolved against the link's own folder: link a/b pointing to c/d
        // gives a/c/d. A path without a slash takes the target as it stands.
        if (link[0] == '/') {
            path = link;
        } else {
            const std::size_t slash = path.rfind('/');
            path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + link;
        }
    }
    // After 40 links, the path reached so far is returned even if it is itself a link.
    return path;
}

// Read from /proc rather than with umask(), which would change it for a moment for every thread.
mode_t processUmask()
{
    // 022 is assumed when /proc cannot be read or has no Umask line.
    mode_t mask = 022;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                // Masked to the permission bits, so a parsed value larger than 0777 cannot add
                // other mode bits.
                mask = static_cast<mode_t>(value & 0777);
                break;
            }
        }
        std::fclose(f);
    }
    return mask;
}

// Writes every byte at the offset; false with errno set on failure.
bool writeAllAt(int fd, const std::string& bytes, off_t offset)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // pwrite at explicit offsets, so a short write continues where it stopped and the
        // descriptor's own position does not matter.
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A new file beside the target holding the bytes, flushed; its path, or empty (errno set) on failure.
std::string writeBeside(const wxString& path, const std::string& bytes)
{
    const wxFileName target(path);
    const wxString dir = target.GetPath().empty() ? wxString(".") : target.GetPath();
    // The dot-prefixed name is in the target's own folder. mkstemp replaces the six X with unique
    // characters and creates the file exclusively.
    std::string name = (dir + "/." + target.GetFullName() + ".XXXXXX").utf8_string();
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return std::string();
    const bool ok = writeAllAt(fd, bytes, 0) && ::fsync(fd) == 0;
    // errno from the write or fsync is saved before close can change it. If only close failed,
    // close's own errno is kept.
    const int saved = errno;
    if (::close(fd) != 0 || !ok) {
        ::unlink(name.c_str());
        errno = ok ? errno : saved;
        return std::string();
    }
    return name;
}

// Rewrites a file in place (every hard link and the owner stay), after a copy of its old bytes was
// written beside it; a failed write puts the old bytes back.
bool writeInPlace(const wxString& path, const std::string& bytes, wxString* error)
{
    const std::string file = path.utf8_string();
    std::string old;
    // The whole old file is read with no size limit, because it must be restorable byte for byte.
    if (readAll(path, old, static_cast<std::size_t>(-1)) != ReadResult::Ok) {
        setError(error, "cannot read " + path);
        return false;
    }
    const std::string keep = writeBeside(path, old);
    if (keep.empty()) {
        setError(error, "cannot keep a copy of " + path);
        return false;
    }
    // Opened without O_TRUNC, so the old bytes remain until the new ones are written over them.
    // The inode, the links and the owner stay the same.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, "cannot write " + path);
        ::unlink(keep.c_str());
        return false;
    }
    bool ok = true;
    // Room for the new bytes is claimed first, so that a full disk fails before the old text is touched.
    if (bytes.size() > old.size()) {
        const int rc = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
        // Filesystems that cannot reserve space (EOPNOTSUPP, EINVAL) go on without the
        // reservation.
        if (rc != 0 && rc != EOPNOTSUPP && rc != EINVAL) {
            errno = rc;
            setError(error, "cannot write " + path);
            (void)!::ftruncate(fd, static_cast<off_t>(old.size()));
            ::close(fd);
            ::unlink(keep.c_str());
            return false;
        }
    }
    // The new bytes are written from offset 0, then any longer tail of the old text is cut, then
    // the file is flushed. With 100 old bytes and 60 new ones, 60 remain after the truncate.
    if (!writeAllAt(fd, bytes, 0) || ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0) {
        setError(error, "cannot write " + path);
        ok = false;
        // On failure the old bytes are written back the same way. Only if that also fails is the
        // copy beside the file kept, and its path is added to the error.
        const bool restored = writeAllAt(fd, old, 0) && ::ftruncate(fd, static_cast<off_t>(old.size())) == 0 &&
                              ::fsync(fd) == 0;
        if (!restored) {
            if (error)
                *error += "; the old content is kept in " + wxString::FromUTF8(keep);
            ::close(fd);
            return false;
        }
    }
    if (::close(fd) != 0 && ok) {
        setError(error, "cannot close " + path);
        ok = false;
    }
    ::unlink(keep.c_str());
    return ok;
}

mode_t documentMode(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    // An existing regular file keeps its mode bits, including setuid, setgid and sticky (07777). A
    // new file gets 0666 minus the umask, as a plain create would: umask 022 gives 0644.
    return 0666 & ~processUmask();
}
}  // namespace

bool writeAtomically(const wxString& requested, const std::string& bytes, wxString* error, FileMode mode)
{
    // Links are resolved first, so the rename replaces the file the link names rather than the
    // link itself.
    const wxString path = wxString::FromUTF8(resolveLinks(requested.utf8_string()));
    if (mode == FileMode::Document) {
        struct stat st {};
        if (::stat(path.utf8_string().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            if (isWriteProtected(path)) {
                if (error)
                    *error = "cannot replace " + path + ": the file is write-protected";
                return false;
            }
            // A rename would give the file a new inode owned by this user, separating its hard
            // links and changing its owner, so such files are rewritten in place instead.
            if (st.st_nlink > 1 || st.st_uid != ::geteuid())
                return writeInPlace(path, bytes, error);
        }
    }
    const wxFileName target(path);
    const wxString dir = target.GetPath().empty() ? wxString(".") : target.GetPath();
    std::string tmpl = (dir + "/." + target.GetFullName() + ".XXXXXX").utf8_string();
    const int fd = mkstemp(tmpl.data());  // created with mode 0600
    if (fd < 0) {
        setError(error, "cannot create a temporary file in " + dir);
        return false;
    }
    bool ok = true;
    std::size_t done = 0;
    // Short writes continue from where they stopped; EINTR retries the write.
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            setError(error, "cannot write " + path);
            ok = false;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    // Any mode other than Document gives owner read and write only.
    const mode_t wanted = mode == FileMode::Document ? documentMode(path.utf8_string()) : (S_IRUSR | S_IWUSR);
    if (ok && ::fchmod(fd, wanted) != 0) {
        setError(error, "cannot set the permissions of " + path);
        ok = false;
    }
    if (ok && ::fsync(fd) != 0) {
        setError(error, "cannot flush " + path);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        setError(error, "cannot close " + path);
        ok = false;
    }
    // rename replaces the target in one step, so a reader sees either the whole old file or the
    // whole new one.
    if (ok && std::rename(tmpl.c_str(), path.utf8_string().c_str()) != 0) {
        setError(error, "cannot replace " + path);
        ok = false;
    }
    if (!ok) {
        ::unlink(tmpl.c_str());
        return false;
    }
    // The folder is flushed so the rename itself reaches the disk. A failure here is ignored,
    // because the file is already in place.
    const int dfd = ::open(dir.utf8_string().c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool isWriteProtected(const wxString& path)
{
    const std::string file = path.utf8_string();
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return false;
    // Write-protected when no write bit is set at all, or when this process lacks write access. A
    // path that cannot be stat'ed counts as not protected.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(file.c_str(), W_OK) != 0;
}

std::string DiskState::text() const
{
    if (!exists)
        return std::string();
    // Text form size:mtime_ns:inode:device, for example "12:5:7:3". A missing file gives an empty
    // text.
    return std::to_string(size) + ":" + std::to_string(modifiedNs) + ":" + std::to_string(inode) + ":" +
           std::to_string(device);
}

DiskState DiskState::parse(const std::string& text)
{
    DiskState state;
    unsigned long long size = 0, inode = 0, device = 0;
    long long modified = 0;
    int used = 0;
    // %n checks that the whole text was used. Trailing characters or a missing field give a state
    // with exists false, the same as the empty text of a missing file.
    if (std::sscanf(text.c_str(), "%llu:%lld:%llu:%llu%n", &size, &modified, &inode, &device, &used) == 4 &&
        static_cast<std::size_t>(used) == text.size()) {
        state.exists = true;
        state.size = size;
        state.modifiedNs = modified;
        state.inode = inode;
        state.device = device;
    }
    return state;
}

DiskState diskState(const wxString& path)
{
    DiskState state;
    struct stat st {};
    if (path.empty() || ::stat(path.utf8_string().c_str(), &st) != 0)
        return state;
    state.exists = true;
    state.size = static_cast<std::uint64_t>(st.st_size);
    // Nanoseconds since the epoch, built from the seconds and nanoseconds fields of the
    // modification time.
    state.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    state.inode = static_cast<std::uint64_t>(st.st_ino);
    state.device = static_cast<std::uint64_t>(st.st_dev);
    return state;
}

OpenCheck checkOpenable(const wxString& path, std::uint64_t maxBytes)
{
    const std::string file = path.utf8_string();
    struct stat st {};
    if (file.empty() || ::stat(file.c_str(), &st) != 0)
        return (file.empty() || errno == ENOENT || errno == ENOTDIR) ? OpenCheck::Missing : OpenCheck::Unreadable;
    if (!S_ISREG(st.st_mode))
        return OpenCheck::NotAFile;
    if (::access(file.c_str(), R_OK) != 0)
        return OpenCheck::Unreadable;
    // maxBytes 0 means no limit.
    if (maxBytes != 0 && static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return OpenCheck::TooLarge;
    return OpenCheck::Ok;
}

ReadResult readAll(const wxString& path, std::string& bytes, std::size_t maxBytes)
{
    bytes.clear();
    // Opened without blocking: a pipe in place of the file must not stop the program.
    const int fd = ::open(path.utf8_string().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    struct stat st {};
    // Checked on the open descriptor, so the file that is read is the one that was checked.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadResult::Failed;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The size from fstat is checked first and checked again while reading, since the file may
    // grow between the two.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return ReadResult::TooLarge;
    }
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            bytes.clear();
            return ReadResult::Failed;
        }
        if (n == 0)
            break;
        // Passing the bound partway through discards what was already read.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            bytes.clear();
            return ReadResult::TooLarge;
        }
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

bool makeOwnerOnlyDir(const wxString& path)
{
    if (path.empty())
        return false;
    if (wxFileName::DirExists(path))
        return true;
    const wxFileName fn = wxFileName::DirName(path);
    // Walk down from the root, creating what is missing.
    const wxArrayString parts = fn.GetDirs();
    // An absolute path starts from "/". Each existing part is passed over, and only missing ones
    // are made, with mode 0700.
    wxString current = fn.IsAbsolute() ? wxString("/") : wxString();
    for (const wxString& part : parts) {
        current += part;
        if (!wxFileName::DirExists(current)) {
            // EEXIST is accepted, so a folder made elsewhere at the same moment is not a failure.
            // If a plain file has that name, the final DirExists check returns false.
            if (::mkdir(current.utf8_string().c_str(), S_IRWXU) != 0 && errno != EEXIST)
                return false;
        }
        current += "/";
    }
    return wxFileName::DirExists(path);
}

}  // namespace SafeFile
