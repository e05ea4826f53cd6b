#pragma once
// The crash guard: one small lock file per running instance in the autosave folder, named by the
// process id, recording what the instance works on. A lock file whose instance is gone is the trace
// of a crash; the next start offers its work again.
//
// Whether an instance is alive is decided by a lock (flock) that the instance holds for its whole life
// on a companion file "<pid>.live" beside its lock file; the list of running processes is only the
// fall-back when the companion cannot be opened. Checking a stale lock file takes that companion lock
// and keeps it until the stale files are removed, so two instances started at once never both offer
// the same work. GUI thread only.
#include <wx/string.h>

#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

// What one lock file says (texts in UTF-8).
struct CrashRecord {
    std::string lastSave;
    std::string lastProject;
    std::string mediaFile;
    int mediaPosition = 0;  // raw media position in milliseconds
    bool dirty = false;
    std::string projectState;  // the state of lastProject on disk at its last save or open (SafeFile::DiskState)

    bool isValid() const { return !lastSave.empty(); }
};

class CrashGuard {
public:
    using Map = std::map<std::string, std::string>;

    // The process-wide guard (created on first use with an empty folder and this process's id).
    static CrashGuard& instance();

    // A guard for the given process id (tests build their own instances).
    explicit CrashGuard(int pid);
    ~CrashGuard();
    CrashGuard(const CrashGuard&) = delete;
    CrashGuard& operator=(const CrashGuard&) = delete;

    // Takes the folder when it exists and can be read and written; false, changing nothing, otherwise.
    bool init(const wxString& folder);
    // Takes the folder without the checks of init: this process's lock file and companion leave the
    // old folder; the lock file is written anew into the new folder (with the keys it held), so the
    // running work stays guarded. False when the new folder is not an existing directory.
    bool setFolder(const wxString& folder, wxString* error = nullptr);
    const wxString& folder() const { return folder_; }
    int pid() const { return pid_; }

    wxString lockFilePath() const;
    // Removes this process's lock file and companion (normal shutdown).
    void removeOwnLock();

    // Lock-file text (values escaped like the preference files, lines in key order, CR LF) and back.
    static std::string format(const Map& map);
    static Map parse(const std::string& text);
    static Map read(const wxString& path);

    // Replaces this process's lock file with the map in one atomic write. False (with a reason) when it
    // could not be written; the old file then stays as it was. Nothing is written without a folder.
    bool write(const Map& map, wxString* error = nullptr);
    // Sets one key, or several at once, in one write.
    bool setValue(const std::string& key, const std::string& value, wxString* error = nullptr);
    bool setIntValue(const std::string& key, int value, wxString* error = nullptr);
    bool setValues(const Map& values, wxString* error = nullptr);
    // Sets some keys and removes others in one write.
    bool update(const Map& values, const std::vector<std::string>& removed, wxString* error = nullptr);
    static std::string valueIn(const std::string& key, const wxString& path);
    std::string ownValue(const std::string& key) const;

    // Process ids of running instances of this program (the same executable name), own id included.
    static std::vector<int> runningProcessIds();

    // The newest stale lock file (empty when none). Every stale file found is claimed: its companion
    // lock is held by this guard until removeStaleLocks, so no other instance takes it meanwhile.
    wxString findStaleLock(const std::vector<int>& running);
    bool hasStaleLock(const std::vector<int>& running) { return !findStaleLock(running).empty(); }
    CrashRecord crashRecord(const std::vector<int>& running);
    // Deletes every stale lock file (with its companion) and lets go of the claims.
    void removeStaleLocks(const std::vector<int>& running);

    // True when a living instance other than this one has the file open as its document (its lock
    // file names it as LAST_PROJECT). An instance is living while it holds its companion lock, or,
    // where the companion cannot be opened, while it is in the list of running processes; a stale file
    // this guard has claimed is never a living instance's.
    bool isOpenElsewhere(const wxString& path, const std::vector<int>& running) const;

    // The leading decimal number of a text (blanks skipped, optional sign; 0 when none).
    static long leadingNumber(const std::string& text);

    // Autosave copies: "<name>_autosave_<YYYY-MM-DD_HHMM>_<pid>" where name is the transcript's file
    // name without folder and extension; ":", "." and "," removed, blanks made "_".
    static wxString copyBaseName(const wxString& transcriptPath, const std::tm& localTime, int pid);
    // Whether a file name is an autosave copy (".txt" or ".rtf") of the document with that name.
    static bool isCopyOf(const wxString& fileName, const wxString& documentName);
    struct FileEntry {
        wxString name;
        std::time_t modified = 0;
    };
    // Copies of one document to delete so that the newest `keep` copies of each kind stay; never one
    // that is protected (named by a lock file).
    static std::vector<wxString> copiesToPrune(const std::vector<FileEntry>& entries,
                                               const wxString& documentName, std::size_t keep,
                                               const std::set<wxString>& protectedNames);
    // Deletes the old copies of the document in this guard's folder (keeps `keep` of each kind).
    void pruneCopies(const wxString& transcriptPath, std::size_t keep);

private:
    bool isOwnLockName(const wxString& name) const;
    // True when the lock file of `id` belongs to no living instance; takes and keeps its companion lock.
    bool claimIfStale(const wxString& name, long id, const std::vector<int>& running);
    bool holdOwnCompanion();
    void releaseOwnCompanion(bool remove);
    void releaseClaims();
    void removeOrphanCompanions();

    wxString folder_;
    int pid_;
    int companionFd_ = -1;
    bool wroteOwn_ = false;          // this process has written its own lock file
    std::map<long, int> claims_;     // id of a stale lock file -> fd holding its companion lock
};
