/*
 * Lets the user pick a printer form or type a custom size, draws the sheet in proportion and
 * writes the choice to the device mode on Apply. Sizes travel as tenths of a millimetre and become
 * text in the chosen unit just for the fields. UpdatePreview settles which size applies, may
 * rewrite the fields and places the sheet; SendPaperNotice then reads the fields and informs the
 * other two pages. m_nShownUnit names the unit the field texts are written in, which during a unit
 * change differs from the list's selection. RegisterPage sets the instance that the static dialog
 * procedure depends on.
 */
#include "printer/ui/CFXC_LayoutPage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <vector>

#include "platform/ddi/printer_spooler.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_functions.h"
#include "printer/core/FXC_DEVMODE.h"
#include "printer/core/FXC_PRINTER_CONTEXT.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_PropertyProcMap.h"
#include "printer/core/core_access.h"
#include "printer/core/device_mode.h"
#include "printer/core/paper_forms.h"
#include "printer/ui/framework_wrappers.h"
#include "printer/ui/window_framework.h"

namespace {

CFXC_LayoutPage* s_pInstance = nullptr;
// One slot serves both size fields, so it relies on both having had the same procedure before
// NumberFilter was installed.
WNDPROC s_pfnPreviousEditProc = nullptr;

constexpr UINT kCustomFormText = 2226;
// In the order of the unit list, whose index is used directly as the unit code: inches,
// centimetres, millimetres.
constexpr UINT kUnitTexts[] = {2201, 2202, 2203};
// 400 mm fill the preview frame.
constexpr double kPreviewScale = 4000.0;

QListWidget* FormList(HWND hPage) {
  return qobject_cast<QListWidget*>(
      platform::WidgetFromWindow(platform::GetDlgItem(hPage, IDC_LAYOUT_FORMS)));
}

QComboBox* UnitList(HWND hPage) {
  return qobject_cast<QComboBox*>(
      platform::WidgetFromWindow(platform::GetDlgItem(hPage, IDC_LAYOUT_UNIT)));
}

// Window rectangles come in screen coordinates, while FXC_MoveWindow is given positions within the
// page, hence the conversion.
RECT ClientRectOf(HWND hPage, int id) {
  RECT rect = FXC_GetWindowRect(FXC_GetDlgItem(hPage, id));
  FXC_RectToClient(hPage, &rect);
  return rect;
}

}  // namespace

CFXC_LayoutPage::CFXC_LayoutPage(HANDLE hInstance, CFXC_LayoutSettings* settings)
    : CFXC_PropertyPage(hInstance, nullptr, FXC_IDD_LAYOUT), m_pSettings(settings) {}

CFXC_LayoutPage::~CFXC_LayoutPage() {
  if (s_pInstance == this) s_pInstance = nullptr;
}

void CFXC_LayoutPage::GetTitle(FX_WCHAR* buffer, int capacity) {
  GetTitleOr(u"Layout", buffer, capacity);
}

void CFXC_LayoutPage::RegisterPage() {
  s_pInstance = this;
  IFXC_CoreModule* core = GetCoreModule();
  if (IFXC_PropertyProcMap* map = core ? core->GetPropertyProcMap() : nullptr)
    map->SetProc(FXC_PAGE_LAYOUT, &DialogProc);
}

intptr_t CFXC_LayoutPage::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return EnterPage(s_pInstance, hWnd, message, wParam, lParam);
}

// Swallows a refused character by returning 0 before the edit sees it. A point is accepted while
// the text has none: after "12.5" a second point is dropped. All other messages go on to the
// previous procedure.
LRESULT CFXC_LayoutPage::NumberFilter(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR) {
    const bool digit = wParam >= u'0' && wParam <= u'9';
    bool allowed = digit || wParam == 8;
    if (wParam == u'.') {
      const CFX_WideString text = platform::GetWindowTextW(hWnd).Left(10);
      allowed = text.Find(u'.') < 0;
    }
    if (!allowed) return 0;
  }
  return platform::CallWindowProcW(s_pfnPreviousEditProc, hWnd, message, wParam, lParam);
}

// Row 0 is the custom size, higher rows are the printer's forms, and -1 means no selection or no
// list.
int CFXC_LayoutPage::SelectedForm() const {
  QListWidget* list = FormList(m_hWnd);
  return list ? list->currentRow() : -1;
}

int CFXC_LayoutPage::SelectedUnit() const {
  QComboBox* units = UnitList(m_hWnd);
  return units ? units->currentIndex() : -1;
}

// The caller must name the unit the text is written in: "21" read as centimetres gives 2100, read
// as millimetres 210.
int CFXC_LayoutPage::ReadSize(int id, int unit) const {
  const CFX_WideString text = FXC_GetItemText(m_hWnd, id).Left(19);
  return CFXC_LayoutSettings::ToTenths(CFXC_LayoutSettings::ParseSize(text), unit);
}

void CFXC_LayoutPage::EnableSizeFields(BOOL enable) {
  FXC_EnableItem(m_hWnd, IDC_LAYOUT_HEIGHT, enable);
  FXC_EnableItem(m_hWnd, IDC_LAYOUT_WIDTH, enable);
}

// Without the core, context or settings it returns 1 and leaves the controls unfilled; if the list
// is missing or the forms cannot be enumerated it returns -1.
BOOL CFXC_LayoutPage::OnInitDialog() {
  CFXC_PropertyPage::OnInitDialog();
  FXC_PRINTER_CONTEXT* context = FXC_GetPrinterContext();
  if (!GetCoreModule() || !context || !m_pSettings) return 1;
  CFXC_LayoutSettings& s = *m_pSettings;

  for (int id : {IDC_LAYOUT_HEIGHT, IDC_LAYOUT_WIDTH}) {
    HWND edit = FXC_GetDlgItem(m_hWnd, id);
    if (auto* line = qobject_cast<QLineEdit*>(platform::WidgetFromWindow(edit)))
      line->setMaxLength(8);
    const auto filter = reinterpret_cast<LONG_PTR>(&NumberFilter);
    // Installing the filter twice would store NumberFilter as its own predecessor, and passing a
    // message on would then recurse without end.
    if (edit && platform::GetWindowLongPtrW(edit, GWLP_WNDPROC) != filter) {
      s_pfnPreviousEditProc =
          reinterpret_cast<WNDPROC>(platform::SetWindowLongPtrW(edit, GWLP_WNDPROC, filter));
    }
  }

  QListWidget* list = FormList(m_hWnd);
  std::vector<platform::spooler::FORM_INFO_1> forms;
  if (!list || !platform::spooler::EnumFormsW(context->hCallPrinter, &forms)) return -1;
  {
    // Filling the list moves its current row; with signals blocked, those moves are not reported
    // as choices by the user.
    QSignalBlocker quiet(list);
    list->clear();
    for (const platform::spooler::FORM_INFO_1& form : forms) {
      const CFX_WideString name(std::u16string_view(form.Name));
      // Forms go in sorted by name; a negative position means appending at the end.
      const int position = FindSortedInsertPosition(FXC_GetDlgItem(m_hWnd, IDC_LAYOUT_FORMS), name);
      list->insertItem(position < 0 ? list->count() : position, platform::ToQString(name));
    }
    const CFX_WideString custom = FXC_LoadText(kCustomFormText);
    // Inserted after the sorting is finished, so it takes row 0 whatever its caption is. The rest
    // of the page recognises the custom size by that row.
    list->insertItem(0, platform::ToQString(custom));

    // The first entry that begins with the stored name, as a list box finds it.
    int selected = -1;
    const QString wanted = platform::ToQString(s.m_FormName);
    for (int i = 0; i < list->count() && !wanted.isEmpty(); ++i) {
      if (list->item(i)->text().startsWith(wanted, Qt::CaseInsensitive)) {
        selected = i;
        break;
      }
    }
    // An empty or unknown name falls back to the custom size. An exact match with the custom
    // caption also forces row 0, in case a printer form begins with the same words.
    if (selected < 0 || s.m_FormName == custom) selected = 0;
    list->setCurrentRow(selected);
    EnableSizeFields(selected == 0);
  }

  if (QComboBox* units = UnitList(m_hWnd)) {
    QSignalBlocker quiet(units);
    units->clear();
    for (UINT id : kUnitTexts) units->addItem(platform::ToQString(FXC_LoadText(id)));
    units->setCurrentIndex(s.m_nUnit);
  }
  // Must precede UpdatePreview, which reads the size fields in this unit when the custom row is
  // selected.
  s.m_nShownUnit = s.m_nUnit;
  FXC_Check(m_hWnd, IDC_LAYOUT_PORTRAIT, s.m_nOrientation == 1);
  FXC_Check(m_hWnd, IDC_LAYOUT_LANDSCAPE, s.m_nOrientation != 1);
  UpdatePreview(TRUE);
  return 1;
}

// Starts from the stored size and replaces it with the selected form's, or with the typed one if
// both fields hold an acceptable size. With nothing selected the stored size stands. Pass FALSE
// while the user is typing, so that the field is not rewritten under the caret.
void CFXC_LayoutPage::UpdatePreview(BOOL rewriteTexts) {
  if (!m_pSettings) return;
  CFXC_LayoutSettings& s = *m_pSettings;
  FXC_PRINTER_CONTEXT* context = FXC_GetPrinterContext();
  int length = s.m_nPaperLength;
  int width = s.m_nPaperWidth;
  const int form = SelectedForm();
  if (form > 0) {
    QListWidget* list = FormList(m_hWnd);
    const CFX_WideString name = platform::FromQString(list->item(form)->text());
    // The lookup takes shorts and reports through them; presetting them with the stored size keeps
    // that size if it leaves them untouched.
    short formLength = static_cast<short>(length);
    short formWidth = static_cast<short>(width);
    short position = 0;
    FindFormByName(context ? context->hCallPrinter : nullptr, name.c_str(), &formLength,
                   &formWidth, &position);
    length = formLength;
    width = formWidth;
  } else if (form == 0) {
    // Read in the unit the texts were written in, not the one now selected. Going from centimetres
    // to millimetres, a "10" is read as 1000 tenths and then shown as 100 mm.
    const int typedLength = ReadSize(IDC_LAYOUT_HEIGHT, s.m_nShownUnit);
    const int typedWidth = ReadSize(IDC_LAYOUT_WIDTH, s.m_nShownUnit);
    if (CFXC_LayoutSettings::IsPreviewSize(typedLength) &&
        CFXC_LayoutSettings::IsPreviewSize(typedWidth)) {
      length = typedLength;
      width = typedWidth;
      IFXC_CoreModule* core = GetCoreModule();
      if (FXC_DEVMODE* devMode = core ? core->GetDevMode() : nullptr)
        devMode->dmFields |= FXC_PAPER_FIELDS;
    }
  }

  const int unit = SelectedUnit();
  const UINT unitText = unit == FXC_UNIT_INCH         ? kUnitTexts[0]
                        : unit == FXC_UNIT_CENTIMETER ? kUnitTexts[1]
                                                      : kUnitTexts[2];
  FXC_SetItemText(m_hWnd, IDC_LAYOUT_HEIGHT_UNIT, FXC_LoadText(unitText));
  FXC_SetItemText(m_hWnd, IDC_LAYOUT_WIDTH_UNIT, FXC_LoadText(unitText));
  if (rewriteTexts) {
    // Without a selected unit the texts stay in the unit they were in.
    const int shownIn = unit < 0 ? s.m_nShownUnit : unit;
    FXC_SetItemText(m_hWnd, IDC_LAYOUT_HEIGHT,
                    CFXC_LayoutSettings::FormatSize(CFXC_LayoutSettings::FromTenths(length, shownIn)));
    FXC_SetItemText(m_hWnd, IDC_LAYOUT_WIDTH,
                    CFXC_LayoutSettings::FormatSize(CFXC_LayoutSettings::FromTenths(width, shownIn)));
  }

  // The sheet in proportion: 400 mm fill the frame less 4 pixels each way.
  const RECT frame = ClientRectOf(m_hWnd, IDC_LAYOUT_FRAME);
  const int frameWidth = frame.right - frame.left;
  const int frameHeight = frame.bottom - frame.top;
  const bool landscape = FXC_IsChecked(m_hWnd, IDC_LAYOUT_LANDSCAPE);
  // Landscape swaps the two sides. In a frame of 204 by 204 pixels, a portrait sheet of 2100 by
  // 2970 gets 200 * 0.525 = 105 pixels across and 200 * 0.7425, cut to 148, down. Sheets beyond
  // 400 mm are capped at the frame.
  const double across = std::min(1.0, (landscape ? length : width) / kPreviewScale);
  const double down = std::min(1.0, (landscape ? width : length) / kPreviewScale);
  const int sheetWidth = std::max(0, static_cast<int>((frameWidth - 4) * across));
  const int sheetHeight = std::max(0, static_cast<int>((frameHeight - 4) * down));
  const int centerX = frame.left + frameWidth / 2;
  const int centerY = frame.top + frameHeight / 2;
  // The far edges are computed as near edge plus size, because halving twice would lose a pixel on
  // odd sizes: 105 / 2 is 52, and twice that is 104.
  FXC_MoveWindow(FXC_GetDlgItem(m_hWnd, IDC_LAYOUT_SHEET),
                 RECT{centerX - sheetWidth / 2, centerY - sheetHeight / 2,
                      centerX - sheetWidth / 2 + sheetWidth, centerY - sheetHeight / 2 + sheetHeight});
  // Two pixels larger on each side, which uses up the 4 pixels kept free of the sheet.
  FXC_MoveWindow(FXC_GetDlgItem(m_hWnd, IDC_LAYOUT_SHADOW),
                 RECT{centerX - sheetWidth / 2 - 2, centerY - sheetHeight / 2 - 2,
                      centerX - sheetWidth / 2 + sheetWidth + 2,
                      centerY - sheetHeight / 2 + sheetHeight + 2});
  if (QWidget* page = platform::WidgetFromWindow(m_hWnd)) page->update();
}

// Width and height are sent as they stand in the fields, not swapped for landscape; orientation 2
// tells the receiver. The fields are read in the selected unit, so their texts must already be in
// it. The notice lives on this stack frame, so its pointer is valid only during the call.
void CFXC_LayoutPage::SendPaperNotice() {
  const int unit = SelectedUnit();
  FXC_PAPER_NOTICE notice;
  notice.orientation = FXC_IsChecked(m_hWnd, IDC_LAYOUT_PORTRAIT) ? 1 : 2;
  notice.width = static_cast<float>(ReadSize(IDC_LAYOUT_WIDTH, unit));
  notice.height = static_cast<float>(ReadSize(IDC_LAYOUT_HEIGHT, unit));
  for (int kind : {FXC_PAGE_WATERMARK, FXC_PAGE_HEADFOOT})
    FXC_SendPageMessage(kind, FXCM_PAPER_CHANGED, 0, reinterpret_cast<LPARAM>(&notice));
}

BOOL CFXC_LayoutPage::OnEditChange(HWND hControl, UINT id) {
  if (id != IDC_LAYOUT_HEIGHT && id != IDC_LAYOUT_WIDTH) return 0;
  const int unit = SelectedUnit();
  // Text written for a printer form also arrives here as a change; it is not user input, so
  // neither clamping nor a notice follows.
  if (SelectedForm() != 0 || unit < 0) return 1;
  const CFX_WideString text = FXC_GetItemText(m_hWnd, id).Left(19);
  bool changed = false;
  const double held =
      CFXC_LayoutSettings::ClampToUnit(CFXC_LayoutSettings::ParseSize(text), unit, &changed);
  const CFX_WideString heldText = CFXC_LayoutSettings::FormatSize(held);
  // Setting the text can raise another change notification. Writing only when the clamped text
  // differs lets that second pass find nothing to correct and stop.
  if (changed && heldText != text) FXC_SetItemText(m_hWnd, id, heldText);
  UpdatePreview(FALSE);
  SendPaperNotice();
  return 1;
}

BOOL CFXC_LayoutPage::OnSelChange(HWND hControl, UINT id) {
  if (!m_pSettings) return 0;
  if (id == IDC_LAYOUT_FORMS) {
    const int form = SelectedForm();
    if (form < 0) {
      FXC_SetItemText(m_hWnd, IDC_LAYOUT_HEIGHT, CFX_WideString());
      FXC_SetItemText(m_hWnd, IDC_LAYOUT_WIDTH, CFX_WideString());
      EnableSizeFields(FALSE);
    } else {
      EnableSizeFields(form == 0);
    }
    // The preview comes first because it writes the form's size into the fields, from which the
    // notice is then read.
    UpdatePreview(TRUE);
    SendPaperNotice();
    return 1;
  }
  if (id == IDC_LAYOUT_UNIT) {
    const int unit = SelectedUnit();
    if (unit < 0) return 1;
    // m_nShownUnit changes only after the rewrite, which still needs the old unit to read the
    // fields. The paper itself stays the same, so no notice is sent from here.
    UpdatePreview(TRUE);
    m_pSettings->m_nShownUnit = unit;
    return 1;
  }
  return 0;
}

BOOL CFXC_LayoutPage::OnCommand(HWND hControl, UINT id) {
  if (id != IDC_LAYOUT_PORTRAIT && id != IDC_LAYOUT_LANDSCAPE) return 0;
  SendPaperNotice();
  UpdatePreview(TRUE);
  return 1;
}

// Row 0 stores the typed size, a higher row the form by name, and no selection leaves the paper
// size alone; orientation and unit are written in all three cases. If the context forbids output
// or there is no device mode, it returns 1 without writing.
BOOL CFXC_LayoutPage::OnApply(NMHDR* header) {
  FXC_PRINTER_CONTEXT* context = FXC_GetPrinterContext();
  if (!context || !m_pSettings) return 0;
  IFXC_CoreModule* core = GetCoreModule();
  FXC_DEVMODE* devMode = core ? core->GetDevMode() : nullptr;
  if (context->bNoOutputDevMode || !devMode) return 1;
  CFXC_LayoutSettings& s = *m_pSettings;
  const int form = SelectedForm();
  const int unit = SelectedUnit();
  if (form > 0) {
    const CFX_WideString name = platform::FromQString(FormList(m_hWnd)->item(form)->text());
    s.ApplyForm(devMode, context->hCallPrinter, name);
  } else if (form == 0) {
    s.ApplyCustomSize(devMode, ReadSize(IDC_LAYOUT_HEIGHT, unit), ReadSize(IDC_LAYOUT_WIDTH, unit));
  }
  s.ApplyOrientationAndUnit(devMode, FXC_IsChecked(m_hWnd, IDC_LAYOUT_PORTRAIT) ? 1 : 2,
                            unit < 0 ? s.m_nUnit : unit);
  return 1;
}
