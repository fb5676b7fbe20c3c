#include "print/CPDE_PrintDialog.h"

#include <algorithm>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/core/document_paths.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/qt_string.h"

namespace {

PDE_PrintDialogRunner& Runner() {
  static PDE_PrintDialogRunner runner;
  return runner;
}

bool HasScreen() {
  const QString name = QGuiApplication::platformName();
  return !name.isEmpty() && name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

int RunQtDialog(QWidget* parent, PDE_PrintChoice& choice) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QObject::tr("Print"));
  auto* pLayout = new QVBoxLayout(&dialog);
  auto* pForm = new QFormLayout;
  auto* pPrinter = new QComboBox(&dialog);
  for (const CFX_WideString& name : choice.printers)
    pPrinter->addItem(platform::ToQString(name));
  const int fileItem = pPrinter->count();
  pPrinter->addItem(QObject::tr("Save as PDF file..."));
  const int preset = pPrinter->findText(platform::ToQString(choice.printer));
  pPrinter->setCurrentIndex(preset >= 0 ? preset : 0);
  pForm->addRow(QObject::tr("&Printer:"), pPrinter);
  auto* pCopies = new QSpinBox(&dialog);
  pCopies->setRange(1, 999);
  pCopies->setValue(choice.copies < 1 ? 1 : choice.copies);
  pForm->addRow(QObject::tr("&Copies:"), pCopies);
  pLayout->addLayout(pForm);

  auto* pAll = new QRadioButton(QObject::tr("&All pages"), &dialog);
  auto* pCurrent = new QRadioButton(QObject::tr("C&urrent page"), &dialog);
  auto* pRange = new QRadioButton(QObject::tr("Pa&ges"), &dialog);
  auto* pFirst = new QSpinBox(&dialog);
  auto* pLast = new QSpinBox(&dialog);
  const int pages = choice.pageCount < 1 ? 1 : choice.pageCount;
  pFirst->setRange(1, pages);
  pLast->setRange(1, pages);
  pFirst->setValue(1);
  pLast->setValue(pages);
  QRadioButton* pSelected = nullptr;
  if (choice.selectedCount > 0) {
    pSelected = new QRadioButton(QObject::tr("&Selected pages (%1)").arg(choice.selectedCount), &dialog);
    pSelected->setChecked(true);
    pLayout->addWidget(pSelected);
  } else {
    pAll->setChecked(true);
  }
  pLayout->addWidget(pAll);
  pLayout->addWidget(pCurrent);
  auto* pRangeRow = new QHBoxLayout;
  pRangeRow->addWidget(pRange);
  pRangeRow->addWidget(pFirst);
  pRangeRow->addWidget(new QLabel(QObject::tr("to"), &dialog));
  pRangeRow->addWidget(pLast);
  pLayout->addLayout(pRangeRow);
  QObject::connect(pFirst, &QSpinBox::valueChanged, pRange, [pRange] { pRange->setChecked(true); });
  QObject::connect(pLast, &QSpinBox::valueChanged, pRange, [pRange] { pRange->setChecked(true); });

  auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  pButtons->button(QDialogButtonBox::Ok)->setText(QObject::tr("&Print"));
  QObject::connect(pButtons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(pButtons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  pLayout->addWidget(pButtons);
  if (dialog.exec() != QDialog::Accepted)
    return 0;

  choice.copies = pCopies->value();
  choice.rangeType = pRange->isChecked() ? 3 : (pCurrent->isChecked() ? 1 : 0);
  if (pSelected && pSelected->isChecked())
    choice.rangeType = 2;
  choice.first = std::min(pFirst->value(), pLast->value());
  choice.last = std::max(pFirst->value(), pLast->value());
  choice.outputFile.Empty();
  choice.printer.Empty();
  if (pPrinter->currentIndex() == fileItem) {
    platform::FileDialogOptions options;
    options.title = u"Save as PDF file";
    options.filter = u"PDF Files(*.pdf)|*.pdf||";
    options.defaultExt = u"pdf";
    StartFileDialogAtDocument(choice.documentPath, u" (printed)", &options);
    CFX_WideString file;
    int filterIndex = 1;
    if (!platform::GetModalService()->GetSaveFileName(parent, options, &file, &filterIndex) || file.IsEmpty())
      return 0;
    choice.outputFile = file;
  } else {
    choice.printer = platform::FromQString(pPrinter->currentText());
  }
  return 1;
}

}  // namespace

int RunPrintDialog(QWidget* parent, PDE_PrintChoice& choice) {
  if (Runner())
    return Runner()(parent, choice);
  if (!HasScreen())
    return 0;
  return RunQtDialog(parent, choice);
}

void SetPrintDialogRunner(PDE_PrintDialogRunner runner) { Runner() = std::move(runner); }
