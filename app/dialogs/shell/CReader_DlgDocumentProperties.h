#pragma once

// The modal "Document Properties" dialog: the document's properties as the
// pages of a tab sheet. It builds the "Description" and "Fonts" pages
// itself; modules add theirs through the document-property handlers they
// registered with the host, which are told when the pages are created, when
// the user confirms with OK and when the dialog goes. The page titled as
// the UI manager's requested page (IReader_UIMgr::ShowDocProperties) is
// selected. Left and Right switch tabs; other keys except Tab, Enter and
// Escape do nothing (the dialog only shows values).

#include <QPointer>

#include "app/dialogs/controls/CPDE_Dialog.h"
#include "app/dialogs/shell/CPDF_DlgProperties.h"
#include "app/dialogs/shell/CReader_DlgDocumentFonts.h"

class CPE_DocSource;
class CTabSheet;

class CReader_DlgDocumentProperties : public CPDE_Dialog {
 public:
  explicit CReader_DlgDocumentProperties(QWidget* parent, IPDE_App* host = nullptr);
  ~CReader_DlgDocumentProperties() override;

  // The document shown and its current page; set before DoModal.
  void SetDocument(CPE_DocSource* pDoc) { m_pDoc = pDoc; }
  void SetCurrentPage(int nPage) { m_nCurrentPage = nPage; }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  CTabSheet* GetTabSheet() const;
  CPDF_DlgProperties* GetDescriptionPage() const { return m_pDescription; }
  CReader_DlgDocumentFonts* GetFontsPage() const { return m_pFonts; }

  static constexpr UINT kTabSheet = 1832;

 private:
  void OnDestroyPages();

  CPE_DocSource* m_pDoc = nullptr;
  int m_nCurrentPage = 0;
  QPointer<CPDF_DlgProperties> m_pDescription;
  QPointer<CReader_DlgDocumentFonts> m_pFonts;
  bool m_bPagesDestroyed = false;
  bool m_bFilterInstalled = false;
};

// Runs the dialog for a document at its current page (0-based), owned by
// `parent`. IDOK or IDCANCEL.
int ShowDocumentPropertiesDialog(CPE_DocSource* pDoc, int nCurrentPage, QWidget* parent,
                                 IPDE_App* host = nullptr);
