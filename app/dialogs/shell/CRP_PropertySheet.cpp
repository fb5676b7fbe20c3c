/*
 * Runs a floating tabbed box that shows the property pages fitting the current selection. Modules
 * add pages and register a source per kind; SelectSource then looks up the source, rebuilds the
 * tabs when the kind or the selected keys change, and enables or disables the page. Widgets exist
 * only after CreateBox, so methods that touch them call it or test m_bCreated first.
 * m_nCurrentKind, m_Keys, m_TabPages and m_pCurrentPage describe what is on show and are updated
 * together. While the box is visible an application-wide event filter turns Tab, Escape, Enter and
 * Alt keys into messages handled by OnMessage.
 */
#include "app/dialogs/shell/CRP_PropertySheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "api/IReader_RegistryManager.h"
#include "api/IReader_Theme.h"
#include "api/IReader_UIMgr.h"
#include "app/dialogs/common/cmdlg_routines.h"
#include "app/dialogs/shell/CRP_TabCtrl.h"
#include "app/ui/uimgr/ui_windows.h"
#include "platform/ui/DpiProvider.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_handles.h"

namespace {

// The three buttons' texts are the box's own, not language-file texts.
const char16_t kLockedText[] = u"&Locked";
const char16_t kDefaultText[] = u"S&et Current Properties as Default";
const char16_t kCloseText[] = u"&Close";
const char16_t kSettingsSection[] = u"Option\\Property";

// Used for measuring only: "&Locked" is measured as "Locked", since the mark itself takes no room
// on the button.
QString VisibleText(const QString& text) {
  QString shown = text;
  shown.remove(QLatin1Char('&'));
  return shown;
}

// The window text of a control, mnemonic marks included.
QString WindowText(QWidget* widget) {
  // A stored fvText wins over the control's own text, even when the stored string is empty.
  const QVariant stored = widget->property("fvText");
  if (stored.isValid()) return stored.toString();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
  return QString();
}

// Disabled controls do not count, so a locked page offers no stops and Tab goes from the tabs
// straight to the Locked check box.
bool IsTabStop(QWidget* widget) {
  return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisible();
}

// The first visible descendant, depth first in child order, whose window
// text holds the mnemonic.
QWidget* FindMnemonic(QWidget* root, const QString& pair) {
  // A hidden widget is skipped with its whole subtree, so pages behind other tabs do not answer to
  // a mnemonic. The widget's own text is tested before its children's.
  for (QObject* child : root->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget || widget->isWindow() || !widget->isVisible()) continue;
    if (WindowText(widget).toLower().contains(pair)) return widget;
    if (QWidget* inner = FindMnemonic(widget, pair)) return inner;
  }
  return nullptr;
}

// A key that gives a character (the Alt mnemonics).
bool IsCharacterKey(int key) { return key > Qt::Key_Space && key <= Qt::Key_AsciiTilde; }

// Reads digits up to the first other character: "12abc" gives 12, and text without a leading
// number gives 0.
int ParseLeadingInt(const CFX_WideString& text) {
  return std::atoi(text.UTF8Encode().c_str());
}

}  // namespace

CRP_PropertySheet::CRP_PropertySheet(IPDE_App* pApp)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint),
      m_pApp(pApp) {
  setObjectName(QStringLiteral("PropertyBox"));
  platform::AssociateWidget(GetSafeHwnd(), this);
}

CRP_PropertySheet::~CRP_PropertySheet() {
  if (m_bFilterInstalled) qApp->removeEventFilter(this);
  // The pages belong to the modules that added them (which may be gone
  // already): the windows that still exist leave the box before it goes.
  for (const QPointer<QWidget>& window : m_PageWindows) {
    // QWidget deletes its remaining children in its destructor, so a window left in place would go
    // with the box. QPointer reads null for a window that is already deleted, and a window that
    // has since moved to another parent is left alone.
    if (window && window->parentWidget() == this) {
      window->hide();
      window->setParent(nullptr);
    }
  }
}

// ---------------------------------------------------------------------------
// Registration and lookups

void CRP_PropertySheet::AddPage(IRP_PropertyPage* pPage) {
  // The box keeps a plain pointer and does not own the page. The order of these calls is the order
  // in which pages enter SortPages and FindPage.
  if (!pPage) return;
  pPage->SetContext(this);
  m_AllPages.push_back(pPage);
}

void CRP_PropertySheet::RegisterSource(int nKind, int bShowLocked, IRP_PropertySource* pSource,
                                       IRP_PropertyNotify* pNotify) {
  // A module that goes away registers its kind with no source: take its records out, since a
  // lookup finds the first record of a kind and would keep handing out the freed source.
  if (!pSource) {
    m_Records.erase(std::remove_if(m_Records.begin(), m_Records.end(),
                                   [nKind](const auto& record) { return record->nKind == nKind; }),
                    m_Records.end());
    return;
  }
  // Kinds are not checked for duplicates: FindRecord returns the earliest record, so a second
  // source for the same kind stays hidden until the kind is cleared with a null source.
  m_Records.push_back(std::make_unique<SourceRecord>(SourceRecord{nKind, bShowLocked, pSource, pNotify}));
}

CRP_PropertySheet::SourceRecord* CRP_PropertySheet::FindRecord(int nKind) const {
  for (const auto& record : m_Records)
    if (record->nKind == nKind) return record.get();
  return nullptr;
}

IRP_PropertySource* CRP_PropertySheet::GetSource(int nKind) {
  SourceRecord* record = FindRecord(nKind);
  return record ? record->pSource : nullptr;
}

IRP_PropertyPage* CRP_PropertySheet::FindPage(const CFX_WideString& name) {
  for (IRP_PropertyPage* page : m_AllPages) {
    CFX_WideString pageName;
    page->GetName(pageName);
    if (pageName == name) return page;
  }
  return nullptr;
}

// A null page gives a null window, so callers can pass m_pCurrentPage before a page has been
// chosen.
QWidget* CRP_PropertySheet::PageWindow(IRP_PropertyPage* pPage) {
  return pPage ? cmdlg::WidgetOf(pPage->GetHwnd()) : nullptr;
}

// A tick counts only while the box is on screen; before CreateBox the check box is null and the
// answer is 0.
int CRP_PropertySheet::IsSetAsDefaultChecked() {
  return IsVisible() && m_pDefault && m_pDefault->isChecked() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// The window

BOOL CRP_PropertySheet::CreateBox() {
  // Builds the widgets once; later calls return at this line, which is why Show, Hide and
  // SelectSource can call it freely.
  if (m_bCreated) return TRUE;
  QWidget* owner = m_pApp ? WidgetFromHWnd(m_pApp->GetMainHWnd()) : nullptr;
  // Only the initial size is scaled: at 96 dpi the box starts at 500 by 200, at 144 dpi at 750 by
  // 300. Layout resizes it once a page with a window is current.
  const double scale = platform::GetDpiProvider()->GetLogicalDpi() / 96.0;

  m_pTabCtrl = new CRP_TabCtrl(this);
  m_pTabCtrl->m_OnSelChange = [this](int index) { SwitchToTab(index); };
  m_pLocked = new QCheckBox(this);
  m_pLocked->resize(300, 40);
  m_pDefault = new QCheckBox(this);
  m_pDefault->resize(50, 40);
  m_pClose = new QPushButton(this);
  m_pClose->resize(75, 23);
  m_pClose->setDefault(true);
  m_pClose->setAutoDefault(false);
  SetFixedTexts();
  // These connections use clicked, which Qt emits for user clicks and click() but not for
  // setChecked. SelectSource and Hide can therefore set the check boxes without running OnCommand.
  connect(m_pLocked, &QCheckBox::clicked, this, [this] { OnCommand(kLocked); });
  connect(m_pDefault, &QCheckBox::clicked, this, [this] { OnCommand(kSetAsDefault); });
  connect(m_pClose, &QPushButton::clicked, this, [this] { OnCommand(kClose); });
  for (QWidget* control : std::initializer_list<QWidget*>{m_pTabCtrl, m_pLocked, m_pDefault, m_pClose})
    control->setFocusPolicy(Qt::TabFocus);

  resize(static_cast<int>(500 * scale), static_cast<int>(200 * scale));
  move(0, 0);
  // Right to left when the program's frame is.
  if (owner && owner->layoutDirection() == Qt::RightToLeft) setLayoutDirection(Qt::RightToLeft);

  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  if (IReader_Theme* pTheme = pUIMgr ? pUIMgr->GetTheme() : nullptr) {
    pTheme->ApplyTheme(GetSafeHwnd());
    pTheme->ApplyTheme(platform::GetWidgetHandle(m_pTabCtrl));
    const COLORREF background = pTheme->GetBackground(GetSafeHwnd());
    // A zero background leaves the palette as it is. Otherwise the low byte is red and the third
    // byte blue: 0x00F0E0D0 becomes red 208, green 224, blue 240.
    if (background) {
      QPalette colours = palette();
      colours.setColor(QPalette::Window,
                       QColor(background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF));
      setPalette(colours);
      setAutoFillBackground(true);
    }
  }

  QFont boxFont(QStringLiteral("Tahoma"));
  boxFont.setPixelSize(12);
  boxFont.setWeight(QFont::Normal);
  boxFont.setStyleHint(QFont::SansSerif);
  setFont(boxFont);

  // A window of its own kept above the program's frame.
  winId();
  // winId() above forces the native window into being; until then windowHandle() is null and there
  // would be nothing to attach to the frame.
  if (owner && owner->window()->windowHandle() && windowHandle())
    windowHandle()->setTransientParent(owner->window()->windowHandle());

  // Must be set before Layout, which returns at once while the flag is clear.
  m_bCreated = TRUE;
  RestorePosition();
  Layout();
  return TRUE;
}

void CRP_PropertySheet::SetFixedTexts() {
  if (m_pLocked) m_pLocked->setText(QString::fromUtf16(kLockedText));
  if (m_pDefault) m_pDefault->setText(QString::fromUtf16(kDefaultText));
  if (m_pClose) m_pClose->setText(QString::fromUtf16(kCloseText));
}

// Turns "x,y" into a point, replacing a coordinate outside the screen with a third of its size. On
// a 1920 by 1080 screen "2500,100" gives (640, 100), and "100" without a comma gives (100, 360).
// Empty text gives (0, 0), which RestorePosition takes as no stored position.
QPoint CRP_PropertySheet::ParsePosition(const CFX_WideString& text, const QSize& screen) {
  if (text.IsEmpty()) return QPoint(0, 0);
  const int width = screen.width();
  const int height = screen.height();
  const FX_STRSIZE comma = text.Find(u',');
  const CFX_WideString first = comma < 0 ? text : text.Left(comma);
  int x = width / 3;
  int y = height / 3;
  if (!first.IsEmpty()) {
    x = ParseLeadingInt(first);
    if (comma >= 0) y = ParseLeadingInt(text.Mid(comma + 1));
  }
  if (x < 0 || x > width) x = width / 3;
  if (y < 0 || y > height) y = height / 3;
  return QPoint(x, y);
}

void CRP_PropertySheet::RestorePosition() {
  CFX_WideString text;
  IReader_RegistryManager* pStore = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  if (pStore) pStore->GetString(text, kSettingsSection, u"Position", u"");
  QScreen* screen = QApplication::primaryScreen();
  const QSize size = screen ? screen->geometry().size() : QSize(800, 600);
  const QPoint position = pStore ? ParsePosition(text, size) : QPoint(0, 0);
  // A stored "0,0" is treated like a missing entry, so a box saved exactly in the corner opens
  // centred next time.
  if (position != QPoint(0, 0)) {
    move(position);
    return;
  }
  // Centred on the owner (the screen without one).
  QWidget* owner = m_pApp ? WidgetFromHWnd(m_pApp->GetMainHWnd()) : nullptr;
  const QRect area = owner ? owner->window()->frameGeometry() : QRect(QPoint(0, 0), size);
  // With an owner frame at (100, 100) sized 1000 by 800 the centre is (599, 499), so a 500 by 200
  // box goes to (349, 399).
  move(area.center() - QPoint(width() / 2, height() / 2));
}

void CRP_PropertySheet::SavePosition() {
  IReader_RegistryManager* pStore = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  if (!pStore || !m_bCreated) return;
  // The frame's corner is saved, not the client area's, because move() on a top-level window also
  // places the frame. Mixing the two would shift the box by the title bar on each reopening.
  const QPoint topLeft = frameGeometry().topLeft();
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%d,%d", topLeft.x(), topLeft.y());
  pStore->WriteString(kSettingsSection, u"Position", CFX_WideString::FromUTF8(buffer).c_str());
  if (m_pCurrentPage) {
    CFX_WideString name;
    m_pCurrentPage->GetName(name);
    pStore->WriteString(kSettingsSection, u"ActivePage", name.c_str());
  }
}

// Sizes the box around the current page, or fits the controls to the present size when there is no
// page. Example: text widths 40 and 200 give a minimum of 355; a 300 by 150 page under 20 pixel
// tabs then makes a box of 383 by 227, with the page at (14, 34) and the button row from 187 to
// 227.
void CRP_PropertySheet::Layout() {
  if (!m_bCreated) return;
  const QFontMetrics metrics(font());
  const int lockedWidth = metrics.horizontalAdvance(VisibleText(m_pLocked->text()));
  const int defaultWidth = metrics.horizontalAdvance(VisibleText(m_pDefault->text()));
  // The 115 covers the margins, the check marks and the Close button. At this minimum width the
  // default check box ends 6 pixels before Close begins.
  const int minimum = lockedWidth + defaultWidth + 115;
  int rowX = 11;
  int rowY = 0;
  if (m_pCurrentPage) {
    QWidget* window = PageWindow(m_pCurrentPage);
    // A page without a window, such as the placeholder, leaves size and positions as they were.
    if (!window) return;
    int pageWidth = 0;
    int pageHeight = 0;
    // A page that returns 0 has no size of its own to offer, so its window's present size is used.
    if (!m_pCurrentPage->GetPageSize(pageWidth, pageHeight)) {
      pageWidth = window->width();
      pageHeight = window->height();
    }
    const int contentWidth = std::max(pageWidth, minimum);
    const int count = m_pTabCtrl->GetItemCount();
    const int tabHeight =
        count > 0 ? m_pTabCtrl->GetItemRect(0).united(m_pTabCtrl->GetItemRect(count - 1)).height() : 0;
    resize(contentWidth + 28, tabHeight + pageHeight + 57);
    m_pTabCtrl->setGeometry(11, 11, contentWidth + 6, tabHeight + pageHeight + 6);
    window->setGeometry(14, tabHeight + 14, contentWidth, pageHeight);
    // The page is a sibling of the tab control, not its child, and overlaps it; without raising,
    // the tab control could cover it.
    window->raise();
    rowY = 11 + tabHeight + pageHeight + 6;
  } else {
    const QRect client = rect();
    m_pTabCtrl->setGeometry(client.left() + 11, client.top() + 11, client.width() - 22,
                            client.height() - 11 - 40);
    rowX = client.left() + 11;
    // QRect::bottom() is one less than top plus height, hence the + 1: a client height of 200 puts
    // the row at 160, where the tab control ends.
    rowY = client.bottom() + 1 - 40;
  }
  m_pLocked->setGeometry(rowX, rowY, lockedWidth + 20, 40);
  m_pDefault->setGeometry(rowX + lockedWidth + 20, rowY, defaultWidth + 20, 40);
  m_pClose->move(width() - 86, rowY + 8);
}

// ---------------------------------------------------------------------------
// Selection

void CRP_PropertySheet::SortPages(std::vector<IRP_PropertyPage*>& pages) {
  // The box's own quicksort, kept as it is: it decides the tab order of
  // pages with equal orders.
  struct Sorter {
    std::vector<IRP_PropertyPage*>& v;
    int Order(int i) const { return v[static_cast<size_t>(i)]->GetOrder(); }
    void Move(int from, int to) {
      IRP_PropertyPage* page = v[static_cast<size_t>(from)];
      v.erase(v.begin() + from);
      v.insert(v.begin() + to, page);
    }
    void Sort(int first, int last) {
      while (first < last) {
        if (last - first == 1) {
          if (Order(first) > Order(last)) std::swap(v[static_cast<size_t>(first)], v[static_cast<size_t>(last)]);
          return;
        }
        int mid = (first + last) / 2;
        const int pivot = Order(mid);
        // After a move i stays put, because the next unseen page has slid into its place. The
        // second loop leaves j alone for the same reason.
        for (int i = first; i < mid;) {
          if (Order(i) > pivot) {
            // Right after the pivot; the pivot moves one place to the left.
            Move(i, mid);
            --mid;
          } else {
            ++i;
          }
        }
        for (int j = last; j > mid;) {
          if (Order(j) < pivot) {
            // Right before the pivot; the pivot moves one place to the right.
            Move(j, mid);
            ++mid;
          } else {
            --j;
          }
        }
        if (first < mid) Sort(first, mid);
        if (mid >= last) return;
        // The pivot stays in the remaining range. This still ends: a pivot that slid to the front
        // is the smallest there, so the next round's pivot cannot pass it.
        first = mid;
      }
    }
  };
  if (pages.size() < 2) return;
  Sorter{pages}.Sort(0, static_cast<int>(pages.size()) - 1);
}

// Replaces the tabs with the pages that accept this source, in sorted order. Hiding the old
// windows comes first, while m_TabPages still lists them. The caller has to repair m_pCurrentPage
// afterwards, since it may no longer be among the tabs.
void CRP_PropertySheet::RebuildTabs(int nKind, IRP_PropertySource* pSource) {
  for (IRP_PropertyPage* page : m_TabPages)
    if (QWidget* window = PageWindow(page)) window->hide();
  m_TabPages.clear();
  m_pTabCtrl->DeleteAllItems();
  std::vector<IRP_PropertyPage*> applicable;
  for (IRP_PropertyPage* page : m_AllPages)
    if (page->IsApplicable(nKind, pSource)) applicable.push_back(page);
  SortPages(applicable);
  // The placeholder's IsApplicable returns 0, so it gets in only here, when no other page applies.
  if (applicable.empty())
    if (IRP_PropertyPage* none = FindPage(u"None")) applicable.push_back(none);
  for (IRP_PropertyPage* page : applicable) {
    CFX_WideString caption;
    page->GetCaption(caption);
    m_pTabCtrl->InsertItem(m_pTabCtrl->GetItemCount(), platform::ToQString(caption), page);
    m_TabPages.push_back(page);
  }
  for (IRP_PropertyPage* page : m_TabPages) {
    // Page windows are created on first need and then kept; a page that already has one is only
    // brought under the box again.
    if (!PageWindow(page)) page->CreatePage(GetSafeHwnd());
    QWidget* window = PageWindow(page);
    if (!window) break;
    if (window->parentWidget() != this) window->setParent(this);
    // Each window is remembered once, so the destructor can release it without asking its page,
    // which may be gone by then.
    if (std::find(m_PageWindows.begin(), m_PageWindows.end(), window) == m_PageWindows.end())
      m_PageWindows.emplace_back(window);
    window->hide();
  }
}

void CRP_PropertySheet::SetCaptionFrom(IRP_PropertySource* pSource) {
  CFX_WideString title;
  // The key goes along only for a single selection; with none or several the source gets an empty
  // key. m_Keys must already hold the new selection when this runs.
  pSource->GetTitle(title, m_Keys.size() == 1 ? m_Keys.front() : CFX_ByteString());
  setWindowTitle(platform::ToQString(title));
}

BOOL CRP_PropertySheet::PassesEnablingRule(IRP_PropertySource* pSource) const {
  for (const CFX_ByteString& key : m_Keys)
    if (!pSource->IsPageSupported(key)) return FALSE;
  return pSource->IsModifiable() ? FALSE : TRUE;
}

void CRP_PropertySheet::EnablePage(IRP_PropertyPage* pPage, BOOL bEnable) {
  QWidget* window = PageWindow(pPage);
  if (!window) return;
  window->setEnabled(bEnable != FALSE);
  // Descendants are set one by one, so enabling also turns on controls the page had switched off
  // itself. Callers that enable a page therefore call UpdatePage afterwards when they are about to
  // show it.
  for (QWidget* child : window->findChildren<QWidget*>()) child->setEnabled(bEnable != FALSE);
}

// Brings the box in line with a kind's source. The steps build on each other: enable the page,
// refresh tabs, keys and caption, choose and lay out a page, and only then apply the lock and the
// enabling rule, so that disabling has the last word.
void CRP_PropertySheet::SelectSource(int nKind) {
  if (!CreateBox()) return;
  SourceRecord* record = FindRecord(nKind);
  if (!record || !record->pSource) return;
  IRP_PropertySource* source = record->pSource;
  // With no document or nothing selected the tabs, caption and keys stay as they are, greyed out.
  // The same selection coming back later needs no rebuild.
  if (!source->GetDocument() || source->GetCount() <= 0) {
    m_pLocked->setEnabled(false);
    EnablePage(m_pCurrentPage, FALSE);
    m_pDefault->setEnabled(false);
    return;
  }
  const bool canDefault = source->CanSetAsDefault() != 0;
  m_pDefault->setVisible(canDefault);
  m_pDefault->setEnabled(canDefault);
  m_pLocked->setEnabled(true);
  EnablePage(m_pCurrentPage, TRUE);

  std::vector<CFX_ByteString> keys;
  source->GetAll(keys);
  bool rebuilt = false;
  if (nKind == m_nCurrentKind) {
    bool same = keys.size() == m_Keys.size();
    for (size_t i = 0; same && i < keys.size(); ++i)
      same = std::find(m_Keys.begin(), m_Keys.end(), keys[i]) != m_Keys.end();
    if (!same) {
      RebuildTabs(nKind, source);
      m_Keys = keys;
      SetCaptionFrom(source);
      rebuilt = true;
    }
  } else {
    RebuildTabs(nKind, source);
    m_Keys = keys;
    m_pLocked->setVisible(record->bShowLocked != 0);
    SetCaptionFrom(source);
    m_nCurrentKind = nKind;
    rebuilt = true;
  }
  // A page that is still among the new tabs stays current, so the user keeps the same tab from one
  // selection to the next; otherwise the first tab takes over.
  if (rebuilt &&
      std::find(m_TabPages.begin(), m_TabPages.end(), m_pCurrentPage) == m_TabPages.end())
    m_pCurrentPage = nullptr;
  if (!m_pCurrentPage && !m_TabPages.empty()) m_pCurrentPage = m_TabPages.front();
  if (m_pCurrentPage) {
    const auto at = std::find(m_TabPages.begin(), m_TabPages.end(), m_pCurrentPage);
    m_pTabCtrl->SetCurSel(static_cast<int>(at - m_TabPages.begin()));
    m_pCurrentPage->UpdatePage();
    Layout();
    update();
    if (QWidget* window = PageWindow(m_pCurrentPage)) window->show();
  }
  m_bLocked = source->IsLocked() ? 1 : 0;
  // Showing the source's state this way does not call OnLockChanged, because setChecked emits no
  // clicked signal.
  m_pLocked->setChecked(m_bLocked != 0);
  if (m_bLocked) EnablePage(m_pCurrentPage, FALSE);
  if (!PassesEnablingRule(source)) {
    m_pLocked->setEnabled(false);
    EnablePage(m_pCurrentPage, FALSE);
  }
}

void CRP_PropertySheet::Show(int nKind) {
  if (!CreateBox()) return;
  SelectSource(nKind);
  show();
}

void CRP_PropertySheet::Hide() {
  if (!CreateBox()) return;
  // The tick is cleared on closing, even if the page then refuses to go and the box stays open.
  if (m_pDefault->isChecked()) m_pDefault->setChecked(false);
  if (m_pCurrentPage) {
    if (!m_pCurrentPage->CanDeactivate()) return;
    // Focus is taken from the page's control before the window disappears, so the control gets its
    // focus-out while still visible.
    if (QWidget* window = PageWindow(m_pCurrentPage))
      if (window->isAncestorOf(QApplication::focusWidget())) QApplication::focusWidget()->clearFocus();
  }
  hide();
}

void CRP_PropertySheet::ActivatePage(IRP_PropertyPage* pPage) {
  const auto at = std::find(m_TabPages.begin(), m_TabPages.end(), pPage);
  // Pages that are not among the present tabs are ignored.
  if (at == m_TabPages.end()) return;
  const int index = static_cast<int>(at - m_TabPages.begin());
  m_pTabCtrl->SetCurSel(index);
  SwitchToTab(index);
}

// Changes the current page if the index is valid and differs from the present one, then checks the
// source again. That second part also runs when the index was unchanged or the old page refused.
void CRP_PropertySheet::SwitchToTab(int index) {
  const auto current = std::find(m_TabPages.begin(), m_TabPages.end(), m_pCurrentPage);
  const int currentIndex = current == m_TabPages.end() ? -1 : static_cast<int>(current - m_TabPages.begin());
  if (index != currentIndex && index >= 0 && index < static_cast<int>(m_TabPages.size())) {
    if (m_pCurrentPage && !m_pCurrentPage->CanDeactivate()) {
      // The old page refused to go, so the tab control is set back to it.
      m_pTabCtrl->SetCurSel(currentIndex);
    } else {
      QWidget* oldWindow = PageWindow(m_pCurrentPage);
      if (oldWindow) {
        if (oldWindow->isAncestorOf(QApplication::focusWidget())) QApplication::focusWidget()->clearFocus();
        oldWindow->hide();
      }
      m_pCurrentPage = m_TabPages[static_cast<size_t>(index)];
      // Enabling, laying out and showing come before FocusCurrentPage, because IsTabStop accepts
      // only enabled, visible controls. The lock is applied after that.
      EnablePage(m_pCurrentPage, TRUE);
      m_pCurrentPage->UpdatePage();
      Layout();
      if (QWidget* window = PageWindow(m_pCurrentPage)) window->show();
      FocusCurrentPage();
      if (m_bLocked) EnablePage(m_pCurrentPage, FALSE);
      m_pTabCtrl->SetCurSel(index);
      update();
    }
  }
  SourceRecord* record = FindRecord(m_nCurrentKind);
  IRP_PropertySource* source = record ? record->pSource : nullptr;
  // Without a record, a document or a selection, or when PassesEnablingRule fails, the page and
  // the Locked check box end up disabled.
  if (source && source->GetDocument() && source->GetCount() > 0 && PassesEnablingRule(source)) return;
  if (m_pLocked) m_pLocked->setEnabled(false);
  EnablePage(m_pCurrentPage, FALSE);
}

// ---------------------------------------------------------------------------
// Commands, texts and frame changes

void CRP_PropertySheet::OnCommand(UINT id) {
  switch (id) {
    case kLocked: {
      m_bLocked = m_pLocked->isChecked() ? 1 : 0;
      if (!m_bLocked) {
        // Unlocking enables every control on the page, so UpdatePage follows to let the page
        // settle its own states again.
        EnablePage(m_pCurrentPage, TRUE);
        if (m_pCurrentPage) m_pCurrentPage->UpdatePage();
      } else {
        EnablePage(m_pCurrentPage, FALSE);
      }
      update();
      SourceRecord* record = FindRecord(m_nCurrentKind);
      // Reported last, when the box already shows the new state. The notify pointer is optional.
      if (record && record->pNotify) record->pNotify->OnLockChanged(m_bLocked);
      break;
    }
    case kSetAsDefault:
      // Only ticking acts; clearing the tick leaves the defaults alone.
      if (m_pDefault->isChecked()) {
        SourceRecord* record = FindRecord(m_nCurrentKind);
        if (record && record->pSource) record->pSource->SetAsDefault(1, 1);
      }
      break;
    case kClose:
      PostMessage(WM_CLOSE);
      break;
    default:
      break;
  }
}

void CRP_PropertySheet::RefreshTexts() {
  if (!m_bCreated) return;
  if (SourceRecord* record = FindRecord(m_nCurrentKind))
    if (record->pSource) SetCaptionFrom(record->pSource);
  SetFixedTexts();
  for (int i = 0; i < m_pTabCtrl->GetItemCount(); ++i) {
    auto* page = static_cast<IRP_PropertyPage*>(m_pTabCtrl->GetItemData(i));
    if (!page) continue;
    CFX_WideString caption;
    page->GetCaption(caption);
    m_pTabCtrl->SetItemText(i, platform::ToQString(caption));
    page->ApplyLanguage();
    QWidget* window = PageWindow(page);
    // Hidden pages are skipped here; SwitchToTab calls UpdatePage when they come to the front.
    if (window && window->isVisible()) page->UpdatePage();
  }
}

void CRP_PropertySheet::OnBeforeUIChange() {
  if (!m_bCreated) return;
  m_bWasVisible = isVisible() ? 1 : 0;
  // Uses the plain hide(), not Hide(): the current page is not asked, and the default tick and
  // stored position stay untouched. OnAfterUIChange shows the box again only if it was visible
  // here.
  if (m_bWasVisible) hide();
}

void CRP_PropertySheet::OnAfterUIChange() {
  if (m_bCreated && m_bWasVisible) show();
}

// ---------------------------------------------------------------------------
// Messages and the keyboard

LRESULT CRP_PropertySheet::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // Saved before hiding, and also when the page then refuses to close.
      SavePosition();
      Hide();
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam));
      return 0;
    case kTabMessage:
      return OnTabKey(lParam != 0);
    case kMnemonicMessage:
      return OnMnemonic(static_cast<UINT>(wParam));
    default:
      return 0;
  }
}

void CRP_PropertySheet::closeEvent(QCloseEvent* event) {
  // The box is never destroyed by the user: closing hides it.
  event->ignore();
  SendMessage(WM_CLOSE);
}

void CRP_PropertySheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The flag keeps the filter to one installation between show and hide, so a hidden box does not
  // look at the application's keys.
  if (!m_bFilterInstalled) {
    qApp->installEventFilter(this);
    m_bFilterInstalled = TRUE;
  }
}

void CRP_PropertySheet::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (m_bFilterInstalled) {
    qApp->removeEventFilter(this);
    m_bFilterInstalled = FALSE;
  }
}

void CRP_PropertySheet::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  FocusCurrentPage();
}

void CRP_PropertySheet::FocusCurrentPage() {
  QWidget* window = PageWindow(m_pCurrentPage);
  if (!window) return;
  const std::vector<QWidget*> stops = PageStops();
  if (!stops.empty())
    stops.front()->setFocus(Qt::OtherFocusReason);
  else
    window->setFocus(Qt::OtherFocusReason);
}

void CRP_PropertySheet::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

bool CRP_PropertySheet::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Only the box's own windows: everything else passes untouched.
  if (!widget || (widget != this && !isAncestorOf(widget))) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const bool alt = key->modifiers() & Qt::AltModifier;
  if (type == QEvent::ShortcutOverride) {
    // Alt mnemonics are the box's, not the toolkit's shortcuts.
    if (alt && IsCharacterKey(key->key())) {
      // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which then
      // reaches the mnemonic case below.
      key->accept();
      return true;
    }
    return false;
  }
  switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      // Ctrl+Tab is left to the focused control.
      if (key->modifiers() & Qt::ControlModifier) return false;
      // A result of 0 from OnTabKey lets the key through, and Qt moves the focus itself; 1 ends it
      // here.
      return SendMessage(kTabMessage, reinterpret_cast<WPARAM>(platform::GetWidgetHandle(widget)),
                         key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier)) != 0;
    case Qt::Key_Escape:
      if (!isActiveWindow()) return false;
      PostMessage(WM_CLOSE);
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      if (!isActiveWindow()) return false;
      QWidget* focus = QApplication::focusWidget();
      // In a multi-line editor Enter has to start a new line, so it does not close the box.
      if (qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus)) return false;
      PostMessage(WM_CLOSE);
      return true;
    }
    default:
      if (alt && IsCharacterKey(key->key()))
        return SendMessage(kMnemonicMessage, static_cast<WPARAM>(key->key())) != 0;
      return false;
  }
}

// Only direct children of the page count, in child order; OnTabKey takes the first and last as the
// page's ends.
std::vector<QWidget*> CRP_PropertySheet::PageStops() const {
  std::vector<QWidget*> stops;
  QWidget* window = PageWindow(m_pCurrentPage);
  if (!window) return stops;
  for (QObject* child : window->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget && !widget->isWindow() && IsTabStop(widget)) stops.push_back(widget);
  }
  return stops;
}

// Going forward, focus runs from the tabs through the page's stops to Locked, the default check
// box if visible, Close and back to the tabs. Returns 1 when the key is used up and 0 to leave the
// move to Qt.
LRESULT CRP_PropertySheet::OnTabKey(BOOL bBackward) {
  QWidget* focus = QApplication::focusWidget();
  // An editable combo box gives the focus to its inner line edit; the combo box itself is what
  // appears among the stops.
  if (focus && qobject_cast<QComboBox*>(focus->parentWidget())) focus = focus->parentWidget();
  if (!focus) {
    m_pTabCtrl->setFocus(Qt::TabFocusReason);
    return 1;
  }
  const std::vector<QWidget*> stops = PageStops();
  QWidget* firstStop = stops.empty() ? nullptr : stops.front();
  QWidget* lastStop = stops.empty() ? nullptr : stops.back();
  QWidget* target = nullptr;
  QWidget* tabs = m_pTabCtrl;
  const bool onTabs = focus == tabs || tabs->isAncestorOf(focus);
  if (onTabs) {
    target = bBackward ? static_cast<QWidget*>(m_pClose) : (firstStop ? firstStop : m_pLocked);
  } else if (focus == m_pLocked) {
    target = bBackward ? (lastStop ? lastStop : tabs)
                       : (m_pDefault->isVisible() ? static_cast<QWidget*>(m_pDefault) : m_pClose);
  } else if (focus == m_pDefault) {
    target = bBackward ? (lastStop ? lastStop : static_cast<QWidget*>(m_pLocked)) : m_pClose;
  } else if (focus == m_pClose) {
    target = bBackward ? (m_pDefault->isVisible() ? static_cast<QWidget*>(m_pDefault) : m_pLocked) : tabs;
  } else {
    QWidget* page = PageWindow(m_pCurrentPage);
    if (!page) return 1;
    if (!page->isAncestorOf(focus)) return 0;
    // The direct child of the page that holds the focus.
    QWidget* control = focus;
    while (control->parentWidget() && control->parentWidget() != page) control = control->parentWidget();
    const auto at = std::find(stops.begin(), stops.end(), control);
    QWidget* neighbour = nullptr;
    if (bBackward) {
      if (at != stops.end() && at != stops.begin()) neighbour = *(at - 1);
    } else {
      if (at != stops.end() && at + 1 != stops.end()) neighbour = *(at + 1);
    }
    if (neighbour) {
      // Between two stops inside the page Qt moves the focus, except for this one kind, where the
      // box picks the neighbour itself.
      if (m_nCurrentKind != kSelfNavigatingKind) return 0;
      target = neighbour;
    } else {
      target = bBackward ? static_cast<QWidget*>(m_pClose) : m_pLocked;
    }
  }
  if (target) target->setFocus(bBackward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
  return 1;
}

// Alt+E looks for "&e", finds it in "S&et Current Properties as Default" and clicks that check
// box. Returns 1 even without a match, so an Alt character typed in the box goes no further.
LRESULT CRP_PropertySheet::OnMnemonic(UINT vk) {
  const QString pair = QStringLiteral("&") + QChar(static_cast<char16_t>(vk)).toLower();
  QWidget* found = FindMnemonic(this, pair);
  if (!found) return 1;
  QWidget* parent = found->parentWidget();
  QWidget* target = nullptr;
  bool passed = false;
  for (QObject* child : parent->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget) continue;
    // The match may be a label, which takes no focus: the first tab stop from there on among its
    // siblings is used, normally the field it names.
    if (widget == found) passed = true;
    if (passed && IsTabStop(widget)) {
      target = widget;
      break;
    }
  }
  if (!target) return 1;
  if (auto* button = qobject_cast<QAbstractButton*>(target)) {
    auto* check = qobject_cast<QCheckBox*>(target);
    // These are switched with setChecked, which emits toggled but not clicked. A tristate box thus
    // moves between checked and unchecked and skips the partial state.
    if (qobject_cast<QRadioButton*>(target) || (check && check->isTristate()))
      button->setChecked(!button->isChecked());
    else
      button->click();
  }
  target->setFocus(Qt::ShortcutFocusReason);
  return 1;
}
