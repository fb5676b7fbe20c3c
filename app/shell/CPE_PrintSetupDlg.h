#pragma once

// Print Setup (File > Print Setup, command 57606): the printer the program
// prints to from now on, chosen among the print system's printers, with its
// location and description. The choice lasts until the program ends; the
// print dialog starts on it and a print without dialog goes to it.

#include <QDialog>

#include <functional>
#include <vector>

#include "engine/core/CFX_WideString.h"

class QComboBox;
class QLabel;

class CPE_PrintSetupDlg : public QDialog {
 public:
  // `current` is preselected when the list has it, else the first printer.
  CPE_PrintSetupDlg(QWidget* pParent, const std::vector<CFX_WideString>& printers,
                    const CFX_WideString& current);

  CFX_WideString GetPrinter() const;
  QComboBox* GetPrinterBox() const { return m_pPrinters; }
  QLabel* GetWhereLabel() const { return m_pWhere; }

  // The print system's printers (its default first); tests put their own.
  using PrinterLister = std::function<std::vector<CFX_WideString>()>;
  static PrinterLister& GetPrinterLister();

 private:
  void ShowPrinterDetails();

  QComboBox* m_pPrinters = nullptr;
  QLabel* m_pWhere = nullptr;
  QLabel* m_pComment = nullptr;
};
