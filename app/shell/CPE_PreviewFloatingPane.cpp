// The page view's floating pane: a dark strip centred near the bottom of the
// page view with the select-text and hand tools, fit width, fit page, the
// page-number box, the page count, the zoom slider and the zoom box.

#include "api/IReader_UIMgr.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/shell/CPE_Preview.h"
#include "app/shell/CPE_PreViewToolPane.h"
#include "app/shell/CPE_View.h"

namespace {

constexpr int kBandWidth = 480;
constexpr int kBandHeight = 40;
constexpr int kBandBottomOffset = 50;
constexpr int kPaneId = 96560;
constexpr uint32_t kPaneColour = 0x363636;
constexpr int kShowMs = 3000;

constexpr int kHandToolCommand = 3266;
constexpr int kFitWidthCommand = 3231;
constexpr int kFitPageCommand = 3230;
constexpr int kSeparatorCommand = 333333;

CFX_DIBitmap* Image(UINT id) {
  CPE_AppImpl* pHost = GetHostApp();
  return pHost ? pHost->LoadCachedImage(nullptr, id) : nullptr;
}

int HandToolCheck(PDE_Value data) { return reinterpret_cast<CPE_Preview*>(data)->IsHandToolCurrent(); }
int FitWidthCheck(PDE_Value data) { return reinterpret_cast<CPE_Preview*>(data)->IsFitWidth(); }
int FitPageCheck(PDE_Value data) { return reinterpret_cast<CPE_Preview*>(data)->IsFitPage(); }

// A button that sends its command to the pane's owner and shows checked
// while its test holds for the page view.
void AddCommandButton(CPE_PreViewToolPane* pPane, CPE_Preview* pPreview, const char* name, int nCommand,
                      UINT normalImage, UINT hotImage, PDE_ComputeMarkedProc check) {
  CFX_DIBitmap* pNormal = Image(normalImage);
  const int index = pPane->AddCommandButton(Image(hotImage), pNormal, pNormal, nCommand, name, {}, 0, 0);
  if (CPE_ToolPaneBtn* pButton = pPane->GetButton(index)) {
    pButton->m_Check = check;
    pButton->m_UserData = reinterpret_cast<PDE_Value>(pPreview);
  }
}

}  // namespace

QRect CPE_Preview::FloatingToolPaneBand() const {
  // The band grows with the pane's page-number box (long documents).
  const int width = kBandWidth + (m_pFloatingPane ? m_pFloatingPane->GetExtraWidth() : 0);
  const QRect client = rect();
  const int left = client.left() + (client.width() - width) / 2;
  const int top = client.bottom() + 1 - kBandBottomOffset;
  return QRect(left, top, width, kBandHeight);
}

CPE_PreViewToolPane* CPE_Preview::GetFloatingToolPane() const { return m_pFloatingPane; }

int CPE_Preview::CreateFloatingToolPane() {
  if (m_pFloatingPane)
    return 1;
  auto* pPane = new CPE_PreViewToolPane(m_pView, this);
  pPane->setObjectName(QStringLiteral("FloatingToolPane"));
  pPane->SetFloating(1);
  pPane->setProperty("fvCtrlId", static_cast<uint>(kPaneId));
  pPane->SetAutoSize(0);
  pPane->SetFontHeight(14);
  pPane->SetFontWeight(400);
  pPane->SetGap(10);
  pPane->SetDefaultButtonWidth(32);
  pPane->SetButtonHeight(32);
  pPane->SetBackgroundColor(kPaneColour);
  pPane->SetButtonBackgroundColor(kPaneColour);
  // The pane's own page buttons give way to the floating set.
  pPane->RemoveAllButtons();
  CPE_AppImpl* pHost = GetHostApp();
  IReader_UIMgr* pUIMgr = pHost ? pHost->GetUIMgr() : nullptr;
  const CFX_ByteString selectText("Select Text");
  if (PDE_ToolPaneButtonInfo* pSelect = pUIMgr ? pUIMgr->FindToolPaneButton(&selectText) : nullptr) {
    PDE_ToolPaneButtonInfo info = *pSelect;
    // The registry keeps the release of its own copy; the icon goes without caption.
    info.release = nullptr;
    info.title = CFX_WideString();
    info.nAttribute1 = 0;
    info.pBitmap = Image(6694);
    info.pHotBitmap = Image(6695);
    pPane->AddButton(info);
  }
  AddCommandButton(pPane, this, "Hand Tool", kHandToolCommand, 6692, 6693, HandToolCheck);
  pPane->AddCommandButton(nullptr, nullptr, nullptr, kSeparatorCommand, "Sep", {}, 0, 1);
  AddCommandButton(pPane, this, "FitWidth", kFitWidthCommand, 6696, 6697, FitWidthCheck);
  AddCommandButton(pPane, this, "FitPage", kFitPageCommand, 6690, 6691, FitPageCheck);
  pPane->AddCommandButton(nullptr, nullptr, nullptr, kSeparatorCommand, "Sep", {}, 0, 1);
  pPane->AttachPreview(this);
  connect(pPane, &CPE_PreViewToolPane::pageControlsResized, this, [this] { PlaceFloatingToolPane(); });
  m_pFloatingPane = pPane;
  PlaceFloatingToolPane();
  ShowToolPane(1);
  return 1;
}

void CPE_Preview::PlaceFloatingToolPane() {
  if (!m_pFloatingPane)
    return;
  m_pFloatingPane->setGeometry(FloatingToolPaneBand());
  m_pFloatingPane->RecalcLayout();
}

void CPE_Preview::ShowToolPane(int bShow) {
  if (!m_pFloatingPane)
    return;
  if (!bShow || (m_pView && !m_pView->ShowsPaneTools())) {
    m_pFloatingPane->hide();
    return;
  }
  m_pFloatingPane->OnIdleUpdateCmdUI();
  m_pFloatingPane->show();
  m_pFloatingPane->raise();
  SetTimer(kToolPaneTimer, kShowMs);
}
