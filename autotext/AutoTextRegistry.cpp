/*
 * Keeps two maps in step (entry number to mnemonic, mnemonic to entry number) and mirrors each
 * change into the preference store as it happens. load() rebuilds both maps from the stored run of
 * keys; assign() and unassign() change one entry and then call storeKey(). storeKey() lengthens
 * the run with empty keys where needed, and trimKeys() cuts off trailing keys of entries without a
 * mnemonic. storedCount_ is the state these helpers share: it says how far the run of keys
 * reaches, and dropKeyAfterRun() removes the key just past it.
 */
#include "autotext/AutoTextRegistry.h"

#include "core/PreferenceKeys.h"
#include "core/Preferences.h"
#include "core/Stores.h"

namespace {
wxString mnemonicKey(int n) { return Preferences::numberedKey(AUTOTEXT_MNEMONIC_, n); }
}  // namespace

AutoTextRegistry& AutoTextRegistry::instance()
{
    static AutoTextRegistry* registry = new AutoTextRegistry();
    return *registry;
}

AutoTextRegistry::AutoTextRegistry(Preferences* store) : store_(store) {}

// A registry built without a store looks up prefsStore at each call, so it follows whatever that
// global points to at the time.
Preferences& AutoTextRegistry::store() const { return store_ ? *store_ : *prefsStore; }

void AutoTextRegistry::load()
{
    mnemonicByIndex_.clear();
    indexByMnemonic_.clear();
    Preferences& prefs = store();
    int n = 0;
    // The run stops at the first absent key. For example, keys 0 "ab", 1 "" and 3 "cd" give
    // loadedCount_ 2 and map only entry 0; trimKeys() then removes key 1, and key 3 waits until
    // the run reaches it.
    for (; n < kMaxEntries; ++n) {
        const wxString key = mnemonicKey(n);
        if (!prefs.has(key))
            break;
        const wxString value = prefs.getString(key);
        if (!value.empty()) {
            mnemonicByIndex_[n] = value;
            // With duplicates, the later and higher number overwrites the earlier one, so the
            // highest entry owns the mnemonic.
            indexByMnemonic_[value] = n;
        }
    }
    loadedCount_ = n;
    storedCount_ = n;
    dropKeyAfterRun();
    trimKeys();
}

void AutoTextRegistry::save()
{
    Preferences& prefs = store();
    // With no mnemonic at all, highest is -1: the loop writes nothing and every stored key is
    // removed below.
    const int highest = mnemonicByIndex_.empty() ? -1 : mnemonicByIndex_.rbegin()->first;
    for (int n = 0; n <= highest; ++n) {
        const auto it = mnemonicByIndex_.find(n);
        const wxString value = it == mnemonicByIndex_.end() ? wxString() : it->second;
        const wxString key = mnemonicKey(n);
        // Only absent or changed keys are written; entries without a mnemonic inside the run get
        // an empty value.
        if (!prefs.has(key) || prefs.getString(key) != value)
            prefs.setDefault(key, value, false);
    }
    for (int n = highest + 1; n < storedCount_; ++n)
        prefs.remove(mnemonicKey(n));
    storedCount_ = highest + 1;
    dropKeyAfterRun();
}

bool AutoTextRegistry::hasMnemonic(const wxString& mnemonic) const
{
    return indexByMnemonic_.find(mnemonic) != indexByMnemonic_.end();
}

int AutoTextRegistry::indexOf(const wxString& mnemonic) const
{
    const auto it = indexByMnemonic_.find(mnemonic);
    return it == indexByMnemonic_.end() ? -1 : it->second;
}

wxString AutoTextRegistry::textFor(const wxString& mnemonic) const
{
    const int index = indexOf(mnemonic);
    if (index < 0)
        return wxString();
    return store().getString(Preferences::numberedKey(AUTOTEXT_, index));
}

wxString AutoTextRegistry::mnemonicFor(int index) const
{
    const auto it = mnemonicByIndex_.find(index);
    return it == mnemonicByIndex_.end() ? wxString() : it->second;
}

void AutoTextRegistry::assign(int index, const wxString& mnemonic)
{
    if (index < 0)
        return;
    const auto it = mnemonicByIndex_.find(index);
    // Assigning the mnemonic an entry already has leaves the store alone but moves the index to
    // this entry, because the latest assignment wins.
    if (!mnemonic.empty() && it != mnemonicByIndex_.end() && it->second == mnemonic) {
        indexByMnemonic_[mnemonic] = index;  // assigned last: it takes the mnemonic over
        return;
    }
    unassign(index);
    if (mnemonic.empty())
        return;
    mnemonicByIndex_[index] = mnemonic;
    indexByMnemonic_[mnemonic] = index;
    storeKey(index);
}

void AutoTextRegistry::unassign(int index)
{
    const auto it = mnemonicByIndex_.find(index);
    if (it == mnemonicByIndex_.end())
        return;
    const wxString mnemonic = it->second;
    mnemonicByIndex_.erase(it);
    const auto pointed = indexByMnemonic_.find(mnemonic);
    // A new owner is needed only when the mnemonic pointed at this entry. The map iterates in
    // ascending order, so the last match is kept.
    if (pointed != indexByMnemonic_.end() && pointed->second == index) {
        indexByMnemonic_.erase(pointed);
        for (const auto& entry : mnemonicByIndex_) {
            if (entry.second == mnemonic)
                indexByMnemonic_[mnemonic] = entry.first;  // the highest number wins
        }
    }
    // The entry now has no mnemonic, so this writes an empty value or shortens the run.
    storeKey(index);
}

void AutoTextRegistry::clear()
{
    mnemonicByIndex_.clear();
    indexByMnemonic_.clear();
    Preferences& prefs = store();
    // Only keys inside the run are removed; keys left behind a gap stay in the store.
    for (int n = 0; n < storedCount_; ++n)
        prefs.remove(mnemonicKey(n));
    storedCount_ = 0;
}

void AutoTextRegistry::storeKey(int index)
{
    Preferences& prefs = store();
    const wxString value = mnemonicFor(index);
    if (index >= storedCount_) {
        if (value.empty())
            return;  // beyond the run and without a mnemonic: nothing to keep
        // For example, with storedCount_ 2, assign(5, "x") writes empty keys 2 to 4, sets
        // storedCount_ to 6, drops key 6 and then writes "x" under key 5.
        for (int n = storedCount_; n < index; ++n)
            prefs.setDefault(mnemonicKey(n), wxString(), false);
        storedCount_ = index + 1;
        dropKeyAfterRun();
    }
    const wxString key = mnemonicKey(index);
    if (!prefs.has(key) || prefs.getString(key) != value)
        prefs.setDefault(key, value, false);
    trimKeys();
}

void AutoTextRegistry::dropKeyAfterRun()
{
    // A key right behind the run (left behind a gap, or beyond the limit of the load) would be read
    // with the run at the next start as the mnemonic of an entry it does not belong to. Keys further
    // up stay behind a gap until the run reaches them, and are dropped then.
    const wxString key = mnemonicKey(storedCount_);
    if (store().has(key))
        store().remove(key);
}

void AutoTextRegistry::trimKeys()
{
    Preferences& prefs = store();
    // For example, storedCount_ 4 with mnemonics only at 0 and 1 removes keys 3 and 2 and leaves
    // 2.
    while (storedCount_ > 0 && mnemonicByIndex_.find(storedCount_ - 1) == mnemonicByIndex_.end()) {
        prefs.remove(mnemonicKey(storedCount_ - 1));
        --storedCount_;
    }
}
