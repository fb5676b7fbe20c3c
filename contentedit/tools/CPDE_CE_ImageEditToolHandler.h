#pragma once

// The image edit tool "ContentEditImageObj" (selection type "Add
// ImageObj"): its name, registration, enabling and the operations the
// module's event handlers and task-pane entry call. It changes no page yet,
// so there are never pages to commit.

#include "api/IPDE_SelectionHandler.h"
#include "api/IPDE_Tool.h"

class IPDE_PEDocument;

class CPDE_CE_ImageEditToolHandler : public IPDE_Tool, public IPDE_SelectionHandler {
 public:
  explicit CPDE_CE_ImageEditToolHandler(IPDE_App* pApp) : m_pApp(pApp) {}

  CFX_ByteString& GetName(CFX_ByteString& name) override;
  void OnActivate(int nActivation) override;
  // IsAllowed (8) on the active document; 0 without one.
  int IsEnabled() override;
  IPDE_SelectionHandler* GetToolSelectionHandler() override { return this; }
  CFX_ByteString& GetType(CFX_ByteString& type) override;

  // Writes back the pages of the document the tool changed and forgets them.
  virtual void CommitDocPages(IPDE_PEDocument* pDoc);
  virtual void OnDocumentActivated(IPDE_PEDocument* pDoc);
  // Asks for an image file to place.
  virtual void GetImageSource();
  // The edit-text tool hands presses on objects that are not upright text
  // here: with images-only off every kind of object is taken.
  void SetImagesOnly(int bImagesOnly) { m_bImagesOnly = bImagesOnly; }
  int IsImagesOnly() const { return m_bImagesOnly; }
  void SetPageView(IPDE_PageView* pPageView) { m_pPageView = pPageView; }

 private:
  IPDE_App* m_pApp;
  int m_bImagesOnly = 1;
  IPDE_PageView* m_pPageView = nullptr;
};
