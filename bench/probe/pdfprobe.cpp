// pdfprobe: a command-line look at the engine's PDF layer.
//
//   pdfprobe info FILE [--password P]
//   pdfprobe save FILE OUT [--password P] [--incremental] [--objstm]
//                 [--encrypt rc4-128|aes-128|aes-256 --user U --owner O --perm P]
//
// Exits 0 on success; otherwise prints one line with the reason and exits 1.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"

namespace {

int Fail(const std::string& reason) {
  std::fprintf(stderr, "pdfprobe: %s\n", reason.c_str());
  return 1;
}

const char* ParseCodeText(DWORD code) {
  switch (code) {
    case PDFPARSE_ERROR_SUCCESS: return "ok";
    case PDFPARSE_ERROR_FILE: return "file error";
    case PDFPARSE_ERROR_FORMAT: return "format error";
    case PDFPARSE_ERROR_PASSWORD: return "password needed";
    case PDFPARSE_ERROR_HANDLER: return "unsupported security handler";
    case PDFPARSE_ERROR_CERT: return "certificate security error";
    default: return "unknown error";
  }
}

struct Options {
  std::vector<std::string> positional;
  std::string password;
  bool incremental = false;
  bool objstm = false;
  std::string encrypt;
  std::string user;
  std::string owner;
  std::string perm;
  bool havePerm = false;
};

bool ParseArgs(int argc, char** argv, Options* o, std::string* error) {
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) {
        *error = "missing value after " + a;
        return false;
      }
      *out = argv[++i];
      return true;
    };
    if (a == "--password") {
      if (!value(&o->password)) return false;
    } else if (a == "--incremental") {
      o->incremental = true;
    } else if (a == "--objstm") {
      o->objstm = true;
    } else if (a == "--encrypt") {
      if (!value(&o->encrypt)) return false;
    } else if (a == "--user") {
      if (!value(&o->user)) return false;
    } else if (a == "--owner") {
      if (!value(&o->owner)) return false;
    } else if (a == "--perm") {
      if (!value(&o->perm)) return false;
      o->havePerm = true;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      *error = "unknown option " + a;
      return false;
    } else {
      o->positional.push_back(a);
    }
  }
  return true;
}

int Open(CPDF_Parser* parser, const Options& o) {
  parser->SetPassword(o.password.c_str());
  DWORD code = parser->StartParse(o.positional[0].c_str());
  return static_cast<int>(code);
}

int Info(const Options& o) {
  if (o.positional.size() != 1) return Fail("usage: pdfprobe info FILE [--password P]");
  CPDF_Parser parser;
  int code = Open(&parser, o);
  std::printf("result: %d (%s)\n", code, ParseCodeText(static_cast<DWORD>(code)));
  if (code != PDFPARSE_ERROR_SUCCESS) {
    std::fflush(stdout);
    return Fail(std::string("cannot open ") + o.positional[0] + ": " + ParseCodeText(static_cast<DWORD>(code)));
  }
  CPDF_Document* doc = parser.GetDocument();
  std::printf("pages: %d\n", doc->GetPageCount());
  std::printf("version: %d.%d\n", parser.GetFileVersion() / 10, parser.GetFileVersion() % 10);
  std::printf("xref stream: %s\n", parser.IsXRefStream() ? "yes" : "no");
  std::printf("revisions: %zu\n", parser.GetRevisions().size());
  std::printf("repaired: %s\n", parser.IsRepaired() ? "yes" : "no");
  if (parser.IsEncrypted()) {
    std::printf("encryption: %s V=%d R=%d cipher=%s key=%d P=%d\n", parser.GetSecurityFilter().c_str(),
                parser.GetSecurityVersion(), parser.GetSecurityRevision(), parser.GetCipherName().c_str(),
                parser.GetKeyLength(), static_cast<int>(doc->GetUserPermissions()));
    std::printf("authenticated: %s\n", parser.IsOwner() ? "owner" : "user");
  } else {
    std::printf("encryption: none\n");
  }
  return 0;
}

int Save(const Options& o) {
  if (o.positional.size() != 2) return Fail("usage: pdfprobe save FILE OUT [options]");
  CPDF_Parser parser;
  int code = Open(&parser, o);
  if (code != PDFPARSE_ERROR_SUCCESS)
    return Fail(std::string("cannot open ") + o.positional[0] + ": " + ParseCodeText(static_cast<DWORD>(code)));
  CPDF_Creator creator(parser.GetDocument());
  if (!o.encrypt.empty()) {
    int method = 0;
    if (o.encrypt == "rc4-128") method = FPDFCREATE_SECURITY_RC4_128;
    else if (o.encrypt == "aes-128") method = FPDFCREATE_SECURITY_AES_128;
    else if (o.encrypt == "aes-256") method = FPDFCREATE_SECURITY_AES_256;
    else return Fail("unknown encryption " + o.encrypt + " (use rc4-128, aes-128 or aes-256)");
    long perm = -4;
    if (o.havePerm) {
      char* end = nullptr;
      perm = std::strtol(o.perm.c_str(), &end, 0);
      if (!end || *end || o.perm.empty()) return Fail("bad permission value " + o.perm);
    }
    if (!creator.SetStandardSecurity(method, o.user.c_str(), o.owner.c_str(), static_cast<DWORD>(perm)))
      return Fail("passwords are too long");
  } else if (!o.user.empty() || !o.owner.empty() || o.havePerm) {
    return Fail("--user, --owner and --perm need --encrypt");
  }
  DWORD flags = 0;
  if (o.incremental) flags |= FPDFCREATE_INCREMENTAL;
  if (o.objstm) flags |= FPDFCREATE_OBJECTSTREAM;
  if (!creator.Create(o.positional[1].c_str(), flags))
    return Fail("cannot save " + o.positional[1] + ": " + creator.GetLastError().ToStdString());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Fail("usage: pdfprobe info|save ...");
  Options o;
  std::string error;
  if (!ParseArgs(argc, argv, &o, &error)) return Fail(error);
  std::string command = argv[1];
  if (command == "info") return Info(o);
  if (command == "save") return Save(o);
  return Fail("unknown command " + command);
}
