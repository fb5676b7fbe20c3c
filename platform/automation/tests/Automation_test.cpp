// The Office automation objects: creation, members by dispatch identifier,
// and how their failures come back.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/automation/automation.h"
#include "platform/paths/utf16_conversion.h"
#include "testing/ScopedEnv.h"
#include "testing/ScopedTempDir.h"
#include "testing/test_paths.h"

namespace {

using namespace platform::automation;

TEST(Automation, ObjectsExistOnlyWithLibreOffice) {
  std::shared_ptr<DispatchObject> object;
  EXPECT_EQ(CreateObject(u"Visio.Application", &object), CO_E_CLASSSTRING);
  fvtest::ScopedTempDir dir;
  std::filesystem::create_directories(dir.Child("bin"));
  {
    fvtest::ScopedEnv path("PATH", dir.Child("bin"));
    fvtest::ScopedEnv office("FOLIVANE_SOFFICE", std::nullopt);
    for (const char16_t* id : {u"Word.Application", u"Excel.Application", u"Powerpoint.Application"})
      EXPECT_EQ(CreateObject(id, &object), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    // Another printer is a CUPS queue: without lp there is no way to it.
    std::string error;
    EXPECT_FALSE(PrintPdf(dir.Child("x.pdf"), u"Office Laser", &error));
    EXPECT_NE(error.find("lp"), std::string::npos) << error;
  }
  if (FindOffice().empty())
    GTEST_SKIP() << "LibreOffice (soffice) not installed: Office conversion not tested";
  ASSERT_EQ(CreateObject(u"word.application", &object), S_OK);
  Variant documents;
  ASSERT_EQ(object->Invoke(6, DISPATCH_PROPERTYGET, {}, &documents), S_OK);
  ASSERT_EQ(documents.kind, Variant::Kind::Object);
  Variant result;
  EXPECT_EQ(object->Invoke(9999, DISPATCH_METHOD, {}, &result), DISP_E_MEMBERNOTFOUND);
  // No document is active before one is opened.
  EXPECT_EQ(object->Invoke(3, DISPATCH_PROPERTYGET, {}, &result), DISP_E_EXCEPTION);
  // A document that is not there fails the call with a reason.
  EXPECT_EQ(documents.object->Invoke(19, DISPATCH_METHOD, {Variant::String(u"/nonexistent/a.docx")}, &result),
            DISP_E_EXCEPTION);
  EXPECT_FALSE(documents.object->ErrorText().empty());
  // An empty document has nothing to print.
  ASSERT_EQ(documents.object->Invoke(14, DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(result.object->Invoke(446, DISPATCH_METHOD, {}, nullptr), DISP_E_EXCEPTION);
}

// Documents an application opens one after the other each convert on the
// profile kept for the user: the first one's conversion held its lock for
// the application's life, so the next ones set up a temporary profile.
TEST(Automation, DocumentsOfOneApplicationShareTheKeptProfile) {
  if (FindOffice().empty())
    GTEST_SKIP() << "LibreOffice (soffice) not installed: Office conversion not tested";
  fvtest::ScopedTempDir dir;
  std::filesystem::create_directories(dir.Child("cache"));
  std::filesystem::create_directories(dir.Child("tmp"));
  fvtest::ScopedEnv cache("XDG_CACHE_HOME", dir.Child("cache"));
  fvtest::ScopedEnv temp("TMPDIR", dir.Child("tmp"));
  auto temporaryProfiles = [&] {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Child("tmp")))
      count += entry.path().filename().string().rfind("fvoffice-", 0) == 0;
    return count;
  };
  std::shared_ptr<DispatchObject> object;
  ASSERT_EQ(CreateObject(u"Word.Application", &object), S_OK);
  Variant documents;
  ASSERT_EQ(object->Invoke(6, DISPATCH_PROPERTYGET, {}, &documents), S_OK);
  const std::u16string source = platform::Utf8ToUtf16(fvtest::TestDataPath("docforge/report.docx"));
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    Variant document;
    ASSERT_EQ(documents.object->Invoke(19, DISPATCH_METHOD, {Variant::String(source)}, &document), S_OK)
        << platform::Utf16ToUtf8(documents.object->ErrorText());
    EXPECT_EQ(temporaryProfiles(), 0);
  }
  EXPECT_TRUE(std::filesystem::exists(dir.Child("cache/folivane/office-profile/user")));
}

// Word and PowerPoint keep the printer a converter names; Excel and
// PowerPoint refuse an unnamed document with a reason, as Word does.
TEST(Automation, ActivePrinterAndUnnamedDocuments) {
  if (FindOffice().empty())
    GTEST_SKIP() << "LibreOffice (soffice) not installed: Office conversion not tested";
  const struct {
    const char16_t* id;
    DISPID printer;
  } printers[] = {{u"Word.Application", 66}, {u"PowerPoint.Application", kPowerPointActivePrinter}};
  for (const auto& app : printers) {
    SCOPED_TRACE(platform::Utf16ToUtf8(app.id));
    std::shared_ptr<DispatchObject> object;
    ASSERT_EQ(CreateObject(app.id, &object), S_OK);
    Variant printer;
    ASSERT_EQ(object->Invoke(app.printer, DISPATCH_PROPERTYGET, {}, &printer), S_OK);
    EXPECT_EQ(printer.text, kVirtualPrinterName);
    EXPECT_EQ(object->Invoke(app.printer, DISPATCH_PROPERTYPUT, {Variant::Int(3)}, nullptr),
              DISP_E_TYPEMISMATCH);
    ASSERT_EQ(object->Invoke(app.printer, DISPATCH_PROPERTYPUT, {Variant::String(u"Office Laser")},
                             nullptr),
              S_OK);
    ASSERT_EQ(object->Invoke(app.printer, DISPATCH_PROPERTYGET, {}, &printer), S_OK);
    EXPECT_EQ(printer.text, u"Office Laser");
  }
  const struct {
    const char16_t* id;
    DISPID collection;
    DISPID open;
  } collections[] = {{u"Excel.Application", 572, 181}, {u"PowerPoint.Application", 2001, 2005}};
  for (const auto& app : collections) {
    SCOPED_TRACE(platform::Utf16ToUtf8(app.id));
    std::shared_ptr<DispatchObject> object;
    ASSERT_EQ(CreateObject(app.id, &object), S_OK);
    Variant documents;
    ASSERT_EQ(object->Invoke(app.collection, DISPATCH_PROPERTYGET, {}, &documents), S_OK);
    ASSERT_EQ(documents.kind, Variant::Kind::Object);
    Variant result;
    EXPECT_EQ(documents.object->Invoke(app.open, DISPATCH_METHOD, {}, &result),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(documents.object->ErrorText(), u"No document was named.");
  }
}

}  // namespace
