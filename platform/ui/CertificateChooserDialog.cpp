/*
 * Lists the certificates of a store in a tree and hands the chosen one to the caller as a counted
 * reference. The constructor reads the whole store once, filling the tree and the vector of
 * contexts in step, so a row number indexes both. Selection changes drive the OK button, and
 * accepting takes a further reference that outlives the list until it is taken or the dialog is
 * destroyed.
 */
#include "platform/ui/CertificateChooserDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <string>

#include "platform/ui/certificate_dialogs.h"
#include "platform/ui/qt_string.h"

namespace platform {
namespace {

QString NameOf(PCCERT_CONTEXT certificate, DWORD flags) {
  std::u16string name(256, u'\0');
  const DWORD n = CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, flags, nullptr,
                                     name.data(), 256);
  // The returned length counts the terminating null, so a three-letter name returns 4 and the view
  // covers 3 characters. Zero gives an empty string instead of wrapping below zero.
  return ToQString(std::u16string_view(name.data(), n ? n - 1 : 0));
}

}  // namespace

CertificateChooserDialog::CertificateChooserDialog(HCERTSTORE store, const QString& title,
                                                   const QString& text, DWORD hiddenColumns,
                                                   QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title.isEmpty() ? QStringLiteral("Select Certificate") : title);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(text.isEmpty() ? QStringLiteral("Select a certificate:") : text));
  list_ = new QTreeWidget(this);
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  struct Column {
    DWORD bit;
    QString header;
  };
  const Column columns[] = {{CRYPTUI_SELECT_ISSUEDTO_COLUMN, QStringLiteral("Issued to")},
                            {CRYPTUI_SELECT_ISSUEDBY_COLUMN, QStringLiteral("Issued by")},
                            {CRYPTUI_SELECT_EXPIRATION_COLUMN, QStringLiteral("Expiration date")},
                            {CRYPTUI_SELECT_LOCATION_COLUMN, QStringLiteral("Location")}};
  QStringList headers;
  std::vector<DWORD> shown;
  for (const Column& c : columns) {
    // Headers and column bits are collected together, so the cell texts built from the bits below
    // line up with the headers whichever columns are hidden.
    if (hiddenColumns & c.bit) continue;
    headers << c.header;
    shown.push_back(c.bit);
  }
  list_->setHeaderLabels(headers);
  // Each call frees the context passed in as the previous one. The loop therefore must not free
  // it, and runs until null so that no reference is left over.
  for (PCCERT_CONTEXT cert = CertEnumCertificatesInStore(store, nullptr); cert;
       cert = CertEnumCertificatesInStore(store, cert)) {
    // The list needs a reference of its own, because the next enumeration step releases this one.
    certificates_.push_back(CertDuplicateCertificateContext(cert));
    CertificateDescription d;
    DescribeCertificate(cert, &d);
    QStringList texts;
    for (DWORD bit : shown) {
      if (bit == CRYPTUI_SELECT_ISSUEDTO_COLUMN) texts << NameOf(cert, 0);
      if (bit == CRYPTUI_SELECT_ISSUEDBY_COLUMN) texts << NameOf(cert, CERT_NAME_ISSUER_FLAG);
      if (bit == CRYPTUI_SELECT_EXPIRATION_COLUMN)
        texts << QString::fromStdString(d.notAfter.substr(0, 10));
      if (bit == CRYPTUI_SELECT_LOCATION_COLUMN) texts << QStringLiteral("Personal");
    }
    list_->addTopLevelItem(new QTreeWidgetItem(texts));
  }
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
  layout->addWidget(buttons);
  // Nothing is selected yet, so OK starts out disabled.
  UpdateButtons();
  resize(560, 320);
}

CertificateChooserDialog::~CertificateChooserDialog() {
  for (PCCERT_CONTEXT cert : certificates_) CertFreeCertificateContext(cert);
  // Still set when the dialog was accepted but nobody took the choice; freeing null does nothing.
  CertFreeCertificateContext(chosen_);
}

void CertificateChooserDialog::Select(int row) {
  if (QTreeWidgetItem* item = list_->topLevelItem(row)) list_->setCurrentItem(item);
}

QStringList CertificateChooserDialog::GetColumns() const {
  QStringList headers;
  for (int i = 0; i < list_->columnCount(); ++i) headers << list_->headerItem()->text(i);
  return headers;
}

QString CertificateChooserDialog::GetText(int row, int column) const {
  QTreeWidgetItem* item = list_->topLevelItem(row);
  return item ? item->text(column) : QString();
}

// Clearing the member passes ownership to the caller: the destructor no longer frees the context,
// and a second call returns null.
PCCERT_CONTEXT CertificateChooserDialog::TakeChosen() {
  PCCERT_CONTEXT chosen = chosen_;
  chosen_ = nullptr;
  return chosen;
}

void CertificateChooserDialog::accept() {
  QTreeWidgetItem* item = list_->currentItem();
  // A double click arrives here without passing through the OK button, so the selection is checked
  // again. Without a selected row the dialog stays open.
  if (!item || !item->isSelected()) return;
  const int row = list_->indexOfTopLevelItem(item);
  // Drops the choice of an earlier accept that was never taken, so accepting twice does not leak a
  // reference.
  CertFreeCertificateContext(chosen_);
  chosen_ = CertDuplicateCertificateContext(certificates_[static_cast<size_t>(row)]);
  QDialog::accept();
}

void CertificateChooserDialog::UpdateButtons() {
  QTreeWidgetItem* item = list_->currentItem();
  // The current item can remain after its selection is cleared, so both are tested, as in accept.
  ok_->setEnabled(item && item->isSelected());
}

}  // namespace platform
