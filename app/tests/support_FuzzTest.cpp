#include "app/tests/FuzzTestSupport.h"

#include "app/CrashGuard.h"
#include "core/OutsideText.h"
#include "testsupport/FuzzShortRun.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace app_fuzz {

namespace {

// Process ids no running process has.
constexpr int kCrashedId = 999999999;
constexpr int kOwnId = 999999998;

// What the restore does with a recorded path (the path as text, the file's name) raises no assertion, and
// the record holds UTF-8 only: the text is the value.
bool usable(const std::string& value)
{
    const wxString wide = OutsideText::fromUtf8OrEmpty(value);
    wxFileName(wide).GetFullName().utf8_string();
    return wide.utf8_string() == value;
}

}  // namespace

bool lockFile(const std::uint8_t* data, std::size_t size)
{
    const std::string& folder = velloro::test::fuzzFolder();
    wxLogNull quiet;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const CrashGuard::Map map = CrashGuard::parse(bytes);
    if (CrashGuard::parse(CrashGuard::format(map)) != map)
        return false;
    if (folder.empty())
        return true;

    const std::string stale = folder + "/" + std::to_string(kCrashedId) + ".lock";
    if (FILE* f = std::fopen(stale.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return true;  // the machine's trouble, not the reader's
    }
    CrashGuard guard(kOwnId);
    bool ok = guard.init(wxString::FromUTF8(folder));
    const std::vector<int> running{kOwnId};
    if (ok) {
        const CrashRecord record = guard.crashRecord(running);
        ok = usable(record.lastSave) && usable(record.lastProject) && usable(record.mediaFile);
        guard.removeStaleLocks(running);
        ok = ok && ::access(stale.c_str(), F_OK) != 0;
    }
    guard.removeOwnLock();
    ::unlink(stale.c_str());
    return ok;
}

}  // namespace app_fuzz
