#pragma once

// Code-built source PDFs for the picture-source tests: a one-page file whose
// page dictionary, annotations and extra objects the test chooses.

#include <memory>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "testing/pdf_bytes.h"

namespace pdtest {

inline std::string Stream(const std::string& dict, const std::string& data) {
  return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Objects: 1 catalog, 2 page tree (with `treeExtra`), 3 the page (with
// `pageExtra`), 4 the content stream `content`, then `extra` as 5, 6, ...
inline std::string OnePagePdf(const std::string& pageExtra, const std::string& content,
                              const std::vector<std::string>& extra = {},
                              const std::string& treeExtra = "") {
  std::vector<std::string> bodies = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 " + treeExtra + " >>",
      "<< /Type /Page /Parent 2 0 R /Contents 4 0 R " + pageExtra + " >>",
      Stream("", content)};
  bodies.insert(bodies.end(), extra.begin(), extra.end());
  return fvtest::MakePdfBytes(bodies);
}

struct OpenPdf {
  std::string bytes;
  std::unique_ptr<CPDF_Parser> parser = std::make_unique<CPDF_Parser>();
  CPDF_Document* doc() const { return parser->GetDocument(); }
};

inline std::unique_ptr<OpenPdf> Open(const std::string& bytes) {
  auto pdf = std::make_unique<OpenPdf>();
  pdf->bytes = bytes;
  if (pdf->parser->StartParse(reinterpret_cast<const BYTE*>(pdf->bytes.data()), pdf->bytes.size()) != 0)
    return nullptr;
  return pdf;
}

inline std::string Data(const CPDF_Stream* pStream) {
  CPDF_StreamAcc acc;
  if (!pStream || !acc.LoadAllData(pStream)) return "<none>";
  return std::string(reinterpret_cast<const char*>(acc.GetData()), acc.GetSize());
}

}  // namespace pdtest

#include <fstream>

#include "engine/pdf/CPDF_Creator.h"

namespace pdtest {

inline bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

// `bytes` written to `path` encrypted with the standard handler (cipher 1
// RC4, 2 AES; key bytes 16 or 32) with the user password and permissions.
inline bool WriteEncrypted(const std::string& path, const std::string& bytes, const std::string& user,
                           const std::string& owner, DWORD permissions = 0xFFFFFFFC, int cipher = 2,
                           int keyBytes = 32) {
  auto pdf = Open(bytes);
  if (!pdf) return false;
  CPDF_Creator creator(pdf->doc());
  if (!creator.SetStandardSecurity(permissions, CFX_ByteString(user), CFX_ByteString(owner), cipher, keyBytes,
                                   TRUE))
    return false;
  return creator.Create(path.c_str());
}

}  // namespace pdtest
