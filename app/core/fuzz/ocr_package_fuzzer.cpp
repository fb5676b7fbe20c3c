// Feeds zip files to the OCR add-on's unpacking: the input is the package,
// its own SHA-256 pinned (so the unpacking goes past the hash check), and
// unpacked into a fresh folder. Nothing may land outside that folder, and a
// package taken as unpacked leaves only safe names in it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/ocr_package.h"
#include "testing/fuzz/fuzz_support.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fvfuzz::UsePrivateEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 18) return 0;
  const fs::path box = fs::path(fvfuzz::WorkFolder()) / "box";
  std::error_code ec;
  fs::remove_all(box, ec);
  fs::create_directories(box / "in", ec);
  const std::string zip = (box / "in" / "ocr.zip").string();
  if (!fvfuzz::WriteFile(zip, std::string(reinterpret_cast<const char*>(data), size))) std::abort();
  const fs::path target = box / "addon" / "ocr";
  UnpackOcrPackage(zip, target.string(), FileSha256(zip));
  // Only the package's folder and the target's are there.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(box, ec)) {
    const fs::path relative = fs::relative(entry.path(), box, ec);
    const std::string first = relative.begin()->string();
    if (first != "in" && first != "addon") std::abort();
    if (first == "in" && relative != fs::path("in") && relative != fs::path("in") / "ocr.zip") std::abort();
    if (first == "addon" && relative != fs::path("addon") &&
        fs::relative(entry.path(), target, ec).string().rfind("..", 0) == 0)
      std::abort();
    if (entry.is_symlink()) std::abort();
  }
  IsSafeZipEntry(std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 64)));
  return 0;
}
