#pragma once

// The module "CommentAnnot": the text markup comments. It makes the six
// annotation handlers (Underline, Highlight, StrikeOut, Caret, Replace and
// Squiggly), the six text markup tools and the area highlight tool, keeps
// the colour and opacity new comments get (per kind from the settings
// section "Comments"), gives the Comment task pane's group "Annotations"
// one button per tool, and applies the property tools' colour and opacity
// to the selected text markup as undoable edits.

#include <memory>
#include <vector>

#include "api/IPDE_Module.h"
#include "api/IPDE_PropertyTools.h"
#include "api/IReader_AppEventHandler.h"
#include "api/IReader_DocEventHandler.h"
#include "app/dialogs/controls/CPDE_DateTime.h"
#include "engine/core/CFX_WideString.h"

class CPDE_CommentAnnotHandler;
class CPDE_CommentAnnotHilightAreaToolHandler;
class CPDE_CommentAnnotModule;
class CPDE_CommentAnnotToolHandler;
class CReader_Annot;
class CReader_Menu;
class IPDE_Undo;

class CPDE_CommentAnnotAppEventHandler : public IReader_AppEventHandler {
 public:
  void OnCreateUI() override {}
  void Release() override {}
};

class CPDE_CommentAnnotDocEventHandler : public IReader_DocEventHandler {
 public:
  explicit CPDE_CommentAnnotDocEventHandler(CPDE_CommentAnnotModule* pModule) : m_pModule(pModule) {}
  void OnDocWillClose(IPDE_PEDocument* pDoc) override;
  void OnDocDeactivate(IPDE_PEDocument* pDoc) override;
  void OnDocActivate(IPDE_PEDocument* pDoc) override;
  void OnDocPermissionsChanged(IPDE_PEDocument* pDoc) override;

 private:
  CPDE_CommentAnnotModule* m_pModule;
};

// The property tools' receiver while a text markup tool is current: colour
// and opacity go to the selected text markup (one undo step; an opacity
// drag is one step at its end), or else to the next comments.
class CPDE_CommentAnnotPropertyTools_Notify : public IPDE_PropertyToolsNotify {
 public:
  explicit CPDE_CommentAnnotPropertyTools_Notify(IPDE_App* pApp) : m_pApp(pApp) {}

  void OnColorChanged(COLORREF color) override;
  void OnOpacityChanged(int nOpacity) override;
  void OnReserved(PDE_Value value) override { (void)value; }
  void OnBeginOpacityDrag() override;
  void OnEndOpacityDrag() override;

  int IsDragging() const { return m_bDrag; }

 private:
  template <typename Fn>
  int ApplyToSelection(IPDE_PEDocument* pDoc, IPDE_Undo* pUndo, bool bRecord, Fn apply);

  struct Snapshot {
    CReader_Annot* pAnnot;
    int nOpacity;
    bool bHadDate;
    CPDE_DateTime date;
  };

  IPDE_App* m_pApp;
  int m_bDrag = 0;
  IPDE_PEDocument* m_pDragDoc = nullptr;
  std::vector<Snapshot> m_Snapshots;
};

class CPDE_CommentAnnotModule : public IPDE_Module {
 public:
  CPDE_CommentAnnotModule();
  ~CPDE_CommentAnnotModule() override;
  CPDE_CommentAnnotModule(const CPDE_CommentAnnotModule&) = delete;
  CPDE_CommentAnnotModule& operator=(const CPDE_CommentAnnotModule&) = delete;

  // The factory of the module table.
  static IPDE_Module* Create(HINSTANCE hInstance, IPDE_App* pApp);

  int Initialize(HINSTANCE hInstance, IPDE_App* pApp) override;
  void Release() override { delete this; }
  CFX_ByteString GetName() override { return "CommentAnnot"; }
  void LoadUI() override {}
  void LoadToolPaneButtons() override;

  // 1 "Underline" .. 7 "AreaHighlight"; 0 for other names.
  static int GetTypeIndex(const CFX_ByteString& kind);
  // The stored colour of the kind; 0 (stored or missing) reads as the
  // kind's own default.
  int GetDefaultColor(const CFX_ByteString& kind);
  int GetDefaultOpacity(const CFX_ByteString& kind);
  CFX_WideString GetDefaultAuthor(const CFX_ByteString& kind);
  void SetCurrentColor(int color);
  void SetCurrentOpacity(int nOpacity);
  int GetCurrentColor() const { return m_nColor; }
  int GetCurrentOpacity() const { return m_nOpacity; }
  // Sets the receiver on the property tools, or none when detaching.
  void AttachPropertyTools(int bDetach);
  // The kind's label and the current (focused or default) colour and
  // opacity, shown on the property tools.
  void UpdatePropertyTools();

  CPDE_CommentAnnotToolHandler* GetTool(const CFX_ByteString& kind) const;
  CPDE_CommentAnnotHilightAreaToolHandler* GetAreaTool() const { return m_pAreaTool.get(); }
  CPDE_CommentAnnotHandler* GetHandler(const CFX_ByteString& key) const;
  CPDE_CommentAnnotPropertyTools_Notify* GetNotify() const { return m_pNotify.get(); }
  IPDE_App* GetApp() const { return m_pApp; }

  // Task-pane buttons; the user data is a {host, tool} record the button
  // owns.
  static void OnButton(PDE_Value userData);
  static int IsButtonEnabled(PDE_Value userData);
  static int IsButtonChecked(PDE_Value userData);
  static void FreeButtonData(PDE_Value userData);
  static void OnSelectMenu(PDE_Value userData, CReader_Menu* pMenu);

 private:
  IPDE_App* m_pApp = nullptr;
  HINSTANCE m_hInstance = nullptr;
  IPDE_PropertyTools* m_pPropertyTools = nullptr;
  int m_nColor = 0x00FF00;
  int m_nOpacity = 100;
  std::unique_ptr<CPDE_CommentAnnotAppEventHandler> m_pAppEventHandler;
  std::unique_ptr<CPDE_CommentAnnotDocEventHandler> m_pDocEventHandler;
  std::unique_ptr<CPDE_CommentAnnotHilightAreaToolHandler> m_pAreaTool;
  std::unique_ptr<CPDE_CommentAnnotPropertyTools_Notify> m_pNotify;
  std::vector<std::unique_ptr<CPDE_CommentAnnotHandler>> m_Handlers;
  std::vector<std::unique_ptr<CPDE_CommentAnnotToolHandler>> m_Tools;
};

// The module registered as "CommentAnnot"; without one, a new module is
// made and started (null when that fails).
CPDE_CommentAnnotModule* GetCommentAnnotModule(IPDE_App* pApp, HINSTANCE hInstance);
