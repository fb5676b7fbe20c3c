// Arranging the selection (align, centre on the page, distribute) from the
// format tools or the selection's menu, and the format tools' style notices.
#include "annot/framework/CPDE_AnnotHandlerMgr.h"

#include <algorithm>
#include <vector>

#include "annot/framework/CPDE_AnnotHandlerMgrSupport.h"
#include "api/IPDE_AnnotHandler.h"
#include "api/IPDE_AnnotMarkupHandler.h"
#include "api/IPDE_App.h"
#include "api/IPDE_FormatTools.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "platform/ui/menu_handles.h"
#include "platform/ui/tool_feedback.h"
#include "platform/ui/window_functions.h"

using namespace annot::mgr;

namespace {

// The arrange commands of the selection's menu: their texts are their ids.
struct ArrangeCommand {
  UINT nText;
  int nArrange;  // 0 align, 1 centre, 2 distribute
  int nKind;
};
constexpr ArrangeCommand kArrangeCommands[] = {
    {annot::kTextAlignLeft, 0, 0},         {annot::kTextAlignRight, 0, 1},
    {annot::kTextAlignTop, 0, 2},          {annot::kTextAlignBottom, 0, 3},
    {annot::kTextAlignVertically, 0, 4},   {annot::kTextAlignHorizontally, 0, 5},
    {annot::kTextCenterVertically, 1, 0},  {annot::kTextCenterHorizontally, 1, 1},
    {annot::kTextCenterBoth, 1, 2},        {annot::kTextDistributeVertically, 2, 0},
    {annot::kTextDistributeHorizontally, 2, 1},
};

}  // namespace

UINT CPDE_AnnotHandlerMgr::ShowArrangeMenu(IPDE_PageView* pPageView, const PDE_Point& point) {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  HWND hWnd = pPageView ? pPageView->GetWindowHandle() : nullptr;
  if (!pDoc || pDoc->CountSelectedAnnots() < 1 || !m_pApp)
    return 0;
  HMENU hMenu = platform::CreatePopupMenuHandle();
  int nLast = -1;
  int bAny = 0;
  for (const ArrangeCommand& command : kArrangeCommands) {
    if (nLast >= 0 && command.nArrange != nLast)
      platform::AppendMenuHandleItem(hMenu, 0, CFX_WideString());
    nLast = command.nArrange;
    platform::AppendMenuHandleItem(hMenu, command.nText, annot::LoadText(m_pApp, command.nText));
    int bEnabled = 0;
    IsArrangeEnabled(command.nArrange, &bEnabled);
    platform::EnableMenuHandleItem(hMenu, command.nText, bEnabled ? TRUE : FALSE);
    bAny |= bEnabled;
  }
  UINT nChosen = 0;
  if (bAny) {
    POINT screen{point.x, point.y};
    if (hWnd)
      platform::ClientToScreen(hWnd, &screen);
    nChosen = static_cast<UINT>(m_pApp->TrackAppPopupMenu(hMenu, screen.x, screen.y, 1, hWnd, nullptr, 0));
  }
  platform::DestroyMenuHandle(hMenu);
  if (nChosen)
    RunArrangeCommand(nChosen);
  return nChosen;
}

void CPDE_AnnotHandlerMgr::RunArrangeCommand(UINT nCommand) {
  for (const ArrangeCommand& command : kArrangeCommands) {
    if (command.nText != nCommand)
      continue;
    // Through the format tools, whose notify is this manager while a
    // design-mode annotation has the focus; without them, here.
    IPDE_FormatTools* pTools = GetFormatTools(m_pApp);
    const bool bRouted = pTools && pTools->GetNotify() == this;
    switch (command.nArrange) {
      case 0: bRouted ? pTools->AlignObjects(command.nKind) : OnAlignObjects(command.nKind); break;
      case 1: bRouted ? pTools->CenterObjects(command.nKind) : OnCenterObjects(command.nKind); break;
      default: bRouted ? pTools->DistributeObjects(command.nKind) : OnDistributeObjects(command.nKind); break;
    }
    return;
  }
}

// ---------------------------------------------------------------------------
// Arranging.

std::vector<CReader_Annot*> CPDE_AnnotHandlerMgr::ArrangeUnits(IPDE_PEDocument* pDoc) {
  std::vector<CReader_Annot*> units;
  for (CReader_Annot* pAnnot : SelectedAnnots(pDoc)) {
    CReader_Annot* pUnit = GroupHeadOf(pAnnot);
    if (pUnit && std::find(units.begin(), units.end(), pUnit) == units.end())
      units.push_back(pUnit);
  }
  return units;
}

CFX_FloatRect CPDE_AnnotHandlerMgr::GroupBox(CReader_Annot* pUnit) {
  CFX_FloatRect box = annot::PageRectOf(pUnit);
  if (IsComment(pUnit))
    for (int i = 0; i < m_pMarkup->CountGroupMembers(pUnit); ++i)
      box = UnionOfPageRects(box, annot::PageRectOf(m_pMarkup->GetGroupMember(pUnit, i)));
  return box;
}

struct CPDE_AnnotHandlerMgr::Arrangement {
  IPDE_PEDocument* pDoc = nullptr;
  IPDE_PageView* pPageView = nullptr;
  std::vector<CReader_Annot*> units;
};

bool CPDE_AnnotHandlerMgr::PrepareArrange(int nKind, int nKinds, Arrangement& arrangement) {
  if (nKind < 0 || nKind >= nKinds)
    return false;
  arrangement.pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!arrangement.pDoc)
    return false;
  arrangement.units = ArrangeUnits(arrangement.pDoc);
  arrangement.pPageView = CurrentPageView(arrangement.pDoc);
  return !arrangement.units.empty() && arrangement.pPageView;
}

void CPDE_AnnotHandlerMgr::MoveAnnotBy(IPDE_PageView* pPageView, CReader_Annot* pUnit, int nCode, float dx, float dy) {
  auto moveOne = [&](CReader_Annot* pAnnot) {
    IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
    if (!pHandler)
      return;
    CFX_FloatRect rect = Shifted(annot::PageRectOf(pAnnot), dx, dy);
    pHandler->OnEndMoveToPage(pPageView, pAnnot, rect, nCode);
  };
  if (IsComment(pUnit)) {
    MarkCommentReported(pUnit);
    moveOne(pUnit);
    for (int i = 0; i < m_pMarkup->CountGroupMembers(pUnit); ++i)
      if (CReader_Annot* pMember = m_pMarkup->GetGroupMember(pUnit, i))
        moveOne(pMember);
    return;
  }
  moveOne(pUnit);
}

bool CPDE_AnnotHandlerMgr::IsUpright(IPDE_PageView* pPageView) { return (ViewRotation(pPageView) / 90) % 2 == 0; }

void CPDE_AnnotHandlerMgr::OnAlignObjects(int nKind) {
  Arrangement arrangement;
  if (!PrepareArrange(nKind, 6, arrangement))
    return;
  auto& [pDoc, pPageView, units] = arrangement;
  CReader_Annot* pReference = GroupHeadOf(pDoc->GetFocusAnnot());
  if (!pReference)
    return;
  static const UINT kTexts[] = {annot::kTextAlignLeft,  annot::kTextAlignRight,      annot::kTextAlignTop,
                                annot::kTextAlignBottom, annot::kTextAlignVertically, annot::kTextAlignHorizontally};
  // Edges: 0 left, 1 bottom, 2 right, 3 top, 4 horizontal centre, 5 vertical centre.
  static const int kEdges[6][4] = {{0, 1, 2, 3}, {2, 3, 0, 1}, {3, 0, 1, 2}, {1, 2, 3, 0}, {4, 5, 4, 5}, {5, 4, 5, 4}};
  const int edge = kEdges[nKind][(ViewRotation(pPageView) / 90) % 4];
  const CFX_FloatRect ref = GroupBox(pReference);
  const CFX_FloatRect pageBox = PageBoxOf(pReference->GetPage());
  OperationScope scope(this, pDoc, 1, kTexts[nKind]);
  for (CReader_Annot* pUnit : units) {
    if (pUnit == pReference)
      continue;
    const CFX_FloatRect box = GroupBox(pUnit);
    const float w = box.Width();
    const float h = box.Height();
    CFX_FloatRect placed = box;
    switch (edge) {
      case 0: placed.left = ref.left; placed.right = ref.left + w; break;
      case 2: placed.right = ref.right; placed.left = ref.right - w; break;
      case 1: placed.bottom = ref.bottom; placed.top = ref.bottom + h; break;
      case 3: placed.top = ref.top; placed.bottom = ref.top - h; break;
      case 4: placed.left = (ref.left + ref.right) * 0.5f - w * 0.5f; placed.right = placed.left + w; break;
      case 5: placed.bottom = (ref.bottom + ref.top) * 0.5f - h * 0.5f; placed.top = placed.bottom + h; break;
      default: break;
    }
    placed = PushInsidePage(placed, pageBox);
    MoveAnnotBy(pPageView, pUnit, nKind, placed.left - box.left, placed.bottom - box.bottom);
  }
}

void CPDE_AnnotHandlerMgr::OnCenterObjects(int nKind) {
  Arrangement arrangement;
  if (!PrepareArrange(nKind, 3, arrangement))
    return;
  auto& [pDoc, pPageView, units] = arrangement;
  const int nCode = 6 + nKind;
  static const UINT kTexts[] = {annot::kTextCenterVertically, annot::kTextCenterHorizontally, annot::kTextCenterBoth};
  CReader_Annot* pFocus = pDoc->GetFocusAnnot();
  CFX_FloatRect all = annot::PageRectOf(pFocus);
  std::vector<CReader_Annot*> selected = SelectedAnnots(pDoc);
  for (CReader_Annot* pAnnot : selected)
    all = UnionOfPageRects(all, annot::PageRectOf(pAnnot));
  const CFX_FloatRect pageBox = PageBoxOf(pFocus ? pFocus->GetPage() : units.front()->GetPage());
  const float offX = (pageBox.left + pageBox.right) / 2 - (all.left + all.right) / 2;
  const float offY = (pageBox.bottom + pageBox.top) / 2 - (all.bottom + all.top) / 2;
  const bool bUpright = IsUpright(pPageView);
  float dx = 0;
  float dy = 0;
  if (nCode == 8) {
    dx = offX;
    dy = offY;
  } else if ((nCode == 6) == bUpright) {
    dy = offY;
  } else {
    dx = offX;
  }
  OperationScope scope(this, pDoc, 2, kTexts[nKind]);
  for (CReader_Annot* pAnnot : selected) {
    IPDE_AnnotHandler* pHandler = GetHandler(pAnnot);
    if (!pHandler)
      continue;
    CFX_FloatRect rect = Shifted(annot::PageRectOf(pAnnot), dx, dy);
    pHandler->OnEndMoveToPage(pPageView, pAnnot, PushInsidePage(rect, pageBox), nCode);
    MarkCommentReported(pAnnot);
  }
}

void CPDE_AnnotHandlerMgr::OnDistributeObjects(int nKind) {
  Arrangement arrangement;
  if (!PrepareArrange(nKind, 2, arrangement))
    return;
  auto& [pDoc, pPageView, units] = arrangement;
  const int nCode = 9 + nKind;
  const bool bUpright = IsUpright(pPageView);
  const bool bVertical = (nCode == 9) == bUpright;
  auto centre = [&](CReader_Annot* pUnit) {
    const CFX_FloatRect box = GroupBox(pUnit);
    return bVertical ? (box.bottom + box.top) / 2 : (box.left + box.right) / 2;
  };
  std::stable_sort(units.begin(), units.end(),
                   [&](CReader_Annot* a, CReader_Annot* b) { return centre(a) < centre(b); });
  OperationScope scope(this, pDoc, 3,
                       nKind == 0 ? annot::kTextDistributeVertically : annot::kTextDistributeHorizontally);
  const size_t n = units.size();
  if (n >= 3) {
    const float first = centre(units.front());
    const float step = (centre(units.back()) - first) / static_cast<float>(n - 1);
    const CFX_FloatRect pageBox = PageBoxOf(units.front()->GetPage());
    for (size_t i = 1; i + 1 < n; ++i) {
      const CFX_FloatRect box = GroupBox(units[i]);
      const float shift = first + static_cast<float>(i) * step - centre(units[i]);
      CFX_FloatRect placed = box;
      if (bVertical) {
        placed.bottom += shift;
        placed.top += shift;
      } else {
        placed.left += shift;
        placed.right += shift;
      }
      placed = PushInsidePage(placed, pageBox);
      MoveAnnotBy(pPageView, units[i], nCode, placed.left - box.left, placed.bottom - box.bottom);
    }
  }
}

void CPDE_AnnotHandlerMgr::IsArrangeEnabled(int nKind, int* pEnabled) {
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  if (!pEnabled || !pDoc || pDoc->CountSelectedAnnots() < 1)
    return;
  if (!KeyConditions(pDoc)) {
    *pEnabled = 0;
    return;
  }
  const size_t u = ArrangeUnits(pDoc).size();
  const bool m =
      AllHandlers(pDoc, QueryCanResize);
  switch (nKind) {
    case 0: *pEnabled = u >= 2 && m; break;
    case 1: *pEnabled = u >= 1 && m; break;
    case 2: *pEnabled = u >= 3 && m; break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Format tool notices.

// A style change from the format tools leaves the panel's kind on its
// matching preset (none but the one that matches).
void CPDE_AnnotHandlerMgr::SelectPanelPreset() {
  if (m_pPanelKind && *m_pPanelKind != 9)
    m_pMarkup->SelectPresetItem(*m_pPanelKind, m_pMarkup->FindPresetIndex(*m_pPanelKind, -1));
}

void CPDE_AnnotHandlerMgr::OnBorderColorChanged(COLORREF color, int bPresent) {
  if (!m_pMarkup)
    return;
  m_pMarkup->SetBorderColor(color, bPresent);
  SelectPanelPreset();
}

void CPDE_AnnotHandlerMgr::OnFillColorChanged(COLORREF color, int bPresent) {
  if (!m_pMarkup)
    return;
  m_pMarkup->SetFillColor(color, bPresent);
  SelectPanelPreset();
}

void CPDE_AnnotHandlerMgr::OnOpacityChanged(int nOpacity) {
  if (!m_pMarkup)
    return;
  m_pMarkup->SetOpacity(nOpacity);
  SelectPanelPreset();
}
