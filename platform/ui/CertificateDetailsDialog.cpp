#include "platform/ui/CertificateDetailsDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <string>

#include "platform/ui/qt_string.h"

namespace platform {
namespace {

QString NameOf(PCCERT_CONTEXT certificate, DWORD flags) {
  std::u16string name(256, u'\0');
  const DWORD n = CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, flags, nullptr,
                                     name.data(), 256);
  return ToQString(std::u16string_view(name.data(), n ? n - 1 : 0));
}

}  // namespace

CertificateDetailsDialog::CertificateDetailsDialog(PCCERT_CONTEXT certificate,
                                                   const QString& title, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title.isEmpty() ? QStringLiteral("Certificate") : title);
  CertificateDescription d;
  DescribeCertificate(certificate, &d);
  auto* form = new QFormLayout;
  const std::pair<QString, QString> values[] = {
      {QStringLiteral("Issued to"), NameOf(certificate, 0)},
      {QStringLiteral("Issued by"), NameOf(certificate, CERT_NAME_ISSUER_FLAG)},
      {QStringLiteral("Subject"), QString::fromStdString(d.subject)},
      {QStringLiteral("Issuer"), QString::fromStdString(d.issuer)},
      {QStringLiteral("Valid from"), QString::fromStdString(d.notBefore)},
      {QStringLiteral("Valid to"), QString::fromStdString(d.notAfter)},
      {QStringLiteral("Serial number"), QString::fromStdString(d.serialNumber)},
      {QStringLiteral("SHA-256 fingerprint"), QString::fromStdString(d.sha256)},
  };
  for (const auto& [row, value] : values) {
    auto* label = new QLabel(value);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    form->addRow(row + QLatin1Char(':'), label);
    rows_.emplace_back(row, label);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  resize(520, sizeHint().height());
}

QString CertificateDetailsDialog::Value(const QString& row) const {
  for (const auto& [name, label] : rows_) {
    if (name == row) return label->text();
  }
  return {};
}

}  // namespace platform
