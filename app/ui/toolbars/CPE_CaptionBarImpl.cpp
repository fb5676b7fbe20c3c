/*
 * Keeps the named buttons of a caption bar as records of command ids and callbacks, and passes
 * what the user sees on to a strip widget. Create builds the strip and places it in a frame;
 * AddButton then pairs a record here with a tool button of the same name in the strip. A click
 * leaves the strip as WM_COMMAND to its owner window and comes back through OnButtonCommand, which
 * finds the record by id. The strip is held by a QPointer because its Qt parent may destroy it
 * first, so callbacks and data can be set with no strip left.
 */
#include "app/ui/toolbars/CPE_CaptionBarImpl.h"

#include <QImage>
#include <QPixmap>
#include <QToolButton>

#include "api/IReader_FrameWnd.h"
#include "app/core/localisation.h"
#include "app/ui/toolbars/CPE_CaptionBarWnd.h"
#include "app/ui/toolbars/toolbar_host.h"
#include "app/ui/toolbars/toolbar_images.h"
#include "app/ui/uimgr/CBCGUIInfo.h"
#include "app/ui/uimgr/CPE_UIMgrImpl.h"
#include "app/ui/uimgr/ui_windows.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/qt_string.h"

namespace {

// Not lowered when a bar goes, so the command ids of bars still alive do not collide with those of
// later ones.
int g_nCaptionButtonCounter = 0;

constexpr int kFirstDefaultControlId = 60697;
constexpr UINT kFirstIconImage = 426;  // 426 information, 427 warning, 428 error
constexpr UINT kCloseText = 5277;

QPixmap PixmapOf(const CFX_DIBitmap* pImage, COLORREF transparent = 0) {
  QImage image = ImageFromBitmap(pImage);
  if (image.isNull()) return QPixmap();
  // A COLORREF keeps red in its lowest byte: 0x0000FF gives red 255, green 0, blue 0. Zero means
  // no transparent colour, so black cannot be used as one.
  if (transparent) {
    const QColor key(transparent & 0xFF, (transparent >> 8) & 0xFF, (transparent >> 16) & 0xFF);
    // The match is exact, so near shades stay opaque. The one-bit mask becomes grey levels because
    // setAlphaChannel reads those as alpha: matching pixels turn 0, all others 255.
    image.setAlphaChannel(image.createMaskFromColor(key.rgb(), Qt::MaskOutColor).convertToFormat(QImage::Format_Grayscale8));
  }
  return QPixmap::fromImage(image);
}

QPixmap ProgramIcon(UINT nId) {
  QImage image2x;
  const QImage image = LoadToolbarImage(nullptr, nId, &image2x);
  if (!image2x.isNull()) return QPixmap::fromImage(image2x);
  return QPixmap::fromImage(image);
}

}  // namespace

CPE_CaptionBarImpl::CPE_CaptionBarImpl() = default;

CPE_CaptionBarImpl::~CPE_CaptionBarImpl() {
  for (auto& [name, pData] : m_Buttons) delete pData;
  m_Buttons.clear();
  // Null when the parent widget has already destroyed the strip, which makes this delete do
  // nothing.
  delete m_pControl.data();
}

CPE_CaptionBarWnd* CPE_CaptionBarImpl::GetWindow() const { return m_pControl.data(); }

int CPE_CaptionBarImpl::GetButtonCounter() { return g_nCaptionButtonCounter; }

// Works once per strip: a second call returns 0 while the first strip exists.
int CPE_CaptionBarImpl::Create(HWND hParent, int nKind, int bMessageBar) {
  QWidget* pParent = WidgetFromHWnd(hParent);
  if (!pParent || m_pControl) return 0;
  CPE_UIMgrImpl* pUIMgr = ToolbarUIMgr();
  // Control ids run downwards: with 3 buttons counted so far and 2 toolbars the strip gets 60697 -
  // 3 - 2 = 60692.
  const int nControlId = kFirstDefaultControlId - g_nCaptionButtonCounter - (pUIMgr ? pUIMgr->GetToolbarCount() : 0);
  const DWORD dwStyle = 0x2000 | (bMessageBar ? CPE_CaptionBarWnd::kHideInPlace : 0);
  m_pControl = new CPE_CaptionBarWnd(pParent, dwStyle, nControlId);
  m_pControl->setLayoutDirection(CBCGUIInfo::Get()->GetLayoutDirection());
  m_hParentFrame = hParent;
  m_pControl->SetOwnerWindow(hParent);
  PlaceInFrame(hParent);
  // Kind 2 loads image 426 + 2 - 1 = 427, the warning icon. Any other number outside 1 to 3 leaves
  // the strip without an icon.
  if (nKind >= 1 && nKind <= 3) m_pControl->SetIconImage(ProgramIcon(kFirstIconImage + static_cast<UINT>(nKind) - 1));
  m_pControl->SetCloseText(platform::ToQString(LoadLangString("Quillon", kCloseText)));
  return 1;
}

void CPE_CaptionBarImpl::PlaceInFrame(HWND hFrame) {
  if (!m_pControl) return;
  IReader_FrameWnd* pFrame = FrameFromHWnd(hFrame);
  if (pFrame && pFrame->DockCaptionBar(m_pControl)) return;
  // A frame without a place for strips gets it over its top edge.
  if (QWidget* pWidget = WidgetFromHWnd(hFrame)) {
    // setParent hides a widget, so the show below is needed even for a strip that was visible
    // before.
    m_pControl->setParent(pWidget);
    m_pControl->setGeometry(0, 0, pWidget->width(), m_pControl->sizeHint().height());
    m_pControl->raise();
    m_pControl->show();
  }
}

// The handle is tested before detaching, so a bad one leaves the strip where it is. The owner
// window stays the same; SetOwnerWindow is a separate step.
void CPE_CaptionBarImpl::SetParentFrame(HWND hFrame) {
  if (!m_pControl || !WidgetFromHWnd(hFrame)) return;
  DetachFromFrame();
  m_hParentFrame = hFrame;
  PlaceInFrame(hFrame);
}

void CPE_CaptionBarImpl::DetachFromFrame() {
  // Leaves a hidden strip without a parent, which the destructor then has to free.
  if (m_pControl) m_pControl->setParent(nullptr);
}

void CPE_CaptionBarImpl::SetOwnerWindow(HWND hOwner) {
  if (m_pControl) m_pControl->SetOwnerWindow(hOwner);
}

void CPE_CaptionBarImpl::HideAfter(int nMilliseconds) {
  if (m_pControl) m_pControl->HideAfter(nMilliseconds);
}

CPE_CaptionBarImpl::BTNDATA* CPE_CaptionBarImpl::FindData(const CFX_ByteString& name) const {
  // Uses find and not operator[], which would insert a null record that OnButtonCommand would
  // dereference.
  auto it = m_Buttons.find(name);
  return it == m_Buttons.end() ? nullptr : it->second;
}

const CPE_CaptionBarImpl::BTNDATA* CPE_CaptionBarImpl::FindButtonData(const CFX_ByteString& name) const {
  return FindData(name);
}

int CPE_CaptionBarImpl::Show(int bShow, int bDelay, int nSeconds) {
  (void)bDelay;
  if (m_pControl) m_pControl->setVisible(bShow != 0);
  if (bShow && nSeconds > 0) {
    IReader_FrameWnd* pFrame = FrameFromHWnd(m_hParentFrame);
    const int nKind = pFrame ? pFrame->GetFrameKind() : PDE_FRAME_OTHER;
    // Only child and container frames are sent the timed hide; in another kind of frame nSeconds
    // has no effect.
    if (nKind == PDE_FRAME_CHILD || nKind == PDE_FRAME_CONTAINER) {
      // Seconds become milliseconds in LPARAM width: 5 is posted as 5000.
      platform::PostMessage(m_hParentFrame, kHideBarMessage, reinterpret_cast<WPARAM>(this),
                            static_cast<LPARAM>(nSeconds) * 1000);
    }
  }
  return 1;
}

// isHidden looks at the strip's own state, so a shown strip still counts as visible while its
// frame is hidden.
int CPE_CaptionBarImpl::IsVisible() { return m_pControl && !m_pControl->isHidden() ? 1 : 0; }

void CPE_CaptionBarImpl::SetText(CFX_WideString text, int nOption1, int nOption2) {
  if (m_pControl) m_pControl->SetMessageText(platform::ToQString(text), nOption1, nOption2);
}

void CPE_CaptionBarImpl::SetIcon(CFX_DIBitmap* pImage, COLORREF transparent, int, int, int) {
  // A bitmap that converts to a null image clears the icon, because the strip hides its icon label
  // for a null pixmap.
  if (m_pControl) m_pControl->SetIconImage(PixmapOf(pImage, transparent));
}

void CPE_CaptionBarImpl::SetIconType(int nType) {
  if (!m_pControl || nType < 1 || nType > 3) return;
  m_pControl->SetIconImage(ProgramIcon(kFirstIconImage + static_cast<UINT>(nType) - 1));
}

void CPE_CaptionBarImpl::SetBarOptionA(int nValue) {
  if (m_pControl) m_pControl->SetOption(0, nValue);
}

void CPE_CaptionBarImpl::SetBarOptionB(int nValue) {
  if (m_pControl) m_pControl->SetOption(1, nValue);
}

void CPE_CaptionBarImpl::SetBarOptionC(int nValue) {
  if (m_pControl) m_pControl->SetOption(2, nValue);
}

void CPE_CaptionBarImpl::AddButton(CFX_ByteString name, CFX_WideString title, CFX_DIBitmap* pImage, int nType,
                                   int bRelayout) {
  const int nCmdId = kFirstCaptionButtonId + g_nCaptionButtonCounter;
  // Counted before the duplicate test, so a repeated name uses up an id too: with the counter at 4
  // it takes 50005, and the next new button gets 50006. The existing button keeps its id, text and
  // callbacks.
  ++g_nCaptionButtonCounter;
  if (FindData(name)) return;
  auto* pData = new BTNDATA;
  pData->nType = nType;
  pData->nCmdId = nCmdId;
  m_Buttons[name] = pData;
  if (m_pControl) {
    // An image that converts to nothing gives index -1, and the button then has no icon.
    const int nImage = m_pControl->AddImage(PixmapOf(pImage));
    m_pControl->AddButton(name, platform::ToQString(title), nCmdId, nImage, nType, bRelayout != 0);
  }
}

int CPE_CaptionBarImpl::AddImage(CFX_DIBitmap* pImage) {
  if (!m_pControl || !pImage) return -1;
  return m_pControl->AddImage(PixmapOf(pImage));
}

int CPE_CaptionBarImpl::GetButtonImage(CFX_ByteString name) {
  if (!FindData(name) || !m_pControl) return -1;
  return m_pControl->GetButtonImage(name);
}

void CPE_CaptionBarImpl::SetButtonText(CFX_ByteString name, CFX_WideString text, int nImage) {
  if (m_pControl && FindData(name)) m_pControl->SetButtonText(name, platform::ToQString(text), nImage);
}

// Only stores the pointer. The button's type decides which callback runs, so a click callback on a
// button of nonzero type is kept but not called.
int CPE_CaptionBarImpl::SetButtonCallback(CFX_ByteString name, PDE_ExecuteProc proc) {
  BTNDATA* pData = FindData(name);
  if (!pData) return 0;
  pData->click = proc;
  return 1;
}

int CPE_CaptionBarImpl::SetButtonDropDownProc(CFX_ByteString name, PDE_DropDownProc proc) {
  BTNDATA* pData = FindData(name);
  if (!pData) return 0;
  pData->dropDown = proc;
  return 1;
}

int CPE_CaptionBarImpl::SetButtonData(CFX_ByteString name, PDE_Value userData) {
  BTNDATA* pData = FindData(name);
  if (!pData) return 0;
  pData->userData = userData;
  return 1;
}

int CPE_CaptionBarImpl::SetButtonTooltip(CFX_ByteString name, CFX_WideString tooltip) {
  if (!FindData(name)) return 0;
  if (m_pControl) m_pControl->SetButtonTooltip(name, platform::ToQString(tooltip));
  return 1;
}

int CPE_CaptionBarImpl::SetButtonState(CFX_ByteString name, int nValue) {
  if (!FindData(name)) return 0;
  if (m_pControl) m_pControl->SetButtonState(name, nValue);
  return 1;
}

// An unknown name or a missing strip gives 1; otherwise the result is the value last given to
// SetButtonState, or 0 if there was none.
int CPE_CaptionBarImpl::RefreshButton(CFX_ByteString name) {
  if (!FindData(name) || !m_pControl) return 1;
  m_pControl->update();
  return m_pControl->GetButtonState(name);
}

int CPE_CaptionBarImpl::SetButtonFlag(CFX_ByteString name, int nValue) {
  if (!FindData(name)) return 0;
  if (m_pControl) m_pControl->SetButtonFlag(name, nValue);
  return 1;
}

int CPE_CaptionBarImpl::OnButtonCommand(int nCmdId) {
  for (auto& [name, pData] : m_Buttons) {
    if (pData->nCmdId != nCmdId) continue;
    if (pData->nType) {
      // Coordinates are relative to the strip. QRect::right is the last pixel inside, so 1 is
      // added to pass an exclusive edge: a button at x 100 and 60 wide has right() 159 and passes
      // 160. Without a strip the callback gets four zeros.
      const QRect rect = m_pControl ? m_pControl->ButtonRect(name) : QRect();
      if (pData->dropDown)
        pData->dropDown(pData->userData, rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
    } else if (pData->click) {
      pData->click(pData->userData);
    }
    // The id counts as handled even when no callback is set. Leaving here also keeps the loop from
    // going on over a map that the callback may have changed.
    return 1;
  }
  return 0;
}
