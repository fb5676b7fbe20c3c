// Feeds bytes as a job settings file (an INI file the property pages write
// and a saved one a job may bring) to the private-profile reader and to what
// the end of a job takes from it: the watermark, the headers and footers
// (both stamped on a small document) and the security request (applied
// while the document is written).

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/IFX_StreamWrite.h"
#include "engine/pdf/CPDF_Creator.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_StandardCryptoHandler.h"
#include "platform/ini/private_profile.h"
#include "printer/core/CPF_Watermark.h"
#include "printer/core/HeadFootStampSettings.h"
#include "printer/core/HeadFootStamper.h"
#include "printer/core/IFXC_CoreModule.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/WatermarkStampSettings.h"
#include "printer/core/security_settings.h"
#include "printer/core/settings_names.h"
#include "printer/driver/security_pass.h"
#include "testing/fuzz/fuzz_support.h"

namespace {

// The writer needs somewhere to put its output. Answering TRUE for each block lets a run reach the
// end of the document, and the bytes themselves are dropped.
class NullWriter : public IFX_StreamWrite {
 public:
  BOOL WriteBlock(const void*, size_t) override { return TRUE; }
};

IFXC_DataExchange* Job() {
  // Built on the first call and then shared by every input and by the seed maker; later calls only
  // point it at another file. The private environment is set up before the core module is created.
  static IFXC_DataExchange* job = [] {
    fvfuzz::UsePrivateEnvironment();
    IFXC_CoreModule* core = CreateCoreModule(nullptr);
    IFXC_DataExchange* exchange = core ? core->GetDataExchange() : nullptr;
    // Without a working exchange no input could test anything, so a failed setup stops the run
    // loudly instead of passing quietly.
    if (!exchange || !exchange->CreateFile()) __builtin_trap();
    return exchange;
  }();
  return job;
}

std::unique_ptr<CPDF_Document> SmallDocument() {
  auto doc = std::make_unique<CPDF_Document>();
  doc->CreateNewDoc();
  // Two pages, so stamping has to go past the first one.
  for (int i = 0; i < 2; ++i) {
    CPDF_Dictionary* page = doc->CreateNewPage(i);
    page->SetAtRect("MediaBox", CFX_FloatRect(0, 0, 300, 400));
    page->SetAt("Resources", new CPDF_Dictionary());
  }
  return doc;
}

// Every section, key and value as the reader gives them.
void ReadEverything(const FX_WCHAR* path) {
  // Sizes are in characters, not bytes, which is why size() is passed to the reader as it is.
  std::vector<FX_WCHAR> sections(1 << 14), keys(1 << 14), value(1 << 12);
  platform::GetPrivateProfileSectionNames(sections.data(), static_cast<DWORD>(sections.size()), path);
  // The list is names that each end in a null, with one more null after the last. For "ab\0c\0\0"
  // the step is 3, then 2, and the empty name there ends the loop.
  for (const FX_WCHAR* section = sections.data(); *section;
       section += std::char_traits<FX_WCHAR>::length(section) + 1) {
    platform::GetPrivateProfileSection(section, keys.data(), static_cast<DWORD>(keys.size()), path);
    // A null key asks for the names of the section's keys. This replaces the "key=value" lines the
    // call above left in the same buffer, so the loop below walks bare names.
    platform::GetPrivateProfileString(section, nullptr, u"", keys.data(), static_cast<DWORD>(keys.size()),
                                      path);
    for (const FX_WCHAR* key = keys.data(); *key; key += std::char_traits<FX_WCHAR>::length(key) + 1) {
      platform::GetPrivateProfileString(section, key, u"", value.data(), static_cast<DWORD>(value.size()),
                                        path);
      platform::GetPrivateProfileInt(section, key, 0, path);
      uint8_t bytes[16];
      platform::GetPrivateProfileStruct(section, key, bytes, sizeof(bytes), path);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fvfuzz::RunSeedsOnce();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  IFXC_DataExchange* job = Job();
  const std::string path = fvfuzz::WorkFolder() + "/job.ini";
  // Each byte of the path becomes one UTF-16 unit, which is right only while the work folder's
  // path is ASCII.
  job->SetFilePath(std::u16string(path.begin(), path.end()).c_str());
  if (!fvfuzz::WriteFile(path, std::string(reinterpret_cast<const char*>(data), size))) return 0;
  ReadEverything(job->GetFilePath());
  // A key written into whatever the file holds reads back as written.
  if (platform::WritePrivateProfileString(u"WaterMark", u"FuzzKey", u"[written]", job->GetFilePath())) {
    // "[written]" takes 9 units and its null, so 16 are enough. Its brackets look like a section
    // header, yet it must come back as a value.
    FX_WCHAR back[16] = {};
    platform::GetPrivateProfileString(u"WaterMark", u"FuzzKey", u"", back, 16, job->GetFilePath());
    if (std::u16string(back) != u"[written]") __builtin_trap();
  }

  // Both stampers, the security step and the writer work on this one document, so it is declared
  // before them and outlives them.
  std::unique_ptr<CPDF_Document> doc = SmallDocument();
  CPF_Watermark watermark(doc.get());
  WatermarkJob what;
  // The settings are read straight into the watermark's own object. A job can be read well and
  // still ask for no watermark, hence the second test.
  if (FXC_ReadWatermarkJob(job, &watermark.GetSettings(), &what) && what.add) watermark.StampDocument();
  HeadFootStampSettings headFoot;
  int add = 0;
  if (FXC_ReadHeadFootJob(job, &headFoot, &add) && add) {
    HeadFootStamper stamper(doc.get(), &headFoot);
    stamper.StampDocument();
  }
  FXC_SECURITY_REQUEST request;
  std::string why;
  if (!FXC_ReadSecurityRequest(job, &request, &why)) return 0;
  CPDF_Creator creator(doc.get());
  std::unique_ptr<CPDF_StandardCryptoHandler> handler;
  // The handler comes back through a pointer held here, so it stays alive while Create runs below.
  // Security has to be set before Create, as it is applied during writing.
  if (!FXC_SetWriterSecurity(doc.get(), &creator, request, &handler, &why)) return 0;
  NullWriter out;
  creator.Create(&out, 0);
  return 0;
}

// Seeds: files the job's own writers made (UTF-16, as the interface library
// makes them) with a text watermark, headers and footers and password
// security; the same as UTF-8 text with an image watermark named.
std::vector<fvfuzz::Seed> fvfuzz::MakeSeeds() {
  IFXC_DataExchange* job = Job();
  const std::string path = fvfuzz::WorkFolder() + "/seed.ini";
  auto write = [&](bool image) {
    // Both seeds use the same path; removing the file keeps keys of the first out of the second.
    std::remove(path.c_str());
    job->SetFilePath(std::u16string(path.begin(), path.end()).c_str());
    // The UTF-16 little-endian byte order mark, put down before any key is written.
    fvfuzz::WriteFile(path, "\xFF\xFE");
    job->WriteInt(FXC_JOB_GENERAL, FXC_JOB_PDFA1B, 0);
    job->WriteInt(FXC_JOB_WATERMARK, FXC_USER_ADD_WATERMARK, 1);
    job->WriteInt(FXC_JOB_WATERMARK, FXC_USER_WATERMARK_TYPE, image ? 1 : 0);
    // The last two characters need two and three bytes in UTF-8, so the conversion below goes
    // through all its branches.
    job->WriteString(FXC_JOB_WATERMARK, FXC_USER_WATERMARK_TEXT, u"DRAFT \u00e9\u4e2d");
    job->WriteString(FXC_JOB_WATERMARK, FXC_USER_WATERMARK_IMG_PATH, u"/usr/share/pixmaps/none.png");
    job->WriteInt(FXC_JOB_WATERMARK, FXC_USER_WATERMARK_FONT_SIZE, 24);
    job->WriteInt(FXC_JOB_WATERMARK, FXC_USER_WATERMARK_XOFFSET, 254);
    job->WriteInt(FXC_JOB_WATERMARK, FXC_USER_WATERMARK_YOFFSET, -508);
    job->WriteInt(FXC_JOB_WATERMARK, FXC_JOB_TEXT_ROTATION, 45);
    job->WriteInt(FXC_JOB_WATERMARK, FXC_JOB_TEXT_OPACITY, 50);
    job->WriteInt(FXC_JOB_HEAD_AND_FOOT, FXC_USER_ADD_HEADFOOT, 1);
    job->WriteInt(FXC_JOB_HEAD_AND_FOOT, FXC_USER_HEADFOOT_FONTSIZE, 9);
    job->WriteInt(FXC_JOB_HEAD_AND_FOOT, FXC_USER_HEADFOOT_TOP, 10);
    job->WriteString(FXC_JOB_HEAD_AND_FOOT, FXC_USER_HEAD_LEFT, u"<<CompanyName>>");
    job->WriteString(FXC_JOB_HEAD_AND_FOOT, FXC_USER_FOOT_CENTER, u"Page <<page 1>>\r\n<<mm/dd/yyyy>>");
    FXC_PASSWORD_SETTINGS password;
    password.bOpenPurview = 1;
    password.bPermission = 1;
    password.userPassword = u"open";
    password.ownerPassword = u"owner";
    // The two seeds differ in cipher as well as in watermark type.
    password.nCipher = image ? 0 : 1;
    job->WriteInt(FXC_SECURITY_SECTION, FXC_KEY_ENCRYPT_TYPE, FXC_ENCRYPT_PASSWORD);
    FXC_WritePasswordSettings(job, password);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string text = write(false), image = write(true);
  std::u16string wide;
  // Starts at 2 to skip the byte order mark, and drops an odd last byte. The low byte comes first:
  // E9 00 gives 0x00E9. The casts to uint8_t keep bytes from 0x80 up from being sign-extended.
  for (size_t i = 2; i + 1 < image.size(); i += 2)
    wide.push_back(static_cast<char16_t>(static_cast<uint8_t>(image[i]) | (static_cast<uint8_t>(image[i + 1]) << 8)));
  std::string utf8;
  // Units are converted one by one, which holds for text without surrogate pairs, such as the
  // strings written above.
  for (char16_t c : wide) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      // For U+00E9 this gives C3, and the next line A9.
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // For U+4E2D the three bytes are E4 B8 AD.
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return {{"text-watermark.ini", text}, {"image-watermark-utf8.ini", utf8}};
}
