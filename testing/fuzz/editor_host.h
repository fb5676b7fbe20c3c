#pragma once

// The editor for fuzz targets that reach a parser through the program: the
// program started once, offscreen, with the comment, form and script
// modules and the Security module, as the forms tests start it. Documents
// are opened from bytes and closed again without questions. A window costs
// far more than most inputs, so the document of the last input stays open
// for the next one of the same bytes as long as that input left it as it
// was (a target that changes it first undoes what it changed): each input
// meets the document as it was opened.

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
  // The bytes as an open document window: the one kept from the last input
  // when it was opened from the same bytes, else a new one (every other
  // window closed first); null when they do not open.
  IPDE_PEDocument* OpenBytes(const std::string& bytes);
  // The end of an input: the document of OpenBytes stays open when it is
  // the only window and says it is unchanged (not modified, its pages,
  // comments and form as they were); everything else is closed.
  void Finish();
  // A target that undid what its input changed in the document says so
  // (its modified marks are cleared); the document may then be kept.
  void Unchanged(IPDE_PEDocument* doc);
  // Closes every document window at once, modified or not.
  void CloseAll();
  // Writes the bytes to a file of the host's private folder; its path.
  std::string Write(const std::string& name, const std::string& bytes);
  using fvtest::FormsTest::Form;
  using fvtest::FormsTest::Module;

 private:
  EditorHost();
  // True when the kept document is open, alone, and unchanged.
  bool KeptUnchanged();
  int opened_ = 0;
  IPDE_PEDocument* kept_ = nullptr;
  std::string kept_bytes_;
  int kept_pages_ = 0;
  int kept_uses_ = 0;
  static constexpr int kMaxKeptUses = 64;
};

}  // namespace fvfuzz
