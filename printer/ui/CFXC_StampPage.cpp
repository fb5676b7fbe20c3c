/*
 * Holds what the stamp pages share: font, size and unit lists, length edits, style and colour
 * buttons, and a preview of the stamped paper. Paper sizes are kept in tenths of a millimetre and
 * converted only where text is read or shown. PrepareSharedControls reads the paper and fills the
 * lists; ShowPaperAndFrame then sizes the preview control, and RebuildPreview renders to that
 * control's width, so the frame has to be placed first. The current values are reached through
 * accessors that return references, so changing one here changes the page's own setting.
 */
#include "printer/ui/CFXC_StampPage.h"

#include <QComboBox>
#include <QWidget>

#include <algorithm>

#include "engine/core/fx_number_text.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/CPDF_Document.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/device_context.h"
#include "platform/ui/qt_string.h"
#include "platform/ui/window_functions.h"
#include "printer/core/FXC_DEVMODE.h"
#include "printer/core/FXC_PRINTER_CONTEXT.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_PropertySheet.h"
#include "printer/core/core_access.h"
#include "printer/core/page_messages.h"
#include "printer/core/settings_store.h"
#include "printer/ui/CFXC_GeneralPage.h"
#include "printer/ui/CFXC_LayoutPage.h"
#include "printer/ui/framework_wrappers.h"
#include "printer/ui/stamp_preview.h"

namespace {

// The names fill the unit list and the words follow numbers in labels. Both are indexed by unit: 0
// inches, 1 centimetres, 2 millimetres.
constexpr UINT kUnitNames[] = {2201, 2202, 2203};
constexpr UINT kUnitWords[] = {2201, 2204, 2205};
constexpr int kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// 400 mm of paper fill the preview's group.
constexpr double kPreviewScale = 4000.0;
constexpr UINT kItalicOff = 2500;
constexpr UINT kBoldOn = 2501;
constexpr UINT kItalicOn = 2502;
constexpr UINT kBoldOff = 2503;

// Null when the control is missing or is not a combo box, so callers test the result.
QComboBox* ComboOf(HWND hDialog, int id) {
  return qobject_cast<QComboBox*>(platform::WidgetFromWindow(FXC_GetDlgItem(hDialog, id)));
}

RECT ClientRectOf(HWND hPage, int id) {
  RECT rect = FXC_GetWindowRect(FXC_GetDlgItem(hPage, id));
  FXC_RectToClient(hPage, &rect);
  return rect;
}

double NumberOf(const CFX_WideString& text) {
  const CFX_ByteString utf8 = text.UTF8Encode();
  return FX_atof(std::string_view(utf8.c_str(), utf8.GetLength()));
}

// An unknown unit counts as inches: -1 and 3 both give 0, which keeps the index inside kUnitWords.
int UnitIndex(int unit) { return unit >= 0 && unit <= 2 ? unit : 0; }

}  // namespace

CFXC_StampPage::CFXC_StampPage(HANDLE hInstance, UINT nIDTemplate,
                               const FXC_STAMP_PAGE_CONTROLS& controls)
    : CFXC_PropertyPage(hInstance, nullptr, nIDTemplate), m_Controls(controls) {}

CFXC_StampPage::~CFXC_StampPage() = default;

// Tenths of a millimetre in one unit. A paper width of 2100 is 8.27 inches, 21.00 centimetres or
// 210.00 millimetres.
double CFXC_StampPage::UnitFactor(int unit) {
  switch (unit) {
    case 0: return 254;
    case 1: return 100;
    default: return 10;
  }
}

CFX_WideString CFXC_StampPage::FormatLength(double value) {
  return CFX_WideString::FromUTF8(FX_FormatCLocale("%.2f", value));
}

// Keeps digits, a minus sign in first place and, for decimals, the first point, reading at most 31
// characters. "-1a.2.5" gives "-1.25" with decimals and "-125" without.
CFX_WideString CFXC_StampPage::FilterNumber(const CFX_WideString& text, bool decimal) {
  CFX_WideString kept;
  bool point = false;
  for (int i = 0; i < text.GetLength() && i < 31; ++i) {
    const FX_WCHAR c = text.GetAt(i);
    if ((c >= u'0' && c <= u'9') || (c == u'-' && i == 0)) {
      kept += c;
    } else if (decimal && c == u'.' && !point) {
      kept += c;
      point = true;
    }
  }
  return kept;
}

int CFXC_StampPage::SelectedIndex(int id) const { return FXC_ComboBoxGetCurSel(m_hWnd, id); }

CFX_WideString CFXC_StampPage::SelectedText(int id) const {
  QComboBox* combo = ComboOf(m_hWnd, id);
  return combo ? platform::FromQString(combo->currentText()) : CFX_WideString();
}

void CFXC_StampPage::ReadPaper() {
  IFXC_CoreModule* core = GetCoreModule();
  if (!core || !FXC_GetPrinterContext()) return;
  if (FXC_DEVMODE* devMode = core->GetDevMode()) {
    // The device mode supplies starting values; a field that is zero or out of range leaves the
    // earlier value in place.
    if (devMode->dmOrientation == 1 || devMode->dmOrientation == 2)
      m_nOrientation = devMode->dmOrientation;
    if (devMode->dmPaperWidth > 0) m_fPaperWidth = devMode->dmPaperWidth;
    if (devMode->dmPaperLength > 0) m_fPaperLength = devMode->dmPaperLength;
  }
  IFXC_PropertySheet* sheet = core->GetPropertySheet();
  HWND layout = sheet ? sheet->GetPageWindow(FXC_PAGE_LAYOUT) : nullptr;
  if (!layout) return;
  // An existing Layout page overrides all three values. Its edits are in the unit chosen on that
  // page, so 8.5 with inches selected becomes 8.5 * 254 = 2159.
  const double factor = UnitFactor(FXC_ComboBoxGetCurSel(layout, IDC_LAYOUT_UNIT));
  m_fPaperLength = NumberOf(FXC_GetItemText(layout, IDC_LAYOUT_HEIGHT)) * factor;
  m_fPaperWidth = NumberOf(FXC_GetItemText(layout, IDC_LAYOUT_WIDTH)) * factor;
  m_nOrientation = FXC_IsChecked(layout, IDC_LAYOUT_PORTRAIT) ? 1 : 2;
}

bool CFXC_StampPage::GeneralPageForbidsStamps() const {
  IFXC_PropertySheet* sheet = FXC_GetPropertySheet();
  HWND general = sheet ? sheet->GetPageWindow(FXC_PAGE_GENERAL) : nullptr;
  if (!general) return false;
  // The version list runs downwards: position 0 is 17, position 3 is 14 and position 4 is 13, the
  // first that forbids stamps.
  const int version = 17 - FXC_ComboBoxGetCurSel(general, IDC_GENERAL_VERSION);
  return FXC_IsChecked(general, IDC_GENERAL_PDFA1B) || version < 14;
}

void CFXC_StampPage::FillFontLists(CFX_WideString* face, int* size, bool takeFirstSize) {
  QComboBox* faces = ComboOf(m_hWnd, m_Controls.face);
  IFXC_CoreModule* core = GetCoreModule();
  if (faces && core) {
    // Clearing and refilling the list would otherwise send selection signals as if the user had
    // picked a font.
    QSignalBlocker quiet(faces);
    faces->clear();
    if (const FXC_FONT_NAME_TABLE* table = core->GetFontNames()) {
      for (const FXC_FONT_NAME& name : *table) faces->addItem(platform::ToQString(name.familyName));
    }
    const int arial = faces->findText(QStringLiteral("Arial"), Qt::MatchFixedString);
    faces->setCurrentIndex(arial >= 0 ? arial : 0);
    const QString wanted = face ? platform::ToQString(*face) : QString();
    // A prefix is enough, so a stored "Times" selects the first family that starts with it.
    // Without a match the first entry is taken, and the caller's face is then set to the name
    // actually selected.
    int found = wanted.isEmpty() ? -1 : faces->findText(wanted, Qt::MatchStartsWith);
    if (found < 0) found = 0;
    faces->setCurrentIndex(found);
    if (face) *face = platform::FromQString(faces->currentText());
  }
  QComboBox* sizes = ComboOf(m_hWnd, m_Controls.size);
  if (!sizes) return;
  QSignalBlocker quiet(sizes);
  sizes->clear();
  for (int points : kFontSizes) sizes->addItem(QString::number(points));
  sizes->setCurrentIndex(sizes->findText(QStringLiteral("10")));
  const int index = size ? sizes->findText(QString::number(*size)) : -1;
  // A size missing from the list, such as 13, shows the first entry, 8. The caller's value follows
  // only when takeFirstSize is set; otherwise it stays 13.
  if (index >= 0) {
    sizes->setCurrentIndex(index);
  } else {
    sizes->setCurrentIndex(0);
    if (takeFirstSize && size) *size = kFontSizes[0];
  }
}

void CFXC_StampPage::FillUnitList() {
  FXC_ComboBoxReset(m_hWnd, m_Controls.unitList);
  for (UINT text : kUnitNames) FXC_ComboBoxAddString(m_hWnd, m_Controls.unitList, FXC_LoadText(text));
  FXC_ComboBoxSetCurSel(m_hWnd, m_Controls.unitList, CurrentUnit());
}

void CFXC_StampPage::ShowUnitLabels() {
  const CFX_WideString word = FXC_LoadText(kUnitWords[UnitIndex(CurrentUnit())]);
  for (int i = 0; i < m_Controls.unitLabelCount; ++i)
    FXC_SetItemText(m_hWnd, m_Controls.unitLabels[i], word);
}

void CFXC_StampPage::ShowPaperAndFrame() {
  const int unit = UnitIndex(CurrentUnit());
  const double factor = UnitFactor(unit);
  CFX_WideString text = FormatLength(m_fPaperWidth / factor);
  text += u" * ";
  text += FormatLength(m_fPaperLength / factor);
  text += u" ";
  text += FXC_LoadText(kUnitWords[unit]);
  FXC_SetItemText(m_hWnd, m_Controls.paperLabel, text);

  const RECT group = ClientRectOf(m_hWnd, m_Controls.previewGroup);
  const RECT label = ClientRectOf(m_hWnd, m_Controls.paperLabel);
  // The width and length describe upright paper, so landscape swaps them for the drawing only; the
  // text above keeps their order.
  const bool landscape = m_nOrientation == 2;
  // Paper of 200 mm gives 2000 / 4000 = 0.5 of the room, and anything over 400 mm is capped at the
  // full room.
  const double across = std::min(1.0, (landscape ? m_fPaperLength : m_fPaperWidth) / kPreviewScale);
  const double down = std::min(1.0, (landscape ? m_fPaperWidth : m_fPaperLength) / kPreviewScale);
  const int groupWidth = group.right - group.left;
  const int available = (group.bottom - group.top) - (label.bottom - label.top) - 20;
  // For a group 206 wide and a scale of 0.5 the frame is (206 - 6) * 0.5 = 100 wide and starts 53
  // from the group's left edge. The minimum of 1 keeps tiny paper from giving an empty rectangle.
  const int width = std::max(1, static_cast<int>((groupWidth - 6) * across));
  const int height = std::max(1, static_cast<int>((available - 6) * down - 1));
  const int left = group.left + (groupWidth - width) / 2;
  const int top = group.top + 15 + (available - height) / 2 + 2;
  FXC_MoveWindow(FXC_GetDlgItem(m_hWnd, m_Controls.preview),
                 RECT{left, top, left + width, top + height});
}

void CFXC_StampPage::RebuildPreview() {
  if (!m_bInitialized) return;
  // The old bitmap is dropped before anything can fail, so without a new document PaintPreview
  // draws just the frame and no outdated picture.
  m_pPreviewBitmap.reset();
  m_pPreviewDoc = FXC_MakePreviewDocument(m_nOrientation, m_fPaperWidth, m_fPaperLength);
  if (!m_pPreviewDoc) return;
  StampPreview(m_pPreviewDoc.get());
  HWND preview = FXC_GetDlgItem(m_hWnd, m_Controls.preview);
  const RECT rect = FXC_GetWindowRect(preview);
  // Rendered to the control's present width, which ShowPaperAndFrame sets.
  m_pPreviewBitmap = FXC_RenderPreview(m_pPreviewDoc.get(), rect.right - rect.left);
  if (QWidget* widget = platform::WidgetFromWindow(preview)) widget->update();
}

void CFXC_StampPage::PaintPreview(const DRAWITEMSTRUCT& item) {
  const RECT client = item.rcItem;
  if (m_pPreviewBitmap) platform::DrawDIBitmap(item.hDC, client, m_pPreviewBitmap.get());
  HBRUSH frame = platform::CreateSolidBrush(0);
  // The frame is drawn last so that the bitmap does not cover it, and it appears even without a
  // bitmap.
  platform::FrameRect(item.hDC, &client, frame);
  platform::DeleteBrush(frame);
}

BOOL CFXC_StampPage::OnDrawItem(UINT controlId, DRAWITEMSTRUCT item) {
  const int id = static_cast<int>(controlId);
  if (id == m_Controls.preview) {
    PaintPreview(item);
    return 1;
  }
  if (id == m_Controls.color) {
    HBRUSH fill = platform::CreateSolidBrush(CurrentColor());
    platform::FillRect(item.hDC, &item.rcItem, fill);
    platform::DeleteBrush(fill);
    HBRUSH edge = platform::CreateSolidBrush(0x404040);
    platform::FrameRect(item.hDC, &item.rcItem, edge);
    platform::DeleteBrush(edge);
    return 1;
  }
  if (id == m_Controls.italic || id == m_Controls.bold) {
    const bool italic = id == m_Controls.italic;
    const bool on = italic ? CurrentItalic() != 0 : CurrentBold() != 0;
    // The buttons have no checked state of their own here: the picture is chosen from the page's
    // current setting at each paint.
    const UINT bitmap = italic ? (on ? kItalicOn : kItalicOff) : (on ? kBoldOn : kBoldOff);
    platform::DrawResourceBitmap(item.hDC, m_hInstance, bitmap, item.rcItem);
    return 1;
  }
  return 0;
}

BOOL CFXC_StampPage::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                                LRESULT* result) {
  if (message == FXCM_PDFA_CHANGED || message == FXCM_VERSION_CHANGED) {
    if (GeneralPageForbidsStamps()) {
      FXC_Check(m_hWnd, m_Controls.add, FALSE);
      FXC_EnableItem(m_hWnd, m_Controls.add, FALSE);
    } else {
      FXC_EnableItem(m_hWnd, m_Controls.add, TRUE);
      // The tick comes back from the stored user setting, because the box itself was cleared while
      // stamps were forbidden.
      FXC_Check(m_hWnd, m_Controls.add, ReadUserDword(UserAddName(), 0) != 0);
    }
    // Run in both cases, so that the page follows the new state of the box as it would after a
    // click.
    OnAddClicked();
    return 1;
  }
  if (message == FXCM_PAPER_CHANGED) {
    if (const auto* notice = reinterpret_cast<const FXC_PAPER_NOTICE*>(lParam)) {
      m_nOrientation = notice->orientation;
      m_fPaperWidth = notice->width;
      m_fPaperLength = notice->height;
      // The frame is resized before the rebuild, which measures it. A null notice changes nothing
      // but still counts as handled.
      ShowPaperAndFrame();
      if (RebuildsOnPaperChange()) RebuildPreview();
    }
    return 1;
  }
  return CFXC_PropertyPage::WindowProc(hWnd, message, wParam, lParam, result);
}

void CFXC_StampPage::EnableAllControls(BOOL enable) {
  for (HWND child : platform::EnumChildWindows(m_hWnd)) {
    const int id = platform::GetDlgCtrlID(child);
    // The add box is left out so that the user can switch the stamp on again; children with an id
    // of 0 or less are not touched.
    if (id != m_Controls.add && id > 0) platform::EnableWindow(child, enable);
  }
}

void CFXC_StampPage::HideStyleButtons() {
  FXC_ShowWindow(FXC_GetDlgItem(m_hWnd, m_Controls.italic), FALSE);
  FXC_ShowWindow(FXC_GetDlgItem(m_hWnd, m_Controls.bold), FALSE);
}

bool CFXC_StampPage::PrepareSharedControls(CFX_WideString* face, int* size, bool takeFirstSize) {
  if (!GetCoreModule() || !FXC_GetPrinterContext()) return false;
  ReadPaper();
  if (GeneralPageForbidsStamps()) {
    // Clears the page's setting as well as disabling the box, so the controls filled below start
    // from a stamp that is off.
    CurrentAdd() = 0;
    FXC_EnableItem(m_hWnd, m_Controls.add, FALSE);
  }
  FillFontLists(face, size, takeFirstSize);
  FillUnitList();
  ShowUnitLabels();
  return true;
}

void CFXC_StampPage::OnUnitPicked() {
  const int unit = SelectedIndex(m_Controls.unitList);
  if (unit < 0) return;
  // Stored first, because the labels and the paper text below are built from it. The preview is
  // not rebuilt, since the unit does not alter the paper's size.
  CurrentUnit() = unit;
  ShowUnitLabels();
  ShowPaperAndFrame();
  ShowLengths();
}

void CFXC_StampPage::OnColorClicked(HWND hButton) {
  if (!ChooseTextColor()) return;
  if (QWidget* button = platform::WidgetFromWindow(hButton)) button->update();
  RebuildPreview();
}

BOOL CFXC_StampPage::ChooseTextColor() {
  COLORREF chosen = CurrentColor();
  if (!platform::GetModalService()->ChooseColor(platform::WidgetFromWindow(m_hWnd), CurrentColor(),
                                                &chosen, m_CustomColors))
    return FALSE;
  // Reached only when the user accepts the dialog; cancelling leaves the colour alone and
  // OnColorClicked then skips the repaint.
  CurrentColor() = chosen;
  return TRUE;
}

void CFXC_StampPage::ToggleStyle(int id) {
  // Any id other than the italic button's toggles bold.
  int& value = id == m_Controls.italic ? CurrentItalic() : CurrentBold();
  value = value ? 0 : 1;
  if (QWidget* button = platform::WidgetFromWindow(FXC_GetDlgItem(m_hWnd, id))) button->update();
}

void CFXC_StampPage::FilterEdit(UINT id, bool decimal) {
  HWND edit = FXC_GetDlgItem(m_hWnd, static_cast<int>(id));
  const CFX_WideString text = platform::GetWindowTextW(edit);
  const CFX_WideString kept = FilterNumber(text, decimal);
  // Unchanged text is not written back, which also ends the cycle if setting the text brings
  // another change notice: filtering a filtered text changes nothing. Text longer than 31
  // characters is left as typed.
  if (kept == text || text.GetLength() > 31) return;
  const int caret = static_cast<int>(platform::Edit_GetSel(edit) & 0xFFFF);
  platform::SetWindowTextW(edit, kept.c_str());
  // Setting the text loses the caret, so it is put back one place to the left, for the one
  // character dropped: "12a" with the caret at 3 becomes "12" with the caret at 2.
  const int moved = std::max(0, caret - 1);
  platform::Edit_SetSel(edit, moved, moved);
}

double CFXC_StampPage::ReadLengthEdit(UINT id, double limitTenths) {
  const double factor = UnitFactor(UnitIndex(CurrentUnit()));
  const CFX_WideString text = FXC_GetItemText(m_hWnd, static_cast<int>(id));
  double value = NumberOf(text);
  const double limit = limitTenths / factor;
  bool changed = false;
  // The limit arrives in tenths of a millimetre. With 2100 and inches it is about 8.2677, so a
  // typed 9 is shown as 8.27 and about 2100 is returned. The small tolerance keeps rounding noise
  // from counting as an excess.
  if (value > limit + 0.000001) {
    value = limit;
    changed = true;
  }
  if (text.IsEmpty() || value < -0.000001) {
    value = 0;
    changed = true;
  }
  const CFX_WideString shown = FormatLength(value);
  // Only a corrected value is written back, so a valid "5" is not turned into "5.00" while the
  // user types.
  if (changed && shown != text) FXC_SetItemText(m_hWnd, static_cast<int>(id), shown);
  return value * factor;
}

void CFXC_StampPage::StepLength(UINT editId, const NMHDR* header) {
  const auto* step = reinterpret_cast<const NMUPDOWN*>(header);
  if (!step) return;
  // The delta is subtracted, so a step of -1 takes 2.50 to 3.50 and a step of 1 takes 0.40 to
  // 0.00, the lower stop.
  double value = NumberOf(FXC_GetItemText(m_hWnd, static_cast<int>(editId))) - step->iDelta;
  if (value < 0) value = 0;
  FXC_SetItemText(m_hWnd, static_cast<int>(editId), FormatLength(value));
}
