#pragma once

// The live preview of the page-design settings dialogs: one page of the
// document rendered once into a cached image, and on every repaint the
// dialog's drawers painting the element being edited beneath the page
// content (pre-draw) and over it (post-draw). Fit view shows the whole page
// centred; split view fits the page to the width and shows only its top and
// its bottom, separated by a torn gap, so that headers and footers stay
// readable. A dialog puts it in place of its template's "Dynamic Preview"
// control.

#include <QRegion>
#include <QWidget>

#include <memory>
#include <vector>

#include "engine/core/fx_system.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "platform/ui/CDialog.h"

class CPDE_PDPreviewPage;
class CPDE_PageDesignModule;
class CPDF_Document;
class CPDF_OCContext;
class CPDF_RenderOptions;
class IPDE_PDPreDraw;
class IPDE_PD_PostDraw;
class IPDE_PDShowElementFilter;
class IPDE_PEDocument;
namespace platform {
class DeviceContext;
}

class CPDE_PD_DynamicPreview : public QWidget {
 public:
  CPDE_PD_DynamicPreview(IPDE_PEDocument* pDoc, CPDE_PageDesignModule* pModule);
  CPDE_PD_DynamicPreview(CPDF_Document* pDoc, CPDE_PageDesignModule* pModule);
  ~CPDE_PD_DynamicPreview() override;

  // The callbacks are not owned and must outlive the control.
  void AddPreDraw(IPDE_PDPreDraw* pCallback);
  void AddPostDraw(IPDE_PD_PostDraw* pCallback);
  void SetElementFilter(IPDE_PDShowElementFilter* pFilter) { m_pFilter = pFilter; }
  void SetSplitView(int split);
  int IsSplitView() const { return m_bSplit; }

  // Shows the page (0-based). The same index again does nothing and
  // returns 1; an empty page box returns 0.
  int SetPage(int pageIndex);
  int GetPageIndex() const { return m_PageIndex; }
  void Redraw(int erase);
  int GetPageCount() const;
  CPDE_PDPreviewPage* GetPreviewPage() const { return m_pPreviewPage.get(); }
  IPDE_PEDocument* GetDocument() const { return m_pDocument; }
  CPDF_Document* GetPDFDocument() const { return m_pPDFDocument; }
  CPDE_PageDesignModule* GetModule() const { return m_pModule; }
  const CPDF_RenderOptions* GetRenderOptions() const { return m_pOptions.get(); }

  // The attachment to the dialog's control: no Tab focus, the first page
  // (or the current one) laid out, the tear regions in split view. The
  // dialog calls it once its controls are placed.
  void PreSubclassWindow();
  // A factory that puts this control in place of a template item.
  platform::CDialog::ControlFactory Factory();

  // The tear regions of the split view for a client rectangle.
  void BuildTearRegions(const QRect& client);
  const QRegion& GetTopRegion() const { return m_TopRegion; }
  const QRegion& GetBottomRegion() const { return m_BottomRegion; }
  BOOL IsTopClipNeeded() const;
  BOOL IsBottomClipNeeded() const;
  // What a repaint shows, at the client size.
  QImage RenderToImage();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Init();
  QColor SurroundColor() const;
  void PaintPage(platform::DeviceContext& dc);
  void PaintSplit(platform::DeviceContext& dc, const QColor& surround);
  void DrawTearMarks(QPainter& painter, const QRect& grown, const QRect& client);
  void Paint(platform::DeviceContext& dc);

  std::vector<IPDE_PDPreDraw*> m_PreDraws;
  std::vector<IPDE_PD_PostDraw*> m_PostDraws;
  std::unique_ptr<CPDF_RenderOptions> m_pOptions;
  std::unique_ptr<CPDF_OCContext> m_pOCContext;
  int m_PageIndex = -1;
  std::unique_ptr<CPDE_PDPreviewPage> m_pPreviewPage;
  IPDE_PDShowElementFilter* m_pFilter = nullptr;
  IPDE_PEDocument* m_pDocument = nullptr;
  CPDF_Document* m_pPDFDocument = nullptr;
  int m_bSplit = 0;
  QRegion m_TopRegion;
  QRegion m_BottomRegion;
  CPDE_PageDesignModule* m_pModule;
  BOOL m_bAttached = FALSE;
};
