/*
 * Gives fuzz targets private folders and a fixed environment, and helps them start up. Folders
 * come from MakeBox and are listed in GetBoxes, whose destructor removes them at normal exit.
 * UsePrivateEnvironment redirects TMPDIR, so folders made under it afterwards lie inside the
 * private one.
 */
#include "testing/fuzz/fuzz_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fvfuzz {
namespace {

// A private folder under TMPDIR; with `inMemory`, on the memory file
// system when there is one, where the flushes of safe saves cost nothing.
std::string MakeBox(bool inMemory = false) {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && *tmp ? tmp : "/tmp";
  struct stat st;
  if (inMemory && stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK | X_OK) == 0)
    base = "/dev/shm";
  std::string pattern = base + "/fvfuzz.XXXXXX";
  // Fills in the X characters within the string itself; without a folder the process aborts.
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

// The folders made here go when the process ends normally.
struct Boxes {
  std::vector<std::string> paths;
  ~Boxes() {
    std::error_code ec;
    for (const std::string& path : paths) std::filesystem::remove_all(path, ec);
  }
};

Boxes& GetBoxes() {
  static Boxes boxes;
  return boxes;
}

}  // namespace

void UsePrivateEnvironment() {
  // This variable marks an environment already set up, by the caller or by an earlier call, which
  // makes repeated calls harmless.
  if (std::getenv("FOLIVANE_REGISTRY_DIR")) return;
  const std::string box = MakeBox();
  GetBoxes().paths.push_back(box);
  static const char* const kFolders[][2] = {
      {"HOME", "home"},          {"XDG_CONFIG_HOME", "config"},
      {"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"},
      {"XDG_RUNTIME_DIR", "runtime"}, {"FOLIVANE_REGISTRY_DIR", "registry"},
      {"TMPDIR", "tmp"}};
  for (const auto& folder : kFolders) {
    const std::string path = box + "/" + folder[1];
    mkdir(path.c_str(), 0700);
    setenv(folder[0], path.c_str(), 1);
  }
  // The last part of the path, such as "fvfuzz.Ab12Cd" from "/tmp/fvfuzz.Ab12Cd", differs between
  // processes whose folders exist side by side.
  setenv("FOLIVANE_FILEMAP_NAMESPACE", box.substr(box.rfind('/') + 1).c_str(), 1);
  setenv("TZ", "UTC", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  // Qt reads this when the application object is created, so this function must run before that.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("FOLIVANE_DPI", "96", 1);
}

const std::string& WorkFolder() {
  static const std::string folder = [] {
    const std::string box = MakeBox();
    GetBoxes().paths.push_back(box);
    return box;
  }();
  return folder;
}

const std::string& MemoryWorkFolder() {
  static const std::string folder = [] {
    const std::string box = MakeBox(true);
    GetBoxes().paths.push_back(box);
    return box;
  }();
  return folder;
}

void UsePlainSchedule(int* argc, char*** argv) {
  if (!argc || !argv || !*argv || *argc < 1) return;
  // An existing choice stands; this also makes a second call return before it would assign args
  // from itself.
  for (int i = 1; i < *argc; ++i)
    if ((*argv)[i] && std::strncmp((*argv)[i], "-entropic=", 10) == 0) return;
  static char flag[] = "-entropic=0";
  // Static, because the caller's argv points into it after the return. The final null is not
  // counted: "fuzz corpus" goes from argc 2 to 3, with four entries.
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.push_back(flag);
  args.push_back(nullptr);
  *argc = static_cast<int>(args.size()) - 1;
  *argv = args.data();
}

void RunSeedsOnce() {
  // MakeSeeds is a weak symbol, null in a target that does not define it.
  if (!MakeSeeds) return;
  for (const Seed& seed : MakeSeeds())
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(seed.bytes.data()), seed.bytes.size());
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace fvfuzz
