#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "annot/clipboard/CPDE_AnnotClipboard.h"
#include "annot/clipboard/CPDE_Clipboard.h"
#include "annot/clipboard/CPDE_ClipboardModule.h"
#include "annot/clipboard/CPDE_RTFCreator.h"
#include "api/IPDE_App.h"
#include "engine/core/CXML_Element.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "platform/paths/special_folders.h"
#include "platform/sysinfo/code_page.h"
#include "platform/ui/clipboard.h"
#include "testing/ScopedEnv.h"
#include "testing/pdf_bytes.h"

namespace {

class SerializerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Bytes = fvtest::MakePdfBytes({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] >>",
                                    "<< /Subtype /Square /Rect [1 2 3 4] >>"});
    ASSERT_EQ(m_Parser.StartParse(reinterpret_cast<const BYTE*>(m_Bytes.data()), m_Bytes.size()),
              PDFPARSE_ERROR_SUCCESS);
    m_pDoc = m_Parser.GetDocument();
  }
  // A stream object of the document with `size` bytes of data.
  DWORD AddStream(size_t size) {
    std::vector<BYTE> data(size);
    for (size_t i = 0; i < size; ++i)
      data[i] = static_cast<BYTE>(i * 7);
    auto* pStream = new CPDF_Stream(data.data(), static_cast<DWORD>(size), new CPDF_Dictionary);
    return m_pDoc->AddIndirectObject(pStream);
  }
  static CXML_Element* Child(CXML_Element* p, const char* tag) { return p->GetElement("", tag, 0); }

  std::string m_Bytes;
  CPDF_Parser m_Parser;
  CPDF_Document* m_pDoc = nullptr;
};

TEST_F(SerializerTest, KeysAreEncodedAsXmlNamesAndBack) {
  CPDE_AnnotClipboard serializer(m_pDoc);
  struct Case {
    std::string key;
    std::string encoded;
  } cases[] = {{"Contents", "Contents"},
               {"3D", "HEX_Pelvar.._3344"},
               {"A b", "HEX_Pelvar.._412062"},
               {"\xe9\x80", "HEX_Pelvar.._e980"},
               {"", ""}};
  for (const Case& c : cases) {
    CFX_ByteString key(c.key.data(), static_cast<FX_STRSIZE>(c.key.size()));
    serializer.EncodeString(key);
    EXPECT_EQ(std::string(key.c_str(), key.GetLength()), c.encoded);
    serializer.DecodeString(key);
    EXPECT_EQ(std::string(key.c_str(), key.GetLength()), c.key);
  }
  CFX_ByteString odd("HEX_Pelvar.._334");
  serializer.DecodeString(odd);
  EXPECT_EQ(odd, "HEX_Pelvar.._334");
}

TEST_F(SerializerTest, RecordsLeaveOutPrivateKeysAndRepeatedObjectsAndReadBack) {
  CPDF_Dictionary* pAnnot = m_pDoc->GetIndirectObject(4)->AsDictionary();
  const DWORD shared = m_pDoc->AddIndirectObject(new CPDF_Dictionary);
  m_pDoc->GetIndirectObject(shared)->AsDictionary()->SetAtName("S", "Shared");
  pAnnot->SetAtReference("P", m_pDoc, 3);
  pAnnot->SetAtString("NM", CFX_ByteString("name"));
  pAnnot->SetAtReference("Popup", m_pDoc, shared);
  pAnnot->SetAtNumber("CA", 0.1f);
  pAnnot->SetAtReference("First", m_pDoc, shared);
  pAnnot->SetAtReference("Second", m_pDoc, shared);
  pAnnot->SetAtString("3D", CFX_WideString(u"\u20ac"));
  auto* pNested = new CPDF_Dictionary;
  pNested->SetAtString("M", CFX_ByteString("D:2020"));
  pNested->SetAtInteger("Keep", 1);
  pAnnot->SetAt("BS", pNested);
  auto* pAP = new CPDF_Dictionary;
  pAP->SetAtReference("N", m_pDoc, AddStream(10));
  pAnnot->SetAt("AP", pAP);

  CPDE_AnnotClipboard writer(m_pDoc);
  CXML_Element record;
  ASSERT_EQ(writer.WriteAnnot(pAnnot, &record), 1);
  EXPECT_EQ(record.GetTagName(), "Annot");
  EXPECT_EQ(record.GetAttrValue("ObjNum"), CFX_WideString(u"4"));
  for (const char* dropped : {"P", "NM", "Popup", "AP"})
    EXPECT_EQ(Child(&record, dropped), nullptr) << dropped;
  ASSERT_NE(Child(&record, "First"), nullptr);
  EXPECT_EQ(Child(&record, "Second"), nullptr);  // the object was written once
  EXPECT_EQ(Child(&record, "CA")->GetAttrValue("Value"), CFX_WideString(u"0.100000"));
  EXPECT_EQ(Child(Child(&record, "BS"), "M"), nullptr);
  EXPECT_NE(Child(Child(&record, "BS"), "Keep"), nullptr);
  ASSERT_NE(Child(&record, "HEX_Pelvar.._3344"), nullptr);

  // Read back through XML text, as the clipboard carries it.
  const CFX_ByteString text = record.OutputStream();
  std::unique_ptr<CXML_Element> parsed(CXML_Element::Parse(text.c_str(), text.GetLength()));
  ASSERT_TRUE(parsed);
  auto* pNew = new CPDF_Dictionary;
  m_pDoc->AddIndirectObject(pNew);
  CPDE_AnnotClipboard reader(m_pDoc);
  ASSERT_EQ(reader.ReadAnnot(parsed.get(), pNew), 1);
  EXPECT_EQ(pNew->GetString("Subtype"), "Square");
  EXPECT_FLOAT_EQ(pNew->GetNumber("CA"), 0.1f);
  EXPECT_EQ(pNew->GetUnicodeText("3D"), CFX_WideString(u"\u20ac"));
  EXPECT_EQ(pNew->GetDict("First")->GetString("S"), "Shared");
  EXPECT_NE(pNew->GetDict("First")->GetObjNum(), shared);  // a new object
  EXPECT_EQ(pNew->GetArray("Rect")->GetCount(), 4u);
  EXPECT_FALSE(pNew->KeyExist("P"));
}

TEST_F(SerializerTest, LargeStreamsGoThroughOurOwnFilesOnly) {
  struct Case {
    size_t size;
    int type;
  } cases[] = {{CPDE_AnnotClipboard::kInlineStreamLimit, 7}, {CPDE_AnnotClipboard::kInlineStreamLimit + 1, 99}};
  for (const Case& c : cases) {
    auto* pAnnot = new CPDF_Dictionary;
    auto* pArray = new CPDF_Array;
    pArray->AddReference(m_pDoc, AddStream(c.size));
    pAnnot->SetAt("Streams", pArray);
    CXML_Element record;
    CPDE_AnnotClipboard(m_pDoc).WriteAnnot(pAnnot, &record);
    CXML_Element* pItem = Child(Child(&record, "Streams"), "Item");
    ASSERT_NE(pItem, nullptr);
    CXML_Element* pData = Child(pItem, "Stream");
    ASSERT_NE(pData, nullptr);
    int type = 0;
    pData->GetAttrInteger("Type", type);
    EXPECT_EQ(type, c.type);

    auto* pBack = new CPDF_Dictionary;
    CPDE_AnnotClipboard(m_pDoc).ReadAnnot(&record, pBack);
    std::vector<BYTE> data;
    ASSERT_TRUE(pBack->GetArray("Streams")->GetElementValue(0)->AsStream()->GetRawData(&data));
    EXPECT_EQ(data.size(), c.size);
    EXPECT_EQ(data[5], static_cast<BYTE>(35));
    pBack->Release();
    pAnnot->Release();
    if (c.type == 99) {
      // The file is private to us.
      struct stat st;
      ASSERT_EQ(::stat(pData->GetAttrValue("Value").UTF8Encode().c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
  }
}

TEST_F(SerializerTest, AStreamFileNotWrittenHereGivesNoData) {
  // A record from elsewhere naming a file outside our folder, a link to one
  // of our files, or the wrong size.
  const std::string outside = platform::GetTempDir() + "/outside.bin";
  std::ofstream(outside) << "secret data";
  std::vector<unsigned char> mine(20, 'x');
  CFX_ByteString ours;
  ASSERT_TRUE(annot::WriteStreamFile(mine, ours));
  const std::string link = platform::GetTempDir() + "/link.bin";
  ::unlink(link.c_str());  // left by an earlier run
  ASSERT_EQ(::symlink(ours.c_str(), link.c_str()), 0);
  struct Case {
    std::string path;
    int size;
    size_t expected;
  } cases[] = {{outside, 11, 0}, {link, 20, 0}, {ours.c_str(), 19, 0}, {ours.c_str(), 20, 20}};
  for (const Case& c : cases) {
    const std::string xml = "<Annot><Streams Type=\"5\"><Item Type=\"7\"><Streams Type=\"6\"/><Stream Type=\"99\" Size=\"" +
                            std::to_string(c.size) + "\" Value=\"" + c.path + "\"/></Item></Streams></Annot>";
    std::unique_ptr<CXML_Element> record(CXML_Element::Parse(xml.data(), xml.size()));
    ASSERT_TRUE(record);
    auto* pBack = new CPDF_Dictionary;
    CPDE_AnnotClipboard(m_pDoc).ReadAnnot(record.get(), pBack);
    CPDF_Array* pArray = pBack->GetArray("Streams");
    ASSERT_NE(pArray, nullptr);
    std::vector<BYTE> data;
    pArray->GetElementValue(0)->AsStream()->GetRawData(&data);
    EXPECT_EQ(data.size(), c.expected) << c.path << " " << c.size;
    pBack->Release();
  }
}

TEST_F(SerializerTest, DecodedKeysWithANulAndBadNumbersAreSkipped) {
  const std::string xml =
      "<Annot><HEX_Pelvar.._410042 Type=\"4\" Value=\"x\"/><Width Type=\"2\" Value=\"nan\"/>"
      "<Good Type=\"2\" Value=\"2.5\"/></Annot>";
  std::unique_ptr<CXML_Element> record(CXML_Element::Parse(xml.data(), xml.size()));
  ASSERT_TRUE(record);
  auto* pBack = new CPDF_Dictionary;
  CPDE_AnnotClipboard(m_pDoc).ReadAnnot(record.get(), pBack);
  EXPECT_EQ(pBack->GetKeys(), (std::vector<CFX_ByteString>{"Good"}));
  pBack->Release();
}

TEST(AnnotBase64, RoundTripsAndRejectsMalformedText) {
  const std::string bytes = "any carnal pleas";
  for (size_t n = 0; n <= bytes.size(); ++n) {
    const CFX_ByteString text = annot::Base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), n);
    std::vector<unsigned char> out;
    ASSERT_TRUE(annot::Base64Decode(text, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), bytes.substr(0, n));
  }
  std::vector<unsigned char> out;
  EXPECT_TRUE(annot::Base64Decode("YW55\r\n IGNh", out));
  EXPECT_EQ(std::string(out.begin(), out.end()), "any ca");
  for (const char* bad : {"YW5", "Y===", "YW=5", "Y!55"}) {
    EXPECT_FALSE(annot::Base64Decode(bad, out)) << bad;
    EXPECT_TRUE(out.empty());
  }
}

TEST(AnnotClipboardFormat, RecordsTravelUnderThePrivateFormat) {
  CPDE_Clipboard clipboard(nullptr);
  platform::SetClipboardText(u"plain text");
  EXPECT_EQ(clipboard.Open(0), 0);

  ASSERT_EQ(clipboard.Open(1), 1);
  clipboard.AddItem(new CXML_Element("Annot"));
  clipboard.AddItem(new CXML_Element("Annot"));
  CFX_ByteString first;
  clipboard.GetData(first);
  EXPECT_EQ(first.GetLength(), 16);
  EXPECT_EQ(clipboard.Close(), 1);
  const CFX_ByteString block = platform::GetClipboardData(CPDE_Clipboard::kFormatName);
  EXPECT_EQ(std::string(block.c_str()), "<Quillon><Annot/><Annot/></Quillon>");

  ASSERT_EQ(clipboard.Open(0), 1);
  EXPECT_EQ(clipboard.GetItemCount(), 2);
  CFX_ByteString again;
  EXPECT_EQ(clipboard.GetData(again), first);
  clipboard.GetItem(0)->SetAttrValue("ObjNum", 3);
  CFX_ByteString changed;
  EXPECT_NE(clipboard.GetData(changed), first);
  EXPECT_EQ(clipboard.RemoveItem(clipboard.GetItem(1)), 1);
  clipboard.Close();
  ASSERT_EQ(clipboard.Open(0), 1);
  EXPECT_EQ(clipboard.GetItemCount(), 1);
  clipboard.Close();

  // A copy of nothing leaves nothing to paste.
  ASSERT_EQ(clipboard.Open(1), 1);
  clipboard.Close();
  EXPECT_EQ(clipboard.Open(0), 0);

  // A block that is not XML gives no records.
  platform::SetClipboardItems({{CPDE_Clipboard::kFormatName, CFX_ByteString("<Quillon><Annot")}});
  ASSERT_EQ(clipboard.Open(0), 1);
  EXPECT_EQ(clipboard.GetItemCount(), 0);
  clipboard.Close();
}

PDE_RTFTextRun TextRun(const char16_t* text, int nCharset = 0, const char* font = "") {
  PDE_RTFTextRun run;
  run.text = text;
  run.nCharset = nCharset;
  run.fontName = font;
  run.nFontSize = 10;
  return run;
}

// The body of a one-run document: what follows the run's style words.
std::string RunText(CPDE_RTFCreator& creator, const PDE_RTFTextRun& run) {
  const std::string doc = creator.BuildDocument({run}).UTF8Encode().c_str();
  const size_t start = doc.find("\\nosupersub ") + 12;
  return doc.substr(start, doc.size() - start - 5);  // without "\par}"
}

TEST(RTFCreator, EscapesBracesHighCodesAndUnicode) {
  fvtest::ScopedEnv codePage("FOLIVANE_CODEPAGE", "1252");
  CPDE_RTFCreator creator;
  struct Case {
    const char16_t* text;
    const char* expected;
  } cases[] = {
      {u"a{b}", "a\\'7bb\\'7d"},
      {u"\u20ac", "\\uc1\\u8364 ?"},
      {u"\u00e9\\", "\\'e9\\'5c"},
      {u"\u0009", "\t"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RunText(creator, TextRun(c.text)), c.expected) << c.expected;
}

TEST(RTFCreator, GB2312RunsWriteTheirDoubleBytesUnderThatCodePage) {
  fvtest::ScopedEnv codePage("FOLIVANE_CODEPAGE", "936");
  if (platform::GetSystemCodePage() != 936)
    GTEST_SKIP() << "no code page 936 converter";
  CPDE_RTFCreator creator;
  EXPECT_EQ(RunText(creator, TextRun(u"\u4e2dx", 134)), "\\'d6\\'d0x");
  EXPECT_EQ(RunText(creator, TextRun(u"\u4e2d", 0)), "\\uc1\\u20013 ?");
}

TEST(RTFCreator, TablesHoldEachFontAndColourOnceAndEachCallStandsAlone) {
  fvtest::ScopedEnv codePage("FOLIVANE_CODEPAGE", "1252");
  PDE_RTFTextRun first = TextRun(u"Hi", 0, "Arial");
  first.bBold = 1;
  first.nFontSize = 12;
  first.color = 0x0000FF;  // red
  first.bParagraphEnd = 1;
  PDE_RTFTextRun second = TextRun(u"a{b}", 0, "arial");
  second.bItalic = 1;
  second.color = 0x0000FF;
  second.bUnderline = 1;
  second.bSuperscript = 1;
  second.bSubscript = 1;
  second.charSpace = 1.5;
  second.nHorzScale = 2;
  CPDE_RTFCreator creator;
  EXPECT_EQ(std::string(creator.BuildDocument({first, second}).UTF8Encode().c_str()),
            "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052"
            "{\\fonttbl{\\f0\\fnil\\fcharset0Arial;}}{\\colortbl\\red255\\green0\\blue0;}"
            "\\viewkind4\\uc1\\pard\\sa200\\sl276\\slmult1"
            "\\f0\\fs24\\cf0\\expnd0\\expndtw0\\charscalex100\\b \\i0 \\strike0 \\ltrch \\ulnone\\nosupersub Hi\\par"
            "\\f0\\fs20\\cf0\\expnd6\\expndtw30\\charscalex200\\b0 \\i \\strike0 \\ltrch \\ul\\super a\\'7bb\\'7d"
            "\\par}");

  // A second document names only its own fonts and colours.
  PDE_RTFTextRun third = TextRun(u"x", 0, "Courier");
  third.color = 0xFF0000;  // blue
  third.bStrikeOut = 1;
  third.bRightToLeft = 1;
  third.bSubscript = 1;
  const std::string doc = creator.BuildDocument({third}).UTF8Encode().c_str();
  EXPECT_NE(doc.find("{\\fonttbl{\\f0\\fnil\\fcharset0Courier;}}{\\colortbl\\red0\\green0\\blue255;}"), std::string::npos)
      << doc;
  EXPECT_EQ(doc.find("Arial"), std::string::npos);
  EXPECT_NE(doc.find("\\strike \\rtlch \\ulnone\\sub x"), std::string::npos) << doc;
}

// The host of the module lookup.
class ModuleHost : public IPDE_App {
 public:
  IPDE_Module* GetModuleByName(CFX_ByteString name) override { return name == "Clipboard" ? m_pModule : nullptr; }
  IPDE_Module* m_pModule = nullptr;
};

TEST(RTFCreator, TheClipboardModulePutsTheDocumentOnTheClipboardAsRichText) {
  fvtest::ScopedEnv codePage("FOLIVANE_CODEPAGE", "1252");
  ModuleHost host;
  EXPECT_EQ(GetRTFCreator(&host), nullptr);
  std::unique_ptr<IPDE_Module> module(CPDE_ClipboardModule::Create(nullptr, &host));
  host.m_pModule = module.get();
  IPDE_RTFCreator* pCreator = GetRTFCreator(&host);
  ASSERT_NE(pCreator, nullptr);
  EXPECT_TRUE(pCreator->GetName().IsEmpty());
  platform::SetClipboardText(u"earlier");
  pCreator->SetClipboardRTF({TextRun(u"caf\u00e9 \u20ac")});
  const CFX_ByteString rtf = platform::GetClipboardData(platform::kRichTextFormatName);
  EXPECT_EQ(rtf, CFX_ByteString(static_cast<CPDE_RTFCreator*>(pCreator)->BuildDocument({TextRun(u"caf\u00e9 \u20ac")})
                                    .UTF8Encode()));
  EXPECT_NE(std::string(rtf.c_str()).find("caf\\'e9 \\uc1\\u8364 ?\\par}"), std::string::npos);
  EXPECT_FALSE(platform::IsClipboardTextAvailable());  // the clipboard was emptied first
}

}  // namespace
