#pragma once

// The edit-text tool "EditTextAndImages" (selection type "Edit Touchup"):
// its name, registration, enabling, the return tool and the operations the
// module's event handlers and the format notify call. Opening, typing into
// and committing paragraphs build on these; until then there is never an
// open edit and the format commands only trace.

#include "api/IPDE_SelectionHandler.h"
#include "api/IPDE_Tool.h"
#include "api/pde_ui_types.h"
#include "engine/core/CFX_WideString.h"

class IPDE_PEDocument;

class CPDE_CE_EditToolHandler : public IPDE_Tool, public IPDE_SelectionHandler {
 public:
  explicit CPDE_CE_EditToolHandler(IPDE_App* pApp) : m_pApp(pApp) {}
  ~CPDE_CE_EditToolHandler() override = default;

  IPDE_App* GetApp() const { return m_pApp; }

  // IPDE_Tool
  CFX_ByteString& GetName(CFX_ByteString& name) override;
  void OnActivate(int nActivation) override;
  void OnDeactivate() override;
  // An active document that is not dynamic XFA and allows changes (mask 8).
  int IsEnabled() override;
  IPDE_SelectionHandler* GetToolSelectionHandler() override { return this; }

  // IPDE_SelectionHandler
  CFX_ByteString& GetType(CFX_ByteString& type) override;

  // The tool that was current before this one was chosen from the task pane.
  void SetReturnTool(IPDE_Tool* pTool) { m_pReturnTool = pTool; }
  IPDE_Tool* GetReturnTool() const { return m_pReturnTool; }

  // Finishes an open edit of the document (of any document with null).
  virtual void EndEditForDocument(IPDE_PEDocument* pDoc);
  // Makes the tool's own selection the document's and repaints the view.
  virtual void OnDocumentActivated(IPDE_PEDocument* pDoc);

  // Format changes from the format tools.
  virtual void ChangFont(CFX_WideString fontName, CFX_WideString altName);
  virtual void ChangFontSize(float size);
  virtual void ChangFontClr(COLORREF color);
  // bWhich: 1 the bold bit changed, 0 the italic bit.
  virtual void ChangFontStyle(CFX_WideString fontName, int bBold, int bItalic, int bWhich);
  virtual void ChangAlign(int nAlign);
  virtual void ChangCharSpace(float space);
  virtual void ChangTextHScale(int nScale);
  virtual void ChangLineLeading(float leading);
  virtual void UseUnderLine(int bOn);
  virtual void UseStrikeOut(int bOn);
  virtual void UseSuperScript(int bOn);
  virtual void UseSubScript(int bOn);
  virtual void IncreaseIndent();
  virtual void DecreaseIndent();

 protected:
  // The selection type this tool sets ("Edit Touchup"; "Add Text").
  virtual const char* SelectionType() const { return "Edit Touchup"; }
  void SelectNothing(IPDE_PEDocument* pDoc);

  IPDE_App* m_pApp;
  IPDE_Tool* m_pReturnTool = nullptr;
};
