// The watermark and header/footer plug-ins: what they read from the job
// settings file, when their step runs, what their settings write into the
// job file and the per-user store.

#include <gtest/gtest.h>

#include <fstream>

#include <regex>
#include <string>

#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "printer/core/CFXC_HeadFootModule.h"
#include "printer/core/CFXC_WaterMarkModule.h"
#include "printer/core/FXC_PRINTER_CONTEXT.h"
#include "printer/core/HeadFootStampSettings.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/WatermarkStampSettings.h"
#include "printer/core/settings_names.h"
#include "printer/core/settings_store.h"
#include "printer/core/tests/private_folders.h"
#include "printer/core/tests/stamp_documents.h"
#include "testing/ScopedTempDir.h"

namespace {

using stamptest::NewDocument;
using stamptest::StampForms;

// A core with a job settings file, as the interface library leaves it.
class StampJob : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pCore = CreateCoreModule(nullptr);
    ASSERT_NE(m_pCore, nullptr);
    m_pJob = m_pCore->GetDataExchange();
    ASSERT_TRUE(m_pJob->CreateFile());
  }
  void TearDown() override {
    // The data exchange came from the core, so its file is deleted while the core is still held.
    m_pJob->DeleteFile();
    m_pCore->Release();
  }
  // The argument picks the overload: a number, including a literal 0, goes to WriteInt and a text
  // to WriteString.
  void Watermark(const FX_WCHAR* key, int value) { m_pJob->WriteInt(FXC_JOB_WATERMARK, key, value); }
  void Watermark(const FX_WCHAR* key, const FX_WCHAR* text) {
    m_pJob->WriteString(FXC_JOB_WATERMARK, key, text);
  }
  void HeadFoot(const FX_WCHAR* key, int value) {
    m_pJob->WriteInt(FXC_JOB_HEAD_AND_FOOT, key, value);
  }
  void HeadFoot(const FX_WCHAR* key, const FX_WCHAR* text) {
    m_pJob->WriteString(FXC_JOB_HEAD_AND_FOOT, key, text);
  }
  // Counts layer groups, not pages or forms. A document that was never given layers has no
  // OCProperties, which counts as zero.
  size_t Layers(CPDF_Document* doc) {
    CPDF_Dictionary* properties = doc->GetRoot()->GetDict("OCProperties");
    return properties ? properties->GetArray("OCGs")->GetCount() : 0;
  }

  printer_test::PrivateFolders m_Folders;
  fvtest::ScopedTempDir m_Dir;
  IFXC_CoreModule* m_pCore = nullptr;
  IFXC_DataExchange* m_pJob = nullptr;
};

TEST_F(StampJob, WatermarkOffsetsSizesAndDocumentFromTheJob) {
  const std::string image = stamptest::WriteBmp(m_Dir.Child("mark.bmp"), 30, 10);
  Watermark(FXC_USER_ADD_WATERMARK, 1);
  Watermark(FXC_USER_WATERMARK_TYPE, 1);
  Watermark(FXC_USER_WATERMARK_IMG_PATH, CFX_WideString::FromUTF8(image).c_str());
  // The units differ from key to key: offsets are in tenths of a millimetre, width and height in
  // whole millimetres, scale and opacity in percent. So a width of 50 becomes 50 / 25.4 * 72 =
  // 141.73 points and a scale of 150 becomes 1.5.
  Watermark(FXC_USER_WATERMARK_XOFFSET, 10);
  Watermark(FXC_USER_WATERMARK_YOFFSET, 10);
  Watermark(FXC_USER_WATERMARK_WIDTH, 50);
  Watermark(FXC_USER_WATERMARK_HEIGHT, 30);
  Watermark(FXC_USER_WATERMARK_SCALE, 150);
  Watermark(FXC_JOB_IMAGE_OPACITY, 40);
  Watermark(FXC_JOB_IMAGE_ROTATION, -30);

  WatermarkStampSettings s;
  WatermarkJob what;
  ASSERT_TRUE(FXC_ReadWatermarkJob(m_pJob, &s, &what));
  EXPECT_EQ(what.add, 1);
  EXPECT_EQ(what.type, 1);
  // 10 tenths of a millimetre: 2 points (truncated), no whole inch.
  EXPECT_EQ(s.left, 2);
  // Vertical offsets change sign, since they go down from the top of the page and PDF coordinates
  // go up.
  EXPECT_EQ(s.top, -2);
  EXPECT_EQ(s.horizValue, 0);
  EXPECT_EQ(s.vertValue, 0);
  EXPECT_NEAR(s.width, 50 / 25.4 * 72, 0.001);
  EXPECT_NEAR(s.height, 30 / 25.4 * 72, 0.001);
  EXPECT_FLOAT_EQ(s.scale, 1.5f);
  EXPECT_FLOAT_EQ(s.opacity, 0.4f);
  EXPECT_FLOAT_EQ(s.rotation, -30);
  EXPECT_EQ(s.horizAlign, 0);
  EXPECT_EQ(s.vertAlign, 2);

  // 2540 tenths are ten inches: the document keeps 720 points.
  Watermark(FXC_USER_WATERMARK_XOFFSET, 2540);
  Watermark(FXC_USER_WATERMARK_YOFFSET, 600);
  ASSERT_TRUE(FXC_ReadWatermarkJob(m_pJob, &s, &what));
  // The value fields count whole inches only, while left and top keep the points. 600 tenths are
  // 60 mm or 2.36 inches: vertValue is two inches, -144, and top is -170.08 cut to -170.
  EXPECT_EQ(s.horizValue, 720);
  EXPECT_EQ(s.vertValue, -144);
  EXPECT_EQ(s.left, 720);
  EXPECT_EQ(s.top, -170);

  ASSERT_TRUE(FXC_RegisterWaterMarkModule(nullptr));
  CFXC_WaterMarkModule* module = FXC_FindWaterMarkModule();
  EXPECT_EQ(module->IsEnabled(), 1);
  auto doc = NewDocument(2);
  // Both calls return 0, so the return value does not tell a skipped step from a stamped one. The
  // number of layers does.
  EXPECT_EQ(module->ProcessDocument(doc.get(), 1, 1), 0);  // skipped
  EXPECT_EQ(Layers(doc.get()), 0u);
  EXPECT_EQ(module->ProcessDocument(doc.get(), 1, 0), 0);
  for (int i = 0; i < 2; ++i) {
    auto forms = StampForms(doc.get(), i, "Watermark");
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_NE(forms[0].settings.find("<SourceFile name=\"CurrentImage\" type=\"\"/>"
                                     "<Scale value=\"1.500000\"/><Rotation value=\"-30.000000\"/>"
                                     "<Opacity value=\"0.400000\"/>"),
              std::string::npos)
        << forms[0].settings;
    // The whole-inch values are the ones that go into the document, so -144 is expected here and
    // not -170.
    EXPECT_NE(forms[0].settings.find("horizvalue=\"720.000000\" vertvalue=\"-144.000000\""),
              std::string::npos);
  }
}

TEST_F(StampJob, WatermarkIsNotStampedWhenTheJobSaysNo) {
  struct Case {
    const char* name;
    int add;
    int type;
    bool imageExists;
    int pdfa;
    size_t layers;
  };
  const Case cases[] = {
      {"switched off", 0, 0, false, 0, 0},
      {"PDF/A-1b", 1, 0, false, 1, 0},
      {"image file missing", 1, 1, false, 0, 0},
      {"text stamped", 1, 0, false, 0, 1},
  };
  // Registered once, before the loop. The job file changes from case to case, so the module has to
  // read it again for each document.
  ASSERT_TRUE(FXC_RegisterWaterMarkModule(nullptr));
  CFXC_WaterMarkModule* module = FXC_FindWaterMarkModule();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Watermark(FXC_USER_ADD_WATERMARK, c.add);
    Watermark(FXC_USER_WATERMARK_TYPE, c.type);
    Watermark(FXC_USER_WATERMARK_TEXT, u"Copy");
    Watermark(FXC_USER_WATERMARK_FONT_NAME, u"Arial");
    // Written in every case but of use only for type 1. A missing file stops the module before a
    // layer is made, yet the switch still reads 1 afterwards.
    Watermark(FXC_USER_WATERMARK_IMG_PATH, u"/no/such/image.bmp");
    // Written in each case, 0 included, because the 1 of the PDF/A case would otherwise stay in
    // the file for the cases after it. PDF/A-1 does not allow optional content, so no layer may
    // appear, and the switch reads 0.
    m_pJob->WriteInt(FXC_JOB_GENERAL, FXC_JOB_PDFA1B, c.pdfa);
    auto doc = NewDocument(1);
    module->ProcessDocument(doc.get(), 1, 0);
    EXPECT_EQ(Layers(doc.get()), c.layers);
    EXPECT_EQ(module->GetAddWatermark(), c.pdfa ? 0 : c.add);
  }
}

TEST_F(StampJob, HeadFootSwitchAndCounterFromTheJob) {
  ASSERT_TRUE(FXC_RegisterHeadFootModule(nullptr));
  CFXC_HeadFootModule* module = FXC_FindHeadFootModule();
  // No key: counts as on, with the reader's defaults and no templates.
  EXPECT_EQ(module->IsEnabled(), 10);
  HeadFootStampSettings defaults;
  int add = 0;
  ASSERT_TRUE(FXC_ReadHeadFootJob(m_pJob, &defaults, &add));
  EXPECT_EQ(add, 10);
  EXPECT_EQ(defaults.color, 0xFFFFFFu);
  EXPECT_EQ(defaults.top, 1);
  EXPECT_EQ(defaults.fontSize, 10);
  EXPECT_EQ(defaults.fontFace, u"");
  auto empty = NewDocument(2);
  module->ProcessDocument(empty.get(), 1, 0);
  // The step is on, so the layer is made, but without any template text no page gets a form.
  EXPECT_EQ(Layers(empty.get()), 1u);
  EXPECT_TRUE(StampForms(empty.get(), 0, "Header").empty());

  HeadFoot(FXC_USER_ADD_HEADFOOT, 0x101);  // only the low byte counts
  HeadFoot(FXC_USER_HEADFOOT_FONTNAME, u"Arial");
  HeadFoot(FXC_USER_HEADFOOT_COLOR, 0);
  HeadFoot(FXC_USER_HEADFOOT_TOP, 159);  // 15 whole millimetres
  HeadFoot(FXC_USER_HEAD_LEFT, u"Report");
  HeadFoot(FXC_USER_FOOT_RIGHT, u"Page <<page 1>>");
  HeadFootStampSettings s;
  ASSERT_TRUE(FXC_ReadHeadFootJob(m_pJob, &s, &add));
  EXPECT_EQ(add, 1);
  EXPECT_EQ(s.top, 15);
  auto doc = NewDocument(10);
  module->ProcessDocument(doc.get(), 1, 0);
  // Counts elements over the whole document, not pages: the first page has 1 and 2, the tenth 19
  // and 20.
  int expected = 1;
  for (int i = 0; i < 10; ++i) {
    auto forms = StampForms(doc.get(), i, "Header");
    ASSERT_EQ(forms.size(), 2u);
    for (const auto& form : forms) {
      EXPECT_NE(form.settings.find("<PageIndex format=\"" + std::to_string(expected++) + "\" />"),
                std::string::npos);
      // The stored settings keep the template with its token, escaped for XML. The number of the
      // page goes only into the drawn text.
      EXPECT_NE(form.settings.find("<Right>Page &lt;&lt;page 1&gt;&gt;</Right></Footer>"),
                std::string::npos);
    }
  }

  m_pJob->WriteInt(FXC_JOB_GENERAL, FXC_JOB_PDFA1B, 1);
  auto pdfa = NewDocument(1);
  module->ProcessDocument(pdfa.get(), 1, 0);
  EXPECT_EQ(Layers(pdfa.get()), 0u);
}

TEST_F(StampJob, WatermarkSettingsLoadStoreAndJobKeys) {
  const std::string image = stamptest::WriteBmp(m_Dir.Child("logo.bmp"), 64, 32);
  WriteUserDword(FXC_USER_WATERMARK_TYPE, 1);
  WriteUserString(FXC_USER_WATERMARK_IMG_PATH, CFX_WideString::FromUTF8(image).c_str());
  WriteUserDword(FXC_USER_WATERMARK_XOFFSET, 254);
  // A negative angle is kept in an unsigned value: -45 is stored as 0xFFFFFFD3 and has to come
  // back as -45.
  WriteUserDword(FXC_USER_WM_IMAGE_ROTATION, static_cast<DWORD>(-45));
  CFXC_WaterMarkSettings settings;
  settings.LoadDefaults();
  const FXC_WATERMARK_VALUES& saved = settings.m_Saved;
  EXPECT_EQ(saved.pixelWidth, 64);
  EXPECT_EQ(saved.pixelHeight, 32);
  // The type is image, so the one stored offset goes to the image field and the text offset stays
  // 0.
  EXPECT_EQ(saved.imageLeft, 254);
  EXPECT_EQ(saved.textLeft, 0);
  EXPECT_EQ(saved.imageRotation, -45);
  EXPECT_EQ(saved.imageWidth, 50);  // the user's defaults
  int value = 0;
  // LoadDefaults also writes the values to the job file. The default of 0 would show if a key were
  // missing.
  m_pJob->ReadInt(FXC_JOB_WATERMARK, FXC_JOB_IMAGE_ROTATION, &value, 0);
  EXPECT_EQ(value, -45);
  m_pJob->ReadInt(FXC_JOB_WATERMARK, FXC_USER_WATERMARK_XOFFSET, &value, 0);
  EXPECT_EQ(value, 254);

  // A file that is gone: the path is dropped, in the user's store too.
  WriteUserString(FXC_USER_WATERMARK_IMG_PATH, u"/gone/logo.bmp");
  settings.LoadDefaults();
  EXPECT_EQ(settings.m_Saved.imagePath, u"");
  // Neither the leftover x nor the default ? may come back; only a value that exists and is empty
  // gives an empty text.
  FX_WCHAR stored[32] = {u'x'};
  ReadUserString(FXC_USER_WATERMARK_IMG_PATH, stored, 32, u"?");
  EXPECT_EQ(std::u16string(stored), u"");

  // A file that is there but no picture keeps its path, with no pixel size.
  const std::string notImage = m_Dir.Child("notes.bmp");
  { std::ofstream(notImage) << "not a picture"; }
  WriteUserString(FXC_USER_WATERMARK_IMG_PATH, CFX_WideString::FromUTF8(notImage).c_str());
  settings.LoadDefaults();
  EXPECT_EQ(settings.m_Saved.imagePath, CFX_WideString::FromUTF8(notImage));
  EXPECT_EQ(settings.m_Saved.pixelWidth, 0);
  EXPECT_EQ(settings.m_Saved.imageWidth, 50);

  // Defaults are stored only while "Save As Default" is on.
  settings.m_Saved.textOpacity = 55;
  settings.StoreDefaults();
  // Read with a default of 0 and not through the table of user defaults, where this setting is 100
  // when nothing is stored. A 0 therefore means that nothing was written.
  EXPECT_EQ(ReadUserDword(FXC_USER_WM_TEXT_OPACITY, 0), 0u);
  // The switch is in the core's printer context, which the settings object consults without being
  // given it.
  m_pCore->GetPrinterContext()->bSaveAsDefault = TRUE;
  settings.StoreDefaults();
  EXPECT_EQ(ReadUserDword(FXC_USER_WM_TEXT_OPACITY, 0), 55u);
}

}  // namespace
