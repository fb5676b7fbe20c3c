#pragma once

#include <string>
#include <vector>

namespace fvtest {

// Root of the source tree the tests were built from.
std::string SourceDir();

// Path of a small fixture file kept in testing/data.
std::string TestDataPath(const std::string& name);

// The shared test corpus: $FOLIVANE_CORPUS_DIR when set, otherwise the
// repository's sibling folder ../shared/corpus. Empty when neither exists.
std::string CorpusDir();

// Real files that once went wrong: $FOLIVANE_CASES_DIR when set, otherwise
// the repository's sibling folder ../shared/cases. Empty when neither exists.
std::string CasesDir();

// Full path of one file of CasesDir(); empty when the folder or the file is
// missing, so that a test can skip.
std::string CaseFile(const std::string& name);

// Full paths of the corpus PDFs (recursively, sorted by name).
std::vector<std::string> ListCorpusPdfs();

// A test name for a corpus file given as a parameter: the file's stem with
// other characters than letters and digits as "_", then "_" and the index.
std::string CorpusTestName(const std::string& path, size_t index);

}  // namespace fvtest
