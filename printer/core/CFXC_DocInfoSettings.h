#pragma once

// The Document-information page's settings: whether to add the document
// information, and its texts. The producer is fixed and never goes into
// the job settings file ("DocumentInfo").

#include "engine/core/CFX_WideString.h"
#include "printer/core/CFXC_PageSettings.h"
#include "printer/core/page_messages.h"

class CFXC_DocInfoSettings : public CFXC_PageSettings {
 public:
  // The producer is the language's text 2231.
  CFXC_DocInfoSettings();

  int GetPageKind() const override { return FXC_PAGE_DOCINFO; }
  UINT GetTemplateId() const override { return FXC_IDD_DOCINFO; }
  void LoadDefaults() override;
  // Only when the file exists.
  void WriteJobFile() override;
  // The texts are stored only while the information is added.
  void StoreDefaults() override;

  int m_bAddDocInfo = 0;
  CFX_WideString m_Title;  // each at most 260 units
  CFX_WideString m_Subject;
  CFX_WideString m_Author;
  CFX_WideString m_Keywords;
  CFX_WideString m_Creator;
  CFX_WideString m_Producer;
};
