#include "pagedesign/source/CPDE_PDPasswordDlg.h"

#include "api/IPDE_App.h"
#include "pagedesign/CPDE_PageDesignModule.h"
#include "platform/sysinfo/code_page.h"
#include "platform/ui/data_exchange.h"

namespace {

constexpr UINT kPromptText = 4426;
constexpr int kLongestName = 25;
constexpr int kShortenedName = 20;

}  // namespace

CPDE_PDPasswordDlg::CPDE_PDPasswordDlg(CPDE_PageDesignModule* pModule, QWidget* parent,
                                       const CFX_WideString& fileName)
    : platform::CDialogEx(kTemplate, "Quillon", parent), m_pModule(pModule), m_FileName(fileName) {}

CFX_WideString CPDE_PDPasswordDlg::ShortenFileName(const CFX_WideString& name) {
  if (name.GetLength() <= kLongestName) return name;
  return name.Left(kShortenedName) + u"...";
}

BOOL CPDE_PDPasswordDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  IPDE_App* pApp = m_pModule ? m_pModule->GetApp() : nullptr;
  if (pApp) pApp->TranslateDialogItems(GetSafeHwnd(), "Quillon", kTemplate);
  if (!m_FileName.IsEmpty() && m_pModule) {
    const CFX_WideString format = m_pModule->LoadText(kPromptText);
    const CFX_WideString name = ShortenFileName(m_FileName);
    CFX_WideString prompt = format;
    const int at = format.Find(u"%s");
    if (at >= 0) prompt = format.Left(at) + name + format.Mid(at + 2);
    SetDlgItemText(kPrompt, prompt);
  }
  return TRUE;
}

void CPDE_PDPasswordDlg::DoDataExchange(platform::CDataExchange* pDX) {
  platform::DDX_Text(pDX, kPasswordEdit, m_Password);
}

CFX_ByteString CPDE_PDPasswordDlg::GetPassword() const { return m_Password.UTF8Encode(); }

CFX_ByteString CPDE_PDPasswordDlg::GetCodePagePassword() const {
  const std::u16string_view text(m_Password.c_str(), m_Password.GetLength());
  return CFX_ByteString(platform::WideToCodePage(text));
}
