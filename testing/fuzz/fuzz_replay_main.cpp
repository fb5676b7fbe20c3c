// Replays inputs through a fuzz target without libFuzzer: every argument is
// a file or a folder whose files are fed to LLVMFuzzerTestOneInput one by
// one, in name order. A fault ends the process (and the test) at the input
// it names; a missing folder counts as empty, but no input at all fails, so
// a test whose inputs went astray does not pass unseen.
//
//   fuzz_<target>_replay [--write-seeds FOLDER] PATH...
//
// --write-seeds writes the seeds the target makes by code into FOLDER (made
// afresh) and ends.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "testing/fuzz/fuzz_support.h"

namespace fs = std::filesystem;

namespace {

int WriteSeeds(const std::string& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
    return 1;
  }
  if (!fvfuzz::MakeSeeds) return 0;
  for (const fvfuzz::Seed& seed : fvfuzz::MakeSeeds()) {
    if (!fvfuzz::WriteFile(folder + "/" + seed.name, seed.bytes)) {
      std::fprintf(stderr, "cannot write seed %s\n", seed.name.c_str());
      return 1;
    }
  }
  return 0;
}

void Collect(const std::string& path, std::vector<std::string>* inputs) {
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) {
    inputs->push_back(path);
    return;
  }
  if (!fs::is_directory(path, ec)) return;
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(path, ec)) {
    if (entry.is_regular_file(ec)) files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  inputs->insert(inputs->end(), files.begin(), files.end());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0) return WriteSeeds(argv[2]);
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) Collect(argv[i], &inputs);
  if (inputs.empty()) {
    std::fprintf(stderr, "no inputs found\n");
    return 1;
  }
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  for (const std::string& input : inputs) {
    std::ifstream file(input, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "%s\n", input.c_str());
    // A copy of exactly the input's size, so reads past its end are caught
    // by the sanitizers as they are under libFuzzer.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() ? bytes.size() : 1]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    LLVMFuzzerTestOneInput(copy.get(), bytes.size());
  }
  std::fprintf(stderr, "%zu inputs replayed\n", inputs.size());
  return 0;
}
