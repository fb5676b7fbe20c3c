// Dropping the libraries' linker tables from the process leaves them as the
// files hold them: lookups that read those tables (symbol by name, name by
// address, a library loaded afterwards, an exception thrown through the
// engine) still work, and dropping again is harmless.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "engine/core/fx_file_replace.h"
#include "engine/core/fx_loader_tables.h"

namespace {

// The engine's functions by their linkage names.
constexpr char kRelease[] = "_Z22FX_ReleaseLoaderTablesv";
constexpr char kResultText[] = "_Z20FX_ReplaceResultText16FX_ReplaceResult";

TEST(LoaderTablesTest, LookupsStillWorkAfterTheTablesAreDropped) {
  void* before = dlsym(RTLD_DEFAULT, kResultText);
  ASSERT_NE(before, nullptr);
  // The engine library and the C++ runtime are loaded: their tables go.
  EXPECT_GT(FX_ReleaseLoaderTables(), 0u);

  // By name: the hash, symbol and string tables are read back from the file.
  void* self = dlopen(nullptr, RTLD_NOW);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(dlsym(self, kRelease), reinterpret_cast<void*>(&FX_ReleaseLoaderTables));
  EXPECT_NE(dlsym(self, "malloc"), nullptr);
  dlclose(self);

  // By address: the symbol table gives the name back.
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&FX_ReplaceResultText), &info), 0);
  ASSERT_NE(info.dli_sname, nullptr);
  EXPECT_NE(std::string(info.dli_sname).find("FX_ReplaceResultText"), std::string::npos);

  // A library loaded now binds against the dropped tables.
  void* z = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
  if (z) {
    EXPECT_NE(dlsym(z, "zlibVersion"), nullptr);
    dlclose(z);
  }

  // Unwinding through the engine reads its program headers and frame tables.
  EXPECT_THROW(throw std::runtime_error("through"), std::runtime_error);

  // Again: the pages are already gone, nothing breaks.
  FX_ReleaseLoaderTables();
  EXPECT_NE(std::string(FX_ReplaceResultText(FX_ReplaceResult::kDone)), "");
  EXPECT_EQ(dlsym(RTLD_DEFAULT, kResultText), before);
}

}  // namespace
