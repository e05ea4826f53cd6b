#include "testsupport/TestSupport.h"

#include <wx/evtloop.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace fs = std::filesystem;

namespace velloro::test {

ScopedStores::ScopedStores(int which, const wxFileName& prefsFile)
{
    if (which & PREFS)
        objects_.makePrefs(prefsFile);
    if (which & HOTKEYS)
        objects_.makeHotkeys();
    if (which & TRANSLATIONS)
        objects_.makeTranslations();
}

TempDir::TempDir()
{
    std::string tmpl = (fs::temp_directory_path() / "velloro-test-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    path_ = made ? std::string(made) : std::string();
}

TempDir::~TempDir()
{
    if (!path_.empty()) {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

std::string mediaDir()
{
    static std::once_flag once;
    static std::string dir;
    std::call_once(once, [] {
        const std::string target = VELLORO_MEDIA_DIR;
        if (!fs::exists(fs::path(target) / "video.mp4")) {
            const std::string cmd = std::string("bash '") + VELLORO_MAKE_MEDIA + "' '" + target + "' >/dev/null 2>&1";
            if (std::system(cmd.c_str()) != 0)
                return;
        }
        dir = target;
    });
    return dir;
}

std::string mediaFile(const std::string& name)
{
    const std::string dir = mediaDir();
    if (dir.empty())
        return {};
    const fs::path p = fs::path(dir) / name;
    return fs::exists(p) ? p.string() : std::string();
}

namespace {
class LoopTimer : public wxTimer {
public:
    LoopTimer(wxEventLoopBase& loop, const std::function<bool()>& done, int timeoutMs)
        : loop_(loop), done_(done),
          deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs)) {}
    void Notify() override
    {
        if (!((done_ && done_()) || std::chrono::steady_clock::now() >= deadline_))
            return;
        // A modal loop started inside this one (a message box opened by the events served here)
        // is the running one: this loop ends once control comes back to it.
        if (loop_.IsRunning())
            loop_.Exit(0);
        else
            loop_.ScheduleExit(0);
    }

private:
    wxEventLoopBase& loop_;
    const std::function<bool()>& done_;
    std::chrono::steady_clock::time_point deadline_;
};
}  // namespace

bool runLoopUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done && done())
        return true;
    wxGUIEventLoop loop;
    LoopTimer timer(loop, done, timeoutMs);
    timer.Start(5);
    loop.Run();
    timer.Stop();
    return done ? done() : true;
}

void runLoopFor(int ms)
{
    runLoopUntil(std::function<bool()>(), ms);
}

}  // namespace velloro::test
