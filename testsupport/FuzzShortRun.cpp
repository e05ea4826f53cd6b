/*
 * Runs the fuzz targets inside the test suite. corpusFiles reads the files of a seed folder in
 * name order, and mutate makes a variant of one seed with one to four random edits. fuzzShortRun
 * feeds the target every seed, then a set number of mutations drawn from a generator with a fixed
 * seed, so every run repeats the same inputs. fuzzFolder gives targets a scratch folder, made once
 * per process, and starts the toolkit's base when no application object exists.
 */
#include "testsupport/FuzzShortRun.h"

#include "testsupport/TestSupport.h"

#include <wx/app.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <unistd.h>

namespace velloro::test {

std::vector<std::string> corpusFiles(const std::string& folder)
{
    std::vector<std::string> names;
    // A folder that cannot be opened gives no names and so an empty seed list, which fuzzShortRun
    // treats as nothing to run.
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    // The order readdir returns depends on the filesystem; sorting keeps the seed list, and so the
    // seed each rng draw picks, the same on every machine.
    std::sort(names.begin(), names.end());
    std::vector<std::string> seeds;
    for (const std::string& name : names)
        seeds.push_back(readFile(folder + "/" + name));
    return seeds;
}

std::string mutate(const std::string& seed, const std::vector<std::string>& others,
                   const std::vector<std::string>& tokens, std::mt19937& rng)
{
    std::string s = seed;
    const int steps = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < steps; ++i) {
        // pos runs from 0 to size, so an insert may append at the end; the steps that change an
        // existing byte check pos < size first.
        const size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 7) {
        case 0:
            if (!s.empty() && pos < s.size())
                s[pos] = static_cast<char>(s[pos] ^ (1 << (rng() % 8)));
            break;
        case 1:
            if (!s.empty() && pos < s.size())
                s[pos] = static_cast<char>(rng() % 256);
            break;
        case 2:
            if (!tokens.empty())
                s.insert(pos, tokens[rng() % tokens.size()]);
            break;
        case 3:
            // erase and substr clip their counts at the string's end, so a count from rng() larger
            // than what is left is harmless.
            if (pos < s.size())
                s.erase(pos, rng() % 64);
            break;
        case 4:
            if (pos < s.size())
                s.insert(pos, s.substr(pos, rng() % 256));
            break;
        case 5:
            // With pos equal to the size, resize leaves the string unchanged.
            s.resize(pos);
            break;
        default:
            if (!others.empty()) {
                const std::string& other = others[rng() % others.size()];
                const size_t from = other.empty() ? 0 : rng() % other.size();
                s.insert(pos, other.substr(from, rng() % 512));
            }
            break;
        }
    }
    return s;
}

const std::string& fuzzFolder()
{
    struct Environment {
        std::unique_ptr<wxInitializer> init;
        std::string folder;

        Environment()
        {
            // The targets need the toolkit's base even without an application; the initializer
            // lives as long as the environment.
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
            // rmdir removes the folder only when it is empty.
            if (!folder.empty())
                ::rmdir(folder.c_str());
        }
    };
    // A function-local static is made on the first call, only once even with concurrent callers,
    // and destroyed at process exit, so every caller shares one folder.
    static Environment env;
    return env.folder;
}

void fuzzShortRun(const std::vector<std::string>& seeds, const std::vector<std::string>& tokens, int mutations,
                  const std::function<void(const std::string& input)>& target)
{
    if (seeds.empty())
        return;
    // The seed is fixed, so the mutations, and any failure they find, repeat exactly on every run.
    std::mt19937 rng(20240517u);
    for (const std::string& seed : seeds)
        target(seed);
    for (int i = 0; i < mutations; ++i)
        target(mutate(seeds[rng() % seeds.size()], seeds, tokens, rng));
}

}  // namespace velloro::test
