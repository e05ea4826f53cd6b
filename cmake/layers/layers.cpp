// Checks the library graph of a source tree against its table (cmake/layers.txt).
//
//   layers <source folder> [<table>]
//
// Every `#include "folder/..."` of every source under a library's folder must name the library itself
// or a library the table allows it; sources under tests/, bench/ and fuzz/ may also use testsupport.
// A library allowed only in part ("transcript(model)") gives access to the headers its part lists.
// Production sources never include test sources. Each folder's CMakeLists.txt opens with a comment and
// calls velloro_library with its own name and DEPS naming exactly the allowed libraries; its TEST_DEPS
// name only allowed libraries or their test helpers.
//
// Prints one line per fault ("file:line: what is wrong") and exits with 1 when there is any.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One table row "name folder : uses". Here uses holds the libraries allowed whole, and partialUses
// keeps entries such as "transcript(model)" with their part, so that part's headers can be looked
// up in Table::parts.
struct Library {
    std::string name;
    std::string folder;
    std::set<std::string> uses;         // whole libraries
    std::set<std::string> partialUses;  // "transcript(model)"
};

// Libraries keep table order. Parts maps a partial use to header paths relative to that library's
// folder.
struct Table {
    std::vector<Library> libraries;
    std::map<std::string, std::set<std::string>> parts;  // "transcript(model)" -> header paths
};

// Splits text into whitespace-separated words; blank text gives none.
std::vector<std::string> words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Text after '#' is dropped and blank lines are skipped. A line holding '=' with one word before
// it adds its headers to that part, and repeated lines add up. A line with ':' and no '=', whose
// left side is exactly two words, adds a library. Any other line is reported with its number and
// makes the result false, but reading goes on, so every bad line is shown.
bool readTable(const fs::path& path, Table& table)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << path.string() << ": cannot be read\n";
        return false;
    }
    bool ok = true;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const auto hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        if (words(line).empty())
            continue;
        const auto equals = line.find('=');
        const auto colon = line.find(':');
        if (equals != std::string::npos) {
            const auto name = words(line.substr(0, equals));
            const auto headers = words(line.substr(equals + 1));
            if (name.size() == 1) {
                table.parts[name[0]].insert(headers.begin(), headers.end());
                continue;
            }
        } else if (colon != std::string::npos) {
            const auto head = words(line.substr(0, colon));
            if (head.size() == 2) {
                Library lib{head[0], head[1], {}, {}};
                for (const auto& use : words(line.substr(colon + 1)))
                    (use.find('(') == std::string::npos ? lib.uses : lib.partialUses).insert(use);
                table.libraries.push_back(lib);
                continue;
            }
        }
        std::cerr << path.string() << ":" << number << ": expected \"library folder : uses\" or \"part = headers\"\n";
        ok = false;
    }
    return ok;
}

// The library whose folder holds the path (the longest folder that is a prefix of it).
const Library* ownerOf(const Table& table, const std::string& path)
{
    // The folder plus '/' must prefix the path, so folder "core" does not own "corelib/x.h", and a
    // path equal to the folder has no owner. With folders "a" and "a/b", "a/b/c.h" goes to "a/b";
    // for equal lengths the earlier row stays.
    const Library* best = nullptr;
    for (const auto& lib : table.libraries)
        if (path.compare(0, lib.folder.size() + 1, lib.folder + "/") == 0 &&
            (!best || lib.folder.size() > best->folder.size()))
            best = &lib;
    return best;
}

// True for sources of tests, benchmarks and fuzz programs (relative to their library's folder).
bool isTestCode(const std::string& pathInFolder)
{
    // Only the start of the path inside the folder counts, so "x/tests/y.cpp" is production code.
    for (const char* dir : {"tests/", "bench/", "fuzz/"})
        if (pathInFolder.compare(0, std::string(dir).size(), dir) == 0)
            return true;
    return false;
}

std::string stripped(const std::string& use)
{
    // "transcript(model)" gives "transcript"; a use without '(' comes back whole.
    return use.substr(0, use.find('('));
}

std::string pathIn(const fs::path& root, const fs::path& file)
{
    // The generic form uses '/' on every platform, as table folders and include paths do.
    return fs::relative(file, root).generic_string();
}

int checkIncludes(const fs::path& root, const Table& table)
{
    // Only quoted includes match, with spaces allowed before and after '#'; angle-bracket includes
    // such as <low/Low.h> are never checked.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    int faults = 0;
    for (const auto& lib : table.libraries) {
        const fs::path folder = root / lib.folder;
        // A table folder absent from the tree is skipped without a fault.
        if (!fs::is_directory(folder))
            continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const auto ext = entry.path().extension();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp" || ext == ".c" || ext == ".inc"))
                files.push_back(entry.path());
        }
        // Directory iteration order is unspecified, so sorting keeps the fault list the same
        // between runs.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            const std::string name = pathIn(root, file);
            if (ownerOf(table, name) != &lib)
                continue;  // a nested library's folder is checked as that library
            const bool test = isTestCode(name.substr(lib.folder.size() + 1));
            std::ifstream in(file);
            int number = 0;
            for (std::string line; std::getline(in, line);) {
                ++number;
                std::smatch m;
                if (!std::regex_search(line, m, include))
                    continue;
                const std::string target = m[1];
                // The include path is matched against table folders as if relative to the source
                // root, the same way file paths are.
                const Library* to = ownerOf(table, target);
                if (!to)
                    continue;  // beside the file, or not one of ours
                const std::string inFolder = target.substr(to->folder.size() + 1);
                std::string fault;
                // The test-code rule comes first and holds even inside one library, so a
                // production source that includes its own tests/ header faults. Past it, the
                // library itself, its whole uses, and testsupport from test code are allowed.
                if (!test && isTestCode(inFolder)) {
                    fault = "production code may not include test code";
                } else if (to != &lib && !lib.uses.count(to->name) && !(test && to->name == "testsupport")) {
                    // Otherwise a partial use of the target library is looked for, and its part's
                    // header list must name the include's path inside the target folder. With
                    // "transcript(model) = model/A.h" and folder transcript,
                    // "transcript/model/A.h" passes and "transcript/view/B.h" faults; a part with
                    // no '=' line allows no header.
                    const auto part = std::find_if(lib.partialUses.begin(), lib.partialUses.end(),
                                                   [&](const std::string& use) { return stripped(use) == to->name; });
                    if (part == lib.partialUses.end()) {
                        fault = lib.name + " may not use " + to->name;
                    } else {
                        const auto headers = table.parts.find(*part);
                        if (headers == table.parts.end() || !headers->second.count(inFolder))
                            fault = lib.name + " may use only " + *part + " of " + to->name;
                    }
                }
                if (!fault.empty()) {
                    std::cout << name << ":" << number << ": " << fault << " (#include \"" << target << "\")\n";
                    ++faults;
                }
            }
        }
    }
    return faults;
}

// The arguments of the first velloro_library(...) call of a CMakeLists text, by keyword.
std::map<std::string, std::vector<std::string>> libraryCall(const std::string& text, int& line)
{
    std::map<std::string, std::vector<std::string>> args;
    const auto start = text.find("velloro_library(");
    line = 0;
    if (start == std::string::npos)
        return args;
    // The call's line in the CMakeLists text is one more than the newlines before it; 0 is left
    // for no call.
    line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(start), '\n'));
    const auto end = text.find(')', start);
    // 16 is the length of "velloro_library(". The body ends at the first ')' after it, or runs to
    // the end of the text when there is none.
    std::string body = text.substr(start + 16, end == std::string::npos ? std::string::npos : end - start - 16);
    std::string keyword;
    std::istringstream in(body);
    for (std::string row; std::getline(in, row);) {
        const auto hash = row.find('#');
        if (hash != std::string::npos)
            row.erase(hash);
        // Each keyword starts a list that later words join, and a repeated keyword appends to it;
        // words before any keyword are filed under the empty key.
        for (const auto& w : words(row)) {
            if (w == "NAME" || w == "DEPS" || w == "TEST_DEPS")
                keyword = w;
            else
                args[keyword].push_back(w);
        }
    }
    return args;
}

int checkLinks(const fs::path& root, const Table& table)
{
    int faults = 0;
    auto fault = [&](const std::string& where, const std::string& what) {
        std::cout << where << ": " << what << "\n";
        ++faults;
    };
    for (const auto& lib : table.libraries) {
        if (lib.name == "testsupport")
            continue;  // the test programs' own helpers, not a velloro_library
        const fs::path file = root / lib.folder / "CMakeLists.txt";
        const std::string name = pathIn(root, file);
        std::ifstream in(file);
        // A missing CMakeLists.txt is one fault and skips that library's other checks.
        if (!in) {
            fault(name, "missing");
            continue;
        }
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        // The very first byte must be '#', so a file opening with a blank line fails.
        if (text.compare(0, 1, "#") != 0)
            fault(name + ":1", "should open with a comment: the folder's purpose and the folders it may use");
        int line = 0;
        auto args = libraryCall(text, line);
        if (line == 0) {
            fault(name, "has no velloro_library call");
            continue;
        }
        const std::string where = name + ":" + std::to_string(line);
        // NAME must be exactly one word, the library's name; an absent NAME compares as an empty
        // list and faults.
        if (args["NAME"] != std::vector<std::string>{lib.name})
            fault(where, "velloro_library should be NAME " + lib.name);

        // A partial use still needs the whole library linked, since only its name goes into the
        // allowed set.
        std::set<std::string> allowed = lib.uses;
        for (const auto& use : lib.partialUses)
            allowed.insert(stripped(use));
        std::set<std::string> linked;
        // Only velloro_-prefixed DEPS are compared, with the prefix cut off. The two loops below
        // fault extra links and missing ones, so the linked set must equal the allowed set.
        for (const auto& dep : args["DEPS"])
            if (dep.compare(0, 8, "velloro_") == 0)
                linked.insert(dep.substr(8));
        for (const auto& dep : linked)
            if (!allowed.count(dep))
                fault(where, lib.name + " links velloro_" + dep + ", which it may not use");
        for (const auto& use : allowed)
            if (!linked.count(use))
                fault(where, lib.name + " may use " + use + " but does not link velloro_" + use);
        // A TEST_DEPS entry may name an allowed library or its test helpers:
        // velloro_core_test_support is read as core. Entries without the velloro_ prefix are
        // ignored.
        for (const auto& dep : args["TEST_DEPS"]) {
            if (dep.compare(0, 8, "velloro_") != 0)
                continue;
            std::string used = dep.substr(8);
            const std::string helpers = "_test_support";
            if (used.size() > helpers.size() && used.compare(used.size() - helpers.size(), helpers.size(), helpers) == 0)
                used.erase(used.size() - helpers.size());
            if (!allowed.count(used))
                fault(where, "the tests of " + lib.name + " link " + dep + ", which " + lib.name + " may not use");
        }
    }
    return faults;
}

}  // namespace

// Exits with 2 for wrong arguments or an unreadable or malformed table, 1 when any fault is found,
// and 0 otherwise. The table defaults to cmake/layers.txt under the source folder.
int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: layers <source folder> [<table>]\n";
        return 2;
    }
    const fs::path root = argv[1];
    Table table;
    if (!readTable(argc == 3 ? fs::path(argv[2]) : root / "cmake" / "layers.txt", table))
        return 2;
    // Both checks always run, so one pass reports every include and link fault.
    const int faults = checkIncludes(root, table) + checkLinks(root, table);
    if (faults) {
        std::cout << faults << " edge(s) the library graph does not allow\n";
        return 1;
    }
    std::cout << "every include and link line keeps to the library graph\n";
    return 0;
}
