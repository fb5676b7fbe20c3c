#pragma once

// The editor for fuzz targets that reach a parser through the program: the
// program started once, offscreen, with the comment, form and script
// modules and the Security module, as the forms tests start it. Documents are opened from bytes and
// closed again without questions, so each input meets a fresh document.

#include <string>

#include "forms/tests/forms_test_support.h"

class CBF_InterForm;
class CPE_AppImpl;
class IPDE_PEDocument;

namespace fvfuzz {

class EditorHost : public fvtest::FormsTest {
 public:
  // The one host of the process, started on first use.
  static EditorHost& Get();

  void TestBody() override {}
  CPE_AppImpl* Host();
  // Opens the bytes as a document window; null when they do not open.
  IPDE_PEDocument* OpenBytes(const std::string& bytes);
  // Closes every document window at once, modified or not.
  void CloseAll();
  // Writes the bytes to a file of the host's private folder; its path.
  std::string Write(const std::string& name, const std::string& bytes);
  using fvtest::FormsTest::Form;
  using fvtest::FormsTest::Module;

 private:
  EditorHost();
  int opened_ = 0;
};

}  // namespace fvfuzz
