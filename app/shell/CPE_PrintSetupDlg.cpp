/*
 * Builds a form around a printer combo box, fills it from the caller's list and keeps two labels
 * in step with the selected entry. The combo's text is the only record of the choice: both the
 * result and the details are read from it by name. The list of names comes from a replaceable
 * function, separate from the dialog, whose result a caller can pass to the constructor.
 */
#include "app/shell/CPE_PrintSetupDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPrinterInfo>
#include <QVBoxLayout>

#include "platform/ui/qt_string.h"

CPE_PrintSetupDlg::PrinterLister& CPE_PrintSetupDlg::GetPrinterLister() {
  // Created on the first call and returned by reference, so assigning to the result replaces the
  // lister for later callers.
  static PrinterLister lister = [] {
    std::vector<CFX_WideString> names;
    const QString preferred = QPrinterInfo::defaultPrinterName();
    if (!preferred.isEmpty())
      names.push_back(platform::FromQString(preferred));
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
      // The default is already in front: with default B and printers A, B, C the result is B, A,
      // C.
      if (name != preferred)
        names.push_back(platform::FromQString(name));
    }
    return names;
  };
  return lister;
}

CPE_PrintSetupDlg::CPE_PrintSetupDlg(QWidget* pParent, const std::vector<CFX_WideString>& printers,
                                     const CFX_WideString& current)
    : QDialog(pParent) {
  setWindowTitle(tr("Print Setup"));
  auto* pLayout = new QVBoxLayout(this);
  auto* pGroup = new QGroupBox(tr("Printer"), this);
  auto* pForm = new QFormLayout(pGroup);
  m_pPrinters = new QComboBox(pGroup);
  m_pPrinters->setMinimumContentsLength(28);
  for (const CFX_WideString& name : printers)
    m_pPrinters->addItem(platform::ToQString(name));
  // findText gives -1 for a missing name. With no printers at all, index 0 selects nothing and
  // GetPrinter returns an empty string.
  const int preset = m_pPrinters->findText(platform::ToQString(current));
  m_pPrinters->setCurrentIndex(preset >= 0 ? preset : 0);
  pForm->addRow(tr("&Name:"), m_pPrinters);
  m_pWhere = new QLabel(pGroup);
  m_pComment = new QLabel(pGroup);
  pForm->addRow(tr("Where:"), m_pWhere);
  pForm->addRow(tr("Comment:"), m_pComment);
  pLayout->addWidget(pGroup);
  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  pLayout->addWidget(pButtons);
  connect(m_pPrinters, &QComboBox::currentIndexChanged, this, [this] { ShowPrinterDetails(); });
  // The signal is connected only after the preselection, so the first printer's details need this
  // direct call.
  ShowPrinterDetails();
}

CFX_WideString CPE_PrintSetupDlg::GetPrinter() const {
  return platform::FromQString(m_pPrinters->currentText());
}

void CPE_PrintSetupDlg::ShowPrinterDetails() {
  // An unknown name gives a null info; the labels are then blanked rather than left showing the
  // previous printer.
  const QPrinterInfo info = QPrinterInfo::printerInfo(m_pPrinters->currentText());
  m_pWhere->setText(info.isNull() ? QString() : info.location());
  m_pComment->setText(info.isNull() ? QString() : info.description());
}
