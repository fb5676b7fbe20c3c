/*
 * Finds the folders and files the tests read, starting from the FV_SOURCE_DIR macro or from an
 * environment variable that overrides it. Missing data comes back as an empty string or list, and
 * the filesystem queries take an error_code so that they report failure without throwing. CaseFile
 * builds on CasesDir and ListCorpusPdfs on CorpusDir, so the overrides reach them too.
 */
#include "testing/test_paths.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace fvtest {

std::string SourceDir() { return FV_SOURCE_DIR; }

std::string TestDataPath(const std::string& name) {
  return (fs::path(FV_SOURCE_DIR) / "testing" / "data" / name).string();
}

std::string CorpusDir() {
  std::error_code ec;
  if (const char* env = std::getenv("FOLIVANE_CORPUS_DIR"); env && *env) {
    // A variable that is set but names no folder gives an empty result, with no fallback to the
    // sibling folder; an empty value counts as not set.
    return fs::is_directory(env, ec) ? std::string(env) : std::string();
  }
  fs::path candidate = fs::path(FV_SOURCE_DIR).parent_path() / "shared" / "corpus";
  if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
  return {};
}

std::string CasesDir() {
  std::error_code ec;
  if (const char* env = std::getenv("FOLIVANE_CASES_DIR"); env && *env) {
    return fs::is_directory(env, ec) ? std::string(env) : std::string();
  }
  fs::path candidate = fs::path(FV_SOURCE_DIR).parent_path() / "shared" / "cases";
  if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
  return {};
}

std::string CaseFile(const std::string& name) {
  const std::string dir = CasesDir();
  if (dir.empty()) return {};
  std::error_code ec;
  fs::path file = fs::path(dir) / name;
  return fs::is_regular_file(file, ec) ? file.string() : std::string();
}

std::vector<std::string> ListCorpusPdfs() {
  std::vector<std::string> files;
  const std::string dir = CorpusDir();
  if (dir.empty()) return files;
  std::error_code ec;
  // An error while walking ends the loop, and the files found so far are still returned.
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string ext = it->path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".pdf") files.push_back(it->path().string());
  }
  // Directory iteration has no defined order; sorting keeps an index into this list stable while
  // the corpus is unchanged.
  std::sort(files.begin(), files.end());
  return files;
}

// "a-b.pdf" with index 3 becomes "a_b_3"; the index keeps it apart from "a_b.pdf", whose cleaned
// stem is the same.
std::string CorpusTestName(const std::string& path, size_t index) {
  std::string name = fs::path(path).stem().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name + "_" + std::to_string(index);
}

}  // namespace fvtest
