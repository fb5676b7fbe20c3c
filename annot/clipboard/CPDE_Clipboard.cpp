#include "annot/clipboard/CPDE_Clipboard.h"

#include "engine/core/CXML_Element.h"
#include "engine/core/fx_crypt.h"
#include "platform/ui/clipboard.h"

CPDE_Clipboard::~CPDE_Clipboard() = default;

int CPDE_Clipboard::Open(int bWrite) {
  // The system clipboard is never held by another program here, so opening
  // cannot fail for that reason.
  m_bWrite = bWrite;
  m_pRoot.reset();
  if (bWrite) {
    // Writing starts from an empty clipboard: a copy of nothing leaves
    // nothing behind to be pasted.
    platform::EmptyClipboard();
    m_bOpen = true;
    return 1;
  }
  if (!platform::IsClipboardFormatAvailable(kFormatName))
    return 0;
  const CFX_ByteString data = platform::GetClipboardData(kFormatName);
  // The block ends with a zero byte; the text is what comes before it.
  FX_STRSIZE length = data.GetLength();
  while (length > 0 && data[length - 1] == '\0')
    --length;
  if (length > 0)
    m_pRoot.reset(CXML_Element::Parse(data.c_str(), static_cast<size_t>(length)));
  m_bOpen = true;
  return 1;
}

int CPDE_Clipboard::Close() {
  if (!m_bOpen)
    return 0;
  int result = 1;
  if (m_pRoot) {
    m_pRoot->SetTag("Quillon");
    const CFX_ByteString text = m_pRoot->OutputStream();
    if (!text.IsEmpty()) {
      CFX_ByteString block = text;
      block += CFX_ByteString("\0", 1);
      result = platform::SetClipboardItems({{kFormatName, block}}) ? 1 : 0;
    }
  }
  m_pRoot.reset();
  m_bOpen = false;
  return result;
}

int CPDE_Clipboard::GetItemCount() {
  return m_pRoot ? static_cast<int>(m_pRoot->CountChildren()) : 0;
}

CXML_Element* CPDE_Clipboard::GetItem(int index) {
  if (!m_pRoot || index < 0 || index >= GetItemCount())
    return nullptr;
  return m_pRoot->GetElement(static_cast<DWORD>(index));
}

void CPDE_Clipboard::AddItem(CXML_Element* pItem) {
  if (!pItem)
    return;
  if (!m_pRoot)
    m_pRoot = std::make_unique<CXML_Element>("Quillon");
  m_pRoot->AddChildElement(pItem);
}

int CPDE_Clipboard::RemoveItem(CXML_Element* pItem) {
  if (!m_pRoot || !pItem)
    return 0;
  const DWORD index = m_pRoot->FindElement(pItem);
  if (index == static_cast<DWORD>(-1))
    return 0;
  m_pRoot->RemoveChild(index);
  return 1;
}

CFX_ByteString& CPDE_Clipboard::GetData(CFX_ByteString& digest) {
  digest.Empty();
  if (!m_pRoot)
    return digest;
  m_pRoot->SetTag("Quillon");
  const CFX_ByteString text = m_pRoot->OutputStream();
  if (text.IsEmpty())
    return digest;
  BYTE md5[16];
  CRYPT_MD5Generate(reinterpret_cast<const BYTE*>(text.c_str()), static_cast<size_t>(text.GetLength()), md5);
  digest = CFX_ByteString(reinterpret_cast<const char*>(md5), 16);
  return digest;
}
