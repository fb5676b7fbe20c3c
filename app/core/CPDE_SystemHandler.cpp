/*
 * Answers platform requests by passing them on and turning the results into the plain integers of
 * the interface. Menu, window, clipboard and key calls go on to a platform function, and showing a
 * menu goes through the application. SetCursor and the font methods hold more logic of their own:
 * the first asks an annotation for its cursor before it takes a standard shape, the others work
 * from name tables and the installed faces. The state kept is the application pointer and the last
 * accepted cursor kind. IsStandardFont also decides which form of suffix AddStyleSuffix writes.
 */
#include "app/core/CPDE_SystemHandler.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include <algorithm>
#include <set>

#include "api/IPDE_Annot.h"
#include "api/PDE_LocalDateTime.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "engine/graphics/fx_font_tables.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/menu_handles.h"
#include "platform/ui/tool_feedback.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_handles.h"

namespace {

constexpr const char* kStandardFonts[] = {
    "Courier",     "Courier-Bold",   "Courier-BoldOblique", "Courier-Oblique",
    "Helvetica",   "Helvetica-Bold", "Helvetica-BoldOblique", "Helvetica-Oblique",
    "Times-Roman", "Times Roman",    "Times-Bold",          "Times-Italic",
    "Times-BoldItalic", "Symbol",    "ZapfDingbats",
};

// A cursor kind: the annotation module's cursor (by its index, -1 for
// none) and the standard shape shown when that module has none.
struct CursorOfKind {
  int nAnnotCursor;
  Qt::CursorShape shape;
};

// Leaves *pCursor unwritten for an unknown kind, so the caller must check the result before it
// reads the cursor.
bool CursorForKind(int32_t nKind, CursorOfKind* pCursor) {
  switch (nKind) {
    case 0: *pCursor = {-1, Qt::ArrowCursor}; return true;
    case 1: *pCursor = {5, Qt::SizeBDiagCursor}; return true;
    // Kinds 3 and 4 share the I-beam, but kind 4 first asks the annotation for its cursor 3.
    case 2: *pCursor = {7, Qt::SizeFDiagCursor}; return true;
    case 3: *pCursor = {-1, Qt::IBeamCursor}; return true;
    case 4: *pCursor = {3, Qt::IBeamCursor}; return true;
    case 5: *pCursor = {0, Qt::PointingHandCursor}; return true;
    default: return false;
  }
}

}  // namespace

CPDE_SystemHandler::CPDE_SystemHandler(IPDE_App* pApp) : m_pApp(pApp) {}

CPDE_SystemHandler::~CPDE_SystemHandler() = default;

void CPDE_SystemHandler::SetCursor(int32_t nCursorType) {
  CursorOfKind cursor;
  if (!CursorForKind(nCursorType, &cursor))
    return;
  // Recorded before the checks below, so GetCursorKind reports the kind asked for even when no
  // widget is under the mouse. An unknown kind has already returned and leaves the old value.
  m_nCursorKind = nCursorType;
  // The instance may be a plain QCoreApplication, without widgets or a cursor to ask about.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return;
  // The cursor belongs to the window under the mouse, as a cursor set while
  // handling its mouse messages does; nothing is set again when that window
  // shows it already.
  QWidget* widget = QApplication::widgetAt(QCursor::pos());
  if (!widget)
    return;
  const HWND hWnd = platform::WindowFromWidget(widget);
  IPDE_Annot* pAnnot = cursor.nAnnotCursor >= 0 ? GetBaseAnnot(m_pApp) : nullptr;
  // An id of 0 stands for "no cursor from the annotation", whether there is no annotation, the
  // kind has none, or GetCursor gave 0. Kind 1 asks for index 5 and, on 0, shows SizeBDiagCursor.
  if (const UINT nId = pAnnot ? pAnnot->GetCursor(cursor.nAnnotCursor) : 0)
    platform::SetWindowResourceCursor(hWnd, nId);
  else
    platform::SetWindowShapeCursor(hWnd, cursor.shape);
}

HMENU CPDE_SystemHandler::CreatePopupMenu() { return platform::CreatePopupMenuHandle(); }

int32_t CPDE_SystemHandler::AppendMenuItem(HMENU hMenu, UINT nCmdId, const CFX_WideString& text) {
  return platform::AppendMenuHandleItem(hMenu, nCmdId, text);
}

int32_t CPDE_SystemHandler::EnableMenuItem(HMENU hMenu, UINT nCmdId, int32_t bEnable) {
  return platform::EnableMenuHandleItem(hMenu, nCmdId, bEnable);
}

int32_t CPDE_SystemHandler::TrackPopupMenu(HMENU hMenu, int32_t x, int32_t y, HWND hOwner) {
  if (!m_pApp)
    return 0;
  return m_pApp->TrackAppPopupMenu(hMenu, x, y, 1, hOwner, nullptr, 0);
}

int32_t CPDE_SystemHandler::DestroyMenu(HMENU hMenu) { return platform::DestroyMenuHandle(hMenu); }

int32_t CPDE_SystemHandler::InvalidateRect(HWND hWnd, int32_t left, int32_t top, int32_t right,
                                           int32_t bottom) {
  platform::WinRect rect;
  rect.left = left;
  rect.top = top;
  rect.right = right;
  rect.bottom = bottom;
  return platform::InvalidateRect(hWnd, &rect);
}

int32_t CPDE_SystemHandler::ClientPointToScreen(HWND hWnd, int32_t& x, int32_t& y) {
  return platform::ClientToScreen(hWnd, &x, &y);
}

int32_t CPDE_SystemHandler::ClientToScreenEx(HWND hWnd, int32_t& x, int32_t& y) {
  return platform::ClientToScreen(hWnd, &x, &y);
}

CFX_WideString CPDE_SystemHandler::GetClipboardText(HWND hWnd) {
  // The window only decides whether the call goes ahead; it is not passed on to the clipboard
  // function.
  if (!hWnd)
    return CFX_WideString();
  return platform::GetClipboardText();
}

int32_t CPDE_SystemHandler::SetClipboardText(HWND hWnd, const CFX_WideString& text) {
  if (!hWnd)
    return 0;
  return platform::SetClipboardText(text) ? 1 : 0;
}

int32_t CPDE_SystemHandler::IsShiftKeyDown() {
  // A held key gives 0x8000 here, not 1 as in the two methods below, so compare the result with
  // zero.
  return platform::GetKeyState(platform::VK_SHIFT) & 0x8000;
}

int32_t CPDE_SystemHandler::IsCtrlKeyDown() {
  return (platform::GetKeyState(platform::VK_CONTROL) & 0x8000) ? 1 : 0;
}

int32_t CPDE_SystemHandler::IsAltKeyDown() {
  return (platform::GetKeyState(platform::VK_MENU) & 0x8000) ? 1 : 0;
}

int32_t CPDE_SystemHandler::IsInsertKeyOn() {
  // The low bit is the toggle state, which changes with each press; the high bit tested above
  // tells whether a key is held down.
  return (platform::GetKeyState(platform::VK_INSERT) & 0x0001) ? 1 : 0;
}

PDE_DateTime CPDE_SystemHandler::GetLocalTime() {
  return PDE_LocalDateTime();
}

int32_t CPDE_SystemHandler::IsStandardFont(const CFX_ByteString& name) {
  for (const char* standard : kStandardFonts) {
    if (name == standard)
      return 1;
  }
  return 0;
}

// Writes faceName only when it returns 1. Charset 204 gives "Arial"; 222, which CharsetOfCodePage
// can return, has no case here and gives 0 with the name untouched.
int32_t CPDE_SystemHandler::GetDefaultFontForCharset(CFX_ByteString& faceName, int32_t nCharset) {
  const char* face = nullptr;
  switch (nCharset) {
    case 0: case 161: case 162: case 177: case 178: case 186: case 204:
      face = "Arial";
      break;
    case 1:
      face = "Helvetica";
      break;
    case 2:
      face = "Symbol";
      break;
    case 128:
      face = "MS Gothic";
      break;
    case 129:
      face = "Batang";
      break;
    case 134:
      face = "SimSun";
      break;
    case 136:
      face = "MingLiU";
      break;
    case 238:
      face = "Tahoma";
      break;
    default:
      return 0;
  }
  faceName = face;
  return 1;
}

int32_t CPDE_SystemHandler::GetFontFaceCharset(const CFX_WideString& faceName, int32_t& nCharset) {
  // 1 is also the final answer when the installed faces settle nothing. Since the method returns 1
  // on every path, callers learn this from nCharset and not from the result.
  nCharset = 1;
  CFX_WideString face = faceName;
  const FX_STRSIZE comma = face.Find(u',');
  // Drops a style suffix: "Arial,Bold" is looked up as "Arial".
  if (comma >= 0)
    face = face.Left(comma);
  face = face.Left(31);
  const std::string name = face.UTF8Encode().ToStdString();
  // The symbol faces of the standard-font table are the built-in symbol fonts.
  const std::string key = FX_NormalizeFamilyKey(name);
  if (key == "symbol" || key == "zapfdingbats" || key == "marlowensymbol" ||
      key == "marlowendingbats") {
    nCharset = 2;
    return 1;
  }
  // The installed variants of the face, or of the family the Windows face
  // table puts in its place: one charset of one family is an answer.
  CFX_FontMapper* pMapper = CFX_FontMapper::Get();
  std::vector<int> faces = pMapper->EnumFaces(name, 1);
  // Substitutes count only when the face itself is not installed, and the first one with installed
  // faces ends the search, so charsets of different families are not mixed.
  for (const std::string& substitute : FX_GetSubstituteFamilies(name)) {
    if (!faces.empty())
      break;
    faces = pMapper->EnumFaces(substitute, 1);
  }
  // The set merges equal charsets of several variants. Two faces with {0} each leave one entry and
  // nCharset becomes 0; {0, 238} leaves two and nCharset stays 1.
  std::set<int> charsets;
  for (int index : faces) {
    if (const FX_SystemFontFace* pFace = pMapper->GetFace(index))
      charsets.insert(pFace->charsets.begin(), pFace->charsets.end());
  }
  if (charsets.size() == 1)
    nCharset = *charsets.begin();
  return 1;
}

void CPDE_SystemHandler::AddStyleSuffix(CFX_ByteString& name, int32_t bBold, int32_t bItalic) {
  if (name.IsEmpty())
    return;
  // Asked once, before anything is appended. "Symbol" turns into "Symbol-Bold", which is not in
  // the list, and a second test would then choose the other suffix form for the italic part.
  const bool bStandard = IsStandardFont(name) != 0;
  if (bBold)
    name += bStandard ? "-Bold" : ",Bold";
  if (bItalic) {
    // After a bold suffix the italic part follows without a separator: "Helvetica" with both gives
    // "Helvetica-BoldOblique", "Arial" gives "Arial,BoldItalic".
    if (bBold)
      name += bStandard ? "Oblique" : "Italic";
    else
      name += bStandard ? "-Oblique" : ",Italic";
  }
}
