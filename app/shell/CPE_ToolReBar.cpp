#include "app/shell/CPE_ToolReBar.h"

#include <QMainWindow>
#include <QPainter>

#include <cstring>

#include "api/IReader_RegistryManager.h"
#include "app/shell/CPE_ToolPane.h"

namespace {

constexpr uint32_t kLineColor = 0xAEAEAE;
constexpr uint32_t kFill = 0xFAFAFA;

// A rectangle as the four little-endian 32-bit edges left, top, right, bottom.
void WriteRect(IReader_RegistryManager* pStore, const CFX_WideString& section, const FX_WCHAR* name,
               const QRect& r) {
  const int32_t edges[4] = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  BYTE bytes[16];
  for (int i = 0; i < 4; ++i) {
    const uint32_t v = static_cast<uint32_t>(edges[i]);
    for (int b = 0; b < 4; ++b)
      bytes[i * 4 + b] = static_cast<BYTE>((v >> (8 * b)) & 0xFF);
  }
  pStore->WriteBinary(section.c_str(), name, bytes, 16);
}

QRect ReadRect(IReader_RegistryManager* pStore, const CFX_WideString& section, const FX_WCHAR* name,
               const QRect& fallback) {
  BYTE* pData = nullptr;
  int count = 0;
  if (!pStore->GetBinary(section.c_str(), name, &pData, &count) || !pData || count != 16) {
    delete[] pData;
    return fallback;
  }
  int32_t edges[4];
  for (int i = 0; i < 4; ++i) {
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b)
      v |= static_cast<uint32_t>(pData[i * 4 + b]) << (8 * b);
    edges[i] = static_cast<int32_t>(v);
  }
  delete[] pData;
  return QRect(QPoint(edges[0], edges[1]), QPoint(edges[2] - 1, edges[3] - 1));
}

}  // namespace

CPE_ToolReBar::CPE_ToolReBar(QWidget* pParent) : QToolBar(pParent) {
  setObjectName(QStringLiteral("PEToolBar"));
  setWindowTitle(QStringLiteral("Tool Pane"));
  setMovable(false);
  setFloatable(false);
  setAllowedAreas(Qt::TopToolBarArea);
  m_pPane = new CPE_ToolPane(this);
  m_pPane->setObjectName(QStringLiteral("EditModes"));
  m_pPane->SetAutoSize(1);
  m_pPane->SetButtonHeight(48);
  m_pPane->SetFontHeight(14);
  m_pPane->SetFontWeight(400);
  m_pPane->SetTextColor(0x333333);
  m_pPane->setFixedHeight(kStripHeight);
  addWidget(m_pPane);
}

CFX_WideString CPE_ToolReBar::SectionPath(const CFX_WideString& profilePath) {
  CFX_WideString path = profilePath;
  return path + u"PEToolBar";
}

int CPE_ToolReBar::SaveState(IReader_RegistryManager* pStore, const CFX_WideString& profilePath) {
  if (!pStore)
    return 1;
  const CFX_WideString section = SectionPath(profilePath);
  auto* pMain = qobject_cast<QMainWindow*>(parentWidget());
  if (isFloating())
    m_RecentFloat = frameGeometry();
  else
    m_RecentDocked = geometry();
  if (!isFloating() && pMain) {
    // Rows of the top area: the toolbars above this one that start a row.
    m_nAlignment = kDockAlignTop;
    m_nRecentRow = 0;
    for (QToolBar* pOther : pMain->findChildren<QToolBar*>()) {
      if (pOther != this && pOther->isVisible() && pMain->toolBarArea(pOther) == Qt::TopToolBarArea &&
          pOther->geometry().bottom() < geometry().top() && pOther->geometry().left() <= 1)
        ++m_nRecentRow;
    }
  }
  m_nMRUWidth = width();
  pStore->WriteInt(section.c_str(), u"ID", kBarId);
  WriteRect(pStore, section, u"RectRecentFloat", m_RecentFloat);
  WriteRect(pStore, section, u"RectRecentDocked", m_RecentDocked);
  pStore->WriteInt(section.c_str(), u"RecentFrameAlignment", m_nAlignment);
  pStore->WriteInt(section.c_str(), u"RecentRowIndex", m_nRecentRow);
  pStore->WriteInt(section.c_str(), u"IsFloating", isFloating() ? 1 : 0);
  pStore->WriteInt(section.c_str(), u"MRUWidth", m_nMRUWidth);
  pStore->WriteInt(section.c_str(), u"PinState", m_nPinState);
  pStore->WriteInt(section.c_str(), u"IsVisible", isVisible() ? 1 : 0);
  return 1;
}

int CPE_ToolReBar::LoadState(IReader_RegistryManager* pStore, const CFX_WideString& profilePath) {
  const CFX_WideString section = SectionPath(profilePath);
  if (!pStore || pStore->CountValues(section.c_str()) == 0)
    return 0;
  pStore->GetInt(section.c_str(), u"ID", kBarId);
  m_RecentFloat = ReadRect(pStore, section, u"RectRecentFloat", m_RecentFloat);
  m_RecentDocked = ReadRect(pStore, section, u"RectRecentDocked", m_RecentDocked);
  m_nAlignment = pStore->GetInt(section.c_str(), u"RecentFrameAlignment", m_nAlignment);
  m_nRecentRow = pStore->GetInt(section.c_str(), u"RecentRowIndex", m_nRecentRow);
  pStore->GetInt(section.c_str(), u"IsFloating", 0);  // the strip always docks at the top
  m_nMRUWidth = pStore->GetInt(section.c_str(), u"MRUWidth", m_nMRUWidth);
  m_nPinState = pStore->GetInt(section.c_str(), u"PinState", m_nPinState);
  setVisible(pStore->GetInt(section.c_str(), u"IsVisible", 1) != 0);
  m_bRestored = 1;
  return 1;
}

void CPE_ToolReBar::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter painter(this);
  painter.fillRect(rect(), ColorFromRef(kFill));
  painter.setPen(ColorFromRef(kLineColor));
  painter.drawLine(0, 0, width(), 0);
}
