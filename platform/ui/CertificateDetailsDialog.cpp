/*
 * Shows one certificate's fields as selectable text and lets the user add it to the root store
 * after a confirmation. The constructor builds the rows from a table and leaves the chain row
 * empty for Refresh, which fills it then and again after trusting. Rows are found by their label
 * text, which serves as the key for both lookup and refresh. The confirmation comes from a
 * replaceable question shared by all these dialogs, with a message box as the fallback.
 */
#include "platform/ui/CertificateDetailsDialog.h"

#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

#include "platform/ui/qt_string.h"

namespace platform {
namespace {

QString NameOf(PCCERT_CONTEXT certificate, DWORD flags) {
  std::u16string name(256, u'\0');
  const DWORD n = CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, flags, nullptr,
                                     name.data(), 256);
  // The length includes the terminating null, hence the minus one; a length of 0 yields an empty
  // text.
  return ToQString(std::u16string_view(name.data(), n ? n - 1 : 0));
}

// The function-local static is created empty on first use and lives for the rest of the process,
// so a question set once applies to every dialog until it is replaced.
CertificateDetailsDialog::Question& CurrentQuestion() {
  static CertificateDetailsDialog::Question question;
  return question;
}

// No is the default button, so pressing Enter without reading does not add trust.
bool AskWithMessageBox(QWidget* parent, const QString& text) {
  return QMessageBox::question(parent, QStringLiteral("Trust Certificate"), text,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace

// Takes its own reference, so the caller may free its context while the dialog is open. Null is
// kept as null, and the destructor and Trust test for it.
CertificateDetailsDialog::CertificateDetailsDialog(PCCERT_CONTEXT certificate,
                                                   const QString& title, QWidget* parent)
    : QDialog(parent), certificate_(certificate ? CertDuplicateCertificateContext(certificate) : nullptr) {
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
      {QStringLiteral("Key usage"), KeyUsageText(certificate)},
      {QStringLiteral("SHA-256 fingerprint"), QString::fromStdString(d.sha256)},
      {QStringLiteral("MD5 digest"), Md5Text(certificate)},
      {QStringLiteral("Certificate chain"), QString()},
  };
  // The key is stored without the colon that is displayed, so callers look up "Subject", not
  // "Subject:".
  for (const auto& [row, value] : values) {
    auto* label = new QLabel(value);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    form->addRow(row + QLatin1Char(':'), label);
    rows_.emplace_back(row, label);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  trust_ = buttons->addButton(QStringLiteral("Trust this certificate..."), QDialogButtonBox::ActionRole);
  connect(trust_, &QPushButton::clicked, this, [this] { Trust(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  // Must follow the loop above, since it searches the finished rows for the chain label.
  Refresh();
  resize(560, sizeHint().height());
}

CertificateDetailsDialog::~CertificateDetailsDialog() {
  if (certificate_) CertFreeCertificateContext(certificate_);
}

QString CertificateDetailsDialog::Value(const QString& row) const {
  for (const auto& [name, label] : rows_) {
    if (name == row) return label->text();
  }
  return {};
}

// Passing an empty question brings the message box back.
void CertificateDetailsDialog::SetQuestion(Question question) { CurrentQuestion() = std::move(question); }

// Turns the key usage bits into names, the highest bit of the first byte first. For example, 0xA0
// has bits 0x80 and 0x20 set, at shifts 0 and 2, and gives "Digital Signature, Key Encipherment".
// "None" appears only when the call succeeds but no named bit is set.
QString CertificateDetailsDialog::KeyUsageText(PCCERT_CONTEXT certificate) {
  if (!certificate) return {};
  BYTE usage[2] = {0, 0};
  if (!CertGetIntendedKeyUsage(X509_ASN_ENCODING, certificate->pCertInfo, usage, sizeof usage))
    return QStringLiteral("Not restricted");
  static const char* const kNames[] = {"Digital Signature", "Non-Repudiation",  "Key Encipherment",
                                       "Data Encipherment", "Key Agreement",    "Certificate Signing",
                                       "CRL Signing",       "Encipher Only"};
  QStringList names;
  for (int bit = 0; bit < 8; ++bit)
    if (usage[0] & (0x80 >> bit)) names << QString::fromLatin1(kNames[bit]);
  // The ninth usage does not fit in the first byte; it is the top bit of the second.
  if (usage[1] & 0x80) names << QStringLiteral("Decipher Only");
  return names.isEmpty() ? QStringLiteral("None") : names.join(QStringLiteral(", "));
}

// Hashes the whole encoded certificate, not just its key, and writes the 16 bytes as upper-case
// hex pairs joined by colons, 47 characters in all.
QString CertificateDetailsDialog::Md5Text(PCCERT_CONTEXT certificate) {
  if (!certificate || !certificate->pbCertEncoded) return {};
  const QByteArray der(reinterpret_cast<const char*>(certificate->pbCertEncoded),
                       static_cast<int>(certificate->cbCertEncoded));
  return QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Md5).toHex(':').toUpper());
}

QString CertificateDetailsDialog::ChainText(PCCERT_CONTEXT certificate) {
  if (!certificate) return {};
  const QString issuer = NameOf(certificate, CERT_NAME_ISSUER_FLAG);
  const QString subject = NameOf(certificate, 0);
  // Self-issued here means equal display names, not a checked signature. Both names go into one
  // arg call, so a "%2" inside the subject is not taken for a placeholder.
  const QString path = subject == issuer ? QStringLiteral("%1 (self-issued)").arg(subject)
                                         : QStringLiteral("%1, issued by %2").arg(subject, issuer);
  return VerifyCertificateChain(certificate, nullptr, 0)
             ? QStringLiteral("%1: verified up to a trusted root certificate").arg(path)
             : QStringLiteral("%1: not verified, no trusted root certificate issues it").arg(path);
}

void CertificateDetailsDialog::Refresh() {
  for (auto& [name, label] : rows_)
    if (name == QLatin1String("Certificate chain")) label->setText(ChainText(certificate_));
}

// Returns TRUE only when the store accepted the certificate; a null certificate, a declined
// question or a store that does not open gives FALSE and leaves the rows unchanged.
BOOL CertificateDetailsDialog::Trust() {
  if (!certificate_) return FALSE;
  const QString text =
      QStringLiteral("Do you want to trust \"%1\" directly? Signatures it makes will count as signed by a "
                     "known identity. Confirm its MD5 digest %2 with its owner first.")
          .arg(NameOf(certificate_, 0), Md5Text(certificate_));
  const Question& question = CurrentQuestion();
  if (!(question ? question(this, text) : AskWithMessageBox(this, text))) return FALSE;
  HCERTSTORE root = CertOpenSystemStoreA(0, "Root");
  if (!root) return FALSE;
  // With this disposition a certificate already in the store is kept and the call still succeeds,
  // so trusting twice adds no duplicate.
  const BOOL added = CertAddCertificateContextToStore(root, certificate_, CERT_STORE_ADD_USE_EXISTING, nullptr);
  CertCloseStore(root, 0);
  // Recomputes the chain row, whose verdict may differ now that the certificate is a root.
  Refresh();
  return added;
}

}  // namespace platform
