// The mnemonic index: lookups, several entries with one mnemonic, loading, and the mnemonic keys kept
// in the store in step with every change.
#include <gtest/gtest.h>

#include "autotext/AutoTextRegistry.h"
#include "core/Preferences.h"

namespace {

wxString mkey(int n) { return Preferences::numberedKey("AUTOTEXT_MNEMONIC_", n); }
wxString tkey(int n) { return Preferences::numberedKey("AUTOTEXT_", n); }

// The mnemonic keys present in the store from 0 up to limit, as "n=value" joined by ";".
std::string storedKeys(const Preferences& p, int limit = 12)
{
    std::string out;
    for (int n = 0; n < limit; ++n) {
        if (p.has(mkey(n)))
            out += std::to_string(n) + "=" + p.getString(mkey(n)).utf8_string() + ";";
    }
    return out;
}

TEST(AutoTextRegistry, MatchesWholeWordsExactly)
{
    Preferences p;
    p.setString(tkey(0), "Abbreviation Bureau Central");
    AutoTextRegistry r(&p);
    r.assign(0, "ABC");
    const struct {
        const char* word;
        bool hit;
    } cases[] = {{"ABC", true}, {"abc", false}, {" ABC", false}, {"ABC ", false}, {"", false}, {"AB", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(r.hasMnemonic(c.word), c.hit) << c.word;
        EXPECT_EQ(r.textFor(c.word), c.hit ? wxString("Abbreviation Bureau Central") : wxString()) << c.word;
    }
    r.assign(4, "gone");  // an entry without a text key
    EXPECT_TRUE(r.hasMnemonic("gone"));
    EXPECT_EQ(r.textFor("gone"), "");
}

TEST(AutoTextRegistry, SharedMnemonicFollowsTheLastAssignmentThenTheHighestNumber)
{
    Preferences p;
    p.setString(mkey(0), "x");
    p.setString(mkey(1), "x");
    AutoTextRegistry r(&p);
    r.load();
    EXPECT_EQ(r.indexOf("x"), 1);
    r.unassign(1);
    EXPECT_EQ(r.indexOf("x"), 0);
    r.unassign(0);
    EXPECT_FALSE(r.hasMnemonic("x"));

    r.assign(1, "y");
    r.assign(3, "y");
    r.assign(2, "y");
    EXPECT_EQ(r.indexOf("y"), 2);
    EXPECT_EQ(r.mnemonicFor(1), "y");
    r.unassign(2);
    EXPECT_EQ(r.indexOf("y"), 3);  // highest number that still carries it
    r.assign(3, "");               // empty: removes
    EXPECT_EQ(r.indexOf("y"), 1);
}

TEST(AutoTextRegistry, LoadStopsAtTheFirstGapAndDropsKeysBehindIt)
{
    Preferences p;
    p.setString(mkey(0), "a");
    p.setString(mkey(2), "stale");
    AutoTextRegistry r(&p);
    r.load();
    EXPECT_EQ(r.loadedCount(), 1);
    EXPECT_EQ(r.mnemonicFor(2), "");
    // The orphan must not come back as entry 2's mnemonic once a higher entry closes the gap.
    r.assign(5, "e");
    EXPECT_EQ(storedKeys(p), "0=a;1=;2=;3=;4=;5=e;");
    AutoTextRegistry again(&p);
    again.load();
    EXPECT_EQ(again.mnemonicFor(2), "");
    EXPECT_EQ(again.mnemonicFor(5), "e");
}

TEST(AutoTextRegistry, LoadReadsAtMost64000Keys)
{
    Preferences p;
    for (int n = 0; n <= AutoTextRegistry::kMaxEntries; ++n)
        p.setString(mkey(n), n == 63999 ? "last" : "");
    AutoTextRegistry r(&p);
    r.load();
    EXPECT_EQ(r.loadedCount(), 64000);
    EXPECT_EQ(r.indexOf("last"), 63999);
}

// Every change reaches the store at once: after a crash the saved file still pairs texts and
// mnemonics; keys above the highest mnemonic are removed, gaps below it hold empty values.
TEST(AutoTextRegistry, StoreFollowsEveryChange)
{
    Preferences p;
    p.setString(mkey(0), "a");
    p.setString(mkey(1), "");
    p.setString(mkey(2), "c");
    AutoTextRegistry r(&p);
    r.load();
    EXPECT_EQ(r.loadedCount(), 3);
    EXPECT_EQ(storedKeys(p), "0=a;1=;2=c;");

    struct Step {
        std::function<void()> change;
        const char* keys;
    } steps[] = {
        {[&] { r.assign(1, "b"); }, "0=a;1=b;2=c;"},
        {[&] { r.unassign(2); }, "0=a;1=b;"},
        {[&] { r.assign(5, "f"); }, "0=a;1=b;2=;3=;4=;5=f;"},
        {[&] { r.unassign(5); }, "0=a;1=b;"},
        {[&] { r.unassign(0); }, "0=;1=b;"},
        {[&] { r.clear(); }, ""},
        {[&] { r.assign(0, "z"); }, "0=z;"},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].change();
        EXPECT_EQ(storedKeys(p), steps[i].keys) << "step " << i;
    }
    EXPECT_EQ(r.loadedCount(), 3);  // clear() keeps it
}

TEST(AutoTextRegistry, SaveWritesTheRunUpToTheHighestMnemonic)
{
    Preferences p;
    for (int n = 0; n < 4; ++n)
        p.setString(mkey(n), "");
    AutoTextRegistry r(&p);
    r.load();
    r.save();
    EXPECT_EQ(storedKeys(p), "");  // no mnemonic left: every key read is gone
    r.assign(5, "five");
    r.save();
    EXPECT_EQ(storedKeys(p), "0=;1=;2=;3=;4=;5=five;");
    AutoTextRegistry restarted(&p);
    restarted.load();
    EXPECT_EQ(restarted.indexOf("five"), 5);
    EXPECT_EQ(restarted.mnemonics().size(), 1u);
}

}  // namespace
