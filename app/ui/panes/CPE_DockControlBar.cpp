/*
 * Puts one panel's content window under a painted caption, tells the panel window when it is shown
 * or hidden, and keeps the panel's docking state in the settings store. SetPanelInfo must come
 * before saving or loading, because the panel name forms the key and both give up without it.
 * GetState measures the live bar, or the tabbed bar around it, and takes from m_Restored what
 * cannot be measured now. LoadState and RestoreState fill m_Restored but move nothing on screen.
 * Resizing an attached bar writes the state through SavePanelState, unless the writes are held.
 */
#include "app/ui/panes/CPE_DockControlBar.h"

#include <QPainter>

#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QUrl>
#include <vector>

#include "api/IPDE_PanelWnd.h"
#include "api/IReader_RegistryManager.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/localisation.h"
#include "app/ui/panes/CPE_TabControlBar.h"
#include "app/ui/skin/CPDE_SkinStyel.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_handles.h"

CPE_CloseButton::CPE_CloseButton(QWidget* pParent) : QToolButton(pParent) {
  setObjectName("PanelCloseButton");
  setAutoRaise(true);
  setProperty(CPDE_SkinStyel::kPaneCaptionButtonProperty, true);
  setText(QStringLiteral("\u00D7"));
  // 25 - 4 gives a 21-pixel square, which leaves two pixels free above and below it in the
  // caption.
  setFixedSize(CPE_DockControlBar::kCaptionHeight - 4, CPE_DockControlBar::kCaptionHeight - 4);
  CFX_WideString tip = LoadLangString("Quillon", 6091);
  setToolTip(tip.IsEmpty() ? QStringLiteral("Close") : platform::ToQString(tip));
}

CPE_DockControlBar::CPE_DockControlBar(QWidget* pParent) : QDockWidget(pParent) {
  // Floating and moving go through the tabbed bar, not through this bar.
  setFeatures(QDockWidget::NoDockWidgetFeatures);
  auto* pCaption = new QWidget(this);
  pCaption->setObjectName("PanelCaption");
  pCaption->setFixedHeight(kCaptionHeight);
  // The caption is a plain QWidget, so its paint events are caught in eventFilter instead of in a
  // subclass.
  pCaption->installEventFilter(this);
  m_pCaption = pCaption;
  auto* pRow = new QHBoxLayout(pCaption);
  pRow->setContentsMargins(6, 0, 2, 0);
  // The dock widget lays its content out below the caption's size hint:
  // the strut makes the hint the caption's own height.
  pRow->addStrut(kCaptionHeight);
  auto* pTitle = new QLabel(pCaption);
  pTitle->setObjectName("PanelCaptionText");
  pRow->addWidget(pTitle, 1);
  m_pCloseButton = new CPE_CloseButton(pCaption);
  pRow->addWidget(m_pCloseButton);
  setTitleBarWidget(pCaption);
  // A click only emits closeRequested. The bar does not hide or close itself; that is left to the
  // receiver.
  connect(m_pCloseButton, &QToolButton::clicked, this, [this] { emit closeRequested(this); });
  // The label follows the window title, so SetPanelInfo has only the title to set.
  connect(this, &QWidget::windowTitleChanged, pTitle, &QLabel::setText);
  setAcceptDrops(true);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xFB, 0xFB, 0xFB));
  setPalette(pal);
}

CPE_DockControlBar::~CPE_DockControlBar() = default;

// Climbs from the pane to the first dock widget whose direct parent is a main window. A bar inside
// a docked tabbed bar is therefore judged by the outer one. A floating dock, or a pane with no
// such ancestor, counts as not horizontal.
bool CPE_DockControlBar::IsHorizontallyDocked(const QWidget* pPane) {
  for (const QWidget* pWidget = pPane; pWidget; pWidget = pWidget->parentWidget()) {
    const auto* pDock = qobject_cast<const QDockWidget*>(pWidget);
    const auto* pMain = pDock ? qobject_cast<const QMainWindow*>(pDock->parentWidget()) : nullptr;
    if (!pMain) continue;
    if (pDock->isFloating()) return false;
    const Qt::DockWidgetArea area = pMain->dockWidgetArea(const_cast<QDockWidget*>(pDock));
    return area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
  }
  return false;
}

bool CPE_DockControlBar::eventFilter(QObject* pWatched, QEvent* event) {
  if (pWatched == m_pCaption && event->type() == QEvent::Paint) {
    // The painter lives only in this block, so it is finished before the event goes on to the base
    // class. The title label and the button are child widgets and paint themselves afterwards, on
    // top of the strip.
    QPainter painter(m_pCaption);
    CPDE_SkinStyel::DrawPaneCaption(&painter, m_pCaption->rect(), IsHorizontallyDocked(this));
  }
  return QDockWidget::eventFilter(pWatched, event);
}

// Copies field by field so that m_pContent, m_bViewCreated and m_nReserved keep their values. It
// can thus be called again on a live panel to change its title without losing the content or the
// mark that its view was made.
void CPE_DockControlBar::SetPanelInfo(const PanelBarInfo& info) {
  m_Info.m_TabTitle = info.m_TabTitle;
  m_Info.m_Title = info.m_Title;
  m_Info.m_Name = info.m_Name;
  m_Info.m_pIcon = info.m_pIcon;
  m_Info.m_nStyle = info.m_nStyle;
  m_Info.m_pPanelWnd = info.m_pPanelWnd;
  m_Info.m_nBarFlag = info.m_nBarFlag;
  m_Info.m_bTabVisible = info.m_bTabVisible;
  m_Info.m_nIndex = info.m_nIndex;
  setWindowTitle(platform::ToQString(m_Info.m_Title));
  setObjectName(QString::fromUtf8(m_Info.m_Name.c_str()));
  // A tab of a tabbed bar follows the new label (and its tooltip the title).
  if (CPE_PanelTabWnd* pTabs = m_pTabbedBar ? m_pTabbedBar->GetTabWnd() : nullptr) {
    // A negative index means this bar is not among the pages, and no label is touched.
    const int index = pTabs->indexOf(this);
    if (index >= 0) pTabs->SetTabLabel(index, platform::ToQString(m_Info.m_TabTitle));
  }
  update();
}

void CPE_DockControlBar::SetContentWindow(QWidget* pContent) {
  m_Info.m_pContent = pContent;
  // The dock widget becomes the content's parent here. Content added to a dock that is already
  // visible stays hidden until it is shown, hence the show() below.
  setWidget(pContent);
  if (pContent) {
    // The content's control id is the one the bar saves as "ID".
    const QVariant id = pContent->property("fvCtrlId");
    // Content without the property resets the id to 0, even if SetControlId or RestoreState gave
    // one before. Null content leaves the id as it was.
    m_nControlId = id.isValid() ? static_cast<int>(id.toUInt()) : 0;
    pContent->show();
  }
}

void CPE_DockControlBar::resizeEvent(QResizeEvent* event) {
  QDockWidget::resizeEvent(event);
  // A placed bar in an expanded tabbed bar rewrites its key on every resize.
  if (!m_bAttached || !m_pTabbedBar || m_pTabbedBar->IsCollapsed() || width() <= 1)
    return;
  if (m_bSavesHeld) {
    // SetSavesHeld clears this mark whether it starts or ends the hold, so IsSavePending has to be
    // read before the hold is released.
    m_bSavePending = 1;
    return;
  }
  CPE_AppImpl* pApp = GetHostApp();
  if (pApp)
    SavePanelState(pApp->GetRegistryManager());
}

void CPE_DockControlBar::showEvent(QShowEvent* event) {
  QDockWidget::showEvent(event);
  // ForgetPanelWnd nulls this pointer when the panel window is destroyed, so later show and hide
  // events reach only the base class.
  if (m_Info.m_pPanelWnd)
    m_Info.m_pPanelWnd->Reserved5(1);
}

void CPE_DockControlBar::hideEvent(QHideEvent* event) {
  QDockWidget::hideEvent(event);
  if (m_Info.m_pPanelWnd)
    m_Info.m_pPanelWnd->Reserved5(0);
}

void CPE_DockControlBar::dragEnterEvent(QDragEnterEvent* event) {
  // Any URL is accepted while dragging, remote ones too; dropEvent picks out the local files.
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
  else
    event->ignore();
}

void CPE_DockControlBar::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
  else
    event->ignore();
}

void CPE_DockControlBar::dropEvent(QDropEvent* event) {
  // The panel window may take the drop itself (its data is the drop
  // handle).
  if (m_Info.m_pPanelWnd && m_Info.m_pPanelWnd->Reserved6(const_cast<QMimeData*>(event->mimeData()))) {
    event->acceptProposedAction();
    return;
  }
  CPE_AppImpl* pApp = GetHostApp();
  QWidget* pMain = pApp ? platform::GetHandleWidget(pApp->GetMainHWnd()) : nullptr;
  // pMain is null whenever pApp is, so the second test never reads through a null application.
  if (!pMain || pApp->IsInPlaceActive()) {
    event->ignore();
    return;
  }
  // The main frame's road for dropped files: shortcuts resolved, the
  // application's drop handlers first, else opened by extension.
  std::vector<CFX_WideString> paths;
  // Remote URLs are skipped. A drop holding nothing but web links leaves the list empty and is
  // ignored.
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile())
      paths.push_back(platform::FromQString(url.toLocalFile()));
  }
  if (!paths.empty() && pApp->DropFilesOnFrame(paths))
    event->acceptProposedAction();
  else
    event->ignore();
}

int CPE_DockControlBar::GetState(PanelState* pState) const {
  if (!pState)
    return 0;
  pState->m_Name = CFX_WideString::FromUTF8(m_Info.m_Name.c_str());
  if (m_pTabbedBar) {
    const int pos = m_pTabbedBar->FindTab(this);
    pState->m_nCount = m_pTabbedBar->GetTabCount();
    // Stored positions count from 1: the third tab has pos 2 and is saved as 3. A lone bar gets 0.
    pState->m_nIndex = pos + 1;
    pState->m_nParentWnd = m_pTabbedBar->GetControlId();
    pState->m_bActive = m_pTabbedBar->GetActiveTab() == pos && !m_pTabbedBar->IsCollapsed() ? 1 : 0;
  } else {
    pState->m_nCount = 0;
    pState->m_nIndex = 0;
    pState->m_nParentWnd = 0;
    pState->m_bActive = 1;
  }
  pState->m_bTabbed = m_pTabbedBar ? 1 : 0;
  QWidget* pOuter = m_pTabbedBar ? static_cast<QWidget*>(m_pTabbedBar) : const_cast<CPE_DockControlBar*>(this);
  const QDockWidget* pDock = qobject_cast<const QDockWidget*>(pOuter);
  pState->m_bFloating = pDock && pDock->isFloating() ? 1 : 0;
  const QRect r = pOuter->geometry();
  // QRect::right() is the last pixel inside, while the stored edge lies one past it. A bar at x 10
  // that is 200 wide has right() 209 and is stored as 210.
  PanelRect rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  // Only the rectangle of the present mode can be measured; the other is carried over from
  // m_Restored so that a save does not lose it. The alignment is set only when docked, so while
  // floating the caller's value stays.
  if (pState->m_bFloating) {
    pState->m_RectFloat = rect;
    pState->m_RectDocked = m_Restored.m_RectDocked;
  } else {
    pState->m_RectDocked = rect;
    pState->m_RectFloat = m_Restored.m_RectFloat;
    // The edge the tabbed bar (or the bar) is docked at, as CBRS_ALIGN_ bits.
    const int nAlignment = m_pTabbedBar ? m_pTabbedBar->GetDockAlignment() : 0;
    pState->m_nAlignment = nAlignment ? nAlignment : CPE_TabControlBar::kAlignLeft;
  }
  pState->m_nRowIndex = 0;
  pState->m_nID = m_nControlId;
  pState->m_nMRUWidth = m_pTabbedBar ? m_pTabbedBar->GetLastWidth() : width();
  pState->m_nPinState = 0;
  pState->m_bVisible = m_pTabbedBar ? (m_pTabbedBar->IsTabShown(this) ? 1 : 0) : (isVisible() ? 1 : 0);
  return 1;
}

int CPE_DockControlBar::RestoreState(const PanelState* pState) {
  if (!pState)
    return 0;
  m_Restored = *pState;
  // An id of 0 means none was stored, and the bar keeps its own.
  m_nControlId = pState->m_nID ? pState->m_nID : m_nControlId;
  return 1;
}

CFX_WideString CPE_DockControlBar::KeyFor(const CFX_ByteString& name) {
  return CFX_WideString(u"Windows\\Panels\\") + CFX_WideString::FromUTF8(name.c_str());
}

int CPE_DockControlBar::SavePanelState(IReader_RegistryManager* pStore) const {
  if (!pStore || m_Info.m_Name.IsEmpty())
    return 0;
  PanelState s;
  GetState(&s);
  const CFX_WideString key = KeyFor(m_Info.m_Name);
  const FX_WCHAR* k = key.c_str();
  // A tabbed bar writes its tab fields count first, a lone bar index first.
  const std::pair<const FX_WCHAR*, int> tabbed[] = {
      {u"Count", s.m_nCount}, {u"Index", s.m_nIndex}, {u"ParentWnd", s.m_nParentWnd}, {u"Active", s.m_bActive}};
  const std::pair<const FX_WCHAR*, int> lone[] = {
      {u"Index", 0}, {u"ParentWnd", 0}, {u"Count", 0}, {u"Active", 1}};
  // Both arrays hold four pairs, so one reference can stand for either. The third of four tabs
  // writes Count 4 and Index 3 first, while a lone bar writes fixed values.
  const auto& fields = s.m_bTabbed ? tabbed : lone;
  // Only this first write is checked. If it fails nothing more is tried; the later results are
  // ignored and 1 is returned.
  if (!pStore->WriteInt(k, fields[0].first, fields[0].second))
    return 0;
  for (size_t i = 1; i < 4; ++i)
    pStore->WriteInt(k, fields[i].first, fields[i].second);
  pStore->WriteInt(k, u"IsTabbed", s.m_bTabbed);
  pStore->WriteInt(k, u"ID", s.m_nID);
  // A PanelRect is four 32-bit integers, 16 bytes, written as they lie in memory. LoadState
  // accepts only that length, so a change to the struct changes the stored format.
  pStore->WriteBinary(k, u"RectRecentFloat", reinterpret_cast<const BYTE*>(&s.m_RectFloat), 16);
  pStore->WriteBinary(k, u"RectRecentDocked", reinterpret_cast<const BYTE*>(&s.m_RectDocked), 16);
  pStore->WriteInt(k, u"RecentFrameAlignment", s.m_nAlignment);
  pStore->WriteInt(k, u"RecentRowIndex", 0);
  pStore->WriteInt(k, u"IsFloating", s.m_bFloating);
  pStore->WriteInt(k, u"MRUWidth", s.m_nMRUWidth);
  pStore->WriteInt(k, u"PinState", s.m_nPinState);
  pStore->WriteInt(k, u"IsVisible", s.m_bVisible);
  return 1;
}

int CPE_DockControlBar::LoadState(IReader_RegistryManager* pStore) {
  if (!pStore || m_Info.m_Name.IsEmpty())
    return 0;
  const CFX_WideString key = KeyFor(m_Info.m_Name);
  const FX_WCHAR* k = key.c_str();
  if (pStore->CountValues(k) <= 0)
    return 0;
  PanelState& s = m_Restored;
  // Each read passes the current field as its default, so a missing value leaves m_Restored as it
  // was. The tab fields are read only for a bar saved as tabbed.
  s.m_bTabbed = pStore->GetInt(k, u"IsTabbed", s.m_bTabbed);
  if (s.m_bTabbed) {
    s.m_nParentWnd = pStore->GetInt(k, u"ParentWnd", s.m_nParentWnd);
    s.m_nIndex = pStore->GetInt(k, u"Index", s.m_nIndex);
    s.m_nCount = pStore->GetInt(k, u"Count", s.m_nCount);
  }
  s.m_nID = pStore->GetInt(k, u"ID", s.m_nID);
  for (auto [name, pRect] : {std::pair{u"RectRecentFloat", &s.m_RectFloat},
                             std::pair{u"RectRecentDocked", &s.m_RectDocked}}) {
    BYTE* pData = nullptr;
    int n = 0;
    if (pStore->GetBinary(k, name, &pData, &n) && pData && n == 16)
      memcpy(pRect, pData, 16);
    // The buffer belongs to this loop and is freed even when it was rejected. A value of 12 bytes,
    // for instance, leaves the rectangle unchanged.
    delete[] pData;
  }
  s.m_nAlignment = pStore->GetInt(k, u"RecentFrameAlignment", s.m_nAlignment);
  s.m_nRowIndex = pStore->GetInt(k, u"RecentRowIndex", s.m_nRowIndex);
  s.m_bFloating = pStore->GetInt(k, u"IsFloating", s.m_bFloating);
  s.m_nMRUWidth = pStore->GetInt(k, u"MRUWidth", s.m_nMRUWidth);
  s.m_nPinState = pStore->GetInt(k, u"PinState", s.m_nPinState);
  s.m_bVisible = pStore->GetInt(k, u"IsVisible", s.m_bVisible);
  s.m_bActive = pStore->GetInt(k, u"Active", s.m_bActive);
  return 1;
}
