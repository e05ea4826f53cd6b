#pragma once
// The short fuzz runs inside the test suite: a fuzz target's entry point over its seed corpus (real
// files) and thousands of deterministic mutations of it. The long, coverage-guided runs are the
// libFuzzer programs (scripts/run-fuzz.sh). A toolkit assertion fails the running test (TestMain).
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace velloro::test {

// Every file of the folder, in name order.
std::vector<std::string> corpusFiles(const std::string& folder);

// One mutation of the seed: one to four steps of a bit flip, a random byte, an inserted token, a cut,
// a repeat of a stretch, a truncation, or a stretch of another seed inserted.
std::string mutate(const std::string& seed, const std::vector<std::string>& others,
                   const std::vector<std::string>& tokens, std::mt19937& rng);

// A private folder for the files a fuzz target writes, made once per process (in memory where the
// system has it: every save ends with fsync), with the toolkit's base initialised when no application
// object exists. Empty when no folder can be made.
const std::string& fuzzFolder();

// The target over every seed, then over `mutations` mutations of them (the same ones on every run).
// The target names the failed property, with the input, through the test's own expectations.
void fuzzShortRun(const std::vector<std::string>& seeds, const std::vector<std::string>& tokens, int mutations,
                  const std::function<void(const std::string& input)>& target);

}  // namespace velloro::test
