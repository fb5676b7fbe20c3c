/*
 * Edits the header and footer texts, their font, style and margins, and stamps them on a live
 * preview. The controls write straight into m_Current, which OnInitDialog first overwrites from
 * m_Saved and OnApply copies back before writing the job file, so edits that were not applied are
 * gone when the page is next initialised. Three text edits serve both headers and footers, and
 * editingFooters records which set they hold. RegisterPage has to run before the dialog receives
 * messages, because the static procedure finds the page through s_pInstance. Code that fills the
 * edits raises m_nQuiet so that the notifications are not taken for typing.
 */
#include "printer/ui/CFXC_HeadFootPage.h"

#include <string>

#include "engine/core/fx_number_text.h"
#include "platform/ui/window_functions.h"
#include "printer/core/CFXC_HeadFootModule.h"
#include "printer/core/FXC_PRINTER_CONTEXT.h"
#include "printer/core/HeadFootStampSettings.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_PropertyProcMap.h"
#include "printer/core/core_access.h"
#include "printer/core/settings_names.h"
#include "printer/ui/framework_wrappers.h"
#include "printer/ui/window_framework.h"

namespace {

CFXC_HeadFootPage* s_pInstance = nullptr;

constexpr FXC_STAMP_PAGE_CONTROLS kControls = {
    IDC_HF_ADD, IDC_HF_FACE, IDC_HF_SIZE, IDC_HF_COLOR, IDC_HF_ITALIC, IDC_HF_BOLD, IDC_HF_UNITS,
    {IDC_HF_LEFT_UNIT, IDC_HF_LEFT_UNIT + 1, IDC_HF_LEFT_UNIT + 2, IDC_HF_LEFT_UNIT + 3}, 4,
    IDC_HF_PREVIEW_GROUP, IDC_HF_PREVIEW, IDC_HF_PAPER};

// The index is the column number Template() expects, and OnEditChange gets the same column by
// subtracting the first id, so the three ids must stay consecutive.
constexpr int kTextEdits[] = {IDC_HF_LEFT_TEXT, IDC_HF_CENTER_TEXT, IDC_HF_RIGHT_TEXT};
// Left, right, top, bottom: the order is shared with the array in ShowLengths and with the spin
// buttons' ids, so reordering one means reordering all of them.
constexpr int kLengthEdits[] = {IDC_HF_LEFT, IDC_HF_RIGHT, IDC_HF_TOP, IDC_HF_BOTTOM};

int IntegerOf(const CFX_WideString& text) {
  const CFX_ByteString utf8 = text.UTF8Encode();
  return FX_atoi(std::string_view(utf8.c_str(), utf8.GetLength()));
}

}  // namespace

CFXC_HeadFootPage::CFXC_HeadFootPage(HANDLE hInstance, CFXC_HeadFootSettings* settings)
    : CFXC_StampPage(hInstance, FXC_IDD_HEADFOOT, kControls), m_pSettings(settings) {}

// A newer page may have registered itself meanwhile; the pointer is cleared only if it still names
// this one.
CFXC_HeadFootPage::~CFXC_HeadFootPage() {
  if (s_pInstance == this) s_pInstance = nullptr;
}

void CFXC_HeadFootPage::GetTitle(FX_WCHAR* buffer, int capacity) {
  GetTitleOr(u"Headers/Footers", buffer, capacity);
}

void CFXC_HeadFootPage::RegisterPage() {
  s_pInstance = this;
  IFXC_CoreModule* core = GetCoreModule();
  if (IFXC_PropertyProcMap* map = core ? core->GetPropertyProcMap() : nullptr)
    map->SetProc(FXC_PAGE_HEADFOOT, &DialogProc);
}

intptr_t CFXC_HeadFootPage::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return EnterPage(s_pInstance, hWnd, message, wParam, lParam);
}

const FX_WCHAR* CFXC_HeadFootPage::UserAddName() const { return FXC_USER_ADD_HEADFOOT; }

// Returns a pointer into m_Current, so callers read and write the template in place. A column
// other than 0 or 1 means the right one.
CFX_WideString* CFXC_HeadFootPage::Template(bool footers, int column) {
  FXC_HEADFOOT_VALUES& v = m_pSettings->m_Current;
  switch (column) {
    case 0: return footers ? &v.footLeft : &v.headLeft;
    case 1: return footers ? &v.footCenter : &v.headCenter;
    default: return footers ? &v.footRight : &v.headRight;
  }
}

BOOL CFXC_HeadFootPage::OnInitDialog() {
  CFXC_PropertyPage::OnInitDialog();
  if (!m_pSettings) return 1;
  FXC_HEADFOOT_VALUES& v = m_pSettings->m_Current;
  v = m_pSettings->m_Saved;
  // The font state is set up from the freshly copied values before the shared controls are
  // prepared; if that preparation fails, the page stays without lengths, templates and preview.
  HideStyleButtons();
  m_nFontWeight = v.bold ? 700 : 400;
  m_bItalicFont = v.italic;
  if (!PrepareSharedControls(&v.fontName, &v.fontSize, false)) return 1;
  for (int id : kLengthEdits) platform::Edit_LimitText(FXC_GetDlgItem(m_hWnd, id), 10);
  for (int id : kTextEdits) platform::Edit_LimitText(FXC_GetDlgItem(m_hWnd, id), 256);

  ShowLengths();
  FXC_Check(m_hWnd, IDC_HF_ADD, v.add);
  FXC_Check(m_hWnd, IDC_HF_EDIT_HEADERS, v.setHead != 0);
  FXC_Check(m_hWnd, IDC_HF_EDIT_FOOTERS, v.setHead == 0);
  // The opening side comes from setHead: nonzero shows the headers, zero the footers. It has to be
  // settled before ShowTemplates, which picks its texts by editingFooters.
  v.editingFooters = v.setHead ? 0 : 1;
  ShowTemplates();
  if (!v.add) EnableAllControls(FALSE);
  ShowPaperAndFrame();
  m_bInitialized = TRUE;
  RebuildPreview();
  return 1;
}

// The stored lengths do not depend on the chosen unit; dividing by the unit's factor gives the
// number to show. With m_nQuiet raised, the formatted and perhaps rounded text is not read back
// over the stored value. It is a counter, so quiet sections can nest.
void CFXC_HeadFootPage::ShowLengths() {
  const FXC_HEADFOOT_VALUES& v = m_pSettings->m_Current;
  const double factor = UnitFactor(v.unit);
  const double lengths[] = {v.left, v.right, v.top, v.bottom};
  ++m_nQuiet;
  for (int i = 0; i < 4; ++i) FXC_SetItemText(m_hWnd, kLengthEdits[i], FormatLength(lengths[i] / factor));
  --m_nQuiet;
}

void CFXC_HeadFootPage::ShowTemplates() {
  const bool footers = m_pSettings->m_Current.editingFooters != 0;
  ++m_nQuiet;
  for (int column = 0; column < 3; ++column)
    FXC_SetItemText(m_hWnd, kTextEdits[column], *Template(footers, column));
  --m_nQuiet;
}

void CFXC_HeadFootPage::OnAddClicked() {
  const BOOL add = FXC_IsChecked(m_hWnd, IDC_HF_ADD);
  m_pSettings->m_Current.add = add ? 1 : 0;
  EnableAllControls(add);
  // Switching off leaves the last preview as it is.
  if (add) RebuildPreview();
}

// Choosing the side already shown does nothing. Otherwise the order matters: the edits still hold
// the other side's texts, so these are stored under !footers before the flag flips and
// ShowTemplates overwrites the edits.
void CFXC_HeadFootPage::OnEditSwitch(bool footers) {
  FXC_HEADFOOT_VALUES& v = m_pSettings->m_Current;
  if ((v.editingFooters != 0) == footers) return;
  // The edits' texts go back to the templates they showed.
  for (int column = 0; column < 3; ++column)
    *Template(!footers, column) = FXC_GetItemText(m_hWnd, kTextEdits[column]).Left(260);
  v.editingFooters = footers ? 1 : 0;
  ShowTemplates();
}

// The token replaces the selection, or goes in at the caret, of the text edit that last had the
// focus. Clicking the insert button can move the focus away, which is why OnSetFocus remembers the
// target.
void CFXC_HeadFootPage::InsertToken(const FX_WCHAR* token) {
  HWND edit = FXC_GetDlgItem(m_hWnd, m_nInsertTarget);
  platform::Edit_ReplaceSel(edit, token);
}

// Filters the four margin edits, whose ids run from 2028 to 2031, while the user types. The three
// text edits take any characters and are left alone.
BOOL CFXC_HeadFootPage::OnEditUpdate(HWND hControl, UINT id) {
  if (m_nQuiet || id < IDC_HF_LEFT || id > IDC_HF_BOTTOM) return 0;
  FilterEdit(id, true);
  return 1;
}

BOOL CFXC_HeadFootPage::OnSetFocus(HWND hControl, UINT id) {
  if (id != IDC_HF_LEFT_TEXT && id != IDC_HF_CENTER_TEXT && id != IDC_HF_RIGHT_TEXT) return 0;
  m_nInsertTarget = static_cast<int>(id);
  return 1;
}

BOOL CFXC_HeadFootPage::OnEditChange(HWND hControl, UINT id) {
  if (m_nQuiet || !m_pSettings) return 0;
  FXC_HEADFOOT_VALUES& v = m_pSettings->m_Current;
  switch (id) {
    case IDC_HF_LEFT_TEXT:
    case IDC_HF_CENTER_TEXT:
    case IDC_HF_RIGHT_TEXT: {
      // The side is read from the Headers button here, not from editingFooters. The column follows
      // from the id: 2017 - 2016 = 1, the centre text.
      const bool footers = !FXC_IsChecked(m_hWnd, IDC_HF_EDIT_HEADERS);
      *Template(footers, static_cast<int>(id) - IDC_HF_LEFT_TEXT) =
          FXC_GetItemText(m_hWnd, static_cast<int>(id)).Left(260);
      break;
    }
    // Left and right are measured against the paper's width, top and bottom against its length.
    case IDC_HF_LEFT: v.left = ReadLengthEdit(id, GetPaperWidth()); break;
    case IDC_HF_RIGHT: v.right = ReadLengthEdit(id, GetPaperWidth()); break;
    case IDC_HF_TOP: v.top = ReadLengthEdit(id, GetPaperLength()); break;
    case IDC_HF_BOTTOM: v.bottom = ReadLengthEdit(id, GetPaperLength()); break;
    default: return 0;
  }
  RebuildPreview();
  return 1;
}

BOOL CFXC_HeadFootPage::OnSelChange(HWND hControl, UINT id) {
  if (!m_pSettings) return 0;
  FXC_HEADFOOT_VALUES& v = m_pSettings->m_Current;
  switch (id) {
    case IDC_HF_FACE: v.fontName = SelectedText(IDC_HF_FACE); break;
    case IDC_HF_SIZE: v.fontSize = IntegerOf(SelectedText(IDC_HF_SIZE)); break;
    // A new unit changes how the margins are written, not the stamp's settings in this switch, so
    // it leaves before the rebuild below.
    case IDC_HF_UNITS: OnUnitPicked(); return 1;
    default:
      return 0;
  }
  RebuildPreview();
  return 1;
}

BOOL CFXC_HeadFootPage::OnCommand(HWND hControl, UINT id) {
  if (!m_pSettings) return 0;
  switch (id) {
    case IDC_HF_ADD: OnAddClicked(); return 1;
    case IDC_HF_COLOR: OnColorClicked(hControl); return 1;
    case IDC_HF_ITALIC:
    case IDC_HF_BOLD:
      ToggleStyle(static_cast<int>(id));
      // These members mirror the toggled flags, as OnInitDialog set them, and are refreshed before
      // the preview is drawn again.
      m_nFontWeight = m_pSettings->m_Current.bold ? 700 : 400;
      m_bItalicFont = m_pSettings->m_Current.italic;
      RebuildPreview();
      return 1;
    case IDC_HF_EDIT_HEADERS: OnEditSwitch(false); return 1;
    case IDC_HF_EDIT_FOOTERS: OnEditSwitch(true); return 1;
    case IDC_HF_INSERT_DATE: InsertToken(u"<<mm/dd/yyyy>>"); return 1;
    case IDC_HF_INSERT_PAGE: InsertToken(u"<<page 1>>"); return 1;
    default: return 0;
  }
}

BOOL CFXC_HeadFootPage::OnDeltaPos(UINT id, NMHDR* header) {
  if (!header || header->code != UDN_DELTAPOS) return 0;
  if (id < IDC_HF_LEFT_SPIN || id > IDC_HF_BOTTOM_SPIN) return 0;
  // Spin ids run parallel to kLengthEdits: 2034 - 2032 = 2 steps the top margin.
  StepLength(kLengthEdits[id - IDC_HF_LEFT_SPIN], header);
  return 1;
}

BOOL CFXC_HeadFootPage::OnApply(NMHDR* header) {
  FXC_PRINTER_CONTEXT* context = FXC_GetPrinterContext();
  if (!FXC_GetPropertySheet() || !context || !m_pSettings) return 0;
  // With no device mode to put out, the page reports success but stores nothing, so m_Saved keeps
  // its old values.
  if (context->bNoOutputDevMode) return 1;
  m_pSettings->m_Saved = m_pSettings->m_Current;
  m_pSettings->WriteJobFile();
  return 1;
}

void CFXC_HeadFootPage::StampPreview(CPDF_Document* doc) {
  HeadFootStampSettings stamp;
  // When the settings yield no stamp, the preview document stays as it was handed in.
  if (!m_pSettings || !m_pSettings->FillPreviewStamp(&stamp)) return;
  CFXC_HeadFootModule::StampDocument(doc, &stamp);
}
