#include "app/core/ocr_package.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/fx_crypt.h"
#include "engine/core/CFX_WideString.h"
#include "platform/paths/special_folders.h"
#include "platform/registry/registry.h"

extern char** environ;

namespace {

// Runs the program (argument vector, no shell) and returns what it wrote to
// standard output; *pStatus gets its exit status (-1 when it did not run).
std::string RunAndRead(const std::vector<std::string>& argv, int* pStatus) {
  *pStatus = -1;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return std::string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string out;
  if (spawned == 0) {
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof(buffer))) > 0;)
      out.append(buffer, static_cast<size_t>(n));
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
      *pStatus = WEXITSTATUS(status);
  }
  ::close(fds[0]);
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

}  // namespace

std::string FileSha256(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return std::string();
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string data = bytes.str();
  BYTE digest[32];
  CRYPT_SHA256Generate(reinterpret_cast<const BYTE*>(data.data()), data.size(), digest);
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (BYTE b : digest) {
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

int IsSafeZipEntry(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos ||
      (name.size() > 1 && name[1] == ':'))
    return 0;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos)
      end = name.size();
    if (name.compare(start, end - start, "..") == 0 && end - start == 2)
      return 0;
    start = end + 1;
  }
  return 1;
}

OcrUnpackResult UnpackOcrPackage(const std::string& zipPath, const std::string& targetFolder,
                                 const std::string& pinnedSha256) {
  if (pinnedSha256.empty())
    return OcrUnpackResult::kNoPin;
  std::string pin = pinnedSha256;
  for (char& c : pin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string actual = FileSha256(zipPath);
  if (actual.empty())
    return OcrUnpackResult::kUnreadable;
  if (actual != pin)
    return OcrUnpackResult::kHashMismatch;
  int status = -1;
  const std::vector<std::string> names = Lines(RunAndRead({"unzip", "-Z1", zipPath}, &status));
  if (status != 0 || names.empty())
    return OcrUnpackResult::kUnreadable;
  for (const std::string& name : names) {
    if (!IsSafeZipEntry(name))
      return OcrUnpackResult::kUnsafeEntry;
  }
  // Links could point anywhere: a package holds none.
  for (const std::string& line : Lines(RunAndRead({"unzip", "-Z", zipPath}, &status))) {
    if (!line.empty() && line[0] == 'l')
      return OcrUnpackResult::kUnsafeEntry;
  }
  std::error_code error;
  std::filesystem::create_directories(targetFolder, error);
  RunAndRead({"unzip", "-o", "-q", zipPath, "-d", targetFolder}, &status);
  return status == 0 ? OcrUnpackResult::kOk : OcrUnpackResult::kUnpackFailed;
}

std::string ReadPinnedOcrSha256() {
  platform::HKEY hKey = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, kOcrAddonKey, 0, platform::KEY_READ,
                             &hKey) != ERROR_SUCCESS)
    return std::string();
  const std::u16string value = platform::RegGetString(hKey, u"PackageSha256", platform::REG_SZ, u"");
  platform::RegCloseKey(hKey);
  return CFX_WideString(value.c_str()).UTF8Encode().c_str();
}

std::string GetOcrAddonFolder() { return platform::GetAppDataDir(true) + "/Addons/OCR"; }

void SetOcrInstalled(int bInstalled) {
  platform::HKEY hKey = nullptr;
  if (platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, kOcrAddonKey, 0, nullptr,
                               platform::REG_OPTION_NON_VOLATILE, platform::KEY_ALL_ACCESS, nullptr,
                               &hKey, nullptr) != ERROR_SUCCESS)
    return;
  platform::RegSetDword(hKey, u"IsInstalled", bInstalled ? 1 : 0);
  platform::RegCloseKey(hKey);
}

int IsOcrAdapterInstalled() {
  const std::string folder = platform::GetProgramLibraryDir();
  if (folder.empty())
    return 0;
  std::error_code error;
  return std::filesystem::is_regular_file(folder + "/libquillon_ocr.so", error) &&
                 std::filesystem::is_regular_file(folder + "/Component/TextRecognizer/Engine/libFREngine.so", error)
             ? 1
             : 0;
}

int IsOcrInstalled() {
  platform::HKEY hKey = nullptr;
  if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, kOcrAddonKey, 0, platform::KEY_READ,
                             &hKey) != ERROR_SUCCESS)
    return 0;
  const DWORD value = platform::RegGetDword(hKey, u"IsInstalled", 0);
  platform::RegCloseKey(hKey);
  return value ? 1 : 0;
}
