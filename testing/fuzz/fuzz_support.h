#pragma once

// Support shared by the fuzz targets: seeds made by code, a private place for
// the files a target must write, and the entry points the regression driver
// calls.
//
// A target is one source file defining LLVMFuzzerTestOneInput (and, when it
// needs set-up, LLVMFuzzerInitialize). Built with libFuzzer in the fuzzing
// build, and with fuzz_replay_main.cpp in every build, where it replays its
// seeds and the inputs kept in <folder>/fuzz/regressions/<target>/.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace fvfuzz {

struct Seed {
  std::string name;
  std::string bytes;
};

// The seeds a target makes by code; a target without them keeps its seeds
// as files.
std::vector<Seed> MakeSeeds() __attribute__((weak));

// Called by the regression driver after the last input: a target that
// keeps documents open between inputs closes them here, so the process
// ends with what a user's session ends with (no page recordings alive for
// the leak check to read).
void ReplayEnded() __attribute__((weak));

// Gives the process a private home, configuration, registry, runtime and
// temporary folder (removed at exit) unless the caller set them up already
// (testing/run-test.sh does): a target never touches the user's own files.
void UsePrivateEnvironment();

// A private folder of this process (made on first use, removed at exit).
const std::string& WorkFolder();
// The same on the memory file system when there is one (else under
// TMPDIR): for targets whose every input saves files, whose flushes to a
// disk would take most of the time. Nothing is run from it.
const std::string& MemoryWorkFolder();

// Feeds the target's own seeds through it once, for LLVMFuzzerInitialize:
// one-time work (fonts found, libraries set up, and what system libraries
// keep for good) is done before the first input is timed and checked for
// leaks.
void RunSeedsOnce();

// For LLVMFuzzerInitialize of a target that runs much of the program (the
// editor's host, a Bates job): turns libFuzzer's entropic schedule off
// unless the command line sets it (-entropic=...). Such an input reaches
// tens of thousands of coverage features, and the schedule weighs each of
// them against its rarest ones after every input: that took five times as
// long as the input itself, and the plain schedule covers more in the
// same time. Adds the flag to the arguments libFuzzer parses next.
void UsePlainSchedule(int* argc, char*** argv);

// A seed written as a string literal with NUL bytes in it: all its bytes
// but the terminator.
template <size_t N>
std::string Bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

// Writes bytes to a file; false when it cannot.
bool WriteFile(const std::string& path, const std::string& bytes);

}  // namespace fvfuzz
