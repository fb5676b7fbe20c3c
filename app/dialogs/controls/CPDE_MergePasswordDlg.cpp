#include "app/dialogs/controls/CPDE_MergePasswordDlg.h"

#include "api/IPDE_App.h"
#include "app/core/IReader_ContentProviderEx.h"
#include "platform/ui/data_exchange.h"

namespace {

constexpr UINT kPromptText = 4426;
constexpr int kLongestName = 25;
constexpr int kShortenedName = 20;

}  // namespace

CPDE_MergePasswordDlg::CPDE_MergePasswordDlg(IPDE_App* pApp, QWidget* pOwner, const CFX_WideString& fileName)
    : platform::CDialogEx(kTemplateId, "Quillon", pOwner), m_pApp(pApp), m_FileName(fileName) {}

CPDE_MergePasswordDlg::~CPDE_MergePasswordDlg() { WipeSecret(m_Password); }

CFX_WideString CPDE_MergePasswordDlg::ShortenFileName(const CFX_WideString& name) {
  if (name.GetLength() <= kLongestName) return name;
  return name.Left(kShortenedName) + u"...";
}

BOOL CPDE_MergePasswordDlg::OnInitDialog() {
  platform::CDialogEx::OnInitDialog();
  if (m_pApp) m_pApp->TranslateDialogItems(GetSafeHwnd(), "Quillon", kTemplateId);
  if (m_FileName.IsEmpty()) return TRUE;
  CFX_WideString format;
  if (m_pApp) m_pApp->LoadLangString(format, "Quillon", kPromptText);
  if (format.IsEmpty()) format = u"'%s' is protected. A password is needed to open this file.";
  // The file-specific text replaces the template's generic line, which is
  // the prompt the user reads.
  CFX_WideString prompt = format;
  const int at = format.Find(u"%s");
  if (at >= 0) prompt = format.Left(at) + ShortenFileName(m_FileName) + format.Mid(at + 2);
  SetDlgItemText(kPrompt, prompt);
  return TRUE;
}

void CPDE_MergePasswordDlg::DoDataExchange(platform::CDataExchange* pDX) {
  platform::DDX_Text(pDX, kPasswordEdit, m_Password);
}

CFX_ByteString CPDE_MergePasswordDlg::GetPassword() const {
  CFX_ByteString bytes = m_Password.UTF8Encode();
  const int zero = bytes.Find('\0');
  return zero >= 0 ? bytes.Left(zero) : bytes;
}
