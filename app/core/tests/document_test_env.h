#pragma once

// Test support for documents and pages: a host with the program's texts
// whose message boxes and prompts go to a scripted modal service, a
// document source without windows, and PDF fixtures built by code.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/CReader_Annot.h"
#include "api/CReader_AnnotHandlerMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/CPE_DocSource.h"
#include "app/core/tests/core_test_env.h"
#include "engine/core/CFX_ByteString.h"
#include "platform/ui/ScriptedModalService.h"

class CPDF_Document;

namespace fvtest {

// A framework document without windows: the hooks record what the document
// object asked of it.
class TestDocSource : public CPE_DocSource {
 public:
  TestDocSource();
  ~TestDocSource() override;

  // Makes the document object (unless there is one), opens the file and
  // attaches the content; the document joins the host's open documents.
  // 1 on success.
  int OpenFile(const std::string& path, const CFX_WideString& password = CFX_WideString());
  // The same for a blank document of the box.
  int OpenNew(float left, float right, float bottom, float top, const std::string& path);

  CFX_WideString& QueryPath(CFX_WideString& path, int bNoTitle, int bLoadedFile) override;
  void RefreshTitles(int bAddToTitle) override;
  int IsEmbeddedDocument() const override { return m_bEmbedded; }
  void NotifyContainerChanged() override { ++containerNotices; }

  int m_bEmbedded = 0;
  int titleRefreshes = 0;
  int containerNotices = 0;
};

// An annotation object that keeps what the framework keeps in its own
// classes: page, selected flag, position and kind.
class TestAnnot : public CReader_Annot {
 public:
  TestAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) : m_pPDFAnnot(pPDFAnnot), m_pPage(pPage) {}
  CPDF_Annot* GetPDFAnnot() override { return m_pPDFAnnot; }
  IPDE_PEPage* GetPage() override { return m_pPage; }
  int SetPage(IPDE_PEPage* pPage) override {
    m_pPage = pPage;
    return 1;
  }
  int IsSelected() override { return m_bSelected; }
  void SetSelected(int bSelected) override { m_bSelected = bSelected; }
  int GetIndex() override { return m_nIndex; }
  void SetIndex(int nIndex) override { m_nIndex = nIndex; }
  CFX_ByteString GetType() override;
  // -1 framework default, 2 link, 3 widget, 5 other (from the subtype).
  int GetAnnotKind() override;
  // The kind a test sets by hand (0: from the subtype).
  int kind = 0;

 private:
  CPDF_Annot* m_pPDFAnnot;
  IPDE_PEPage* m_pPage;
  int m_bSelected = 0;
  int m_nIndex = -1;
};

// An annotation handler manager that makes TestAnnot objects and records
// the calls in order ("new Text", "created Text", "loaded Text", ...).
class TestAnnotMgr : public CReader_AnnotHandlerMgr {
 public:
  CReader_Annot* NewAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) override;
  void ReleaseAnnot(CReader_Annot* pAnnot) override;
  void OnAnnotCreated(CReader_Annot* pAnnot) override;
  void OnAnnotLoaded(CReader_Annot* pAnnot) override;
  void OnAnnotSelected(CReader_Annot* pAnnot) override;
  void OnAnnotDeselected(CReader_Annot* pAnnot) override;
  int OnFocusChanged(CReader_Annot* pNew, CReader_Annot* pOld) override;
  int SetFocusAnnot(CReader_Annot* pAnnot) override;
  int KillFocusAnnot(CReader_Annot* pAnnot) override;

  std::vector<std::string> calls;
  int live = 0;
  int allowFocusChange = 1;
  int acceptFocus = 1;
  int acceptKill = 1;
};

// The host of a test: private folders, the program's built-in texts, a
// scripted modal service behind every message box and prompt.
class DocumentTest : public ::testing::Test {
 protected:
  DocumentTest();
  ~DocumentTest() override;

  std::string Path(const std::string& name) const { return env_.root() + "/" + name; }
  // The texts of the message boxes shown so far.
  std::vector<std::string> Messages() const;

  CoreTestEnv env_;
  platform::ScriptedModalService modal_;
  std::unique_ptr<CPE_AppImpl> app_;
};

// Writes a PDF of `pages` pages (a text each) and returns its path. With
// `annots`, page 0 gets those annotation dictionaries (PDF syntax, as
// indirect objects) in its "Annots". With a user password it is encrypted
// (AES-256, owner password "owner") with the permission bits given.
std::string WritePdf(const std::string& path, int pages, const std::vector<std::string>& annots = {},
                     const std::string& userPassword = std::string(),
                     DWORD permissions = 0xFFFFFFFC);
// The engine document saved to path (full save); true on success.
bool SaveDocument(CPDF_Document* pDoc, const std::string& path);

}  // namespace fvtest
