#include "annot/notes/CPDE_TextAnnotTextTypeList.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

#include "annot/notes/note_icons.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PlatformHandler.h"
#include "api/PDE_FontDesc.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/graphics/CFX_FxgeDevice.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/window_handles.h"
#include "text/controls/CPWL_IconList.h"
#include "text/controls/pwl_wnd_constants.h"
#include "text/engine/CPWL_FontMap.h"

CPDE_TextAnnotTextTypeList::CPDE_TextAnnotTextTypeList(IPDE_App* pApp, QWidget* pParent)
    : QWidget(pParent), m_pApp(pApp) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_hWnd = platform::GetWidgetHandle(this);
  m_pScrollBar = new QScrollBar(Qt::Vertical, this);
  m_pScrollBar->setObjectName(QStringLiteral("23038"));
  m_pScrollBar->hide();
  QObject::connect(m_pScrollBar, &QScrollBar::valueChanged, this, [this](int value) {
    if (!m_bSyncing)
      OnVScroll(5, value);
  });
}

CPDE_TextAnnotTextTypeList::~CPDE_TextAnnotTextTypeList() {
  if (m_pIconList) {
    m_pIconList->Destroy();
    delete m_pIconList;
  }
}

bool CPDE_TextAnnotTextTypeList::Attach(IPWL_IconList_Notify* pNotify) {
  if (m_pIconList)
    return true;
  IPDE_PEDocument* pDoc = m_pApp ? m_pApp->GetActiveDocument() : nullptr;
  CPWL_FontMap* pFontMap = pDoc && m_pApp ? m_pApp->GetFontMap(pDoc->GetPDFDocument()) : nullptr;
  m_pFontMap = pFontMap;
  int32_t nFont = 0;
  if (pFontMap && m_pApp) {
    PDE_FontDesc font;
    m_pApp->GetDefaultGUIFont(font);
    const CFX_ByteString face = CFX_WideString(font.lfFaceName).UTF8Encode();
    if (!face.IsEmpty())
      nFont = std::max(0, pFontMap->FindOrAddFont(face, font.lfCharSet, 0, 1, 0, 0));
  }
  const int width = std::max(1, this->width() - m_pScrollBar->sizeHint().width());
  CPWL_CreateParam cp;
  cp.rect = CFX_FloatRect(0, 1, static_cast<float>(width), static_cast<float>(std::max(2, height() - 1)));
  cp.systemHandler = GetPlatformHandler(m_pApp);
  cp.fontMap = m_pFontMap;
  cp.provider = this;
  cp.backgroundColor = PWL_Color(COLORTYPE_RGB, 1, 1, 1);
  cp.flags = PWL_STYLE_VISIBLE | PWL_STYLE_BACKGROUND;
  cp.attachedHWnd = m_hWnd;
  cp.attachedData = this;
  cp.fontIndex = nFont;
  cp.fontSize = 15.0f;
  m_pIconList = new CPWL_IconList(kNoteIconCount);
  m_pIconList->Create(cp);
  for (int i = 0; i < kNoteIconCount; ++i) {
    m_pIconList->SetListItemIcon(i, i);
    m_pIconList->SetListItemText(i, CFX_WideString::FromUTF8(NoteIcon_IndexToName(i).AsStringView()));
  }
  m_pIconList->SetNotify(pNotify);
  Layout();
  return true;
}

void CPDE_TextAnnotTextTypeList::Layout() {
  const int barWidth = m_pScrollBar->sizeHint().width();
  m_pScrollBar->setGeometry(width() - barWidth, 0, barWidth, height());
  if (!m_pIconList)
    return;
  const int listWidth = std::max(1, width() - barWidth);
  m_pIconList->Move(CFX_FloatRect(0, 1, static_cast<float>(listWidth), static_cast<float>(std::max(2, height() - 1))),
                    true, false);
  const int content = static_cast<int>(m_pIconList->GetContentHeight());
  m_bSyncing = true;
  m_pScrollBar->setRange(0, std::max(0, content - height()));
  m_pScrollBar->setPageStep(height());
  m_pScrollBar->setSingleStep(static_cast<int>(m_pIconList->GetScrollStep()));
  m_bSyncing = false;
  m_pScrollBar->setVisible(height() < content);
  SyncScrollBar();
}

void CPDE_TextAnnotTextTypeList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

CFX_Matrix CPDE_TextAnnotTextTypeList::GetWindowMatrix(void* pAttachedData) {
  (void)pAttachedData;
  return CFX_Matrix(1, 0, 0, -1, 0, static_cast<float>(height()));
}

CFX_WideString CPDE_TextAnnotTextTypeList::LoadPopupMenuString(CPWL_Wnd* pWnd, int32_t nIndex) {
  (void)pWnd;
  (void)nIndex;
  return CFX_WideString();
}

CFX_PointF CPDE_TextAnnotTextTypeList::ToList(const QPointF& point) const {
  return CFX_PointF(static_cast<float>(point.x()), static_cast<float>(height() - point.y()));
}

void CPDE_TextAnnotTextTypeList::SyncScrollBar() {
  if (!m_pIconList)
    return;
  m_bSyncing = true;
  m_pScrollBar->setValue(static_cast<int>(m_pIconList->GetScrollOffset()));
  m_bSyncing = false;
}

void CPDE_TextAnnotTextTypeList::OnVScroll(int nCode, int nThumb) {
  if (!m_pIconList)
    return;
  const float H = static_cast<float>(height());
  const float C = m_pIconList->GetContentHeight();
  const float p = m_pIconList->GetScrollOffset();
  const float fLine = m_pIconList->GetScrollStep();
  float offset = 0;
  switch (nCode) {
    case 0: offset = p - fLine; break;
    case 1: offset = p + fLine; break;
    case 2: offset = p - H; break;
    case 3: offset = p + H; break;
    case 4:
    case 5: offset = static_cast<float>(nThumb); break;
    case 6: offset = 0; break;
    case 7: offset = C - H; break;
    default: return;
  }
  // First at 0, then at C - H: a list shorter than the window ends at C - H.
  offset = std::max(offset, 0.0f);
  offset = std::min(offset, C - H);
  m_pIconList->SetScrollOffset(offset);
  SyncScrollBar();
  update();
}

void CPDE_TextAnnotTextTypeList::EnableList(bool bEnable) {
  if (m_pIconList)
    m_pIconList->SetEnabled(bEnable);
  update();
}

void CPDE_TextAnnotTextTypeList::paintEvent(QPaintEvent* event) {
  (void)event;
  // Drawn into a bitmap first, then copied to the window in one go.
  CFX_FxgeDevice device;
  if (!device.Create(std::max(1, width()), std::max(1, height()), FXDIB_Rgb32))
    return;
  device.GetBitmap()->Clear(0xFFFFFFFF);
  if (m_pIconList) {
    m_pIconList->SetLayout(layoutDirection() == Qt::RightToLeft ? 1 : 0);
    const CFX_Matrix matrix = GetWindowMatrix(nullptr);
    m_pIconList->DrawAppearance(&device, &matrix);
  }
  std::unique_ptr<CFX_DIBitmap> bitmap = device.TakeBitmap();
  QImage image(bitmap->GetWidth(), bitmap->GetHeight(), QImage::Format_RGB32);
  for (int y = 0; y < bitmap->GetHeight(); ++y)
    std::memcpy(image.scanLine(y), bitmap->GetBuffer() + static_cast<size_t>(y) * bitmap->GetPitch(),
                static_cast<size_t>(bitmap->GetWidth()) * 4);
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

void CPDE_TextAnnotTextTypeList::mousePressEvent(QMouseEvent* event) {
  if (!m_pIconList)
    return;
  if (event->button() == Qt::LeftButton) {
    setFocus(Qt::MouseFocusReason);
    m_pIconList->OnLButtonDown(ToList(event->position()));
    grabMouse();
  } else if (event->button() == Qt::RightButton) {
    m_pIconList->OnRButtonDown(ToList(event->position()));
  }
}

void CPDE_TextAnnotTextTypeList::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_pIconList)
    return;
  if (event->button() == Qt::LeftButton) {
    releaseMouse();
    m_pIconList->OnLButtonUp(ToList(event->position()));
  } else if (event->button() == Qt::RightButton) {
    m_pIconList->OnRButtonUp(ToList(event->position()));
  }
  SyncScrollBar();
}

void CPDE_TextAnnotTextTypeList::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!m_pIconList || event->button() != Qt::LeftButton)
    return;
  m_pIconList->OnLButtonDblClk(ToList(event->position()));
  SyncScrollBar();
}

void CPDE_TextAnnotTextTypeList::mouseMoveEvent(QMouseEvent* event) {
  if (!m_pIconList)
    return;
  m_pIconList->OnMouseMove(ToList(event->position()));
  SyncScrollBar();
}

void CPDE_TextAnnotTextTypeList::wheelEvent(QWheelEvent* event) {
  if (!m_pIconList)
    return;
  m_pIconList->OnMouseWheel(static_cast<int16_t>(event->angleDelta().y()), ToList(event->position()));
  SyncScrollBar();
  event->accept();
}

void CPDE_TextAnnotTextTypeList::keyPressEvent(QKeyEvent* event) {
  if (!m_pIconList)
    return;
  if (const UINT vk = platform::VirtualKeyOfEvent(*event))
    m_pIconList->OnKeyDown(static_cast<uint16_t>(vk));
  if (const FX_WCHAR ch = platform::CharCodeOfEvent(*event))
    m_pIconList->OnChar(ch);
  SyncScrollBar();
}

void CPDE_TextAnnotTextTypeList::focusInEvent(QFocusEvent* event) {
  if (m_pIconList)
    m_pIconList->SetFocus();
  QWidget::focusInEvent(event);
  update();
}

void CPDE_TextAnnotTextTypeList::focusOutEvent(QFocusEvent* event) {
  if (m_pIconList)
    m_pIconList->KillFocus();
  QWidget::focusOutEvent(event);
  update();
}

void CPDE_TextAnnotTextTypeList::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && m_pIconList) {
    m_pIconList->SetEnabled(isEnabled());
    update();
  }
  QWidget::changeEvent(event);
}
