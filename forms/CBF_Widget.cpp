#include "forms/CBF_Widget.h"
#include "forms/CBF_HighLight.h"

#include <algorithm>
#include <cmath>

#include "annot/actions/CPDE_ActionHandler.h"
#include "annot/framework/raster_ops.h"
#include "annot/popups/CPopup_Hint.h"
#include "api/IBaseForm.h"
#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "api/IPopup_Hint.h"
#include "engine/core/fx_pdf_string.h"
#include "engine/doc/CPDF_AAction.h"
#include "engine/doc/CPDF_DefaultAppearance.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/graphics/CFX_PathData.h"
#include "engine/graphics/CFX_RenderDevice.h"
#include "engine/graphics/fx_dib.h"
#include "engine/pdf/CPDF_Annot.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Font.h"
#include "engine/pdf/CPDF_RenderContext.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_String.h"
#include "forms/CBF_InterForm.h"
#include "forms/widget_appearance.h"
#include "text/appearance/pwl_appearance_stream.h"

namespace {

COLORREF ToColorRef(int type, const float fc[4]) {
  float r = 0, g = 0, b = 0;
  switch (type) {
    case COLORTYPE_GRAY: r = g = b = fc[0]; break;
    case COLORTYPE_RGB: r = fc[0]; g = fc[1]; b = fc[2]; break;
    case COLORTYPE_CMYK:
      r = (1 - fc[0]) * (1 - fc[3]);
      g = (1 - fc[1]) * (1 - fc[3]);
      b = (1 - fc[2]) * (1 - fc[3]);
      break;
    default: break;
  }
  auto byte = [](float v) { return static_cast<COLORREF>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return byte(r) | (byte(g) << 8) | (byte(b) << 16);
}

bool MKColor(CPDF_FormControl* pControl, const char* entry, COLORREF& color) {
  int type = COLORTYPE_TRANSPARENT;
  float fc[4] = {0, 0, 0, 0};
  if (!pControl)
    return false;
  pControl->GetOriginalColor(type, fc, entry);
  if (type == COLORTYPE_TRANSPARENT)
    return false;
  color = ToColorRef(type, fc);
  return true;
}

}  // namespace

CBF_Widget::CBF_Widget(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage, CBF_InterForm* pForm, IBaseForm* pModule)
    : CPDE_Annot(pPDFAnnot, pPage),
      m_pModule(pModule),
      m_pForm(pForm),
      m_pDocument(pPage ? pPage->GetDocument() : nullptr) {}

CBF_Widget::~CBF_Widget() {
  ReleaseHint();
  for (auto& entry : m_Owned) {
    if (entry.second)
      entry.second(entry.first);
  }
  m_Owned.clear();
}

CPDF_FormControl* CBF_Widget::GetFormControl() {
  return GetWidgetFormControl(m_pForm ? m_pForm->GetInterForm() : nullptr, GetAnnotDict());
}

CPDF_FormField* CBF_Widget::GetFormField() {
  CPDF_FormControl* pControl = GetFormControl();
  return pControl ? pControl->GetField() : nullptr;
}

CFX_FloatRect CBF_Widget::GetRotatedRect() { return GetControlRotatedRect(GetFormControl()); }

CFX_Matrix CBF_Widget::GetMatrix() { return GetControlMatrix(GetFormControl()); }

CFX_FloatRect CBF_Widget::GetClientRect() { return GetControlClientRect(GetFormControl()); }

CFX_ByteString CBF_Widget::GetKindName() {
  switch (GetFieldType()) {
    case 1: return "PushButton";
    case 2: return "CheckBox";
    case 3: return "RadioButton";
    case 4: return "ComboBox";
    case 5: return "ListBox";
    case 6: return "TextField";
    case 7: return "Signature";
    default: return CFX_ByteString();
  }
}

int CBF_Widget::HasAppearance() {
  const int kind = m_pDocument ? m_pDocument->GetDocumentKind() : 0;
  if (kind != 0 && kind != 2)
    return 1;
  return CPDE_Annot::HasAppearance();
}

int CBF_Widget::IsAppearanceStreamShared(DWORD objnum) {
  CPDF_InterForm* pForm = m_pForm ? m_pForm->GetInterForm() : nullptr;
  return CountAppearanceStreamUses(GetPDFDocument(), m_pModule, pForm, objnum) ? 1 : 0;
}

int CBF_Widget::IsSameRadioGroup(CReader_Annot* pOther) {
  if (GetFieldType() != 3 || !pOther || pOther->GetType() != "Widget")
    return 0;
  auto* pWidget = dynamic_cast<CBF_Widget*>(pOther);
  return pWidget && pWidget->GetFieldType() == 3 && pWidget->GetFormField() == GetFormField() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Field accessors

int CBF_Widget::GetFieldType() {
  CPDF_FormField* pField = GetFormField();
  return pField ? pField->GetFieldType() : 0;
}

int CBF_Widget::GetFieldFlags() {
  CPDF_FormField* pField = GetFormField();
  return pField ? static_cast<int>(pField->GetFieldFlags()) : 0;
}

CFX_WideString CBF_Widget::GetValue() {
  CPDF_FormField* pField = GetFormField();
  return pField ? pField->GetValue() : CFX_WideString();
}

int CBF_Widget::GetMaxLen() {
  CPDF_FormField* pField = GetFormField();
  return pField ? pField->GetMaxLen() : 0;
}

int CBF_Widget::CountOptions() {
  CPDF_FormField* pField = GetFormField();
  return pField ? pField->CountOptions() : 0;
}

CFX_WideString CBF_Widget::GetOptionLabel(int index) {
  CPDF_FormField* pField = GetFormField();
  return pField ? pField->GetOptionLabel(index) : CFX_WideString();
}

CFX_WideString CBF_Widget::GetOptionValue(int index) {
  CPDF_FormField* pField = GetFormField();
  return pField ? pField->GetOptionValue(index) : CFX_WideString();
}

int CBF_Widget::GetSelectedIndex(int n) {
  CPDF_FormField* pField = GetFormField();
  return pField ? pField->GetSelectedIndex(n) : -1;
}

int CBF_Widget::IsOptionSelected(int index) {
  CPDF_FormField* pField = GetFormField();
  return pField && pField->IsItemSelected(index) ? 1 : 0;
}

int CBF_Widget::CountSelectedItems() {
  CPDF_FormField* pField = GetFormField();
  return pField ? pField->CountSelectedItems() : 0;
}

int CBF_Widget::SetOptionSelection(int index, int bSelected, int bNotify) {
  CPDF_FormField* pField = GetFormField();
  return pField && pField->SetItemSelection(index, bSelected, bNotify) ? 1 : 0;
}

int CBF_Widget::ClearSelection(int bNotify) {
  CPDF_FormField* pField = GetFormField();
  return pField && pField->ClearSelection(bNotify) ? 1 : 0;
}

int CBF_Widget::GetTopVisibleIndex() {
  CPDF_FormField* pField = GetFormField();
  return pField ? pField->GetTopVisibleIndex() : 0;
}

void CBF_Widget::SetTopVisibleIndex(int index) {
  CPDF_FormField* pField = GetFormField();
  if (!pField || pField->GetTopVisibleIndex() == index)
    return;
  if (index == 0)
    pField->GetFieldDict()->RemoveAt("TI");
  else
    pField->GetFieldDict()->SetAtInteger("TI", index);
}

int CBF_Widget::IsChecked() {
  CPDF_FormControl* pControl = GetFormControl();
  return pControl && GetAppearanceState() == pControl->GetOnStateName() && !GetAppearanceState().IsEmpty() ? 1 : 0;
}

int CBF_Widget::GetAlignment() {
  CPDF_FormControl* pControl = GetFormControl();
  return pControl ? pControl->GetControlAlignment() : 0;
}

namespace {

// "RV" holding a plain value: a string, or a stream when it is longer than
// 64 bytes.
void SetPlainRichValue(CPDF_FormField* pField, const CFX_WideString& value) {
  CPDF_Dictionary* pDict = pField->GetFieldDict();
  CPDF_InterForm* pForm = pField->GetInterForm();
  CPDF_Document* pPDFDoc = pForm ? pForm->GetDocument() : nullptr;
  const CFX_ByteString bytes = CPDF_String(value).GetString();
  if (bytes.GetLength() > 64 && pPDFDoc) {
    auto* pStream = new CPDF_Stream(new CPDF_Dictionary);
    pStream->SetData(reinterpret_cast<const BYTE*>(bytes.c_str()), bytes.GetLength(), FALSE, FALSE);
    pDict->SetAtReference("RV", pPDFDoc, pPDFDoc->AddIndirectObject(pStream));
  } else {
    pDict->SetAtString("RV", value);
  }
}

}  // namespace

void CBF_Widget::SetValue(const CFX_WideString& value, int bNotify, const CFX_ByteString* pRichText) {
  CPDF_FormField* pField = GetFormField();
  if (!pField)
    return;
  CFX_WideString text;
  for (FX_STRSIZE i = 0; i < value.GetLength(); ++i) {
    if (value[i] != u'\n')
      text += value[i];
  }
  // A run of empty lines keeps its lines: a space between two returns.
  CFX_WideString kept;
  for (FX_STRSIZE i = 0; i < text.GetLength(); ++i) {
    kept += text[i];
    if (text[i] == u'\r' && i + 1 < text.GetLength() && text[i + 1] == u'\r')
      kept += u' ';
  }
  pField->SetValue(kept, bNotify);
  if (IsRichText()) {
    CPDF_Dictionary* pDict = pField->GetFieldDict();
    if (pRichText && !pRichText->IsEmpty())
      pDict->SetAtString("RV", PDF_EncodeText(CFX_WideString::FromUTF8(pRichText->AsStringView())));
    else
      SetPlainRichValue(pField, kept);
  }
}

void CBF_Widget::SetCheck(int bChecked, int bNotify) {
  CPDF_FormControl* pControl = GetFormControl();
  CPDF_FormField* pField = pControl ? pControl->GetField() : nullptr;
  if (!pField)
    return;
  pField->CheckControl(pField->GetControlIndex(pControl), bChecked, bNotify);
  if (!IsWidgetAppearanceValid(0))
    UpdateAppearance();
}

// ---------------------------------------------------------------------------
// "MK" and "DA"

int CBF_Widget::GetRotate() {
  CPDF_FormControl* pControl = GetFormControl();
  CPDF_Dictionary* pMK = pControl ? pControl->GetMK() : nullptr;
  if (pMK && pMK->KeyExist("R"))
    return pMK->GetInteger("R") % 360;
  CPDF_Stream* pNormal = GetWidgetAppearanceStream(GetAnnotDict(), "N", CFX_ByteString());
  CPDF_Dictionary* pStreamDict = pNormal ? pNormal->GetDict() : nullptr;
  CPDF_Array* pMatrix = pStreamDict ? pStreamDict->GetArray("Matrix") : nullptr;
  if (!pMatrix || pMatrix->GetCount() < 2)
    return 0;
  const float a = pMatrix->GetNumber(0), b = pMatrix->GetNumber(1);
  if (a == 1 && b == 0)
    return 0;
  if (a == 0 && b == 1)
    return 90;
  if (a == -1 && b == 0)
    return 180;
  if (a == 0 && b == -1)
    return 270;
  return 0;
}

void CBF_Widget::SetRotation(int nDegrees) {
  CPDF_FormControl* pControl = GetFormControl();
  CPDF_Dictionary* pWidget = GetAnnotDict();
  if (!pControl || !pWidget || GetRotate() == nDegrees)
    return;
  CPDF_Dictionary* pMK = pWidget->GetDict("MK");
  if (!pMK) {
    pMK = new CPDF_Dictionary;
    pWidget->SetAt("MK", pMK);
  }
  pMK->SetAtInteger("R", nDegrees);
  if (CPDF_InterForm* pForm = m_pForm ? m_pForm->GetInterForm() : nullptr)
    pForm->SetModified(TRUE);
}

bool CBF_Widget::GetFillColor(COLORREF& color) { return MKColor(GetFormControl(), "BG", color); }

bool CBF_Widget::GetBorderColor(COLORREF& color) { return MKColor(GetFormControl(), "BC", color); }

bool CBF_Widget::HasBorderColor() {
  CPDF_FormControl* pControl = GetFormControl();
  return pControl && pControl->HasMKEntry("BC");
}

bool CBF_Widget::HasFillColor() {
  CPDF_FormControl* pControl = GetFormControl();
  return pControl && pControl->HasMKEntry("BG");
}

bool CBF_Widget::GetTextColor(COLORREF& color) {
  CPDF_FormControl* pControl = GetFormControl();
  if (!pControl)
    return false;
  const CPDF_DefaultAppearance da = pControl->GetDefaultAppearance();
  if (!da.HasColor())
    return false;
  int type = COLORTYPE_GRAY;
  float fc[4] = {0, 0, 0, 0};
  da.GetColor(type, fc);
  color = ToColorRef(type, fc);
  return true;
}

void CBF_Widget::GetDAFontName(CFX_ByteString& name) {
  name.Empty();
  CPDF_FormControl* pControl = GetFormControl();
  if (!pControl)
    return;
  const CPDF_DefaultAppearance da = pControl->GetDefaultAppearance();
  float size = 0;
  if (da.HasFont())
    da.GetFont(name, size);
}

void CBF_Widget::GetFontName(CFX_ByteString& name) {
  GetDAFontName(name);
  CPDF_InterForm* pForm = m_pForm ? m_pForm->GetInterForm() : nullptr;
  CPDF_Dictionary* pFontDict = pForm && !name.IsEmpty() ? pForm->GetFormFont(name) : nullptr;
  CPDF_Font* pFont = pFontDict ? CPDF_Font::LoadFont(GetPDFDocument(), pFontDict) : nullptr;
  if (pFont && !pFont->GetBaseFont().IsEmpty())
    name = pFont->GetBaseFont();
}

float CBF_Widget::GetFontSize() { return GetControlFontSize(GetFormControl()); }

// ---------------------------------------------------------------------------
// Actions and names

CPDF_Action CBF_Widget::GetAAction(int nTrigger) {
  if (nTrigger >= 0 && nTrigger <= 9)
    return CPDE_Annot::GetTriggerAction(nTrigger);
  if (nTrigger >= 12 && nTrigger <= 15) {
    CPDF_FormField* pField = GetFormField();
    const CPDF_AAction aa = pField ? pField->GetAdditionalAction() : CPDF_AAction();
    if (aa.GetDict()) {
      const auto type = static_cast<CPDF_AAction::AActionType>(nTrigger);
      return aa.ActionExist(type) ? aa.GetAction(type) : CPDF_Action();
    }
    return CPDE_Annot::GetTriggerAction(nTrigger);
  }
  return CPDF_Action();
}

int CBF_Widget::HasAAction(int nTrigger) { return GetAAction(nTrigger).GetDict() ? 1 : 0; }

int CBF_Widget::DoAAction(int nTrigger, FieldActionData* pData, IPDE_PageView* pPageView) {
  const CPDF_Action action = GetAAction(nTrigger);
  if (!action.GetDict() || action.GetType() == CPDF_Action::Unknown)
    return 0;
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  auto* pHandler = pApp ? dynamic_cast<CPDE_ActionHandler*>(pApp->GetActionHandler()) : nullptr;
  if (!pHandler)
    return 0;
  return pHandler->DoFieldActionEx(action, nTrigger, m_pDocument, pPageView ? pPageView->GetDocView() : nullptr,
                                   GetFormField(), pData);
}

void CBF_Widget::GetFieldFullName(CFX_WideString& name) {
  CPDF_FormField* pField = GetFormField();
  name = pField ? pField->GetFullName() : CFX_WideString();
}

void CBF_Widget::GetAlternateName(CFX_WideString& name) {
  CPDF_FormField* pField = GetFormField();
  name = pField ? pField->GetAlternateName() : CFX_WideString();
}

int CBF_Widget::SetFieldName(const CFX_WideString& name) {
  CPDF_InterForm* pForm = m_pForm ? m_pForm->GetInterForm() : nullptr;
  CPDF_FormControl* pControl = GetFormControl();
  if (!pForm || !pControl)
    return 0;
  for (DWORD i = 0; i < pForm->CountFields(); ++i) {
    CPDF_FormField* pField = pForm->GetField(i);
    if (pField && pField->GetFieldType() == FIELDTYPE_SIGNATURE && pField->GetFullName() == name)
      return 0;
  }
  return m_pForm->RenameControl(pControl, name);
}

// ---------------------------------------------------------------------------
// Appearances

void CBF_Widget::ResetAppearance(const CFX_WideString* pValue, int bValueChanged) {
  ++m_nAppearanceAge;
  if (bValueChanged)
    ++m_nValueAge;
  switch (GetFieldType()) {
    case 1: ResetPushButtonAppearance(); break;
    case 2: ResetCheckBoxAppearance(); break;
    case 3: ResetRadioButtonAppearance(); break;
    case 4: ResetComboBoxAppearance(pValue, bValueChanged); break;
    case 5: ResetListBoxAppearance(); break;
    case 6: ResetTextFieldAppearance(pValue, bValueChanged); break;
    case 7: ResetSignatureAppearance(); break;
    default: return;
  }
  ClearCachedAppearance();
}

void CBF_Widget::UpdateAppearance() {
  const int type = GetFieldType();
  if (type == 4 || type == 6) {
    CFX_WideString value;
    int bFormatted = 0;
    OnFormat(value, 0, bFormatted);
    ResetAppearance(bFormatted ? &value : nullptr, 1);
  } else {
    ResetAppearance(nullptr, 0);
  }
}

int CBF_Widget::OnFormat(CFX_WideString& value, int nFlags, int& bFormatted) {
  (void)nFlags;
  bFormatted = 0;
  CPDF_FormField* pField = GetFormField();
  if (!m_pForm || !pField)
    return 0;
  m_pForm->OnFormat(value, pField, 0, bFormatted);
  return bFormatted;
}

void CBF_Widget::ResetFieldAppearance(int bValueChanged) {
  if (m_pForm)
    m_pForm->ResetFieldAppearance(GetFormField(), nullptr, bValueChanged);
}

void CBF_Widget::UpdateField() {
  if (m_pForm)
    m_pForm->UpdateField(GetFormField());
}

int CBF_Widget::IsWidgetAppearanceValid(int nMode) {
  CPDF_Dictionary* pAP = GetAnnotDict() ? GetAnnotDict()->GetDict("AP") : nullptr;
  if (!pAP)
    return 0;
  const char* key = nMode == 2 ? "D" : nMode == 1 ? "R" : "N";
  if (!pAP->KeyExist(key))
    key = "N";
  CPDF_Object* pEntry = pAP->GetElementValue(key);
  if (!pEntry)
    return 0;
  const int type = GetFieldType();
  if (type == 0)
    return 1;
  if (type == 2 || type == 3) {
    CPDF_Dictionary* pStates = pEntry->IsDictionary() ? pEntry->AsDictionary() : nullptr;
    const CFX_ByteString state = GetAppearanceState();
    return pStates && !state.IsEmpty() && pStates->GetStream(state.AsStringView()) ? 1 : 0;
  }
  return pEntry->IsStream() ? 1 : 0;
}

void CBF_Widget::ResetPushButtonAppearance() {
  WritePushButtonAppearance(m_pForm ? m_pForm->GetInterForm() : nullptr, m_pModule, GetPDFDocument(), GetPage(),
                            GetAnnotDict(), 1);
}

void CBF_Widget::ResetCheckBoxAppearance() {
  WriteCheckBoxAppearance(m_pForm ? m_pForm->GetInterForm() : nullptr, m_pModule, GetPDFDocument(), GetPage(),
                          GetAnnotDict(), 1);
}

void CBF_Widget::ResetRadioButtonAppearance() {
  WriteRadioButtonAppearance(m_pForm ? m_pForm->GetInterForm() : nullptr, m_pModule, GetPDFDocument(), GetPage(),
                             GetAnnotDict(), 1);
}

void CBF_Widget::ResetComboBoxAppearance(const CFX_WideString* pValue, int bValueChanged) {
  WriteComboBoxAppearance(m_pForm ? m_pForm->GetInterForm() : nullptr, m_pModule, GetPDFDocument(), GetPage(),
                          GetAnnotDict(), pValue, bValueChanged);
}

void CBF_Widget::ResetListBoxAppearance() {
  WriteListBoxAppearance(m_pForm ? m_pForm->GetInterForm() : nullptr, m_pModule, GetPDFDocument(), GetPage(),
                         GetAnnotDict(), 1);
}

void CBF_Widget::ResetTextFieldAppearance(const CFX_WideString* pValue, int bValueChanged) {
  CPDF_FormControl* pControl = GetFormControl();
  // An empty field without colours and without appearance keeps an empty
  // one rather than a drawn border.
  if ((!pValue || pValue->IsEmpty()) && GetValue().IsEmpty() && !HasBorderColor() && !HasFillColor() &&
      !HasAppearance() && pControl) {
    WriteAnnotAppearance(GetPDFDocument(), GetAnnotDict(), "N", CFX_ByteString(), GetRotatedRect(), GetMatrix(),
                         CFX_ByteString(), 0);
    return;
  }
  WriteTextFieldAppearance(m_pForm ? m_pForm->GetInterForm() : nullptr, m_pModule, GetPDFDocument(), GetPage(),
                           GetAnnotDict(), pValue, bValueChanged);
}

void CBF_Widget::ResetSignatureAppearance() {
  CPDF_FormControl* pControl = GetFormControl();
  if (!pControl)
    return;
  const CFX_FloatRect window = GetRotatedRect();
  const PWL_Color crFill = GetControlFillColor(pControl);
  WidgetBorder border = GetWidgetNormalBorder(GetAnnotDict(), GetControlBorderColor(pControl), crFill);
  if (border.nStyle == 2) {
    border.crLeftTop = PWL_ColorDivide(crFill, 2);
    border.crRightBottom = PWL_Color(COLORTYPE_GRAY, 1);
  } else if (border.nStyle == 3) {
    border.crLeftTop = PWL_Color(COLORTYPE_GRAY, 0);
    border.crRightBottom = PWL_Color(COLORTYPE_GRAY, 1);
  }
  const CFX_ByteString content = PWL_GetRectFillAppStream(window, crFill) + GetBorderAppStream(window, border);
  WriteAppearanceStream("N", window, GetMatrix(), content, CFX_ByteString(), 1);
}

// ---------------------------------------------------------------------------
// Drawing

int CBF_Widget::DrawAppearance(CFX_RenderDevice* pDevice, const CFX_Matrix* pMatrix, int nMode,
                               const CPDF_RenderOptions* pOptions) {
  const int type = GetFieldType();
  if ((type == 2 || type == 3) && nMode == 0 && !IsWidgetAppearanceValid(0)) {
    // A button without an appearance for its state shows where it is.
    if (!pDevice)
      return 0;
    const CFX_FloatRect rect = GetAnnotRect();
    CFX_PathData path;
    path.AppendRect(rect.left, rect.bottom, rect.right, rect.top);
    CFX_GraphStateData state;
    state.m_LineWidth = 0;
    pDevice->DrawPath(&path, pMatrix, &state, 0, 0xFFAAAAAA, FXFILL_ALTERNATE);
    return 1;
  }
  const int result = CPDE_Annot::DrawAppearance(pDevice, pMatrix, nMode, pOptions);
  IPDE_PEPage* pPage = GetPage();
  CPDF_FormControl* pControl = GetFormControl();
  if (type == 4 && pDevice && pControl && pPage && pPage->GetPDFPage()) {
    // The drop button is drawn on screen whatever the stream holds.
    CFX_FloatRect button = GetClientRect();
    int nMEOptions = 0;
    GetWidgetMEOptions(GetAnnotDict(), nMEOptions);
    if (nMEOptions)
      button.right = button.left + 13;
    else
      button.left = button.right - 13;
    button.Normalize();
    const CFX_ByteString content = PWL_GetDropButtonAppStream(button);
    const CFX_FloatRect rect = GetAnnotRect();
    CFX_Matrix matrix = GetMatrix();
    matrix.Concat(CFX_Matrix(1, 0, 0, 1, rect.left, rect.bottom));
    if (pMatrix)
      matrix.Concat(*pMatrix);
    CPDF_RenderContext::RenderContentFragment(pDevice, GetPDFDocument(),
                                              reinterpret_cast<const BYTE*>(content.c_str()),
                                              static_cast<DWORD>(content.GetLength()), nullptr, &matrix);
  }
  return result;
}

void CBF_Widget::DrawHighlight(CFX_RenderDevice* pDevice, HDC hDC, IPDE_PageView* pPageView,
                               const CFX_Matrix* pMatrix) {
  (void)hDC;
  if (!pDevice || !m_pModule || !m_pModule->IsHighlightOn() || !m_pDocument)
    return;
  if (!AllowedForDrawing(m_pDocument, 0x20 | 0x8 | 0x100))
    return;
  const COLORREF color =
      (GetFieldFlags() & 0x2) ? m_pModule->GetRequiredColor() : m_pModule->GetHighlightColor();
  CFX_FloatRect rect = GetAnnotRect();
  FX_RECT box;
  if (pMatrix) {
    pMatrix->TransformRect(rect);
    rect.Normalize();
    box = rect.GetClosestRect();
  } else if (pPageView) {
    pPageView->PageRectToDevice(rect.left, rect.right, rect.bottom, rect.top, box);
  } else {
    return;
  }
  box.Normalize();
  // The colour masks the widget (the raster operation SRCAND), then tints
  // it at about 40 %.
  CFX_PathData path;
  path.AppendRect(static_cast<float>(box.left), static_cast<float>(box.bottom), static_cast<float>(box.right),
                  static_cast<float>(box.top));
  annot::DrawPathRop(pDevice, path, nullptr, nullptr, color, annot::R2_MASKPEN);
  box.Intersect(pDevice->GetClipBox());
  if (box.right > box.left && box.bottom > box.top)
    pDevice->FillRect(box, ArgbFromColorRef(100, color));
}

// ---------------------------------------------------------------------------
// Hover hint

void CBF_Widget::ShowHint(HWND hOwner, const POINT& point, const CFX_WideString& text) {
  CFX_WideString hint = text;
  if (hint.IsEmpty())
    GetAlternateName(hint);
  const int type = GetFieldType();
  if (hint.IsEmpty() && type != 2 && type != 3) {
    if (CPDF_FormControl* pControl = GetFormControl())
      hint = pControl->GetNormalCaption();
  }
  if (hint.IsEmpty() || m_pHint)
    return;
  int nMEOptions = 0;
  GetWidgetMEOptions(GetAnnotDict(), nMEOptions);
  m_pHint = CreatePopupHint(m_pModule ? m_pModule->GetApp() : nullptr, hOwner);
  if (!m_pHint)
    return;
  m_pHint->SetTitle(hint);
  POINT anchor = point;
  anchor.y += 20;
  m_pHint->SetAnchor(anchor);
  m_pHint->SetTransparency(nMEOptions);
  m_pHint->Show(1);
}

void CBF_Widget::ReleaseHint() {
  if (m_pHint) {
    DestroyPopupHint(m_pHint);
    m_pHint = nullptr;
  }
}
