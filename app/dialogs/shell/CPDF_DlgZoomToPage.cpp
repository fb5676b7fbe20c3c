#include "app/dialogs/shell/CPDF_DlgZoomToPage.h"

#include <QComboBox>

#include <cstdlib>

#include "app/core/CReader_Format.h"
#include "app/dialogs/shell/shell_dialog_routines.h"
#include "platform/ui/qt_string.h"

namespace {

constexpr UINT kTemplate = 1896;
constexpr UINT kCombo = 1898;
constexpr int kNamedEntries = 4;
constexpr int kNamedModes[kNamedEntries] = {CPDF_DlgZoomToPage::kModeActualSize,
                                            CPDF_DlgZoomToPage::kModeFitPage,
                                            CPDF_DlgZoomToPage::kModeFitWidth,
                                            CPDF_DlgZoomToPage::kModeFitVisible};
const char16_t* const kNamedTexts[kNamedEntries] = {u"Actual Size", u"Fit Page", u"Fit Width",
                                                    u"Fit Visible"};

}  // namespace

CPDF_DlgZoomToPage::CPDF_DlgZoomToPage(double factor, QWidget* parent, IPDE_App* host)
    : CPDE_Dialog(kTemplate, parent, shelldlg::HostOr(host), nullptr, "Quillon", TRUE, TRUE, TRUE),
      m_fZoom(factor) {}

QComboBox* CPDF_DlgZoomToPage::GetCombo() const {
  return qobject_cast<QComboBox*>(GetDlgItem(kCombo));
}

BOOL CPDF_DlgZoomToPage::OnInitDialog() {
  CPDE_Dialog::OnInitDialog();
  QComboBox* combo = GetCombo();
  if (!combo) return TRUE;
  // Typed text never joins the list.
  combo->setInsertPolicy(QComboBox::NoInsert);
  CReader_Format::FillZoomList(combo, TRUE);
  CFX_WideString text = CReader_Format::FormatZoomPercent(m_fZoom);
  if (IPDE_App* pApp = GetApp()) pApp->ConvertDecimalSeparator(text, 0);
  const QString wanted = platform::ToQString(text);
  int found = -1;
  for (int i = 0; i < combo->count() && found < 0; ++i)
    if (combo->itemText(i).startsWith(wanted, Qt::CaseInsensitive)) found = i;
  combo->setCurrentIndex(found);
  if (found < 0) combo->setEditText(wanted);
  return TRUE;
}

void CPDF_DlgZoomToPage::OnOK() {
  QComboBox* combo = GetCombo();
  if (!combo) return;
  const int selected = combo->currentIndex();
  if (selected >= 0 && combo->currentText() == combo->itemText(selected)) {
    if (selected < kNamedEntries) {
      m_nZoomMode = kNamedModes[selected];
    } else {
      m_nZoomMode = kModeFactor;
      m_fZoom = CReader_Format::kZoomFactors[selected - kNamedEntries];
    }
    EndDialog(IDOK);
    return;
  }
  CFX_WideString typed = platform::FromQString(combo->currentText());
  if (IPDE_App* pApp = GetApp()) pApp->ConvertDecimalSeparator(typed, 1);
  const CFX_WideString digits = ValidateZoomText(typed, 2);
  if (!digits.IsEmpty()) {
    m_nZoomMode = kModeFactor;
    m_fZoom = std::strtod(digits.UTF8Encode().c_str(), nullptr) / 100.0;
    EndDialog(IDOK);
    return;
  }
  for (int i = 0; i < kNamedEntries; ++i) {
    if (typed == kNamedTexts[i]) {
      m_nZoomMode = kNamedModes[i];
      EndDialog(IDOK);
      return;
    }
  }
  shelldlg::ShowBox(GetApp(), shelldlg::LoadText(GetApp(), 5204), MB_ICONINFORMATION, this);
}
