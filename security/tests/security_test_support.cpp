#include "security/tests/security_test_env.h"

#include "api/IPDE_App.h"
#include "app/core/CPE_AppImpl.h"
#include "app/core/app_host.h"
#include "app/core/module_table.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CPE_App.h"
#include "app/shell/CPE_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "security/protect/CPDE_ProtectorModule.h"
#include "testing/outside_tools.h"

namespace fvtest {

void SecurityTest::SetUp() {
  ShellTest::SetUp();
  SetModuleFactory("Security", &CPDE_ProtectorModule::Create);
}

CPE_Document* SecurityTest::StartWith(const std::string& name) {
  Start();
  return Open(CopySample(name));
}

CPE_Document* SecurityTest::Open(const std::string& path) { return app_->OpenDocumentFile(W(path)); }

CPDE_ProtectorModule* SecurityTest::Module() const {
  return CPDE_ProtectorModule::Get(GetHostApp());
}

bool SecurityTest::Save() { return Frame()->OnCommand(57603) != 0; }

std::string ShowEncryption(const std::string& path, const std::string& password, int* pStatus) {
  const ToolResult r = RunTool({"qpdf", "--show-encryption", "--password=" + password, path});
  if (pStatus) *pStatus = r.status;
  return r.output;
}

int PdfInfoWith(const std::string& path, const std::string& option, const std::string& password) {
  return RunTool({"pdfinfo", option, password, path}).status;
}

CPDF_Parser* OpenParser(const std::string& path, const std::string& password) {
  auto* parser = new CPDF_Parser;
  parser->SetPassword(password.c_str());
  if (parser->StartParse(path.c_str()) != PDFPARSE_ERROR_SUCCESS) {
    delete parser;
    return nullptr;
  }
  return parser;
}

}  // namespace fvtest
