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

#include <sys/mman.h>
#include <unistd.h>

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

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FV_REPLAY_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define FV_REPLAY_ASAN 1
#endif

// An input's bytes in memory of exactly its size, so that a target reading
// past its end faults, as it does under libFuzzer. With AddressSanitizer a
// heap block of that size does it (both ends are watched); without, the
// bytes end where an unreadable page begins, and a read past them stops the
// process at once.
class InputCopy {
 public:
  explicit InputCopy(const std::vector<uint8_t>& bytes) : size_(bytes.size()) {
#ifdef FV_REPLAY_ASAN
    heap_.reset(new uint8_t[size_ ? size_ : 1]);
    data_ = heap_.get();
#else
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    mapped_ = (size_ + page - 1) / page * page + page;
    void* region = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) {
      std::perror("mmap");
      std::exit(1);
    }
    region_ = static_cast<uint8_t*>(region);
    mprotect(region_ + mapped_ - page, page, PROT_NONE);
    data_ = region_ + mapped_ - page - size_;
#endif
    std::copy(bytes.begin(), bytes.end(), data_);
  }
  ~InputCopy() {
    if (region_) munmap(region_, mapped_);
  }
  InputCopy(const InputCopy&) = delete;
  InputCopy& operator=(const InputCopy&) = delete;

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  size_t size_;
  uint8_t* data_ = nullptr;
  std::unique_ptr<uint8_t[]> heap_;
  uint8_t* region_ = nullptr;
  size_t mapped_ = 0;
};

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
    const InputCopy copy(bytes);
    LLVMFuzzerTestOneInput(copy.data(), copy.size());
  }
  if (fvfuzz::ReplayEnded) fvfuzz::ReplayEnded();
  std::fprintf(stderr, "%zu inputs replayed\n", inputs.size());
  return 0;
}
