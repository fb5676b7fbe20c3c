#pragma once

// The signature user interface: the Sign page's "Place Signature" and
// "Sign && Certify" buttons with their drop-down menus (menu 20106), the
// "Sign" menu of the menu bar, the enabled and checked rules, the commands
// they start (the sign prompt, the sign tool, the signing controller), the
// context menus of signature fields (menus 20111 and 20112), validation,
// properties and the status icons. The holder `CSG_UIMgr` belongs to the
// signature module; its implementation `tagSG_UIMGRIMPL` is made by Init.

#include <memory>

#include "api/IReader_AppEventHandler.h"
#include "api/pde_types.h"
#include "engine/core/CFX_WideString.h"
#include "platform/win_window_types.h"

class CFX_DIBitmap;
class CSG_BasePreDlg;
class CSG_Module;
class CSG_SignatureF;
class CSG_Signatures;
class CSG_ToolHandler;
struct CSG_SignatureField;
class CReader_Annot;
class IPDE_PEDocument;

// Command ids of the signature menus.
enum : UINT {
  kSGCmdSignDocument = 20310,
  kSGCmdValidateAll = 20311,
  kSGCmdPlaceSignature = 20312,
  kSGCmdGoToField = 20313,
  kSGCmdValidate = 20314,
  kSGCmdProperties = 20315,
  kSGCmdFillerSign = 20316,
  kSGCmdFillerCertify = 20321,
  kSGCmdClear = 20322,
  kSGCmdCertifyVisible = 20323,
  kSGCmdCertifyInvisible = 20324,
};

class tagSG_UIMGRIMPL : public IReader_AppEventHandler {
 public:
  explicit tagSG_UIMGRIMPL(CSG_Module* pModule);
  ~tagSG_UIMGRIMPL() override;
  tagSG_UIMGRIMPL(const tagSG_UIMGRIMPL&) = delete;
  tagSG_UIMGRIMPL& operator=(const tagSG_UIMGRIMPL&) = delete;

  void OnCreateUI() override {}
  void OnToolbarModeChanged() override {}

  // Registers the event handler and the sign tool.
  void Register();
  // The "Sign" menu of the menu bar (popup 0 of menu 20106), once.
  void LoadMenus();
  void LoadButtons();
  void AddPlaceSignatureButton();
  void AddCertifyButton();

  // Button and menu callbacks; the context is the manager.
  static void PlaceSignatureCommand(PDE_Value context);
  static void SignDropDown(PDE_Value context, int left, int top, int right, int bottom);
  static int IsPlaceSignatureEnabled(PDE_Value context);
  static int IsPlaceSignatureChecked(PDE_Value context);
  static void CertifyVisibleCommand(PDE_Value context);
  static void CertifyDropDown(PDE_Value context, int left, int top, int right, int bottom);
  static int IsCertifyEnabled(PDE_Value context);
  static int IsCertifyChecked(PDE_Value context);
  static void SignDocumentCommand(PDE_Value context);
  static void CertifyInvisibleCommand(PDE_Value context);
  static int IsSignDocumentEnabled(PDE_Value context);
  static void ValidateAllCommand(PDE_Value context);
  static int IsValidateAllEnabled(PDE_Value context);

  CSG_Module* GetModule() const { return m_pModule; }
  CSG_ToolHandler* GetSignTool() const { return m_pSignTool.get(); }
  CSG_BasePreDlg* GetPreferencesPage() const { return m_pPreferences.get(); }
  int IsContextMenuOpen() const { return m_bContextMenu; }
  void SetContextMenuOpen(int bOpen) { m_bContextMenu = bOpen; }
  CFX_DIBitmap*& IconSlot(int index) { return m_Icons[index]; }
  // The active document's list (made on first use), or null.
  CSG_Signatures* GetActiveList(IPDE_PEDocument** ppDoc = nullptr);
  // Verifies every signed field of the active document under the wait
  // cursor; the number verified.
  int ValidateAll();
  // Shows the menu id's popup at the point with the items greyed by
  // `enable` (command id → 0 or 1); the chosen command or 0.
  int TrackMenu(UINT menuId, int popup, int x, int y, HWND hOwner, const UINT* remove, int removeCount,
                const UINT* grey, int greyCount);

 private:
  CSG_Module* m_pModule;
  CFX_DIBitmap* m_Icons[16] = {};
  std::unique_ptr<CSG_BasePreDlg> m_pPreferences;
  int m_bContextMenu = 0;
  std::unique_ptr<CSG_ToolHandler> m_pSignTool;
  bool m_bRegistered = false;
};

class IPDE_SysFont;

class CSG_UIMgr {
 public:
  CSG_UIMgr() = default;
  ~CSG_UIMgr();
  CSG_UIMgr(const CSG_UIMgr&) = delete;
  CSG_UIMgr& operator=(const CSG_UIMgr&) = delete;

  int Init(CSG_Module* pModule);
  void LoadUI(int reserved);
  void LoadToolPaneButtons(int reserved);
  // The context menu of a signature field at the screen point: 1 after
  // validate, sign, certify or clear, else 0.
  int ShowFieldContextMenu(CSG_SignatureF* pField, int x, int y, HWND hOwner, int bGoTo);
  void SignField(CSG_SignatureF* pField, int bCertify);
  // The context menu of an XFA signature widget without a field (sign,
  // certify, go to): 1 when a signing command ran, else 0.
  int ShowXFAFieldContextMenu(CReader_Annot* pAnnot, int x, int y, HWND hOwner, int bGoTo);
  // Shows the XFA widget in every view of its document, with the focus.
  void GoToXFAField(CReader_Annot* pAnnot);
  void ValidateSignature(CSG_SignatureField* pField);
  void ShowSignatureProperties(CSG_SignatureField* pField);
  // The status icon of the table (index 0-7, plus 8 for the large set; an
  // index of the large set counts as such); null outside 0-15.
  CFX_DIBitmap* GetIconImage(int index, int bLarge);
  // The default face of new signature fields; the size 9.
  int GetDefaultFont(CFX_WideString* pFace);
  // The resource name of the face among the fonts of the document's form
  // (added there when missing: a standard font by name, else an installed
  // face); empty when no font could be made. An empty face is the default.
  CFX_ByteString& ResolveFieldFont(CFX_ByteString& name, const CFX_WideString& face, IPDE_PEDocument* pDoc);
  tagSG_UIMGRIMPL* GetImpl() const { return m_pImpl.get(); }
  // The character set a new native font of a field is made with, from the
  // screen's: kept when some style of an installed font has it, else the
  // default set (1) when a style has that, else ANSI (0) when a style has
  // that, else the first style's; the screen's when nothing is installed.
  static uint8_t ChooseFieldFontCharset(IPDE_SysFont* pFonts, uint8_t screenCharset);

  // The icon ids of the table.
  static UINT IconId(int tableIndex);

 private:
  std::unique_ptr<tagSG_UIMGRIMPL> m_pImpl;
};

// The list entry of a placed or loaded field (its verification state), or
// null.
CSG_SignatureField* SG_FindListEntry(CSG_Signatures* pList, CSG_SignatureF* pField);
