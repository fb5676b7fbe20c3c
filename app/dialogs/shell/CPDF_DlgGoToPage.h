#pragma once

// The modal "Go to Page" dialog: a page number, or a page label when the
// document of the active view has page labels. After OK: the page number
// (1-based, within 1..page count).

#include <functional>

#include "app/dialogs/controls/CPDE_Dialog.h"

class IPDE_PEDocument;

class CPDF_DlgGoToPage : public CPDE_Dialog {
 public:
  // The active view is the host's active document at `currentIndex`.
  CPDF_DlgGoToPage(int currentIndex, int pageCount, QWidget* parent, IPDE_App* host = nullptr);

  // The 1-based page a label text names in the view (0 or less: none).
  using LabelLookup = std::function<int(const CFX_WideString&)>;

  // The document and current page of the active view (null: no view), and
  // the view's label lookup.
  void SetActiveView(IPDE_PEDocument* pDoc, int currentIndex, LabelLookup lookup = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(platform::CDataExchange* pDX) override;

  // The 1-based page a text stands for in a document with labels: the part
  // before a "(" that is not the first character, trimmed, given to the
  // lookup (without one: matched against the document's labels); 0 when
  // none.
  static int FindPageByLabelText(IPDE_PEDocument* pDoc, const CFX_WideString& text,
                                 const LabelLookup& lookup = nullptr);

  int m_nPageCount;
  int m_nPage;
  CFX_WideString m_CountText;
  CFX_WideString m_PageText;

 private:
  BOOL ViewHasLabels() const;

  IPDE_PEDocument* m_pViewDoc = nullptr;
  int m_nViewPage = 0;
  LabelLookup m_LabelLookup;
};
