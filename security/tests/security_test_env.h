#pragma once

// The program started with the security module, as the editor starts it,
// and helpers to look at what a save wrote with outside tools.

#include <string>

#include "app/shell/tests/shell_test_env.h"

class CPDE_ProtectorModule;
class CPE_Document;
class CPDF_Parser;

namespace fvtest {

class SecurityTest : public ShellTest {
 protected:
  void SetUp() override;
  // Starts the program and opens a copy of the sample as `name`.
  CPE_Document* StartWith(const std::string& name);
  CPE_Document* Open(const std::string& path);
  CPDE_ProtectorModule* Module() const;
  // File > Save.
  bool Save();
};

// "qpdf --show-encryption" with a password: its output, status in *pStatus.
std::string ShowEncryption(const std::string& path, const std::string& password, int* pStatus = nullptr);
// pdfinfo with -upw or -opw: the exit status.
int PdfInfoWith(const std::string& path, const std::string& option, const std::string& password);
// A parser opened on the file with the password (UTF-8); null when it does
// not open.
CPDF_Parser* OpenParser(const std::string& path, const std::string& password);

}  // namespace fvtest
