#pragma once

// The details of one certificate: who it was issued to and by, its
// validity, serial number and SHA-256 fingerprint.

#include <QDialog>

#include <utility>
#include <vector>

#include "platform/crypt/crypto_api.h"

class QLabel;

namespace platform {

class CertificateDetailsDialog : public QDialog {
 public:
  CertificateDetailsDialog(PCCERT_CONTEXT certificate, const QString& title,
                           QWidget* parent = nullptr);

  // The value shown for a row ("Issued to", "Issued by", "Subject",
  // "Issuer", "Valid from", "Valid to", "Serial number", "SHA-256
  // fingerprint"); empty for an unknown row.
  QString Value(const QString& row) const;

 private:
  std::vector<std::pair<QString, QLabel*>> rows_;
};

}  // namespace platform
