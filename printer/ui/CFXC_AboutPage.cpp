/*
 * Keeps one page instance current and lets its link line act as a hyperlink. RegisterPage stores
 * the instance in s_pInstance and gives the core's property map the static DialogProc, which hands
 * each message to EnterPage together with that instance. The label with the link ignores the
 * pointer, so the page itself hit-tests it: pointer moves choose the cursor and a click opens the
 * address, both through IsOverLink.
 */
#include "printer/ui/CFXC_AboutPage.h"

#include <QDesktopServices>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QUrl>

#include "platform/ui/DlgProcDialog.h"
#include "platform/ui/ResourceModule.h"
#include "platform/ui/window_functions.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_PropertyProcMap.h"
#include "printer/core/page_messages.h"
#include "printer/ui/framework_wrappers.h"

namespace {

// The page DialogProc works for, since a static procedure has no object of its own. It is not
// owned here; a later RegisterPage replaces it.
CFXC_AboutPage* s_pInstance = nullptr;
constexpr UINT kHandCursor = 2506;
constexpr char kWebAddress[] = "https://tessal.example/quillon-printer";

}  // namespace

CFXC_AboutPage::CFXC_AboutPage(HANDLE hInstance)
    : CFXC_PropertyPage(hInstance, nullptr, FXC_IDD_ABOUT) {}

CFXC_AboutPage::~CFXC_AboutPage() {
  // If another page has registered since, the pointer is that page's and must stay.
  if (s_pInstance == this) s_pInstance = nullptr;
}

const char* CFXC_AboutPage::GetWebAddress() { return kWebAddress; }

void CFXC_AboutPage::GetTitle(FX_WCHAR* buffer, int capacity) {
  GetTitleOr(u"About", buffer, capacity);
}

void CFXC_AboutPage::RegisterPage() {
  s_pInstance = this;
  IFXC_CoreModule* core = GetCoreModule();
  // Without a core module or its map the procedure is not registered, and the call ends quietly.
  if (IFXC_PropertyProcMap* map = core ? core->GetPropertyProcMap() : nullptr)
    map->SetProc(FXC_PAGE_ABOUT, &DialogProc);
}

intptr_t CFXC_AboutPage::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return EnterPage(s_pInstance, hWnd, message, wParam, lParam);
}

BOOL CFXC_AboutPage::OnInitDialog() {
  CFXC_PropertyPage::OnInitDialog();
  // The link line: blue, underlined Arial of height 15; the page sees the
  // pointer over it.
  if (auto* link = qobject_cast<QLabel*>(
          platform::WidgetFromWindow(FXC_GetDlgItem(m_hWnd, IDC_ABOUT_LINK)))) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    font.setUnderline(true);
    link->setFont(font);
    QPalette palette = link->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    link->setPalette(palette);
    link->setAutoFillBackground(false);
    // Qt passes pointer events over the label to the widget beneath, so OnMouseMove and
    // OnLButtonDown receive them in the page's coordinates.
    link->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  return 1;
}

BOOL CFXC_AboutPage::IsOverLink(int x, int y) const {
  RECT link = FXC_GetWindowRect(FXC_GetDlgItem(m_hWnd, IDC_ABOUT_LINK));
  // The label's rectangle is in screen coordinates, so the point is moved there first. With the
  // page's client area at (300, 200), a pointer at (40, 120) is tested as (340, 320).
  POINT point{x, y};
  platform::ClientToScreen(m_hWnd, &point);
  return platform::PtInRect(&link, point);
}

BOOL CFXC_AboutPage::OnMouseMove(WPARAM keys, int x, int y) {
  QWidget* page = platform::WidgetFromWindow(m_hWnd);
  if (!page) return 0;
  if (IsOverLink(x, y)) {
    const platform::ResourceModule* module =
        platform::ResourceModule::Find(platform::GetInstanceResourceSection(m_hInstance));
    // The module's own cursor is used when it has one; otherwise, or without a module, Qt's
    // standard hand.
    page->setCursor(module && module->HasCursor(kHandCursor) ? module->LoadCursor(kHandCursor)
                                                             : QCursor(Qt::PointingHandCursor));
  } else {
    page->unsetCursor();
  }
  return 1;
}

BOOL CFXC_AboutPage::OnLButtonDown(WPARAM keys, int x, int y) {
  // Clicks elsewhere on the page are reported as not handled.
  if (!IsOverLink(x, y)) return 0;
  QDesktopServices::openUrl(QUrl(QString::fromLatin1(kWebAddress)));
  return 1;
}

BOOL CFXC_AboutPage::OnCtlColor(HDC hDC, HWND hControl, LRESULT* result) {
  if (hControl && platform::GetDlgCtrlID(hControl) == IDC_ABOUT_LINK) {
    if (result) *result = reinterpret_cast<LRESULT>(platform::GetNullBrush());
    return 1;
  }
  return CFXC_PropertyPage::OnCtlColor(hDC, hControl, result);
}
