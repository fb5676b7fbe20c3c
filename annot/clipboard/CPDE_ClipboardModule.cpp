/*
 * Forwards the clipboard calls to the CPDE_Clipboard that Initialize creates, and hands out the
 * RTF creator made in the same step. Until Initialize has run, the calls give 0 or null and
 * GetData gives an empty digest.
 */
#include "annot/clipboard/CPDE_ClipboardModule.h"

#include "annot/clipboard/CPDE_Clipboard.h"
#include "annot/clipboard/CPDE_RTFCreator.h"
#include "engine/core/CXML_Element.h"

IPDE_Module* CPDE_ClipboardModule::Create(HINSTANCE hInstance, IPDE_App* pApp) {
  auto* pModule = new CPDE_ClipboardModule();
  pModule->Initialize(hInstance, pApp);
  return pModule;
}

// Defined here, where CPDE_Clipboard and CPDE_RTFCreator are complete types, because the
// unique_ptr members must be able to delete them.
CPDE_ClipboardModule::CPDE_ClipboardModule() = default;
CPDE_ClipboardModule::~CPDE_ClipboardModule() = default;

int CPDE_ClipboardModule::Initialize(HINSTANCE hInstance, IPDE_App* pApp) {
  m_hInstance = hInstance;
  m_pApp = pApp;
  m_pClipboard = std::make_unique<CPDE_Clipboard>(pApp);
  // A repeated call replaces the clipboard object with its pending records but keeps the creator,
  // so pointers from GetRTFCreator stay valid.
  if (!m_pRTFCreator)
    m_pRTFCreator = std::make_unique<CPDE_RTFCreator>();
  return 1;
}

IPDE_RTFCreator* CPDE_ClipboardModule::GetRTFCreator() { return m_pRTFCreator.get(); }

int CPDE_ClipboardModule::Open(int bWrite) { return m_pClipboard ? m_pClipboard->Open(bWrite) : 0; }

int CPDE_ClipboardModule::Close() { return m_pClipboard ? m_pClipboard->Close() : 0; }

int CPDE_ClipboardModule::GetItemCount() { return m_pClipboard ? m_pClipboard->GetItemCount() : 0; }

CXML_Element* CPDE_ClipboardModule::GetItem(int index) {
  return m_pClipboard ? m_pClipboard->GetItem(index) : nullptr;
}

void CPDE_ClipboardModule::AddItem(CXML_Element* pItem) {
  // The caller gives pItem up either way: with no clipboard to take it, it is deleted.
  if (m_pClipboard)
    m_pClipboard->AddItem(pItem);
  else
    delete pItem;
}

int CPDE_ClipboardModule::RemoveItem(CXML_Element* pItem) { return m_pClipboard ? m_pClipboard->RemoveItem(pItem) : 0; }

CFX_ByteString& CPDE_ClipboardModule::GetData(CFX_ByteString& digest) {
  if (m_pClipboard)
    return m_pClipboard->GetData(digest);
  digest.Empty();
  return digest;
}
