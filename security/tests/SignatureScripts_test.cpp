// A signature field's own script (its "AA" "F" action) runs through the
// document's script context when the field is signed without a "Lock";
// without a context nothing runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/IJS_Context.h"
#include "api/IJS_Runtime.h"
#include "api/IPDE_PEDocument.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "security/sign/CSG_Module.h"
#include "security/sign/CSG_SignatureF.h"

namespace {

struct Recorder : IJS_Context {
  int RunScript(const CFX_WideString& script, CFX_WideString& info) override {
    (void)info;
    scripts.push_back(script.UTF8Encode().c_str());
    return 1;
  }
  void OnFieldFormat(int, CPDF_FormField*, CFX_WideString&, int) override { ++events; }
  std::vector<std::string> scripts;
  int events = 0;
};

struct Runtime : IJS_Runtime {
  IJS_Context* NewContext() override {
    ++made;
    return &context;
  }
  void ReleaseContext(IJS_Context* pContext) override { released += pContext == &context; }
  void SetReaderDocument(IPDE_PEDocument* pDoc) override { doc = pDoc; }
  Recorder context;
  IPDE_PEDocument* doc = nullptr;
  int made = 0, released = 0;
};

struct ScriptedDocument : IPDE_PEDocument {
  IJS_Runtime* GetJSContext() override { return runtime; }
  IJS_Runtime* runtime = nullptr;
};

TEST(SignatureScripts, FieldScriptRunsThroughTheDocumentsContext) {
  Runtime runtime;
  ScriptedDocument doc;
  CSG_Signatures list(&doc);
  CSG_SignatureF field(&list);
  auto* aa = new CPDF_Dictionary;
  auto* format = new CPDF_Dictionary;
  format->SetAtName("S", "JavaScript");
  format->SetAtString("JS", CFX_WideString(u"app.alert('signed')"));
  aa->SetAt("F", format);
  field.GetDict()->SetAt("AA", aa);

  // Scripts off: the action is found, nothing runs.
  EXPECT_EQ(field.ApplyLockOrScript(), 1);
  EXPECT_TRUE(runtime.context.scripts.empty());

  doc.runtime = &runtime;
  EXPECT_EQ(field.ApplyLockOrScript(), 1);
  ASSERT_EQ(runtime.context.scripts.size(), 1u);
  EXPECT_EQ(runtime.context.scripts[0], "app.alert('signed')");
  EXPECT_EQ(runtime.context.events, 1);
  EXPECT_EQ(runtime.doc, &doc);
  EXPECT_EQ(runtime.released, 1);

  // An empty script and a field with a "Lock" run nothing.
  field.RunFieldScript(CFX_WideString());
  field.GetDict()->SetAt("Lock", new CPDF_Dictionary);
  EXPECT_EQ(field.ApplyLockOrScript(), 1);
  EXPECT_EQ(runtime.made, 1);
}

}  // namespace
