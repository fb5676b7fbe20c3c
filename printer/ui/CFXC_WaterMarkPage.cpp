/*
 * Runs the watermark page of the printer's property sheet, where a text or an image watermark is
 * set up against a live preview. Opening the dialog copies the saved settings into a working copy,
 * the handlers for edits, lists, buttons and spins change that copy and rebuild the preview, and
 * applying copies it back and writes the job file. Text and image each keep their own opacity,
 * rotation and offsets, and the current type decides which set the shared edits show and change.
 * Offsets are held in tenths of a millimetre whatever unit is displayed. Page messages arrive
 * through a static procedure that forwards to the registered instance, so registration has to come
 * before the dialog opens.
 */
#include "printer/ui/CFXC_WaterMarkPage.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "engine/core/fx_number_text.h"
#include "platform/paths/path_names.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/ui/window_functions.h"
#include "printer/core/CPF_Watermark.h"
#include "printer/core/FXC_PRINTER_CONTEXT.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_PropertyProcMap.h"
#include "printer/core/WatermarkStampSettings.h"
#include "printer/core/core_access.h"
#include "printer/core/page_stamping.h"
#include "printer/core/settings_names.h"
#include "printer/ui/framework_wrappers.h"
#include "printer/ui/window_framework.h"

namespace {

// The page that DialogProc forwards to. RegisterPage sets it, and the destructor clears it.
CFXC_WaterMarkPage* s_pInstance = nullptr;
// The rotation edit's own window procedure, kept so that RotationFilter can pass on what it
// doesn't swallow.
WNDPROC s_pfnPreviousRotationProc = nullptr;

// Two unit labels are in use here, for left and top, so the count is 2 although the array has room
// for four.
constexpr FXC_STAMP_PAGE_CONTROLS kControls = {
    IDC_WM_ADD, IDC_WM_FACE, IDC_WM_SIZE, IDC_WM_COLOR, IDC_WM_ITALIC, IDC_WM_BOLD, IDC_WM_UNITS,
    {IDC_WM_LEFT_UNIT, IDC_WM_TOP_UNIT}, 2, IDC_WM_PREVIEW_GROUP, IDC_WM_PREVIEW, IDC_WM_PAPER};

// Controls of the text watermark that an image watermark has no use for.
constexpr int kTextOnly[] = {IDC_WM_FACE, IDC_WM_SIZE, IDC_WM_BOLD, IDC_WM_ITALIC, IDC_WM_COLOR,
                             IDC_WM_CONTENT};
constexpr UINT kContentText = 2232;
constexpr UINT kTextGroupText = 2233;
constexpr UINT kImageGroupText = 2234;
constexpr UINT kPathText = 2235;
constexpr UINT kTooLargeText = 2236;
constexpr UINT kBadFormatText = 2237;
constexpr UINT kCaptionText = 2200;

// Parses as a floating number and cuts the fraction toward zero, so "12.7" gives 12.
int IntegerOf(const CFX_WideString& text) {
  const CFX_ByteString utf8 = text.UTF8Encode();
  return static_cast<int>(FX_atof(std::string_view(utf8.c_str(), utf8.GetLength())));
}

double NumberOf(const CFX_WideString& text) {
  const CFX_ByteString utf8 = text.UTF8Encode();
  return FX_atof(std::string_view(utf8.c_str(), utf8.GetLength()));
}

CFX_WideString Integer(int value) { return CFX_WideString::FormatInteger(value); }

// Size in bytes, or -1 when the path can't be examined or isn't a regular file, such as a
// directory.
long long FileSize(const CFX_WideString& path) {
  const std::string name = platform::ToPosixPath(platform::Utf16ToUtf8(path.AsStringView()));
  struct stat info;
  return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : -1;
}

}  // namespace

CFXC_WaterMarkPage::CFXC_WaterMarkPage(HANDLE hInstance, CFXC_WaterMarkSettings* settings)
    : CFXC_StampPage(hInstance, FXC_IDD_WATERMARK, kControls), m_pSettings(settings) {}

CFXC_WaterMarkPage::~CFXC_WaterMarkPage() {
  // A page registered later may already have taken the slot, and it must keep receiving its
  // messages.
  if (s_pInstance == this) s_pInstance = nullptr;
}

void CFXC_WaterMarkPage::GetTitle(FX_WCHAR* buffer, int capacity) {
  GetTitleOr(u"Watermarks", buffer, capacity);
}

void CFXC_WaterMarkPage::RegisterPage() {
  s_pInstance = this;
  IFXC_CoreModule* core = GetCoreModule();
  if (IFXC_PropertyProcMap* map = core ? core->GetPropertyProcMap() : nullptr)
    map->SetProc(FXC_PAGE_WATERMARK, &DialogProc);
}

intptr_t CFXC_WaterMarkPage::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return EnterPage(s_pInstance, hWnd, message, wParam, lParam);
}

const FX_WCHAR* CFXC_WaterMarkPage::UserAddName() const { return FXC_USER_ADD_WATERMARK; }

// Limits how many characters can be typed into the rotation edit. Backspace (8) passes, and so
// does typing over a selection, because that replaces text instead of lengthening it. The range
// itself is enforced in OnEditChange.
LRESULT CFXC_WaterMarkPage::RotationFilter(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR && wParam != 8) {
    const DWORD selection = platform::Edit_GetSel(hWnd);
    // The low word is the start of the selection and the high word its end; equal words mean a
    // bare caret.
    if ((selection & 0xFFFF) == (selection >> 16)) {
      const CFX_WideString text = platform::GetWindowTextW(hWnd);
      const bool signedOrZero =
          !text.IsEmpty() && (text.GetAt(0) == u'-' || text.GetAt(0) == u'0');
      // Two characters are enough for 90, and a leading sign or zero earns a third: "-4" accepts
      // another digit, "45" doesn't.
      if (text.GetLength() >= (signedOrZero ? 3 : 2)) return 0;
    }
  }
  return platform::CallWindowProcW(s_pfnPreviousRotationProc, hWnd, message, wParam, lParam);
}

BOOL CFXC_WaterMarkPage::OnInitDialog() {
  CFXC_PropertyPage::OnInitDialog();
  if (!m_pSettings) return 1;
  FXC_WATERMARK_VALUES& v = m_pSettings->m_Current;
  // Edits work on this copy, so changes that are never applied leave m_Saved untouched.
  v = m_pSettings->m_Saved;
  HideStyleButtons();
  HWND rotation = FXC_GetDlgItem(m_hWnd, IDC_WM_ROTATION);
  const auto filter = reinterpret_cast<LONG_PTR>(&RotationFilter);
  // Installing the filter twice on the same control would store the filter as its own predecessor,
  // and CallWindowProcW would then recurse without end.
  if (rotation && platform::GetWindowLongPtrW(rotation, GWLP_WNDPROC) != filter) {
    s_pfnPreviousRotationProc =
        reinterpret_cast<WNDPROC>(platform::SetWindowLongPtrW(rotation, GWLP_WNDPROC, filter));
  }
  // Leaving here skips setting m_bInitialized below, and RebuildPreview does nothing until that is
  // set.
  if (!PrepareSharedControls(&v.fontName, &v.fontSize, true)) return 1;
  for (int id : {IDC_WM_LEFT, IDC_WM_TOP, IDC_WM_SCALE})
    platform::Edit_LimitText(FXC_GetDlgItem(m_hWnd, id), 10);
  for (int id : {IDC_WM_OPACITY, IDC_WM_ROTATION})
    platform::Edit_LimitText(FXC_GetDlgItem(m_hWnd, id), 3);
  for (int id : {IDC_WM_CONTENT, IDC_WM_PATH})
    platform::Edit_LimitText(FXC_GetDlgItem(m_hWnd, id), 256);

  // ShowTypeValues raises and lowers the same counter inside this block. That is why it is a
  // count: a plain flag would be released too early by the inner call.
  ++m_nQuiet;
  FXC_Check(m_hWnd, IDC_WM_ADD, v.add);
  FXC_Check(m_hWnd, IDC_WM_IMAGE, v.IsImage());
  FXC_Check(m_hWnd, IDC_WM_TEXT, !v.IsImage());
  if (!v.text.IsEmpty()) FXC_SetItemText(m_hWnd, IDC_WM_CONTENT, v.text);
  if (!v.imagePath.IsEmpty()) FXC_SetItemText(m_hWnd, IDC_WM_PATH, v.imagePath);
  FXC_SetItemText(m_hWnd, IDC_WM_SCALE, FormatLength(v.scale));
  ShowTypeValues();
  --m_nQuiet;
  ShowType();
  ShowPaperAndFrame();
  // Has to be set before the call below, which otherwise draws nothing.
  m_bInitialized = TRUE;
  RebuildPreview();
  return 1;
}

// Converts for display only, leaving the stored tenths of a millimetre as they are: 508 shown in
// inches is 508 / 254, "2.00".
void CFXC_WaterMarkPage::ShowLengths() {
  const FXC_WATERMARK_VALUES& v = m_pSettings->m_Current;
  const double factor = UnitFactor(v.unit);
  ++m_nQuiet;
  FXC_SetItemText(m_hWnd, IDC_WM_LEFT, FormatLength(v.Left() / factor));
  FXC_SetItemText(m_hWnd, IDC_WM_TOP, FormatLength(v.Top() / factor));
  --m_nQuiet;
}

// Fills the shared edits from the set that belongs to v.type, so a change of type must be stored
// before this is called.
void CFXC_WaterMarkPage::ShowTypeValues() {
  const FXC_WATERMARK_VALUES& v = m_pSettings->m_Current;
  ++m_nQuiet;
  FXC_SetItemText(m_hWnd, IDC_WM_OPACITY, Integer(v.IsImage() ? v.imageOpacity : v.textOpacity));
  FXC_SetItemText(m_hWnd, IDC_WM_ROTATION,
                  Integer(v.IsImage() ? v.imageRotation : v.textRotation));
  --m_nQuiet;
  ShowLengths();
}

void CFXC_WaterMarkPage::ShowType() {
  const FXC_WATERMARK_VALUES& v = m_pSettings->m_Current;
  const bool image = v.IsImage();
  // The order matters because later calls override earlier ones: everything is enabled, then what
  // the type has no use for is disabled, and finally everything is disabled if the watermark is
  // off. The add box is left out of EnableAllControls, so it can still switch the watermark on
  // again.
  EnableAllControls(TRUE);
  for (int id : kTextOnly) FXC_EnableItem(m_hWnd, id, !image);
  FXC_ShowWindow(FXC_GetDlgItem(m_hWnd, IDC_WM_CONTENT), !image);
  FXC_ShowWindow(FXC_GetDlgItem(m_hWnd, IDC_WM_PATH), image);
  FXC_ShowWindow(FXC_GetDlgItem(m_hWnd, IDC_WM_BROWSE), image);
  FXC_SetItemText(m_hWnd, IDC_WM_CONTENT_LABEL, FXC_LoadText(image ? kPathText : kContentText));
  FXC_SetItemText(m_hWnd, IDC_WM_CONTENT_GROUP,
                  FXC_LoadText(image ? kImageGroupText : kTextGroupText));
  FXC_EnableItem(m_hWnd, IDC_WM_SCALE, image);
  FXC_EnableItem(m_hWnd, IDC_WM_SCALE_SPIN, image);
  if (!v.add) EnableAllControls(FALSE);
}

void CFXC_WaterMarkPage::OnAddClicked() {
  const BOOL add = FXC_IsChecked(m_hWnd, IDC_WM_ADD);
  m_pSettings->m_Current.add = add ? 1 : 0;
  ShowType();
  // Switching off leaves the last preview as it is.
  if (add) RebuildPreview();
}

// Reads the shared edits back into the set of the current type. It must run before v.type changes,
// or the values would land in the other type's set.
void CFXC_WaterMarkPage::TakeTypeValues() {
  FXC_WATERMARK_VALUES& v = m_pSettings->m_Current;
  const int opacity = IntegerOf(FXC_GetItemText(m_hWnd, IDC_WM_OPACITY));
  const int rotation = IntegerOf(FXC_GetItemText(m_hWnd, IDC_WM_ROTATION));
  (v.IsImage() ? v.imageOpacity : v.textOpacity) = opacity;
  (v.IsImage() ? v.imageRotation : v.textRotation) = rotation;
  const int unit = SelectedIndex(IDC_WM_UNITS);
  // Without a valid unit the typed lengths can't be converted, so the stored offsets stay; opacity
  // and rotation have been taken already.
  if (unit < 0 || unit > 2) return;
  const double factor = UnitFactor(unit);
  (v.IsImage() ? v.imageLeft : v.textLeft) = NumberOf(FXC_GetItemText(m_hWnd, IDC_WM_LEFT)) * factor;
  (v.IsImage() ? v.imageTop : v.textTop) = NumberOf(FXC_GetItemText(m_hWnd, IDC_WM_TOP)) * factor;
}

void CFXC_WaterMarkPage::OnTypeClicked(int type) {
  FXC_WATERMARK_VALUES& v = m_pSettings->m_Current;
  // A click on the type already chosen changes nothing.
  if ((type == 1) == v.IsImage()) return;
  TakeTypeValues();
  v.type = type;
  ShowTypeValues();
  ShowType();
  RebuildPreview();
}

// Gives the printed size in millimetres, counting 96 pixels to the inch and applying the scale as
// a percentage: 960 pixels at 50 are 254 mm, halved to 127 mm. Call it after a change of pixel
// size or scale, since both results are stored.
void CFXC_WaterMarkPage::UpdateImageSize() {
  FXC_WATERMARK_VALUES& v = m_pSettings->m_Current;
  v.imageWidth = v.pixelWidth * 25.4 / 96 * v.scale / 100;
  v.imageHeight = v.pixelHeight * 25.4 / 96 * v.scale / 100;
}

void CFXC_WaterMarkPage::OnBrowse() {
  FX_WCHAR file[520] = {};
  if (!ChooseFile(TRUE, u"jpg(*.jpg)|*.jpg|bmp(*.bmp)|*.bmp||", file, CFX_WideString(),
                  CFX_WideString()))
    return;
  // Cut before the checks, so the path that is examined is exactly the one that is stored.
  const CFX_WideString path = CFX_WideString(file).Left(260);
  const CFX_WideString caption = FXC_LoadText(kCaptionText);
  // A size of -1 passes this test, which leaves the decision on such a path to ReadImagePixelSize.
  if (FileSize(path) > kMaxImageBytes) {
    FXC_MessageBox(nullptr, FXC_LoadText(kTooLargeText), caption, MB_OK);
    return;
  }
  int width = 0;
  int height = 0;
  if (!CFXC_WaterMarkSettings::ReadImagePixelSize(path, &width, &height)) {
    FXC_MessageBox(nullptr, FXC_LoadText(kBadFormatText), caption, MB_OK);
    return;
  }
  // Settings change only from here on, so a cancelled or refused choice keeps the previous image.
  FXC_WATERMARK_VALUES& v = m_pSettings->m_Current;
  v.pixelWidth = width;
  v.pixelHeight = height;
  UpdateImageSize();
  v.imagePath = path;
  FXC_SetItemText(m_hWnd, IDC_WM_PATH, path);
  RebuildPreview();
}

// Filters characters while the text is being updated, before OnEditChange reads the value. Opacity
// and rotation take whole numbers, the others a decimal point as well.
BOOL CFXC_WaterMarkPage::OnEditUpdate(HWND hControl, UINT id) {
  if (m_nQuiet) return 0;
  switch (id) {
    case IDC_WM_OPACITY:
    case IDC_WM_ROTATION: FilterEdit(id, false); return 1;
    case IDC_WM_LEFT:
    case IDC_WM_TOP:
    case IDC_WM_SCALE: FilterEdit(id, true); return 1;
    default: return 0;
  }
}

// Turns the edited text into a stored value, holding numbers to their range and rewriting the edit
// where needed. Such a rewrite can bring another change notice, which ends there because the new
// text is already in range.
BOOL CFXC_WaterMarkPage::OnEditChange(HWND hControl, UINT id) {
  if (m_nQuiet || !m_pSettings) return 0;
  FXC_WATERMARK_VALUES& v = m_pSettings->m_Current;
  const CFX_WideString text = FXC_GetItemText(m_hWnd, static_cast<int>(id));
  switch (id) {
    case IDC_WM_CONTENT: v.text = text.Left(256); break;
    case IDC_WM_PATH: v.imagePath = text.Left(260); break;
    case IDC_WM_OPACITY: {
      int value = IntegerOf(text);
      CFX_WideString shown;
      // An emptied opacity counts as fully opaque: both "" and "150" become 100.
      if (text.IsEmpty() || value > 100) {
        value = 100;
        shown = u"100";
      } else if (value < 0) {
        value = 0;
        shown = u"0";
      }
      if (!shown.IsEmpty()) {
        // Replacing the text moves the caret, so its position is saved first and put back
        // afterwards.
        const DWORD caret = platform::Edit_GetSel(hControl);
        FXC_SetItemText(m_hWnd, IDC_WM_OPACITY, shown);
        platform::Edit_SetSel(hControl, caret & 0xFFFF, caret >> 16);
      }
      (v.IsImage() ? v.imageOpacity : v.textOpacity) = value;
      break;
    }
    case IDC_WM_ROTATION: {
      int value = IntegerOf(text);
      CFX_WideString shown;
      if (text.IsEmpty()) {
        value = 0;
        shown = u"0";
      } else if (value < -90) {
        value = -90;
        shown = u"-90";
      } else if (value > 90) {
        value = 90;
        shown = u"90";
      }
      if (!shown.IsEmpty()) FXC_SetItemText(m_hWnd, IDC_WM_ROTATION, shown);
      (v.IsImage() ? v.imageRotation : v.textRotation) = value;
      break;
    }
    case IDC_WM_LEFT:
      (v.IsImage() ? v.imageLeft : v.textLeft) = ReadLengthEdit(id, GetPaperWidth());
      break;
    case IDC_WM_TOP:
      (v.IsImage() ? v.imageTop : v.textTop) = ReadLengthEdit(id, GetPaperLength());
      break;
    case IDC_WM_SCALE: {
      double value = NumberOf(text);
      bool changed = false;
      if (value > 6400 + 0.000001) {
        value = 6400;
        changed = true;
      }
      if (text.IsEmpty() || value < 0) {
        value = 0;
        changed = true;
      }
      // Compares with the formatted text to avoid a needless rewrite: "7000" becomes "6400.00" and
      // an empty edit "0.00".
      if (changed && FormatLength(value) != text)
        FXC_SetItemText(m_hWnd, IDC_WM_SCALE, FormatLength(value));
      v.scale = value;
      UpdateImageSize();
      break;
    }
    default:
      return 0;
  }
  RebuildPreview();
  return 1;
}

BOOL CFXC_WaterMarkPage::OnSelChange(HWND hControl, UINT id) {
  if (!m_pSettings) return 0;
  FXC_WATERMARK_VALUES& v = m_pSettings->m_Current;
  switch (id) {
    case IDC_WM_FACE: v.fontName = SelectedText(IDC_WM_FACE); break;
    case IDC_WM_SIZE: v.fontSize = IntegerOf(SelectedText(IDC_WM_SIZE)); break;
    // Returns without rebuilding the preview, because a new unit changes how the lengths are shown
    // and not the lengths themselves.
    case IDC_WM_UNITS: OnUnitPicked(); return 1;
    default:
      return 0;
  }
  RebuildPreview();
  return 1;
}

BOOL CFXC_WaterMarkPage::OnCommand(HWND hControl, UINT id) {
  if (!m_pSettings) return 0;
  switch (id) {
    case IDC_WM_ADD: OnAddClicked(); return 1;
    case IDC_WM_IMAGE: OnTypeClicked(1); return 1;
    case IDC_WM_TEXT: OnTypeClicked(0); return 1;
    case IDC_WM_COLOR: OnColorClicked(hControl); return 1;
    case IDC_WM_ITALIC:
    case IDC_WM_BOLD:
      ToggleStyle(static_cast<int>(id));
      // ToggleStyle needs this rebuild after it, whereas OnColorClicked redraws the preview
      // itself.
      RebuildPreview();
      return 1;
    case IDC_WM_BROWSE: OnBrowse(); return 1;
    default: return 0;
  }
}

// Spins write only the edit's text; the stored value and the preview follow through OnEditChange.
// The step is subtracted, so a delta of -1 turns 45 into 46.
BOOL CFXC_WaterMarkPage::OnDeltaPos(UINT id, NMHDR* header) {
  if (!header || header->code != UDN_DELTAPOS) return 0;
  const int delta = reinterpret_cast<const NMUPDOWN*>(header)->iDelta;
  switch (id) {
    case IDC_WM_OPACITY_SPIN: {
      const int value = IntegerOf(FXC_GetItemText(m_hWnd, IDC_WM_OPACITY)) - delta;
      FXC_SetItemText(m_hWnd, IDC_WM_OPACITY, Integer(std::clamp(value, 0, 100)));
      return 1;
    }
    case IDC_WM_ROTATION_SPIN: {
      const int value = IntegerOf(FXC_GetItemText(m_hWnd, IDC_WM_ROTATION)) - delta;
      FXC_SetItemText(m_hWnd, IDC_WM_ROTATION, Integer(std::clamp(value, -90, 90)));
      return 1;
    }
    case IDC_WM_LEFT_SPIN: StepLength(IDC_WM_LEFT, header); return 1;
    case IDC_WM_TOP_SPIN: StepLength(IDC_WM_TOP, header); return 1;
    case IDC_WM_SCALE_SPIN: {
      // Only the lower bound is held here, as OnEditChange caps the scale at 6400. The "%.f"
      // format rounds to a whole number, so 50.40 with a delta of -1 becomes "51".
      const double value = std::max(0.0, NumberOf(FXC_GetItemText(m_hWnd, IDC_WM_SCALE)) - delta);
      FXC_SetItemText(m_hWnd, IDC_WM_SCALE,
                      CFX_WideString::FromUTF8(FX_FormatCLocale("%.f", value)));
      return 1;
    }
    default:
      return 0;
  }
}

BOOL CFXC_WaterMarkPage::OnApply(NMHDR* header) {
  FXC_PRINTER_CONTEXT* context = FXC_GetPrinterContext();
  if (!FXC_GetPropertySheet() || !context || !m_pSettings) return 0;
  // Reports success but saves nothing.
  if (context->bNoOutputDevMode) return 1;
  FXC_WATERMARK_VALUES& v = m_pSettings->m_Current;
  v.add = FXC_IsChecked(m_hWnd, IDC_WM_ADD) ? 1 : 0;
  // An active watermark keeps only the content of its own type and the other's is emptied. When it
  // is off, both text and path stay as they are.
  if (v.add) {
    if (!v.IsImage()) {
      v.type = 0;
      v.text = FXC_GetItemText(m_hWnd, IDC_WM_CONTENT).Left(256);
      v.imagePath = CFX_WideString();
    } else {
      v.text = CFX_WideString();
      v.imagePath = FXC_GetItemText(m_hWnd, IDC_WM_PATH).Left(260);
      // An image watermark whose file doesn't exist is saved as switched off. As v refers to the
      // working copy, that copy is switched off too.
      if (!FXC_StampFileExists(v.imagePath))
        v.add = 0;
      else
        v.type = 1;
    }
  }
  m_pSettings->m_Saved = v;
  m_pSettings->WriteJobFile();
  return 1;
}

void CFXC_WaterMarkPage::StampPreview(CPDF_Document* doc) {
  WatermarkStampSettings stamp;
  // Returning here leaves the preview page without a watermark.
  if (!m_pSettings || !m_pSettings->FillPreviewStamp(&stamp) || !m_pSettings->m_Current.add)
    return;
  CPF_Watermark watermark(doc);
  watermark.GetSettings() = stamp;
  watermark.StampDocument();
}
