/*
 * Holds the paths in memory and moves them to and from a store only through the caller's read,
 * write and remove functions, keyed by key(n).
 */
#include "widgets/dialogs/RecentFilesList.h"

#include <algorithm>

RecentFilesList::RecentFilesList(const wxString& keyPrefix, int limit) : prefix_(keyPrefix), limit_(limit)
{
}

wxString RecentFilesList::key(int n) const
{
    return prefix_ + wxString::Format("%i", n);
}

void RecentFilesList::load(const Reader& read)
{
    files_.clear();
    for (int i = 1; i <= limit_; ++i) {
        const wxString v = read(key(i));
        if (v.empty() || std::find(files_.begin(), files_.end(), v) != files_.end())
            continue;
        files_.push_back(v);
    }
}

void RecentFilesList::add(const wxString& path)
{
    files_.erase(std::remove(files_.begin(), files_.end(), path), files_.end());
    files_.insert(files_.begin(), path);
    // With limit 4, adding e to [a,b,c,d] gives [e,a,b,c]; adding b instead gives [b,a,c,d] with
    // nothing trimmed. A negative limit empties the list.
    if (static_cast<int>(files_.size()) > limit_)
        files_.resize(static_cast<size_t>(std::max(limit_, 0)));
}

bool RecentFilesList::replaceFirst(const wxString& path)
{
    if (files_.empty())
        return false;
    files_.erase(files_.begin());
    if (!path.empty())  // the list never holds an empty path: the first entry just goes
        add(path);
    return true;
}

void RecentFilesList::save(const Writer& write, const Remover& remove) const
{
    int n = 1;
    for (const wxString& f : files_)
        write(key(n++), f);
    // With limit 4 and two entries, keys 1 and 2 are written and keys 3 and 4 are removed.
    for (; n <= limit_; ++n)
        remove(key(n));
}
