#pragma once

// Lets the user choose one certificate of a store: a list with who each was
// issued to and by, when it expires, and where it is kept.

#include <QDialog>

#include <vector>

#include "platform/crypt/crypto_api.h"

class QPushButton;
class QTreeWidget;

namespace platform {

class CertificateChooserDialog : public QDialog {
 public:
  // `hiddenColumns` holds CRYPTUI_SELECT_*_COLUMN bits.
  CertificateChooserDialog(HCERTSTORE store, const QString& title, const QString& text,
                           DWORD hiddenColumns, QWidget* parent = nullptr);
  // Frees the contexts of the list.
  ~CertificateChooserDialog() override;

  int GetCount() const { return static_cast<int>(certificates_.size()); }
  void Select(int row);
  // The headers of the columns shown.
  QStringList GetColumns() const;
  QString GetText(int row, int column) const;
  // After OK: a new reference to the chosen certificate (the caller frees
  // it), else null.
  PCCERT_CONTEXT TakeChosen();
  // OK: only with a row chosen.
  void accept() override;

 private:
  void UpdateButtons();

  QTreeWidget* list_ = nullptr;
  QPushButton* ok_ = nullptr;
  std::vector<PCCERT_CONTEXT> certificates_;
  PCCERT_CONTEXT chosen_ = nullptr;
};

}  // namespace platform
