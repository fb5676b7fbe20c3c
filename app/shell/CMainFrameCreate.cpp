// The edit-mode strip's create and convert drop-downs: a blank document or
// PDFs from files, and the active document's pages as GIF images.

#include <QAction>
#include <QMenu>
#include <QPoint>

#include <algorithm>

#include "api/IPDE_Module.h"
#include "api/IPDE_PEDocument.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/PageImageExporter.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/dialogs/shell/CPDF_DlgFileSaveAs.h"
#include "app/dialogs/shell/CPE_BlankPageSettingDlg.h"
#include "app/shell/CMainFrame.h"
#include "api/IPDE_ExportService.h"
#include "app/shell/CPE_ToolPane.h"
#include "app/shell/CPE_ToolReBar.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/menu_handles.h"

namespace {

// Runs two drop-down menus and carries out the command picked from them. TrackResourceMenu loads a
// menu, tracks it and returns a command id, which the create handler answers itself and the
// convert handler passes to OnConvertCommand. That method sends recognition and format commands to
// the conversion module and handles GIF here: page range, save dialog, then ExportPagesAsGif,
// which writes one image per page. Declining a dialog ends the command silently.
constexpr UINT kCreateMenu = 6680;
constexpr UINT kConvertMenu = 6681;
constexpr UINT TPM_LAYOUTRTL_FLAG = 0x8000;

// Shows the first popup of a menu resource (translated) at the screen point;
// the chosen command, 0 for none.
int TrackResourceMenu(CPE_AppImpl* pHost, UINT nMenu, int x, int y) {
  if (!pHost)
    return 0;
  HMENU hMenu = platform::LoadMenuHandle("Quillon", nMenu);
  if (!hMenu)
    return 0;
  pHost->TranslateMenu(1, nullptr, "Quillon", hMenu, nMenu);
  QMenu* pMenu = platform::QMenuFromHMenu(hMenu);
  // The actions list is tested before front(), which is undefined on an empty list. A first entry
  // without a submenu gives null, and the result stays 0.
  QMenu* pPopup = (pMenu && !pMenu->actions().isEmpty()) ? pMenu->actions().front()->menu() : nullptr;
  int nCmd = 0;
  if (pPopup) {
    const UINT flags = pHost->IsRTLLanguage() ? TPM_LAYOUTRTL_FLAG : 0;
    nCmd = pHost->TrackAppPopupMenu(platform::HMenuFromQMenu(pPopup), x, y, 1, nullptr, nullptr, flags);
  }
  // The popup hangs under this menu, so the handle is released only after tracking has returned.
  // Every path that loaded the menu passes here.
  platform::DestroyMenuHandle(hMenu);
  return nCmd;
}

// The part of a path between its last separator and its last '.'.
CFX_WideString TitleOf(const CFX_WideString& path) {
  int start = 0;
  for (int i = 0; i < path.GetLength(); ++i) {
    if (path[i] == u'/' || path[i] == u'\\')
      start = i + 1;
  }
  CFX_WideString name = path.Mid(start);
  const int dot = name.ReverseFind(u'.');
  return dot > 0 ? name.Left(dot) : name;
}

}  // namespace

void CMainFrame::OnCreateDropDown() {
  CPE_ToolPane* pPane = m_pToolReBar ? m_pToolReBar->GetToolPane() : nullptr;
  CPE_ToolPaneBtn* pButton = pPane ? pPane->FindButtonByName("CreatPDFs") : nullptr;
  if (!pButton)
    return;
  // QRect's bottom edge is its last row inside the rectangle, so one more pixel puts the menu just
  // below the button.
  const QPoint at = pPane->mapToGlobal(pButton->m_Rect.bottomLeft() + QPoint(0, 1));
  const int nCmd = TrackResourceMenu(GetHostApp(), kCreateMenu, at.x(), at.y());
  if (nCmd == static_cast<int>(ID_BLANK_DOCUMENT))
    OnBlankDocument();
  else if (nCmd == static_cast<int>(ID_CREATE_FROM_FILE_ITEM))
    OnCreateFromFile();
}

void CMainFrame::OnBlankDocument() {
  CPE_AppImpl* pHost = GetHostApp();
  if (!pHost)
    return;
  CPE_BlankPageSettingDlg dialog(this, pHost);
  if (dialog.DoModal() != IDOK)
    return;
  if (!pHost->OpenNewDocument(dialog.m_fWidth, dialog.m_fHeight)) {
    CFX_WideString text = LoadLangString("Quillon", 61700);
    if (text.IsEmpty())
      text = u"Failed to create empty document.";
    platform::ShowMessageBox(this, text, CFX_WideString(), MB_ICONEXCLAMATION);
  }
}

// The menu opens at the left and bottom edges, which are passed on unconverted and so must already
// be screen coordinates.
void CMainFrame::ConvertDropDown(PDE_Value userData, int left, int top, int right, int bottom) {
  (void)top;
  (void)right;
  CMainFrame* pFrame = reinterpret_cast<CMainFrame*>(userData);
  CPE_AppImpl* pHost = pFrame ? GetHostApp() : nullptr;
  if (!pHost)
    return;
  pHost->WriteLog(u"gDropDownProc_ConvertPDFs");
  pHost->WriteLog(u"gDropDownProc_ConvertPDFs [Show Menu]");
  const int nCmd = TrackResourceMenu(pHost, kConvertMenu, left, bottom);
  if (nCmd <= 0)
    return;
  pHost->WriteLog(u"gDropDownProc_ConvertPDFs [End show Menu]");
  pFrame->OnConvertCommand(static_cast<UINT>(nCmd));
}

void CMainFrame::OnConvertCommand(UINT nCmd) {
  CPE_AppImpl* pHost = GetHostApp();
  IPDE_PEDocument* pDoc = pHost ? pHost->GetActiveDocument() : nullptr;
  if (!pDoc)
    return;
  // The module may be null; each use below allows for that.
  IPDE_Module* pModule = pHost->GetModuleByName("ConvertPDF");
  if (nCmd != ID_CONVERT_TO_GIF) {
    // The recognising conversions need the OCR add-on: without it its
    // install dialog is offered. The other formats belong to the conversion
    // module, when one is loaded.
    static const UINT kOCRCommands[] = {33365, 33366, 33367, 33368, 33369, 33372, 33373};
    static const UINT kModuleCommands[] = {33371, 33386, 33387, 33388, 33390, 33394};
    if (std::find(std::begin(kOCRCommands), std::end(kOCRCommands), nCmd) != std::end(kOCRCommands)) {
      if (HasOCRAddon()) {
        if (pModule)
          pModule->ExecuteCommand(static_cast<int>(nCmd));
      } else if (!ShowOCRInstall()) {
        pHost->WriteLog(u"gDropDownProc_ConvertPDFs [Failed to create dialog:IDD_INSTALLOCR]");
      }
      return;
    }
    if (pModule && std::find(std::begin(kModuleCommands), std::end(kModuleCommands), nCmd) !=
                       std::end(kModuleCommands))
      pModule->ExecuteCommand(static_cast<int>(nCmd));
    // Ids in neither list are dropped here, so everything below is GIF only.
    return;
  }
  CPDF_Document* pPDFDoc = pDoc->GetPDFDocument();
  if (!pPDFDoc)
    return;
  const int nCount = pDoc->GetPageCount();
  if (nCount <= 0)
    return;
  // The pages first, from the conversion module's page-range dialog.
  int nFrom = 1;
  // The whole document is the default range and stays in force when the module offers no export
  // service, as dynamic_cast then gives null.
  int nTo = nCount;
  if (auto* pService = dynamic_cast<IPDE_ExportService*>(pModule)) {
    if (!pService->SelectPageRange(pDoc, &nFrom, &nTo))
      return;
  }
  CFX_WideString path;
  pDoc->GetFilePath(path, 1, 1);
  CPDF_DlgFileSaveAs saveAs(0, 0, u"gif", TitleOf(path), 0x800006, CFX_WideString(), nullptr, pHost);
  if (saveAs.DoModal() != IDOK)
    return;
  CFX_WideString base = saveAs.GetSavePath();
  const int dot = base.ReverseFind(u'.');
  const int slash = std::max(base.ReverseFind(u'/'), base.ReverseFind(u'\\'));
  // Only a dot inside the file name is cut. "/tmp/x.gif" becomes "/tmp/x"; "/a.b/out" stays whole,
  // its dot (2) lying before the last slash (4), and so does "/tmp/.gif", which would otherwise
  // leave no name.
  if (dot > slash + 1)
    base = base.Left(dot);
  if (ExportPagesAsGif(pPDFDoc, nFrom, nTo, base) <= 0)
    return;
  CFX_WideString text = LoadLangString("Quillon", 33457);
  if (text.IsEmpty())
    text = u"Convert to GIF completed!";
  platform::ShowMessageBox(this, text, CFX_WideString(), MB_ICONINFORMATION);
}

// Page numbers are 1-based and inclusive, while the exporter takes 0-based indexes: base "/tmp/x"
// with pages 2 to 3 renders indexes 1 and 2 as "/tmp/x_Page2" and "/tmp/x_Page3". A start below 1
// is raised to 1, but nTo is used as given. A reversed range writes nothing and returns 0.
int CMainFrame::ExportPagesAsGif(CPDF_Document* pDoc, int nFrom, int nTo, const CFX_WideString& base) {
  if (!pDoc || base.IsEmpty())
    return 0;
  PageImageExporter exporter;
  exporter.SetDocument(pDoc);
  int nWritten = 0;
  for (int page = std::max(nFrom, 1); page <= nTo; ++page) {
    CFX_WideString name;
    name.Format(u"%s_Page%d", base.c_str(), page);
    nWritten += exporter.RenderPageToImageFile(page - 1, name, nullptr, PageImageExporter::kGif);
  }
  return nWritten;
}
