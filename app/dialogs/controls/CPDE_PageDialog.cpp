#include "app/dialogs/controls/CPDE_PageDialog.h"

CPDE_PageDialog::CPDE_PageDialog(UINT templateId, QWidget* parent, IPDE_App* host,
                                 IPDE_ResourceSource* source, const CFX_ByteString& section,
                                 BOOL theme, BOOL scrollBars, BOOL language,
                                 const CFX_ByteString& resourceSection)
    : CPDE_DialogBase(templateId, parent, host, source, section, theme, scrollBars, language,
                      resourceSection) {
  // From a pack the page is built at once; its template is not kept.
  if (auto memory = dialog_base::LoadPackTemplate(GetResourceMgr(), GetTemplateName())) {
    ReplaceTemplate(*memory);
    MarkPackTemplate();
    if (parent) CreateAsChild(parent);
  }
}
