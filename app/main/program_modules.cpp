#include "app/main/program_modules.h"

#include "annot/clipboard/CPDE_ClipboardModule.h"
#include "annot/drawing/CPDE_DrawingAnnotModule.h"
#include "annot/framework/CPDE_AnnotModule.h"
#include "annot/freetext/CPDE_FreeTextAnnotModule.h"
#include "annot/links/CPDE_LinkAnnotModule.h"
#include "annot/markup/CPDE_MarkupAnnotModule.h"
#include "annot/notes/CPDE_TextAnnotModule.h"
#include "annot/textmarkup/CPDE_CommentAnnotModule.h"
#include "app/core/font_map_host.h"
#include "app/core/module_table.h"
#include "app/core/text_services_host.h"
#include "app/core/image_resources.h"
#include "app/dialogs/common/CPDE_CMDlg_Module.h"
#include "app/dialogs/controls/CPDE_ResourceMgrEx.h"
#include "app/dialogs/format/CPDE_FormatToolModule.h"
#include "app/dialogs/format/CPDE_TextSelModule.h"
#include "app/dialogs/shell/CRP_Module.h"
#include "app/ui/panes/CBmkPanelHandler.h"
#include "app/ui/panes/CPagesPanelHandler.h"
#include "contentedit/tools/CPDE_CE_Module.h"
#include "forms/CBF_Module.h"
#include "forms/CFFL_Module.h"
#include "js/runtime/CJS_Module.h"
#include "organizer/CPDE_POModule.h"
#include "organizer/combine/PDFCombinerImpl.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "platform/ui/certificate_dialogs.h"
#include "print/CPDE_PrinterMgrImpl.h"
#include "print/export/CFXExport_Module.h"
#include "print/text/CPDE_BookmarkTitleFinder.h"
#include "print/text/CPDE_TextLinkImpl.h"
#include "print/text/CPDE_TextPageImpl.h"
#include "print/text/CPDE_TextSelectTool.h"
#include "security/ids/CPDE_DigitalIdProvider.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "security/sign/CSG_Module.h"
#include "text/engine/font_map_factory.h"

void RegisterProgramModules() {
  // The host makes each document's font map with the text engine's factory.
  SetFontMapFactory(&CreateDocumentFontMap, &DestroyDocumentFontMap);
  // Images of a module that hands over a resource pack are read from it.
  SetPackImageReader(&CPDE_ResourceMgrEx::LoadPackImage);
  // The shared dialogs the other modules open.
  SetModuleFactory("CommnCtrls", &CPDE_CMDlg_Module::Create);
  // The floating Properties box.
  SetModuleFactory("PropertyBox", &CRP_Module::Create);
  // The format toolbar with the shared text-format state, and the text
  // selection tool.
  SetModuleFactory("Toolbar", &CPDE_FormatToolModule::Create);
  SetModuleFactory("Select Text", &CPDE_TextSelModule::Create);
  // The application clipboard, then the annotation framework: handler
  // manager, select tool, grid and the Comment menu.
  SetModuleFactory("Clipboard", &CPDE_ClipboardModule::Create);
  SetModuleFactory("BaseAnnot", &CPDE_AnnotModule::Create);
  // Interactive forms: the form object of every document, widget
  // appearances, field highlight and message bar.
  SetModuleFactory("BaseForm", &CBF_Module::Create);
  // What every comment type shares: popup notes, the comment property
  // pages and preferences, XFDF and FDF exchange, the comments service.
  SetModuleFactory("MarkupAnnot", &CPDE_MarkupAnnotModule::Create);
  // Sticky notes.
  SetModuleFactory("TextAnnot", &CPDE_TextAnnotModule::Create);
  // Text markup: highlight, underline, squiggly, strike-out, caret,
  // replace and area highlight.
  SetModuleFactory("CommentAnnot", &CPDE_CommentAnnotModule::Create);
  // Filling forms: field fillers, field scripts around commits, auto-complete.
  SetModuleFactory("FormFiller", &CFFL_Module::Create);
  // Drawn comments: rectangles, ellipses, lines, polygons, polylines, ink.
  SetModuleFactory("qle_drawingannot", &CPDE_DrawingAnnotModule::Create);
  // Free text: typewriters, text boxes and call-outs.
  SetModuleFactory("FreeText", &CPDE_FreeTextAnnotModule::Create);
  // Links: followed on a click.
  SetModuleFactory("LinkAnnot", &CreateLinkAnnotModule);
  // The navigation panels (the table puts Pages before the bookmarks).
  SetModuleFactory("Pages", &CPagesPanelController::Create);
  SetModuleFactory("NavPanel_Bookmark", &CBmkPanelController::Create);
  // Page design: the "Page Design" section of the task pane's Pages page.
  SetModuleFactory("PageDesign", &CreatePageDesignModule);
  // The page organizer: the "Pages" task-pane buttons and page operations.
  SetModuleFactory("PageOrganizer", &CPDE_POModule::Create);
  // Document security: password encryption, policies and the Security tab.
  SetModuleFactory("Security", &CPDE_ProtectorModule::Create);
  // Signatures: the signature lists of signed documents and their verification.
  SetModuleFactory("Signature", &CSG_Module::Create);
  // The certificate dialogs, found by name as "cryptui.dll".
  platform::RegisterCertificateDialogsLibrary();
  // The digital-ID store behind the shared dialogs' "Add Digital ID".
  static CPDE_DigitalIdProvider digitalIds;
  SetDigitalIdProvider(&digitalIds);
  // Combine PDF's combiner.
  SetPDFCombinerFactory(&PDFCombinerImpl::Create);
  // Page text for the modules: text pages, the text selection tool, the
  // bookmark title finder and web links in page text.
  SetTextServiceFactories(&CPDE_TextPageImpl::CreateTextPage, &CPDE_TextSelectTool::Create,
                          &CPDE_BookmarkTitleFinder::Create, &CPDE_TextLinkImpl::Create);
  // Document JavaScript: one runtime per document on the embedded engine.
  SetModuleFactory("JavaScript", &CJS_Module::Create);
  // Page content editing: its tools and task-pane entries.
  SetModuleFactory("EditContent", &CPDE_CE_Module::Create);
  // Converting documents: pages to images, text to a text file, Office
  // formats through the conversion engine.
  SetModuleFactory("ConvertPDF", &CFXExport_Module::Create);
  // Print jobs.
  static CPDE_PrintMgrFactory printFactory;
  SetPrintMgrFactory(&printFactory);
}
