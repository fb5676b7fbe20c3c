#pragma once

// "Split Document Warning": shown before a split of a document with
// attachments, which the split files do not get. "Do not show this message
// again" stores "No" under ("PageOrganizer", "ShowWarning") at once.

#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDialogEx.h"

class IPDE_App;
class IReader_RegistryManager;

class CPDE_POPromptDlg : public platform::CDialogEx {
 public:
  CPDE_POPromptDlg(QWidget* pParent, IPDE_App* pApp);

  // The stored value, "" when never written or without a settings store.
  CFX_WideString LoadShowWarning();
  int SaveShowWarning(IReader_RegistryManager* pStore);
  const CFX_WideString& GetShowWarning() const { return m_ShowWarning; }

  BOOL OnCommand(UINT id, UINT code) override;

 protected:
  BOOL OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  IPDE_App* m_pApp;
  CFX_WideString m_ShowWarning = CFX_WideString(u"Yes");
};
