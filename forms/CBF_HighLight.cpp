/*
 * Carries the highlight switch, its two colours and the bar switch between the registry store and
 * memory, and keeps one caption bar per document frame. CreateMessageBar makes a record that
 * m_Bars owns and the bar's button holds as its data, which is how OnHighlightButton finds its way
 * back to this object. A bar is shown when the switch is on, the document has fields and filling
 * them is allowed; one made while signatures are unsettled is marked and judged again in
 * OnFirstRender. Colour changes and button presses reach the open documents through
 * RefreshDocuments.
 */
#include "forms/CBF_HighLight.h"

#include "api/CReader_CaptionBar.h"
#include "api/CReader_InterForm.h"
#include "api/IPDE_App.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_RegistryManager.h"
#include "api/IReader_UIMgr.h"
#include "api/ISignatureCheck.h"
#include "engine/doc/CPDF_InterForm.h"

namespace {

constexpr const FX_WCHAR* kSection = u"GlobalData\\Widget";
constexpr const char* kButton = "HighLightFields";

}  // namespace

CBF_HighLight::CBF_HighLight(IPDE_App* pApp) : m_pApp(pApp) { LoadSettings(); }

CBF_HighLight::~CBF_HighLight() {
  // The application and its registry manager must still be alive here, because the settings are
  // written on the way out.
  SaveSettings();
  m_Bars.clear();
}

void CBF_HighLight::LoadSettings() {
  IReader_RegistryManager* pStore = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  // Without a store the member initialisers stand: bar on, highlight off, both colours 0. With a
  // store the fallback handed over for the highlight is 1, so the two cases start differently.
  if (!pStore)
    return;
  m_bBarEnabled = pStore->GetInt(kSection, u"HighLightBar", 1) ? 1 : 0;
  m_bHighLight = pStore->GetInt(kSection, u"HighLight", 1) ? 1 : 0;
  m_HighLightColor = static_cast<COLORREF>(pStore->GetInt(kSection, u"HighLightColor", 16770269));
  // The key's spelling must stay the same here and in SaveSettings, or colours already stored
  // would no longer be found.
  m_RequiredColor = static_cast<COLORREF>(pStore->GetInt(kSection, u"ReqiredColor", 16756912));
}

void CBF_HighLight::SaveSettings() {
  IReader_RegistryManager* pStore = m_pApp ? m_pApp->GetRegistryManager() : nullptr;
  if (!pStore)
    return;
  pStore->WriteInt(kSection, u"HighLightBar", m_bBarEnabled ? 1 : 0);
  pStore->WriteInt(kSection, u"HighLight", m_bHighLight ? 1 : 0);
  pStore->WriteInt(kSection, u"HighLightColor", static_cast<int>(m_HighLightColor));
  pStore->WriteInt(kSection, u"ReqiredColor", static_cast<int>(m_RequiredColor));
}

void CBF_HighLight::SetHighLightColor(COLORREF color) {
  m_HighLightColor = color;
  RefreshDocuments();
}

void CBF_HighLight::SetRequiredColor(COLORREF color) {
  m_RequiredColor = color;
  RefreshDocuments();
}

void CBF_HighLight::RefreshDocuments() {
  for (int i = 0; m_pApp && i < m_pApp->CountDocuments(); ++i) {
    if (IPDE_PEDocument* pDoc = m_pApp->GetDocument(i))
      pDoc->InvalidateOtherViews(nullptr);
  }
}

int CBF_HighLight::HasFormFields(IPDE_PEDocument* pDoc) {
  CReader_InterForm* pForm = pDoc ? pDoc->GetFormHandler() : nullptr;
  CPDF_InterForm* pInterForm = pForm ? pForm->GetInterForm() : nullptr;
  return pInterForm && pInterForm->HasFields() ? 1 : 0;
}

// 0x100 is the PDF permission bit for filling in form fields.
int CBF_HighLight::CanFillForm(IPDE_PEDocument* pDoc) { return pDoc && pDoc->IsAllowed(0x100) ? 1 : 0; }

void CBF_HighLight::SetBarEnabled(int bOn) {
  m_bBarEnabled = bOn ? 1 : 0;
  for (int i = 0; m_pApp && i < m_pApp->CountDocuments(); ++i) {
    IPDE_PEDocument* pDoc = m_pApp->GetDocument(i);
    // Fields are looked for only when the switch is on, and permissions are asked only when there
    // are fields, so switching off costs no permission query.
    ShowMessageBar(pDoc, m_bBarEnabled && HasFormFields(pDoc) && CanFillForm(pDoc));
  }
}

void CBF_HighLight::CreateMessageBar(IPDE_PEDocument* pDoc, HWND hFrame) {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  CReader_CaptionBar* pBar = pUIMgr ? pUIMgr->CreateCaptionBar(hFrame, 1, 1) : nullptr;
  // The bar is made even when it will not be shown, so that ShowMessageBar has something to reveal
  // when the switch or the permissions change.
  if (!pBar)
    return;
  auto* pCheck = m_pApp ? static_cast<ISignatureCheck*>(m_pApp->GetSignatureCheck()) : nullptr;
  const bool bRecheck = pDoc && pCheck && pCheck->IsSettlePending(pDoc);
  const int bShow = m_bBarEnabled && HasFormFields(pDoc) && (bRecheck ? AllowedForDrawing(pDoc, 0x100) : CanFillForm(pDoc));
  pBar->Show(bShow ? 1 : 0, 1, 0);
  pBar->SetIcon(nullptr, 0, 0, 1, 0);
  pBar->SetText(u"This document contains interactive form fields.", 1, 0);
  pBar->AddButton(kButton, u"Highlight Fields", nullptr, 0, 0);
  pBar->SetButtonCallback(kButton, &CBF_HighLight::OnHighlightButton);
  pBar->SetButtonFlag(kButton, m_bHighLight);
  auto pInfo = std::make_unique<BF_HighlightBarInfo>();
  pInfo->pHighLight = this;
  pInfo->pDoc = pDoc;
  pInfo->hFrame = hFrame;
  pInfo->pBar = pBar;
  pInfo->bRecheck = bRecheck;
  // The button keeps the bare address of the record. Moving the unique_ptr into m_Bars leaves the
  // record where it is, so the address holds while the vector grows, until RemoveMessageBar erases
  // the entry.
  pBar->SetButtonData(kButton, reinterpret_cast<PDE_Value>(pInfo.get()));
  m_Bars.push_back(std::move(pInfo));
}

DWORD AllowedForDrawing(IPDE_PEDocument* pDoc, DWORD mask) {
  IPDE_App* pApp = pDoc ? pDoc->GetApp() : nullptr;
  auto* pCheck = pApp ? static_cast<ISignatureCheck*>(pApp->GetSignatureCheck()) : nullptr;
  if (!pCheck || !pCheck->IsSettlePending(pDoc))
    return pDoc ? pDoc->IsAllowed(mask) : 0;
  // A bit passes only if all three agree: mask 0x100 with extra permissions 0x900 and peeked 0x100
  // gives 0x100, but with extra permissions 0x800 it gives 0.
  return mask & pDoc->GetExtraPermissions() & pCheck->PeekPermissions(pDoc);
}

void CBF_HighLight::OnFirstRender(IPDE_PEDocument* pDoc) {
  for (const auto& pInfo : m_Bars) {
    if (pInfo->pDoc != pDoc || !pInfo->bRecheck || !pInfo->pBar)
      continue;
    // Clearing the mark makes this a one-time check for each bar; Show is then called only if the
    // new answer differs from what is on screen.
    pInfo->bRecheck = false;
    const int bShow = m_bBarEnabled && HasFormFields(pDoc) && CanFillForm(pDoc) ? 1 : 0;
    if (bShow != (pInfo->pBar->IsVisible() ? 1 : 0))
      pInfo->pBar->Show(bShow, 0, 0);
  }
}

void CBF_HighLight::RemoveMessageBar(IPDE_PEDocument* pDoc, HWND hFrame) {
  IReader_UIMgr* pUIMgr = m_pApp ? m_pApp->GetUIMgr() : nullptr;
  // Walking backwards lets an entry be erased without skipping the one after it. The bar is
  // destroyed before its record, since its button still holds the record's address.
  for (size_t i = m_Bars.size(); i-- > 0;) {
    BF_HighlightBarInfo* pInfo = m_Bars[i].get();
    if (pInfo->pDoc != pDoc || pInfo->hFrame != hFrame)
      continue;
    if (pUIMgr)
      pUIMgr->DestroyCaptionBar(pInfo->pBar);
    m_Bars.erase(m_Bars.begin() + static_cast<long>(i));
  }
}

void CBF_HighLight::ShowMessageBar(IPDE_PEDocument* pDoc, int bShow) {
  for (const auto& pInfo : m_Bars) {
    if (pInfo->pDoc == pDoc && pInfo->pBar)
      pInfo->pBar->Show(bShow, 0, 0);
  }
}

int CBF_HighLight::IsMessageBarVisible(IPDE_PEDocument* pDoc) {
  for (const auto& pInfo : m_Bars) {
    if (pInfo->pDoc == pDoc)
      return pInfo->pBar ? pInfo->pBar->IsVisible() : 0;
  }
  return 0;
}

int CBF_HighLight::UpdateHighlightButtons() {
  int result = 0;
  for (const auto& pInfo : m_Bars)
    result = pInfo->pBar ? pInfo->pBar->SetButtonFlag(kButton, m_bHighLight) : 0;
  return result;
}

void CBF_HighLight::OnHighlightButton(PDE_Value data) {
  auto* pInfo = reinterpret_cast<BF_HighlightBarInfo*>(data);
  CBF_HighLight* pThis = pInfo ? pInfo->pHighLight : nullptr;
  if (!pThis)
    return;
  // Only the pressed bar's button is set below; UpdateHighlightButtons is what brings the buttons
  // of all bars in line. The new state reaches the store with SaveSettings.
  pThis->m_bHighLight = pThis->m_bHighLight ? 0 : 1;
  pThis->RefreshDocuments();
  if (pInfo->pBar)
    pInfo->pBar->SetButtonFlag(kButton, pThis->m_bHighLight);
}
