#pragma once
// The process-wide index of autotext mnemonics. Entry n keeps its text in the preference store under
// AUTOTEXT_n and its optional mnemonic under AUTOTEXT_MNEMONIC_n (n from 0, decimal). The registry
// answers the editor's two questions (is this word a mnemonic, which text does it stand for) and is
// the only part that reads and writes the mnemonic keys.
//
// Mnemonics are compared exactly (case-sensitive, never trimmed). Several entries may carry the same
// mnemonic; the index then names the entry that got it last, and when that entry loses it, the entry
// with the highest number that still carries it.
//
// Every change is written into the preference store at once, so that whenever "prefs.pref" is saved
// the mnemonic keys match the texts saved with them: the keys form an unbroken run
// AUTOTEXT_MNEMONIC_0 .. AUTOTEXT_MNEMONIC_h (h the highest entry with a mnemonic, empty values for
// entries without one) and no key above h is left behind. GUI thread only.
#include <map>

#include <wx/string.h>

class Preferences;

class AutoTextRegistry {
public:
    // At most this many mnemonic keys are read by load().
    static constexpr int kMaxEntries = 64000;

    // The registry of the program (on prefsStore), created on first use and never destroyed.
    static AutoTextRegistry& instance();

    // A registry on the given store (null: prefsStore at each use).
    explicit AutoTextRegistry(Preferences* store = nullptr);

    // Replaces the maps by the mnemonics stored under AUTOTEXT_MNEMONIC_0, 1, ... up to the first
    // absent key (at most kMaxEntries). Keys behind that gap belong to no entry: they never join the
    // run of keys (a key is removed when the run reaches it).
    void load();
    // Writes the mnemonics into the store (the run of keys described above). The caller saves the file.
    void save();

    bool hasMnemonic(const wxString& mnemonic) const;
    // Text of the entry the mnemonic stands for (AUTOTEXT_n in the store); empty when it is none.
    wxString textFor(const wxString& mnemonic) const;
    wxString mnemonicFor(int index) const;
    // Gives the entry this mnemonic; an empty mnemonic removes the entry's mnemonic instead.
    void assign(int index, const wxString& mnemonic);
    void unassign(int index);
    // Empties both maps (and removes the mnemonic keys from the store).
    void clear();

    // Number of keys the last load() read; -1 before the first load.
    int loadedCount() const { return loadedCount_; }
    // Entry number the mnemonic expands to, or -1.
    int indexOf(const wxString& mnemonic) const;
    const std::map<int, wxString>& mnemonics() const { return mnemonicByIndex_; }

private:
    Preferences& store() const;
    // Writes entry index's key and keeps the run of keys unbroken and without stale keys above it.
    void storeKey(int index);
    void trimKeys();
    void dropKeyAfterRun();

    Preferences* store_;
    std::map<int, wxString> mnemonicByIndex_;
    std::map<wxString, int> indexByMnemonic_;
    int loadedCount_ = -1;
    // Keys AUTOTEXT_MNEMONIC_0 .. storedCount_-1 are the ones this registry keeps in the store.
    int storedCount_ = 0;
};
