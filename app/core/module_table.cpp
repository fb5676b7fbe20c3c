#include "app/core/module_table.h"

#include <cstring>

#include "app/core/CPDE_SysHandleModule.h"
#include "app/core/CPDE_UndoModule.h"

namespace {

constexpr PDE_ModuleTableEntry kEntries[kModuleTableSize] = {
    {"CPDE_SysHandleModule", "SystemHandle"},
    {"CRP_Module", "PropertyBox"},
    {"CPDE_UndoModule", "Undo"},
    {"CPDE_ClipboardModule", "Clipboard"},
    {"CPDE_AnnotModule", "BaseAnnot"},
    {"CPDE_FormatToolModule", "Toolbar"},
    {"CPagesPanelController", "Pages"},
    {"CBmkPanelController", "NavPanel_Bookmark"},
    {"CBF_Module", "BaseForm"},
    {"CPDE_CMDlg_Module", "CommnCtrls"},
    {"CFFL_Module", "FormFiller"},
    {"CPDE_LinkAnnotModule", "LinkAnnot"},
    {"CPDE_MarkupAnnotModule", "MarkupAnnot"},
    {"CPDE_FreeTextAnnotModule", "FreeText"},
    {"CPDE_DrawingAnnotModule", "qle_drawingannot"},
    {"CPDE_CommentAnnotModule", "CommentAnnot"},
    {"CPDE_TextAnnotModule", "TextAnnot"},
    {"CPDE_TextSelModule", "Select Text"},
    {"CPDE_PageDesignModule", "PageDesign"},
    {"CPDE_POModule", "PageOrganizer"},
    {"CPDE_ProtectorModule", "Security"},
    {"CPDE_CE_Module", "EditContent"},
    {"CJS_Module", "JavaScript"},
    {"CSG_Module", "Signature"},
    {"CFXExport_Module", "ConvertPDF"},
};

// 25 factories followed by the terminating null entry. The core's own
// modules are there from the start; the others are installed by the program.
PDE_ModuleFactory g_Factories[kModuleTableSize + 1] = {&CPDE_SysHandleModule::Create, nullptr,
                                                      &CPDE_UndoModule::Create};

}  // namespace

const PDE_ModuleTableEntry* GetModuleTableEntries() { return kEntries; }

PDE_ModuleFactory GetModuleFactory(int index) {
  if (index < 0 || index >= kModuleTableSize)
    return nullptr;
  return g_Factories[index];
}

BOOL SetModuleFactory(const char* name, PDE_ModuleFactory factory) {
  if (!name)
    return FALSE;
  for (int i = 0; i < kModuleTableSize; ++i) {
    if (std::strcmp(kEntries[i].name, name) == 0) {
      g_Factories[i] = factory;
      return TRUE;
    }
  }
  return FALSE;
}

void ClearModuleFactories() {
  for (PDE_ModuleFactory& factory : g_Factories)
    factory = nullptr;
}
