#include "app/tests/FuzzTestSupport.h"

#include "app/CrashGuard.h"
#include "core/OutsideText.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

namespace app_fuzz {

namespace {

// Process ids no running process has.
constexpr int kCrashedId = 999999999;
constexpr int kOwnId = 999999998;

// The toolkit's base and one private autosave folder; made once per process.
struct Environment {
    std::unique_ptr<wxInitializer> init;
    std::string folder;

    Environment()
    {
        if (!wxTheApp)
            init = std::make_unique<wxInitializer>();
        char shm[] = "/dev/shm/velloro-fuzz-XXXXXX";
        char tmp[] = "/tmp/velloro-fuzz-XXXXXX";
        if (::mkdtemp(shm))
            folder = shm;
        else if (::mkdtemp(tmp))
            folder = tmp;
    }
    ~Environment()
    {
        if (!folder.empty())
            ::rmdir(folder.c_str());
    }
};

Environment& environment()
{
    static Environment env;
    return env;
}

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
    Environment& env = environment();
    wxLogNull quiet;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const CrashGuard::Map map = CrashGuard::parse(bytes);
    if (CrashGuard::parse(CrashGuard::format(map)) != map)
        return false;
    if (env.folder.empty())
        return true;

    const std::string stale = env.folder + "/" + std::to_string(kCrashedId) + ".lock";
    if (FILE* f = std::fopen(stale.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return true;  // the machine's trouble, not the reader's
    }
    CrashGuard guard(kOwnId);
    bool ok = guard.init(wxString::FromUTF8(env.folder));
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
