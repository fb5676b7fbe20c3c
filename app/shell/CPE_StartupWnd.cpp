/*
 * Builds and paints the fixed-size start panel. The constructor makes three button strips, fills
 * the recent-file strip through RefreshRecentFiles and gives the other two fixed commands; a click
 * travels from the strip to the owner window as a command message, so no clicks are handled here.
 * PaintPanel draws background, lines and header for both paintEvent and Render, while the strips
 * paint themselves as child widgets. When the recent-file list changes, the event class at the end
 * has the frame's start window rebuild its recent strip from the application's list.
 */
#include "app/shell/CPE_StartupWnd.h"

#include <QPainter>

#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_RecentFileList.h"
#include "app/shell/CPE_ToolPane.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "app/ui/uimgr/ui_windows.h"

namespace {

// Colours hold red in the lowest byte, as ColorFromRef reads them: 0x5BA7FB is red 0xFB, green
// 0xA7, blue 0x5B.
constexpr uint32_t kPanelFill = 0xFAFAFA;
constexpr uint32_t kFrameColor = 0x5BA7FB;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr UINT kRecentImage = 6713;
constexpr UINT kHeaderImage = 6714;
constexpr UINT kCreateImage = 6684;
constexpr UINT kEditImage = 6685;
constexpr UINT kCombineImage = 6747;

// May give null; a strip then shows the caption alone and PaintPanel leaves the header image out.
CFX_DIBitmap* CachedImage(UINT id) {
  CPE_AppImpl* pHost = GetHostApp();
  return pHost ? pHost->LoadCachedImage(nullptr, id) : nullptr;
}

struct StripLayout {
  int bVertical;
  int nFontHeight;
  int nFontWeight;
  uint32_t textColor;
  int nDefaultWidth;
  int nButtonHeight;
  int nGap;
  QRect place;
};

// The text colour must be set before buttons are added, since CPE_ToolPane copies it into each
// button as it is appended. The parent widget deletes the strip.
CPE_ToolPane* MakeStrip(QWidget* pParent, HWND hOwner, const StripLayout& layout) {
  auto* pStrip = new CPE_ToolPane(pParent);
  pStrip->SetAutoSize(0);
  pStrip->SetVertical(layout.bVertical);
  pStrip->SetFontHeight(layout.nFontHeight);
  pStrip->SetFontWeight(layout.nFontWeight);
  pStrip->SetTextColor(layout.textColor);
  pStrip->SetDefaultButtonWidth(layout.nDefaultWidth);
  pStrip->SetButtonHeight(layout.nButtonHeight);
  pStrip->SetGap(layout.nGap);
  pStrip->SetBackgroundColor(kWhite);
  pStrip->SetButtonBackgroundColor(kWhite);
  pStrip->SetOwnerWindow(hOwner);
  // Fixed places: resizing the start window never moves the strips.
  pStrip->setGeometry(layout.place);
  pStrip->show();
  return pStrip;
}

}  // namespace

// In C:\docs\a.pdf the last separator is at index 7, so Mid(8) gives a.pdf.
CFX_WideString RecentFileCaption(const CFX_WideString& path) {
  FX_STRSIZE last = -1;
  for (FX_STRSIZE i = 0; i < path.GetLength(); ++i) {
    const FX_WCHAR c = path.GetAt(i);
    if (c == u'/' || c == u'\\')
      last = i;
  }
  return last < 0 ? path : path.Mid(last + 1);
}

CPE_StartupWnd::CPE_StartupWnd(QWidget* pParent, HWND hOwner) : QWidget(pParent), m_hOwner(hOwner) {
  setObjectName(QStringLiteral("StartupWnd"));
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Vertical strips start at y 5, so five recent buttons of 36 with gaps of 2 end at 5 + 4 * 38 +
  // 36 = 193, inside the strip's 210. A sixth would end at 231 and be cut off, so raising
  // kMaxRecentButtons needs a taller strip.
  m_pRecent = MakeStrip(this, hOwner, {1, 16, 400, 0x535353, 245, 36, 2, QRect(10, 84, 300, 210)});
  m_pActions = MakeStrip(this, hOwner, {1, 20, 400, 0x333333, 260, 42, 18, QRect(378, 88, 250, 260)});
  m_pOpen = MakeStrip(this, hOwner, {0, 20, 300, 0x969696, 150, 30, 2, QRect(18, 300, 200, 40)});
  m_pRecent->setObjectName(QStringLiteral("RecentFiles"));
  m_pActions->setObjectName(QStringLiteral("Actions"));
  m_pOpen->setObjectName(QStringLiteral("OpenFiles"));

  RefreshRecentFiles();
  CFX_DIBitmap* pEdit = CachedImage(kEditImage);
  CFX_DIBitmap* pCreate = CachedImage(kCreateImage);
  CFX_DIBitmap* pCombine = CachedImage(kCombineImage);
  m_pActions->AddCommandButton(pEdit, nullptr, pEdit, ID_EDIT_PDF, "EidtContent",
                               LoadLangString("Quillon", 33463), 0, 0);
  m_pActions->AddCommandButton(pCreate, nullptr, pCreate, ID_CREATE_PDFS, "Docforge",
                               LoadLangString("Quillon", 19772), 0, 0);
  m_pActions->AddCommandButton(pCombine, nullptr, pCombine, ID_COMBINE_PDF, "CombinePDF",
                               LoadLangString("Quillon", 33462), 0, 0);
  m_pOpen->AddCommandButton(nullptr, nullptr, nullptr, ID_OPEN_FILES, "OpenFile",
                            LoadLangString("Quillon", 19707), 1, 0);
}

CPE_StartupWnd::~CPE_StartupWnd() = default;

void CPE_StartupWnd::RefreshRecentFiles(const CPE_RecentFileList* pList) {
  if (!pList) {
    CPE_App* pApp = CPE_App::Get();
    pList = pApp ? pApp->GetRecentFileList() : nullptr;
  }
  // Emptied before the list is tested, so a missing list leaves an empty strip rather than stale
  // entries.
  m_pRecent->RemoveAllButtons();
  if (!pList)
    return;
  CFX_DIBitmap* pImage = CachedImage(kRecentImage);
  const std::vector<CFX_WideString>& names = pList->GetNames();
  int added = 0;
  for (size_t i = 0; i < names.size() && added < kMaxRecentButtons; ++i) {
    // The command always follows the list index, also after skipped entries.
    const UINT nCommand = kFirstRecentCommand + static_cast<UINT>(i);
    CFX_WideString path = pList->GetCustomPathById(nCommand);
    if (path.IsEmpty())
      path = names[i];
    const CFX_WideString caption = RecentFileCaption(path);
    // Skipped entries do not count towards the limit: if index 0 has no caption, index 1 becomes
    // the first button, with command 58001.
    if (caption.IsEmpty())
      continue;
    m_pRecent->AddCommandButton(pImage, pImage, pImage, static_cast<int>(nCommand), "RecentFile1", caption, 0, 0);
    ++added;
  }
}

void CPE_StartupWnd::PaintPanel(QPainter& painter) {
  const QRect client = rect();
  const int left = client.left();
  const int top = client.top();
  const int right = client.left() + client.width();
  const int bottom = client.top() + client.height();
  painter.fillRect(client, ColorFromRef(kPanelFill));
  painter.setPen(QPen(ColorFromRef(kFrameColor), 1));
  painter.drawLine(left, top, right - 1, top);
  painter.drawLine(right - 1, top, right - 1, bottom - 1);
  painter.drawLine(right - 1, bottom - 1, left, bottom - 1);
  painter.drawLine(left, bottom - 1, left, top);
  painter.drawLine(left, top + 62, right, top + 62);
  painter.drawLine(right - 280, top + 62, right - 280, bottom);
  const QColor white = ColorFromRef(kWhite);
  // QRect built from two points includes both corners: at 640 by 360 this covers x 1 to 358 and y
  // 63 to 358, and the next one x 361 to 638, so the lines at y 62 and x 360 stay visible.
  painter.fillRect(QRect(QPoint(left + 1, top + 63), QPoint(right - 282, bottom - 2)), white);
  painter.fillRect(QRect(QPoint(right - 279, top + 63), QPoint(right - 2, bottom - 2)), white);
  const QRect header(QPoint(left + 1, top + 1), QPoint(right - 2, top + 61));
  painter.fillRect(header, white);
  if (CFX_DIBitmap* pImage = CachedImage(kHeaderImage)) {
    const QImage image = ImageFromBitmap(pImage);
    painter.drawImage(QPoint(header.left() + 10, header.top() + (header.height() - image.height()) / 2), image);
  }
}

void CPE_StartupWnd::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter painter(this);
  PaintPanel(painter);
}

QImage CPE_StartupWnd::Render() {
  QImage image(size(), QImage::Format_RGB32);
  QPainter painter(&image);
  // Must come first: a new QImage is uninitialised and this fills all of it before the strips go
  // on top.
  PaintPanel(painter);
  for (CPE_ToolPane* pStrip : {m_pRecent, m_pActions, m_pOpen})
    painter.drawImage(pStrip->geometry().topLeft(), pStrip->Render());
  return image;
}

void CPE_StartupWndAppEvent::OnRecentFileListChanged(void* pList) {
  (void)pList;
  if (!m_pFrame)
    return;
  if (CPE_StartupWnd* pWnd = m_pFrame->GetStartWindow())
    pWnd->RefreshRecentFiles();
}
