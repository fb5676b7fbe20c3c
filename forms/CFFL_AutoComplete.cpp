#include "forms/CFFL_AutoComplete.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <map>
#include <thread>

#include "api/IBaseForm.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PageView.h"
#include "forms/CBF_Module.h"
#include "forms/CBF_Widget.h"
#include "forms/CGW_AutoCompleteDefaultDS.h"
#include "forms/CGW_AutoCompleteWnd.h"
#include "platform/paths/temp_files.h"
#include "platform/ui/window_handles.h"
#include "text/controls/CPWL_Edit.h"

namespace {

constexpr const char16_t* kHistoryFolder = u"FormFiller";
constexpr const char16_t* kHistoryFile = u"AutoFnsd.qzx";

// The service of each thread that has a field attached, for its watch.
std::map<std::thread::id, CFFL_AutoComplete*>& ThreadMap() {
  static std::map<std::thread::id, CFFL_AutoComplete*> map;
  return map;
}

}  // namespace

// The watch on the attached field's windows: the page view's top-level
// window moving hides the list; text an input method commits into the page
// view updates it once the edit has taken it.
class CFFL_AutoComplete::WindowWatch : public QObject {
 public:
  WindowWatch(QWidget* pTop, QWidget* pView) : m_pTop(pTop), m_pView(pView) {
    pTop->installEventFilter(this);
    if (pView != pTop)
      pView->installEventFilter(this);
  }
  ~WindowWatch() override {
    if (m_pTop)
      m_pTop->removeEventFilter(this);
    if (m_pView)
      m_pView->removeEventFilter(this);
  }

  bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
    auto it = ThreadMap().find(std::this_thread::get_id());
    CFFL_AutoComplete* pService = it != ThreadMap().end() ? it->second : nullptr;
    if (!pService)
      return false;
    if (pEvent->type() == QEvent::Move && pWatched == m_pTop) {
      if (CGW_AutoCompleteWnd* pList = pService->GetListWindow())
        pList->Hide();
    } else if (pEvent->type() == QEvent::InputMethod && pWatched == m_pView &&
               !static_cast<QInputMethodEvent*>(pEvent)->commitString().isEmpty()) {
      // After the view has typed the text into the edit.
      QTimer::singleShot(0, this, [] {
        auto found = ThreadMap().find(std::this_thread::get_id());
        if (found != ThreadMap().end() && found->second)
          found->second->OnEditChanged(0);
      });
    }
    return false;
  }

 private:
  QPointer<QWidget> m_pTop;
  QPointer<QWidget> m_pView;
};

CFFL_AutoComplete::CFFL_AutoComplete(IPDE_App* pApp) : m_pApp(pApp), m_pForms(GetBaseForm(pApp)) {
  if (m_pForms)
    m_pForms->SetAutoComplete(this);
  if (m_pApp) {
    m_pApp->RegisterDocViewEventHandler(this);
    m_pApp->RegisterDocEventHandler(this);
  }
}

CFFL_AutoComplete::~CFFL_AutoComplete() {
  // The forms module saves the history when it goes, but the host releases
  // its modules in no fixed order: when the forms module is still there it
  // can no longer ask, so the history is saved now.
  if (CBF_Module::IsAlive(m_pForms)) {
    if (m_pForms->IsAutoCompleteEnabled())
      SaveHistory();
    m_pForms->SetAutoComplete(nullptr);
  }
  m_pStore.reset();
  if (m_pApp) {
    m_pApp->UnregisterDocViewEventHandler(this);
    m_pApp->UnregisterDocEventHandler(this);
  }
  Detach();
}

// ---------------------------------------------------------------------------
// The history

CFX_WideString CFFL_AutoComplete::GetHistoryPath() {
  CFX_WideString folder;
  if (m_pApp)
    m_pApp->GetAppDataFolder(folder);
  if (folder.IsEmpty())
    return CFX_WideString();
  if (folder[folder.GetLength() - 1] != u'/')
    folder += u"/";
  return folder + kHistoryFolder + u"/" + kHistoryFile;
}

bool CFFL_AutoComplete::LoadHistory() {
  if (m_pStore)
    return true;
  const CFX_WideString path = GetHistoryPath();
  if (path.IsEmpty())
    return false;
  const std::string file = path.UTF8Encode().c_str();
  const std::string folder = file.substr(0, file.rfind('/'));
  // The history stays the user's own.
  if (!platform::CreateDirectoryTree(folder, 0700))
    return false;
  ::chmod(folder.c_str(), 0700);
  auto pStore = std::make_unique<CGW_AutoCompleteDefaultDS>(file);
  if (!pStore->Load(1, u"Form"))
    return false;
  m_pStore = std::move(pStore);
  return true;
}

int CFFL_AutoComplete::IsHistoryEmpty() { return !LoadHistory() || m_pStore->IsEmpty() ? 1 : 0; }

int CFFL_AutoComplete::ClearHistory() {
  if (!LoadHistory())
    return 0;
  m_pStore->Clear();
  m_pStore->Save();
  return 1;
}

int CFFL_AutoComplete::SaveHistory() { return m_pStore ? m_pStore->Save() : 0; }

void CFFL_AutoComplete::AddValue(const CFX_WideString& fieldName, const CFX_WideString& value) {
  if (m_pStore)
    m_pStore->AddValue(fieldName, value);
}

// ---------------------------------------------------------------------------
// The field

void CFFL_AutoComplete::Attach(CBF_Widget* pWidget, IPDE_PageView* pPageView, CPWL_Edit* pEdit) {
  if (!pWidget || !pPageView || !pEdit)
    return;
  if ((m_pForms && !m_pForms->IsAutoCompleteEnabled()) || pWidget->IsMultiLine() || pWidget->IsPassword() ||
      !LoadHistory())
    return;
  if (m_pList) {
    if (pPageView == m_pPageView && pWidget == m_pWidget && pEdit == m_pEdit)
      return;
    Detach();
  }
  HWND hParent = pPageView->GetWindowHandle();
  QWidget* pView = hParent ? platform::GetHandleWidget(hParent) : nullptr;
  if (!pView)
    return;
  auto pList = std::make_unique<CGW_AutoCompleteWnd>();
  const QPoint origin = pView->mapToGlobal(QPoint(0, 0));
  if (!pList->Create(u"MarlowenSoftFormEditAutoCompleteWnd", QRect(origin, QSize(0, 0)), hParent, 0))
    return;
  pList->SetDataSource(m_pStore.get());
  pList->SetNotify(this);
  m_pList = std::move(pList);
  m_pPageView = pPageView;
  m_pWidget = pWidget;
  m_pEdit = pEdit;
  if (QWidget* pTop = pView->window()) {
    m_pWatch = std::make_unique<WindowWatch>(pTop, pView);
    ThreadMap()[std::this_thread::get_id()] = this;
  }
  PositionList();
}

void CFFL_AutoComplete::Detach() {
  m_pList.reset();
  m_pPageView = nullptr;
  m_pWidget = nullptr;
  m_pEdit = nullptr;
  m_LastFieldName.Empty();
  m_LastText.Empty();
  if (m_pWatch) {
    m_pWatch.reset();
    auto it = ThreadMap().find(std::this_thread::get_id());
    if (it != ThreadMap().end() && it->second == this)
      ThreadMap().erase(it);
  }
}

void CFFL_AutoComplete::OnControlDestroyed(CPWL_Wnd* pControl) {
  if (pControl && m_pEdit && pControl->IsSelfOrDescendant(m_pEdit))
    Detach();
}

void CFFL_AutoComplete::OnEditChanged(int bForce) {
  if (!m_pEdit || !m_pWidget)
    return;
  CFX_WideString name;
  m_pWidget->GetFieldFullName(name);
  UpdateList(name, m_pEdit->GetText(), bForce);
}

void CFFL_AutoComplete::UpdateList(const CFX_WideString& fieldName, const CFX_WideString& text, int bForce) {
  if (!m_pList)
    return;
  if (!bForce && text.IsEmpty()) {
    m_pList->Hide();
    return;
  }
  if (fieldName != m_LastFieldName || text != m_LastText || !m_pList->isVisible()) {
    m_LastFieldName = fieldName;
    m_LastText = text;
    m_pList->Refresh(fieldName, text);
    // A list that just appeared takes its place under the field.
    if (m_pList->isVisible())
      PositionList();
  }
}

void CFFL_AutoComplete::OnItemSelected(int index, const CFX_WideString& text) {
  (void)index;
  if (!m_pEdit)
    return;
  const CFX_WideString old = m_pEdit->GetText();
  m_pEdit->SetText(text);
  m_pEdit->SetSel(old.GetLength(), text.GetLength());
}

QRect CFFL_AutoComplete::ListPlacement(const QRect& field, const QSize& list, const QRect& screen) {
  int top = field.bottom() + 1;
  if (top + list.height() > screen.bottom() + 1)
    top = field.top() - list.height();
  int left = field.left();
  if (left + list.width() > screen.right() + 1)
    left = screen.right() + 1 - list.width();
  left = std::max(left, 0);
  return QRect(QPoint(left, top), list);
}

void CFFL_AutoComplete::PositionList() {
  if (!m_pList || !m_pPageView || !m_pWidget)
    return;
  QWidget* pView = platform::GetHandleWidget(m_pPageView->GetWindowHandle());
  if (!pView)
    return;
  const CFX_FloatRect rect = m_pWidget->GetAnnotRect();
  FX_RECT device;
  m_pPageView->PageRectToDevice(rect.left, rect.right, rect.bottom, rect.top, device);
  device.Normalize();
  const QRect fieldClient(QPoint(device.left, device.top), QPoint(device.right - 1, device.bottom - 1));
  const QRect field(pView->mapToGlobal(fieldClient.topLeft()), fieldClient.size());
  QScreen* pScreen = pView->screen();
  const QRect screen = pScreen ? pScreen->geometry() : QRect(0, 0, 1 << 15, 1 << 15);
  const QRect placed = ListPlacement(field, m_pList->size(), screen);
  if (placed.topLeft() != m_pList->pos())
    m_pList->move(placed.topLeft());
  const QRect view(pView->mapToGlobal(QPoint(0, 0)), pView->size());
  if (field.left() < view.left() || field.left() > view.right() || field.bottom() > view.bottom() ||
      field.top() < view.top())
    m_pList->Hide();
}

int CFFL_AutoComplete::OnKeyDown(IPDE_DocView* pDocView, UINT nKey) {
  if (!m_pList || !m_pPageView || pDocView != m_pPageView->GetDocView())
    return 0;
  const bool bVisible = m_pList->isVisible();
  switch (nKey) {
    case 13:
      // A hidden list keeps its last choice; Enter then commits the typed
      // text, not that entry.
      if (m_pList->currentRow() >= 0 && bVisible)
        m_pList->SendKeyDown(nKey);
      return 0;
    case 0x21:
    case 0x22:
    case 0x23:
    case 0x24:
    case 0x26:
      m_pList->SendKeyDown(nKey);
      return 0;
    case 0x28:
      if (bVisible)
        m_pList->SendKeyDown(nKey);
      else
        OnEditChanged(1);
      return 0;
    case 0x2E: {
      const int row = m_pList->currentRow();
      if (row < 0 || !bVisible)
        return 0;
      if (m_pStore)
        m_pStore->RemoveValue(m_LastFieldName, m_pList->GetItemText(row));
      delete m_pList->takeItem(row);
      // The entry that took its place; else the new last one when the
      // removed entry was the third or later; else none.
      if (row < m_pList->count())
        m_pList->setCurrentRow(row);
      else if (row >= 2)
        m_pList->setCurrentRow(m_pList->count() - 1);
      else
        m_pList->setCurrentRow(-1);
      m_pList->AdjustSize();
      return 1;
    }
    default:
      return 0;
  }
}

int CFFL_AutoComplete::OnListKey(IPDE_DocView* pDocView, UINT nKey) {
  if (!m_pList || !m_pList->isVisible() || !m_pPageView || pDocView != m_pPageView->GetDocView())
    return 0;
  switch (nKey) {
    case 13:
      if (m_pList->currentRow() >= 0)
        m_pList->SendKeyDown(nKey);
      return 0;
    case 0x21:
    case 0x22:
    case 0x23:
    case 0x24:
    case 0x26:
    case 0x28:
      m_pList->SendKeyUp(nKey);
      return 1;
    default:
      return 0;
  }
}

void CFFL_AutoComplete::OnDocDeactivate(IPDE_PEDocument* pDoc) {
  (void)pDoc;
  if (m_pList)
    m_pList->Hide();
}

void CFFL_AutoComplete::OnDocViewDidDraw(IPDE_DocView* pDocView, HDC hDC) {
  (void)hDC;
  if (m_pList && m_pPageView && pDocView == m_pPageView->GetDocView())
    PositionList();
}
