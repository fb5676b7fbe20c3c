#pragma once

// The details of one certificate: who it was issued to and by, its
// validity, serial number, key usage, SHA-256 fingerprint and MD5 digest,
// and its chain as the trust check sees it. "Trust this certificate..."
// adds it, after a question, to the current user's "Root" store, so that
// signatures it makes count as known from then on.

#include <QDialog>

#include <functional>
#include <utility>
#include <vector>

#include "platform/crypt/crypto_api.h"

class QLabel;
class QPushButton;

namespace platform {

class CertificateDetailsDialog : public QDialog {
 public:
  CertificateDetailsDialog(PCCERT_CONTEXT certificate, const QString& title,
                           QWidget* parent = nullptr);
  ~CertificateDetailsDialog() override;

  // The value shown for a row ("Issued to", "Issued by", "Subject",
  // "Issuer", "Valid from", "Valid to", "Serial number", "Key usage",
  // "SHA-256 fingerprint", "MD5 digest", "Certificate chain"); empty for an
  // unknown row.
  QString Value(const QString& row) const;

  // Asks whether to trust the certificate; the yes answer is true. The
  // default asks with a message box over the dialog (tests replace it).
  using Question = std::function<bool(QWidget* parent, const QString& text)>;
  static void SetQuestion(Question question);
  // "Trust this certificate...": TRUE when it went into "Root".
  BOOL Trust();
  QPushButton* TrustButton() const { return trust_; }

  // The texts of the key-usage bits (first byte high bit first, then the
  // "Decipher Only" bit of the second byte), joined by ", "; "Not
  // restricted" without the extension.
  static QString KeyUsageText(PCCERT_CONTEXT certificate);
  // Upper-case hexadecimal pairs separated by ':'.
  static QString Md5Text(PCCERT_CONTEXT certificate);
  static QString ChainText(PCCERT_CONTEXT certificate);

 private:
  void Refresh();

  PCCERT_CONTEXT certificate_;
  std::vector<std::pair<QString, QLabel*>> rows_;
  QPushButton* trust_ = nullptr;
};

}  // namespace platform
