#pragma once

// The "Description" page of the Document Properties: the document's file,
// its information entries (from the XMP metadata when that is at least as
// recent as the Info dictionary), dates, PDF version, the size of the
// current page and the page count. Read-only.

#include "app/dialogs/controls/CPDE_Dialog.h"

class CPDF_Dictionary;
class CPDF_Metadata;
class CPE_DocSource;

class CPDF_DlgProperties : public CPDE_Dialog {
 public:
  // `path`: the document's path as it reports it; `pageIndex`: the page
  // whose size is shown.
  CPDF_DlgProperties(const CFX_WideString& path, CPE_DocSource* pDoc, int pageIndex,
                     QWidget* parent, IPDE_App* host = nullptr);

  BOOL OnInitDialog() override;

  // "%04d-%02d-%02d %02d:%02d:%02d " of a PDF date's own wall-clock time;
  // an empty or missing date reads as now.
  static CFX_WideString FormatDate(const CFX_WideString& pdfDate);
  // The version shown for a file: the text after the first "%" of its first
  // line cut to 7 characters ("NONE" for a ZIP file), "PDF-1.7" when the
  // file cannot be read.
  static CFX_WideString ReadVersionText(const CFX_WideString& path);
  // "%.2f * %.2f %s" of a size in points converted to the unit.
  static CFX_WideString FormatPageSize(IPDE_App* pApp, float widthPoints, float heightPoints,
                                       int unit);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  CFX_WideString m_Path;
  CPE_DocSource* m_pDoc;
  int m_nPageIndex;
};

// One document-information value: from the XMP metadata when its
// MetadataDate is at least as recent as the Info dictionary's ModDate (a
// missing ModDate counts as now), else from the Info dictionary, each
// falling back on the other; characters below 32 become blanks.
CFX_WideString GetDocInfoValue(const CPDF_Metadata* pMetadata, const CPDF_Dictionary* pInfo,
                               const CFX_ByteString& key);
