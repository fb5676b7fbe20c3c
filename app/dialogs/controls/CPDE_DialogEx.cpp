/*
 * Builds a dialog over the extended platform class and, when the resource pack holds its template,
 * replaces the program's template with it and keeps the memory for the dialog's lifetime.
 */
#include "app/dialogs/controls/CPDE_DialogEx.h"

CPDE_DialogEx::CPDE_DialogEx(UINT templateId, QWidget* parent, IPDE_App* host,
                             IPDE_ResourceSource* source, const CFX_ByteString& section, BOOL theme,
                             BOOL scrollBars, BOOL language, const CFX_ByteString& resourceSection)
    : CPDE_DialogBase(templateId, parent, host, source, section, theme, scrollBars, language,
                      resourceSection) {
  if (auto memory = dialog_base::LoadPackTemplate(GetResourceMgr(), GetTemplateName())) {
    ReplaceTemplate(*memory);
    SetTemplateMemory(std::move(memory));
  }
}
