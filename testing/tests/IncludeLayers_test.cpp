// The layers, read from the includes: nothing below the window layer
// (engine/, platform/ outside platform/ui, printer/core, printer/driver)
// includes a platform/ui header. The spool harness's Qt side
// (platform/spool/qt) hosts the printer's windows and may include them, as
// may its tests; the spool library itself reaches them through interfaces.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "testing/ScopedTempDir.h"
#include "testing/test_paths.h"

namespace fs = std::filesystem;

namespace {

const char* const kCheckedFolders[] = {"engine", "platform", "printer/core", "printer/driver"};
const char* const kExemptFolders[] = {"platform/ui", "platform/spool/qt", "platform/spool/tests"};
const char kWindowLayer[] = "platform/ui/";

bool IsSourceFile(const fs::path& path) {
  static const char* const kExtensions[] = {".h", ".hh", ".hpp", ".inl", ".c", ".cc", ".cpp",
                                            ".cxx"};
  const std::string ext = path.extension().string();
  return std::find(std::begin(kExtensions), std::end(kExtensions), ext) != std::end(kExtensions);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsUnder(const std::string& relative, const std::string& folder) {
  return StartsWith(relative, folder + "/");
}

// The file an include names, relative to the root: a quoted name is looked
// for beside the including file first, as the compiler does, then from the
// root (the one include folder of the tree).
std::string ResolveInclude(const fs::path& root, const fs::path& file, const std::string& name,
                           bool quoted) {
  std::error_code ec;
  if (quoted) {
    const fs::path beside = (file.parent_path() / name).lexically_normal();
    if (fs::exists(beside, ec)) return beside.lexically_relative(root).generic_string();
  }
  return fs::path(name).lexically_normal().generic_string();
}

// "path:line includes name" for every include of a window-layer header in
// the checked folders, sorted.
std::vector<std::string> FindWindowLayerIncludes(const std::string& rootDir) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  const fs::path root = fs::path(rootDir).lexically_normal();
  std::vector<std::string> found;
  for (const char* folder : kCheckedFolders) {
    std::error_code ec;
    if (!fs::is_directory(root / folder, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(root / folder, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      if (!it->is_regular_file(ec) || !IsSourceFile(it->path())) continue;
      const std::string relative = it->path().lexically_relative(root).generic_string();
      if (std::any_of(std::begin(kExemptFolders), std::end(kExemptFolders),
                      [&](const char* exempt) { return IsUnder(relative, exempt); }))
        continue;
      std::ifstream in(it->path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, kInclude)) continue;
        const std::string target = ResolveInclude(root, it->path(), match[2], match[1] == "\"");
        if (StartsWith(target, kWindowLayer)) {
          found.push_back(relative + ":" + std::to_string(number) + " includes " +
                          match[2].str());
        }
      }
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(IncludeLayers, NothingBelowTheWindowLayerIncludesIt) {
  const std::vector<std::string> found = FindWindowLayerIncludes(fvtest::SourceDir());
  EXPECT_TRUE(found.empty()) << "Qt-free code includes the window layer (platform/ui); use "
                                "platform/win_window_types.h or an interface the UI library "
                                "implements:\n"
                             << Joined(found);
}

TEST(IncludeLayers, CheckFindsEveryWayOfReachingTheWindowLayer) {
  fvtest::ScopedTempDir dir;
  struct Case {
    const char* path;
    const char* text;
  };
  const Case cases[] = {
      // Found.
      {"engine/core/a.h", "#pragma once\n#include \"platform/ui/win_ui_types.h\"\n"},
      {"printer/core/b.cpp", "#include <string>\n  #  include <platform/ui/DeviceContext.h>\n"},
      {"platform/ddi/c.h", "#include \"../ui/qt_string.h\"\n"},
      {"printer/driver/tests/d_test.cpp", "#include \"platform/ui/missing.h\"\n"},
      {"platform/spool/driver_sinks.cpp", "#include \"platform/ui/DlgProcDialog.h\"\n"},
      // Not found: the window layer itself, the harness, folders above,
      // look-alike names, comments and files that are not sources.
      {"platform/ui/qt_string.h", "#include \"platform/ui/win_ui_types.h\"\n"},
      {"platform/spool/qt/sink.cpp", "#include \"platform/ui/DlgProcDialog.h\"\n"},
      {"printer/ui/page.cpp", "#include \"platform/ui/window_functions.h\"\n"},
      {"app/shell/frame.cpp", "#include \"platform/ui/MessageWindow.h\"\n"},
      {"platform/ddi/ok.h",
       "#include \"platform/win_window_types.h\"\n#include \"platform/uikit/x.h\"\n"
       "// #include \"platform/ui/win_ui_types.h\"\n"},
      {"printer/core/ui/own.h", "#pragma once\n"},
      {"printer/core/e.cpp", "#include \"ui/own.h\"\n"},
      {"engine/core/notes.txt", "#include \"platform/ui/win_ui_types.h\"\n"},
  };
  for (const Case& c : cases) {
    const fs::path path = fs::path(dir.path()) / c.path;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << c.text;
  }
  EXPECT_EQ(Joined(FindWindowLayerIncludes(dir.path())),
            Joined({"engine/core/a.h:2 includes platform/ui/win_ui_types.h",
                    "platform/ddi/c.h:1 includes ../ui/qt_string.h",
                    "platform/spool/driver_sinks.cpp:1 includes platform/ui/DlgProcDialog.h",
                    "printer/core/b.cpp:2 includes platform/ui/DeviceContext.h",
                    "printer/driver/tests/d_test.cpp:1 includes platform/ui/missing.h"}));
}

}  // namespace
