// What document scripts do on the form as a whole: refresh a field or one
// widget after a change, find and remove the fields of a name, send form
// data of a field list or of the whole form, make button icons.

#include <vector>

#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PEPage.h"
#include "api/IPDE_PageView.h"
#include "engine/doc/CPDF_FormControl.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Widget.h"

namespace {

// Repaints the widget's area, widened by its border, in every view.
void RepaintWidget(CBF_Widget* pWidget, float fMargin) {
  IPDE_PEPage* pPage = pWidget ? pWidget->GetPage() : nullptr;
  if (!pPage)
    return;
  CFX_FloatRect rect = pWidget->GetAnnotRect();
  rect.left -= fMargin;
  rect.bottom -= fMargin;
  rect.right += fMargin;
  rect.top += fMargin;
  PDE_FloatRectArray rects;
  rects.Add(rect);
  pPage->NotifyOtherViews(nullptr, rects);
}

bool FormatsItsText(int nFieldType) { return nFieldType == FIELDTYPE_COMBOBOX || nFieldType == FIELDTYPE_TEXTFIELD; }

// Regenerates one widget: text and combo boxes show the formatted text.
void RegenerateWidget(CBF_Widget* pWidget, int nFieldType, int bValueChanged) {
  if (!pWidget)
    return;
  CFX_WideString text;
  int bFormatted = 0;
  if (FormatsItsText(nFieldType))
    pWidget->OnFormat(text, 0, bFormatted);
  pWidget->ResetAppearance(bFormatted ? &text : nullptr, bValueChanged);
}

// Takes the dictionary out of the array that lists it.
bool RemoveFromArray(CPDF_Array* pArray, CPDF_Dictionary* pDict) {
  for (DWORD i = 0; pArray && i < pArray->GetCount(); ++i) {
    if (pArray->GetDict(i) == pDict) {
      pArray->RemoveAt(i);
      return true;
    }
  }
  return false;
}

}  // namespace

void CBF_InterForm::RefreshField(CPDF_FormField* pField, int bRegenerate, int bRepaint, int bValueChanged) {
  if (!pField)
    return;
  std::vector<CBF_Widget*> widgets;
  GetWidgets(pField, widgets);
  const int type = pField->GetFieldType();
  if (bRegenerate) {
    for (CBF_Widget* pWidget : widgets)
      RegenerateWidget(pWidget, type, bValueChanged);
    // Controls whose page is not loaded get their streams from the
    // dictionaries.
    if (widgets.size() < static_cast<size_t>(pField->CountControls()))
      WriteUnloadedAppearances(pField, nullptr);
  }
  if (bRepaint) {
    for (CBF_Widget* pWidget : widgets) {
      if (!pWidget->HasAppearance())
        RegenerateWidget(pWidget, type, bValueChanged);
      RepaintWidget(pWidget, static_cast<float>(pWidget->GetBorderWidth()));
    }
  }
}

void CBF_InterForm::RefreshControl(CPDF_FormControl* pControl, int bRegenerate, int bRepaint) {
  CBF_Widget* pWidget = FindWidget(pControl);
  if (!pWidget) {
    if (bRegenerate && pControl)
      WriteControlAppearance(pControl->GetField(), pControl, nullptr);
    return;
  }
  if (bRegenerate)
    RegenerateWidget(pWidget, pWidget->GetFieldType(), 0);
  if (bRepaint) {
    if (IPDE_PEPage* pPage = pWidget->GetPage())
      pPage->UpdateAnnotInOtherViews(nullptr, pWidget);
  }
}

void CBF_InterForm::GetWidgetsByFieldName(const CFX_WideString& name, std::vector<CReader_Annot*>& widgets) {
  std::vector<CBF_Widget*> found;
  GetWidgetsByName(name, found);
  widgets.insert(widgets.end(), found.begin(), found.end());
}

int CBF_InterForm::RemoveFieldsByName(const CFX_WideString& name) {
  if (!m_pInterForm || name.IsEmpty())
    return 0;
  std::vector<CPDF_FormField*> fields;
  for (DWORD i = 0; i < m_pInterForm->CountFields(name); ++i) {
    CPDF_FormField* pField = m_pInterForm->GetField(i, name);
    if (pField && pField->GetFullName() == name)
      fields.push_back(pField);
  }
  if (fields.empty())
    return 0;
  // The widgets leave their pages first; each page repaints the place.
  for (CPDF_FormField* pField : fields) {
    for (int i = 0; i < pField->CountControls(); ++i) {
      CPDF_FormControl* pControl = pField->GetControl(i);
      CBF_Widget* pWidget = GetWidget(pControl);
      CPDF_Dictionary* pWidgetDict = pControl ? pControl->GetWidget() : nullptr;
      if (pWidget) {
        IPDE_PEPage* pPage = pWidget->GetPage();
        CFX_FloatRect rect = pWidget->GetAnnotRect();
        rect.left -= 1;
        rect.bottom -= 1;
        rect.right += 1;
        rect.top += 1;
        RemoveWidget(pControl);
        if (pPage) {
          pPage->DeleteAnnot(pWidget);
          PDE_FloatRectArray rects;
          rects.Add(rect);
          pPage->NotifyOtherViews(nullptr, rects);
        }
      }
      // A widget whose page was never loaded leaves the page's list too.
      if (pWidgetDict && m_pDocument && m_pDocument->GetPDFDocument()) {
        const int page = FindAnnotPageIndex(m_pDocument->GetPDFDocument(), pWidgetDict);
        if (page >= 0)
          RemoveFromArray(m_pDocument->GetPDFDocument()->GetPage(page)->GetArray("Annots"), pWidgetDict);
      }
    }
  }
  // Then the fields leave the field tree, the last first.
  CPDF_Dictionary* pFormDict = m_pInterForm->GetFormDict();
  std::vector<CPDF_Dictionary*> dicts;
  for (CPDF_FormField* pField : fields)
    dicts.push_back(pField->GetFieldDict());
  for (auto it = dicts.rbegin(); it != dicts.rend(); ++it) {
    CPDF_Dictionary* pDict = *it;
    CPDF_Dictionary* pParent = pDict ? pDict->GetDict("Parent") : nullptr;
    if (!(pParent && RemoveFromArray(pParent->GetArray("Kids"), pDict)) && pFormDict)
      RemoveFromArray(pFormDict->GetArray("Fields"), pDict);
  }
  ReloadFields();
  return 1;
}

int CBF_InterForm::SubmitFormData(int nFormat, const CFX_WideString& url, const std::vector<CPDF_FormField*>& fields,
                                  int bInclude, int bUrlEncode, CFX_ByteString& reply, const CFX_ByteString& token) {
  if (nFormat < 0 || nFormat > 6 || url.IsEmpty())
    return 0;
  // The reply is imported by the sending itself (an FDF answer fills the
  // form); the caller learns only the transfer's kind.
  m_ConsentToken = token;
  const int result = MailFormData(nFormat, url, fields, bInclude, bUrlEncode, reply);
  m_ConsentToken.Empty();
  return result;
}

int CBF_InterForm::SubmitFormDataEx(int nFormat, const CFX_WideString& url, int bUrlEncode, CFX_ByteString& reply,
                                    const CFX_ByteString& token) {
  if (nFormat < 0 || nFormat > 6 || url.IsEmpty())
    return 0;
  m_ConsentToken = token;
  const int result = MailFormDataEx(nFormat, url, bUrlEncode, reply);
  m_ConsentToken.Empty();
  return result;
}

CReader_Annot* CBF_InterForm::GetControlWidget(CPDF_FormControl* pControl) { return GetWidget(pControl); }

CPDF_Stream* CBF_InterForm::CreateIconFromImage(const CFX_WideString& path) {
  return CreateIconFormFromImage(m_pDocument ? m_pDocument->GetPDFDocument() : nullptr, path);
}
