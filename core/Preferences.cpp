/*
 * Keeps the settings as three text maps (values, labels, defaults) and tells registered observers
 * of each change. load() decodes the file through OutsideText and parseText and renames an
 * undecodable file aside. save() escapes and sorts the lines, encodes them with
 * OutsideText::toUtf8 and hands them to SafeFile::writeAtomically. Setters compare, store and then
 * call notifyObservers, which queues the change while a Batch is open or else delivers it at once
 * over a copy of the key's registrations. A process-wide set of live stores lets a dying observer
 * unregister from each of them.
 */
#include "core/Preferences.h"

#include "core/LiveSet.h"
#include "core/NumberText.h"
#include "core/OutsideText.h"
#include "core/SafeFile.h"

#include <wx/log.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <string>

namespace {

// A settings file larger than this is not a settings file.
constexpr std::size_t kMaxFileBytes = 32u * 1024u * 1024u;

// Orders like a comparison of UTF-16 code units, as the file has always been sorted.
inline std::uint32_t utf16Lead(wchar_t c)
{
    // A code point above U+FFFF maps to the high surrogate UTF-16 would begin it with. For
    // U+1F600: 0xF600 >> 10 = 0x3D, giving 0xD83D. That sorts before U+E000 to U+FFFF, as UTF-16
    // order does, whereas code point order would put it after them.
    const auto u = static_cast<std::uint32_t>(c);
    return u >= 0x10000 ? 0xD800 + ((u - 0x10000) >> 10) : u;
}

bool lessUtf16(const wxString& a, const wxString& b)
{
    const wchar_t* pa = a.wc_str();
    const wchar_t* pb = b.wc_str();
    const std::size_t na = a.length();
    const std::size_t nb = b.length();
    const std::size_t n = std::min(na, nb);
    // Only the first differing unit decides. When both map to the same lead surrogate, the raw
    // values are compared, which gives the same order as their trail surrogates would.
    for (std::size_t i = 0; i < n; ++i) {
        if (pa[i] == pb[i])
            continue;
        const std::uint32_t la = utf16Lead(pa[i]);
        const std::uint32_t lb = utf16Lead(pb[i]);
        if (la != lb)
            return la < lb;
        return static_cast<std::uint32_t>(pa[i]) < static_cast<std::uint32_t>(pb[i]);
    }
    // A string that is a prefix of the other sorts first.
    return na < nb;
}

}  // namespace

namespace {
// Every store alive, so that an observer can take itself off all of them when it is destroyed.
LiveSet<Preferences>& liveStores()
{
    static auto* stores = new LiveSet<Preferences>;  // outlives every static store and observer
    return *stores;
}
}  // namespace

PreferenceObserver::~PreferenceObserver()
{
    // Each store removes every registration of this observer on every key. A later delivery checks
    // each registration before calling it, so it skips this observer.
    liveStores().forEach([this](Preferences* store) { store->removeObserver(this); });
}

Preferences::Preferences(const wxFileName& file)
    : values_(100), labels_(100), defaults_(100), file_(file)
{
    liveStores().add(this);
}

Preferences::~Preferences()
{
    // Taken off the live set first, so an observer destroyed from here on no longer calls
    // removeObserver on this store while it is being torn down.
    liveStores().remove(this);
    std::lock_guard<std::mutex> lock(observerMutex_);
    values_.clear();
    labels_.clear();
    observers_.clear();
}

// Fast path: a value without backslash, CR or LF is returned unchanged. Otherwise the backslash is
// doubled first, so unescapeValue can tell a literal backslash followed by n from an escaped LF.
// Example: C:\x followed by LF becomes C:\\x\n, seven characters on one line.
wxString Preferences::escapeValue(const wxString& value)
{
    if (value.find_first_of(wxS("\\\r\n")) == wxString::npos)
        return value;
    wxString out;
    out.reserve(value.length() + 8);
    for (wxUniChar c : value) {
        if (c == '\\')
            out += wxS("\\\\");
        else if (c == '\r')
            out += wxS("\\r");
        else if (c == '\n')
            out += wxS("\\n");
        else
            out += c;
    }
    return out;
}

wxString Preferences::unescapeValue(const wxString& text)
{
    if (text.find('\\') == wxString::npos)
        return text;
    wxString out;
    out.reserve(text.length());
    const std::size_t n = text.length();
    // Pairs are consumed left to right. The three characters \\n give a backslash followed by n,
    // not a line break, because the first two form a pair before the n is seen.
    for (std::size_t i = 0; i < n; ++i) {
        const wxUniChar c = text[i];
        // A trailing single backslash (i + 1 == n), or one before any other letter as in \t, is
        // kept as it is, so text edited by hand loses no characters.
        if (c == '\\' && i + 1 < n) {
            const wxUniChar d = text[i + 1];
            if (d == '\\') { out += '\\'; ++i; continue; }
            if (d == 'r') { out += '\r'; ++i; continue; }
            if (d == 'n') { out += '\n'; ++i; continue; }
        }
        out += c;  // any other backslash stands for itself
    }
    return out;
}

bool Preferences::parseText(const std::string& bytes, StringMap& values)
{
    // Any byte-order mark of UTF-8, UTF-16 or UTF-32 is honoured (a file edited by hand), else UTF-8.
    wxString decoded;
    // The whole buffer is decoded before any entry is written. One malformed sequence rejects the
    // file, so load() can keep it aside instead of reading part of it.
    if (!OutsideText::fromUnicodeFile(bytes, decoded))
        return false;
    // Converted to std::wstring so the loop indexes wchar_t units directly; each key and value is
    // then built from a pointer range into it.
    const std::wstring text = decoded.ToStdWstring();
    // Lines end at CR LF, LF or a lone CR; a last line without terminator counts.
    const std::size_t n = text.size();
    std::size_t begin = 0;
    while (begin < n) {
        std::size_t end = begin;
        while (end < n && text[end] != L'\r' && text[end] != L'\n')
            ++end;
        // Only the first '=' splits the line: in "A=b=c" the key is A and the value is b=c.
        const std::size_t eq = static_cast<std::size_t>(
            std::find(text.begin() + static_cast<std::ptrdiff_t>(begin), text.begin() + static_cast<std::ptrdiff_t>(end), L'=') -
            text.begin());
        if (eq < end) {
            // A line that starts with '=' has an empty key and is skipped.
            if (eq > begin) {
                // Keys are taken literally, without unescaping. save() leaves out keys containing
                // '=', CR or LF, so the keys it writes read back unchanged.
                const wxString key(text.data() + begin, eq - begin);
                values[key] = unescapeValue(wxString(text.data() + eq + 1, end - eq - 1));
            }
        } else if (end > begin) {
            values[wxString(text.data() + begin, end - begin)] = wxString();
        }
        // CR LF is consumed as one terminator. Any other stop (LF, a lone CR, or the end of the
        // text) advances by one. So "A=1", CR, CR, "B=2" gives two entries with an empty line
        // between them.
        if (end < n && text[end] == L'\r' && end + 1 < n && text[end + 1] == L'\n')
            end += 2;
        else
            end += 1;
        begin = end;
    }
    return true;
}

Preferences::LoadResult Preferences::load()
{
    const wxString path = file_.GetFullPath();
    wxLogMessage("LOAD PREFERENCE: %s", path);
    // Cleared on every call, so keptAsidePath() reports only this load's renaming.
    keptAside_.clear();
    // A store built without a file name reads nothing and reports Missing.
    if (path.empty())
        return LoadResult::Missing;

    std::string bytes;
    const SafeFile::ReadResult read = SafeFile::readAll(path, bytes, kMaxFileBytes);
    if (read == SafeFile::ReadResult::Missing)
        return LoadResult::Missing;
    if (read == SafeFile::ReadResult::Failed) {
        wxLogError("Cannot read the settings file %s; it is left as it is.", path);
        return LoadResult::Unreadable;
    }
    // parseText writes into values_ only after decoding succeeded. A failed parse therefore leaves
    // the current values intact.
    if (read == SafeFile::ReadResult::TooLarge || !parseText(bytes, values_)) {
        // Keep the file aside so that the next save does not replace it.
        wxString aside = path + ".bad";
        // Picks the first free name: path.bad, then path.bad.1 up to path.bad.999. If all of them
        // exist, path.bad.999 is tried, the rename without overwrite fails, and the result is
        // Unreadable.
        for (int i = 1; wxFileName::Exists(aside) && i < 1000; ++i)
            aside = wxString::Format("%s.bad.%d", path, i);
        if (wxRenameFile(path, aside, false)) {
            keptAside_ = aside;
            wxLogError("The settings file %s cannot be decoded; it was kept as %s.", path, aside);
            return LoadResult::KeptAside;
        }
        wxLogError("The settings file %s cannot be decoded and could not be kept aside.", path);
        return LoadResult::Unreadable;
    }
    return LoadResult::Loaded;
}

bool Preferences::save()
{
    const wxString path = file_.GetFullPath();
    // No file name means nothing is written and false is returned.
    if (path.empty())
        return false;
    std::vector<wxString> lines;
    lines.reserve(values_.size());
    for (const auto& entry : values_) {
        const wxString& key = entry.first;
        // A key with '=' or a line break could not be parsed back as the same key, and an empty
        // key is skipped on reading, so such keys are left out. The key is escaped in the warning
        // so the log entry stays on one line.
        if (key.empty() || key.find_first_of(wxS("=\r\n")) != wxString::npos) {
            wxLogWarning("Setting key \"%s\" cannot be stored and was left out.", escapeValue(key));
            continue;
        }
        lines.push_back(key + "=" + escapeValue(entry.second));
    }
    // Whole "KEY=value" lines are compared, not keys alone. So key A0 is written before key A,
    // because '0' (0x30) is below '=' (0x3D).
    std::sort(lines.begin(), lines.end(), lessUtf16);

    std::string bytes;
    bytes.reserve(lines.size() * 32);
    for (const wxString& line : lines) {
        // What UTF-8 cannot encode (a lone surrogate from a file name) becomes U+FFFD, so that one odd
        // value never makes the whole file unreadable.
        bytes += OutsideText::toUtf8(line);
        bytes.append("\r\n");
    }
    // A first key that begins with U+FEFF would be read back as a byte-order mark: a mark before it keeps it.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.insert(0, "\xEF\xBB\xBF");
    wxString error;
    if (!SafeFile::writeAtomically(path, bytes, &error)) {
        wxLogError("Cannot save the settings file %s (%s); the previous file is unchanged.", path, error);
        return false;
    }
    return true;
}

void Preferences::putAll(const StringMap& table)
{
    for (const auto& entry : table)
        values_[entry.first] = entry.second;
}

bool Preferences::has(const wxString& key) const
{
    return values_.find(key) != values_.end();
}

bool Preferences::hasLabel(const wxString& key) const
{
    return labels_.find(key) != labels_.end();
}

wxString Preferences::getString(const wxString& key) const
{
    const auto it = values_.find(key);
    return it == values_.end() ? wxString() : it->second;
}

// True only when the value reads as the number 1, as setBool writes it; a missing key gives 0 and
// so false.
bool Preferences::getBool(const wxString& key) const
{
    return getInt(key) == 1;
}

int Preferences::getInt(const wxString& key) const
{
    const auto it = values_.find(key);
    if (it == values_.end())
        return 0;
    return static_cast<int>(readDecimalClamped(it->second, INT_MIN, INT_MAX));
}

long Preferences::getLong(const wxString& key) const
{
    const auto it = values_.find(key);
    if (it == values_.end())
        return 0;
    return static_cast<long>(readDecimalClamped(it->second, LONG_MIN, LONG_MAX));
}

wxString Preferences::getLabel(const wxString& key) const
{
    const auto it = labels_.find(key);
    return it == labels_.end() ? wxString() : it->second;
}

// Returns the first match in StringMap's iteration order. When several keys hold the text, which
// one comes back depends on that order; findKeyByLabel works the same way.
wxString Preferences::findKeyByValue(const wxString& text) const
{
    for (const auto& entry : values_)
        if (entry.second == text)
            return entry.first;
    return wxString();
}

std::vector<wxString> Preferences::findKeysWhere(const std::function<bool(const wxString& value)>& test) const
{
    std::vector<wxString> keys;
    for (const auto& entry : values_)
        if (test(entry.second))
            keys.push_back(entry.first);
    // Sorted with wxString's own comparison, not the lessUtf16 order used for the file.
    std::sort(keys.begin(), keys.end());
    return keys;
}

wxString Preferences::findKeyByLabel(const wxString& text) const
{
    for (const auto& entry : labels_)
        if (entry.second == text)
            return entry.first;
    return wxString();
}

wxString Preferences::numberedKey(const wxString& prefix, int n)
{
    // numberedKey(LAST_MEDIA_, 2) gives "LAST_MEDIA_2".
    return prefix + wxString::Format("%d", n);
}

void Preferences::setString(const wxString& key, const wxString& value)
{
    // operator[] first inserts an empty value for a new key. Setting a new key to an empty text
    // therefore stores the key without notifying anyone.
    wxString& stored = values_[key];
    if (stored == value)
        return;
    // The value is stored before observers are told, so getString inside preferenceChanged sees
    // the new value.
    stored = value;
    notifyObservers(key, 1);
}

void Preferences::setBool(const wxString& key, bool value)
{
    setString(key, value ? wxS("1") : wxS("0"));
}

void Preferences::setInt(const wxString& key, int value)
{
    setString(key, wxString::Format("%d", value));
}

void Preferences::setLong(const wxString& key, long value)
{
    setString(key, wxString::Format("%ld", value));
}

void Preferences::setCString(const wxString& key, const wchar_t* value)
{
    setString(key, value ? wxString(value) : wxString());
}

void Preferences::remove(const wxString& key)
{
    values_.erase(key);
    labels_.erase(key);
    // Notifies with kind 0 even when the key was in neither map.
    notifyObservers(key, 0);
}

void Preferences::setLabel(const wxString& key, const wxString& label)
{
    labels_[key] = label;
}

void Preferences::setLabelAndNotify(const wxString& key, const wxString& label)
{
    labels_[key] = label;
    notifyObservers(key, 2);
}

void Preferences::setDefault(const wxString& key, const wxString& value, bool resettable)
{
    // Overwrites the current value unconditionally, and notifies even when the value did not
    // change.
    values_[key] = value;
    defaults_[key] = value;
    // Pushed on every call, so a key made resettable twice appears twice. resetAllToDefaults then
    // visits it twice and finds it already equal the second time.
    if (resettable)
        resettable_.push_back(key);
    notifyObservers(key, 1);
}

void Preferences::setDefaultCString(const wxString& key, const wchar_t* value, bool resettable)
{
    setDefault(key, value ? wxString(value) : wxString(), resettable);
}

void Preferences::setDefaultBool(const wxString& key, bool value, bool resettable)
{
    setDefault(key, value ? wxS("1") : wxS("0"), resettable);
}

void Preferences::setDefaultLong(const wxString& key, long value, bool resettable)
{
    setDefault(key, wxString::Format("%ld", value), resettable);
}

void Preferences::resetToDefault(const wxString& key)
{
    if (key.empty())
        return;
    // operator[] inserts entries. A key without a default resets to the empty text, and both maps
    // gain an entry for it.
    const wxString def = defaults_[key];
    const wxString current = values_[key];
    if (current != def)
        setString(key, def);
}

void Preferences::resetAllToDefaults()
{
    // Copy: an observer may register further resettable defaults while we walk.
    const std::vector<wxString> keys = resettable_;
    for (const wxString& key : keys) {
        if (key.empty())
            continue;
        // Unlike resetToDefault, the lookups here create no entries for keys that have no default.
        const auto d = defaults_.find(key);
        const wxString def = d == defaults_.end() ? wxString() : d->second;
        if (getString(key) != def)
            setString(key, def);
    }
}

void Preferences::addObserver(PreferenceObserver* observer, const wxString& key, bool first)
{
    if (!observer)
        return;
    std::lock_guard<std::mutex> lock(observerMutex_);
    auto& list = observers_[key];
    // Each registration gets its own id. The same observer registered twice on one key is two
    // entries, and deliver can tell a removed registration from a later re-registration of the
    // same pointer.
    const Registration reg{observer, nextRegistrationId_++};
    if (first)
        list.insert(list.begin(), reg);
    else
        list.push_back(reg);
}

void Preferences::removeObserver(PreferenceObserver* observer)
{
    std::lock_guard<std::mutex> lock(observerMutex_);
    for (auto it = observers_.begin(); it != observers_.end();) {
        auto& list = it->second;
        // Every registration of the observer goes, on every key. A key left with none is erased,
        // so observers_ holds no empty lists.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [observer](const Registration& r) { return r.observer == observer; }),
                   list.end());
        it = list.empty() ? observers_.erase(it) : std::next(it);
    }
}

int Preferences::observerCount() const
{
    std::lock_guard<std::mutex> lock(observerMutex_);
    size_t count = 0;
    for (const auto& entry : observers_)
        count += entry.second.size();
    return static_cast<int>(count);
}

void Preferences::removeObserverForKey(PreferenceObserver* observer, const wxString& key)
{
    std::lock_guard<std::mutex> lock(observerMutex_);
    const auto it = observers_.find(key);
    if (it == observers_.end())
        return;
    auto& list = it->second;
    // Only the first matching registration is removed; a second registration of the same pair
    // stays.
    const auto pos = std::find_if(list.begin(), list.end(),
                                  [observer](const Registration& r) { return r.observer == observer; });
    if (pos != list.end())
        list.erase(pos);
    if (list.empty())
        observers_.erase(it);
}

bool Preferences::isRegistered(const wxString& key, std::uint64_t id) const
{
    std::lock_guard<std::mutex> lock(observerMutex_);
    const auto it = observers_.find(key);
    if (it == observers_.end())
        return false;
    for (const Registration& r : it->second)
        if (r.id == id)
            return true;
    return false;
}

Preferences::Batch::Batch(Preferences& store) : store_(store)
{
    ++store_.batchDepth_;
}

Preferences::Batch::~Batch()
{
    // Only the outermost batch delivers, and only when something changed. The end of an inner
    // batch just lowers the depth.
    if (--store_.batchDepth_ > 0 || store_.batched_.empty())
        return;
    // Moved out and cleared before delivery. With batchDepth_ already back at 0, writes that
    // observers make during this round notify at once instead of joining this list.
    const std::vector<std::pair<wxString, int>> changes = std::move(store_.batched_);
    store_.batched_.clear();
    // A batch that ends while another round is being delivered counts as part of that round.
    if (store_.delivering_ == 0)
        ++store_.rounds_;
    ++store_.delivering_;
    for (const auto& change : changes)
        store_.deliver(change.first, change.second);
    --store_.delivering_;
}

void Preferences::notifyObservers(const wxString& key, int kind)
{
    if (batchDepth_ > 0) {
        const std::pair<wxString, int> change(key, kind);
        // The linear search keeps the order of first change and drops repeats. Setting A, then B,
        // then A again queues (A,1) and (B,1) once each. Setting A and then removing it queues
        // both (A,1) and (A,0).
        if (std::find(batched_.begin(), batched_.end(), change) == batched_.end())
            batched_.push_back(change);
        return;
    }
    // Only the outermost notification starts a round; notifications an observer triggers while
    // delivering_ > 0 join it.
    if (delivering_ == 0)
        ++rounds_;
    ++delivering_;
    deliver(key, kind);
    --delivering_;
}

void Preferences::deliver(const wxString& key, int kind)
{
    // The list is copied under the lock, and the lock is released before any observer runs. An
    // observer may add or remove observers, and those calls take the same mutex.
    std::vector<Registration> snapshot;
    {
        std::lock_guard<std::mutex> lock(observerMutex_);
        const auto it = observers_.find(key);
        if (it == observers_.end())
            return;
        snapshot = it->second;
    }
    for (const Registration& r : snapshot) {
        // The id is checked under the lock before each call. A registration removed by an earlier
        // observer is skipped. A registration made during the walk is not in the snapshot, so it
        // is not called in this walk.
        if (!isRegistered(key, r.id))
            continue;  // removed by an earlier observer of this walk
        // A fresh copy of the key is passed, so the argument stays valid whatever the caller's key
        // refers to.
        r.observer->preferenceChanged(wxString(key), kind);
    }
}
