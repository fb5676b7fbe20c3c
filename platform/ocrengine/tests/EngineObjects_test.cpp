/*
 * Checks the engine's objects through their COM-style interfaces and its zip writer through the
 * unzip tool. The tests of the engine object ask GetEngineObjectEx for it and hold it in a ComPtr,
 * so the references go when a test ends. Refusals are checked twice, by the HRESULT and by the
 * text that LastError takes from the error object. Environment variables steer two of the tests,
 * and scoped objects limit those settings to the test that makes them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/ocrengine/CConnectionPoint.h"
#include "platform/ocrengine/CEngine.h"
#include "platform/ocrengine/CZipWriter.h"
#include "platform/ocrengine/fr_interfaces.h"
#include "platform/ocrengine/ocr_languages.h"
#include "platform/paths/utf16_conversion.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"
#include "testing/outside_tools.h"

extern "C" HRESULT GetEngineObjectEx(const OLECHAR*, const OLECHAR*, int32_t, IEngine** engine);
extern "C" HRESULT DeinitializeEngine();

namespace {

using platform::ComPtr;

// Takes over the BSTR: it is copied and then freed, so the caller must not use or free it
// afterwards.
std::u16string Text(BSTR text) {
  std::u16string out(platform::BStrView(text));
  SysFreeString(text);
  return out;
}

// Empty when no error object is set. GetErrorInfo hands over a reference, which is released once
// the description has been fetched.
std::u16string LastError() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK) return u"";
  BSTR text = nullptr;
  info->GetDescription(&text);
  info->Release();
  return Text(text);
}

TEST(EngineObjects, OneEngineObjectPerProcess) {
  ComPtr<IEngine> first, second;
  ASSERT_EQ(GetEngineObjectEx(nullptr, nullptr, 0, first.GetBuffer()), S_OK);
  ASSERT_EQ(GetEngineObjectEx(nullptr, nullptr, 0, second.GetBuffer()), S_OK);
  EXPECT_EQ(first.get(), second.get());
  // Both pointers still hold the engine here, so shutting down must be refused; it succeeds only
  // after both are reset.
  EXPECT_EQ(DeinitializeEngine(), E_UNEXPECTED) << "objects still in use";
  first.Reset();
  second.Reset();
  EXPECT_EQ(DeinitializeEngine(), S_OK);
}

TEST(EngineObjects, TextLanguagesRefuseUnknownAndUninstalledLanguagesByName) {
  ComPtr<IEngine> engine;
  ASSERT_EQ(GetEngineObjectEx(nullptr, nullptr, 0, engine.GetBuffer()), S_OK);
  ComPtr<ILanguageDatabase> database;
  ASSERT_EQ(engine->CreateLanguageDatabase(database.GetBuffer()), S_OK);
  ASSERT_TRUE(ocrengine::IsLanguageInstalled("eng")) << "needs tesseract-ocr-eng (tools/setup.sh)";
  // A data folder with English only, so the other languages are missing.
  fvtest::ScopedTempDir dir;
  // The link is made before TESSDATA_PREFIX changes, while RecognitionDataDir() still names the
  // folder that holds the installed data.
  ASSERT_EQ(symlink((ocrengine::RecognitionDataDir() + "/eng.traineddata").c_str(),
                    dir.Child("eng.traineddata").c_str()),
            0);
  fvtest::ScopedEnv data("TESSDATA_PREFIX", dir.path());

  // Accepted rows must match the codes exactly, while refused rows need only contain the given
  // text. For example, " English , English ," loses its spaces, its repeated name and the empty
  // name after the last comma, leaving "eng". With "English,German,fo" the message is about
  // German, the first name that fails, and "english" shows that case matters.
  struct Row {
    const char16_t* names;
    const char16_t* result;  // the codes, or what the refusal says
    bool refused;
  } rows[] = {
      {u"English,", u"eng", false},
      {u"English,English", u"eng", false},
      {u" English , English ,", u"eng", false},
      {u"English,German,fo",
       u"The language \"German\" cannot be recognised: its recognition data (deu.traineddata) is not installed; the "
       u"package tesseract-ocr-deu brings it.",
       true},
      {u"English,ChinesePRC", u"package tesseract-ocr-chi-sim brings it", true},
      {u" English , Latvian", u"\"Latvian\"", true},
      {u"English,fo", u"The language \"fo\" is not one the engine knows.", true},
      {u"english", u"\"english\" is not one the engine knows", true},
      {u"", u"No recognition language was given.", true},
  };
  for (const Row& r : rows) {
    ComPtr<ITextLanguage> language;
    platform::BStr names(r.names);
    const HRESULT hr = database->CreateCompoundTextLanguage(names.get(), language.GetBuffer());
    const std::string row(names.get() ? platform::Utf16ToUtf8(r.names) : "");
    if (r.refused) {
      EXPECT_EQ(hr, E_INVALIDARG) << row;
      // A refusal must also leave the out pointer null, not just return an error.
      EXPECT_EQ(language.get(), nullptr) << row;
      EXPECT_NE(LastError().find(r.result), std::u16string::npos) << row;
      continue;
    }
    ASSERT_EQ(hr, S_OK) << row;
    BSTR codes = nullptr;
    language->get_RecognitionLanguages(&codes);
    EXPECT_EQ(Text(codes), r.result) << row;
  }

  // The conversion does not depend on installed data: the folder in force holds English only, yet
  // German still gives 0x0407. Id 0 belongs to no language and must give a failure code, which is
  // negative.
  int32_t lcid = 0;
  EXPECT_EQ(engine->ConvertLanguageIdToLCID(ocrengine::FindLanguageByCode("deu")->id, &lcid), S_OK);
  EXPECT_EQ(lcid, 0x0407);
  EXPECT_LT(engine->ConvertLanguageIdToLCID(0, &lcid), 0);
}

TEST(EngineObjects, FailureSwitchNamesOperations) {
  ComPtr<IEngine> engine;
  ASSERT_EQ(GetEngineObjectEx(nullptr, nullptr, 0, engine.GetBuffer()), S_OK);
  // The operation tested stands second in the list, so the whole comma-separated list has to be
  // searched, not just its start.
  fvtest::ScopedEnv fail("FOLIVANE_OCRENGINE_FAIL", "Close,CreateFRDocument");
  ComPtr<IFRDocument> document;
  EXPECT_EQ(engine->CreateFRDocument(document.GetBuffer()), E_FAIL);
  EXPECT_EQ(LastError(), u"CreateFRDocument failed (requested by FOLIVANE_OCRENGINE_FAIL)");
  ComPtr<IIntsCollection> ints;
  EXPECT_EQ(engine->CreateIntsCollection(ints.GetBuffer()), S_OK) << "not listed";
}

// A sink that counts its references and progress calls.
class CountingSink : public IFRPageEvents {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid != IFRPageEvents::kIid && riid != IUnknown::kIid) return E_NOINTERFACE;
    *ppv = static_cast<IFRPageEvents*>(this);
    // The pointer handed out carries its own reference, which the receiver must release.
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  // Never deletes: the sink lives on the test's stack, and its count starts at 0, so `refs` is
  // exactly what others hold.
  ULONG Release() override { return --refs; }
  HRESULT OnProgress(IFRPage*, int32_t, VARIANT_BOOL*) override {
    ++calls;
    return S_OK;
  }
  HRESULT OnWarning(IFRPage*, int32_t, VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnBlockProcessed(IFRPage*, int32_t, int32_t, VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnStageChanged(IFRPage*, int32_t) override { return S_OK; }
  int refs = 0;
  int calls = 0;
};

TEST(EngineObjects, ConnectionPointHoldsSinksUntilUnadvise) {
  ComPtr<ocrengine::CConnectionPoint<IFRPageEvents>> point(new ocrengine::CConnectionPoint<IFRPageEvents>);
  CountingSink sink;
  DWORD cookie = static_cast<DWORD>(-1);
  ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
  EXPECT_EQ(sink.refs, 1);
  point->ForEach([](IFRPageEvents* s) { s->OnProgress(nullptr, 5, nullptr); });
  EXPECT_EQ(sink.calls, 1);
  EXPECT_EQ(point->Unadvise(cookie), S_OK);
  EXPECT_EQ(sink.refs, 0);
  // A cookie is good for one Unadvise; using it again reports no connection and must not release
  // the sink a second time.
  EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
  point->ForEach([](IFRPageEvents* s) { s->OnProgress(nullptr, 5, nullptr); });
  EXPECT_EQ(sink.calls, 1);

  // A sink of another interface is refused.
  class Other : public IUnknown {
   public:
    // Refuses even IUnknown, so Advise has no way to get the events interface from it.
    HRESULT QueryInterface(REFIID, void** ppv) override {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
  } other;
  EXPECT_EQ(point->Advise(&other, &cookie), CONNECT_E_CANNOTCONNECT);
}

TEST(EngineObjects, ZipArchivesPassUnzip) {
  ASSERT_TRUE(fvtest::IsToolAvailable("unzip")) << "unzip is missing (package unzip, tools/setup.sh)";
  fvtest::ScopedTempDir dir;
  ocrengine::CZipWriter zip;
  // The last argument turns compression off, which EPUB requires for its first entry, "mimetype".
  ASSERT_TRUE(zip.AddFile("mimetype", "application/epub+zip", false));
  ASSERT_TRUE(zip.AddFile("a/b.xml", std::string(5000, 'x') + "<end/>"));
  ASSERT_TRUE(zip.AddFile("empty.txt", ""));
  const std::string bytes = zip.Finish();
  const std::string path = dir.Child("t.zip");
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  // Closing flushes the buffered bytes, so unzip sees the complete archive.
  std::fclose(f);
  fvtest::ToolResult test = fvtest::RunTool({"unzip", "-t", path});
  EXPECT_EQ(test.status, 0) << test.output;
  fvtest::ToolResult verbose = fvtest::RunTool({"unzip", "-v", path});
  EXPECT_NE(verbose.output.find("Stored"), std::string::npos) << verbose.output;
  EXPECT_NE(verbose.output.find("Defl:N"), std::string::npos) << verbose.output;
  // A zip local header has 30 fixed bytes before the name, so the 8 letters of "mimetype" start at
  // offset 30.
  EXPECT_EQ(bytes.substr(30, 8), "mimetype") << "the first entry's name right after its header";
  // The second entry alone is 5006 bytes before compression, so an archive under 1000 bytes proves
  // it was deflated.
  EXPECT_LT(bytes.size(), 1000u) << "the repeated text is deflated";
}

}  // namespace
