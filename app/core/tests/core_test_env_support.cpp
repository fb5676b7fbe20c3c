#include "app/core/tests/core_test_env.h"

#include <filesystem>
#include <fstream>

#include "app/core/CPE_Preferences.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/core/module_table.h"
#include "engine/core/CFX_ByteString.h"
#include "platform/registry/registry.h"

namespace fvtest {

namespace {

void ResetCoreState() {
  // The running language is process-wide: no test inherits another's.
  SetLanguageId(0);
  ClearModuleFactories();
  SetAppRegistryNames(CFX_WideString(), CFX_WideString());
  ReleaseLanguageDocument();
  ReleaseCustomProfile();
  SetResourceStringLoader(nullptr);
  CPE_Preferences::Get().ResetDefaults();
}

}  // namespace

CoreTestEnv::CoreTestEnv() {
  std::filesystem::create_directories(dir_.Child("registry"));
  std::filesystem::create_directories(dir_.Child("appdata"));
  std::filesystem::create_directories(dir_.Child("program"));
  platform::RegCloseHives();
  registry_ = std::make_unique<ScopedEnv>("FOLIVANE_REGISTRY_DIR", dir_.Child("registry"));
  appdata_ = std::make_unique<ScopedEnv>("FOLIVANE_APPDATA_DIR", dir_.Child("appdata"));
  program_ = std::make_unique<ScopedEnv>("FOLIVANE_PROGRAM_DIR", dir_.Child("program"));
  ResetCoreState();
}

CoreTestEnv::~CoreTestEnv() {
  ResetCoreState();
  SetHostApp(nullptr);
  platform::RegCloseHives();
}

void WriteEncipheredFile(const std::string& path, const std::string& xml,
                         const std::string& keyPhrase) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::string data = xml;
  CipherLanguageData(data, CFX_ByteString(keyPhrase.c_str()));
  std::ofstream out(path, std::ios::binary);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

}  // namespace fvtest
