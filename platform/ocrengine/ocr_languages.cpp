/*
 * Looks languages up in one fixed table and finds their recognition data on disk. The three
 * finders scan the table from the start and return pointers into it, which stay valid because the
 * table is a static that does not change once built. The installed check reads the environment and
 * the file system anew on each call, so its answer can change while the program runs.
 */
#include "platform/ocrengine/ocr_languages.h"

#include <sys/stat.h>

#include <cstdlib>

namespace ocrengine {

const std::vector<EngineLanguage>& EngineLanguages() {
  // The last column is not unique (both Chinese entries have "zh"), so it can't serve as a lookup
  // key; id, name and code can.
  static const std::vector<EngineLanguage> table = {
      {1, u"English", "eng", 0x0409, "en"},
      {2, u"French", "fra", 0x040C, "fr"},
      {3, u"Italian", "ita", 0x0410, "it"},
      {4, u"German", "deu", 0x0407, "de"},
      {5, u"Spanish", "spa", 0x0C0A, "es"},
      {6, u"Polish", "pol", 0x0415, "pl"},
      {7, u"Russian", "rus", 0x0419, "ru"},
      {8, u"ChinesePRC", "chi_sim", 0x0804, "zh"},
      {9, u"ChineseTaiwan", "chi_tra", 0x0404, "zh"},
      {10, u"Japanese", "jpn", 0x0411, "ja"},
      {11, u"Korean", "kor", 0x0412, "ko"},
      {12, u"PortugueseStandard", "por", 0x0816, "pt"},
      {13, u"Turkish", "tur", 0x041F, "tr"},
      {14, u"Dutch", "nld", 0x0413, "nl"},
      {15, u"Lithuanian", "lit", 0x0427, "lt"},
      {16, u"Latvian", "lav", 0x0426, "lv"},
      {17, u"Estonian", "est", 0x0425, "et"},
      {18, u"Finnish", "fin", 0x040B, "fi"},
      {19, u"Thai", "tha", 0x041E, "th"},
      {20, u"Norwegian", "nor", 0x0414, "no"},
      {21, u"Danish", "dan", 0x0406, "da"},
      {22, u"Icelandic", "isl", 0x040F, "is"},
      {23, u"Swedish", "swe", 0x041D, "sv"},
      {24, u"ArmenianEastern", "hye", 0x042B, "hy"},
      {25, u"Romanian", "ron", 0x0418, "ro"},
      {26, u"Slovak", "slk", 0x041B, "sk"},
      {27, u"Czech", "ces", 0x0405, "cs"},
      {28, u"Hungarian", "hun", 0x040E, "hu"},
      {29, u"Arabic", "ara", 0x0401, "ar"},
      {30, u"Hebrew", "heb", 0x040D, "he"},
  };
  return table;
}

const EngineLanguage* FindLanguageByName(std::u16string_view name) {
  for (const EngineLanguage& l : EngineLanguages())
    if (name == l.name) return &l;
  return nullptr;
}

const EngineLanguage* FindLanguageByCode(std::string_view code) {
  for (const EngineLanguage& l : EngineLanguages())
    if (code == l.code) return &l;
  return nullptr;
}

const EngineLanguage* FindLanguageById(int id) {
  for (const EngineLanguage& l : EngineLanguages())
    if (l.id == id) return &l;
  return nullptr;
}

std::string RecognitionDataDir() {
  const char* prefix = std::getenv("TESSDATA_PREFIX");
  if (prefix && *prefix) {
    // Trailing slashes go, so "/data//" gives "/data", but a lone "/" stays because the loop keeps
    // one character.
    std::string dir = prefix;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
  }
  return "/usr/share/tesseract-ocr/5/tessdata";
}

bool IsLanguageInstalled(std::string_view code) {
  // A slash would let the code name a file outside the data folder, and an empty code would look
  // for ".traineddata" itself.
  if (code.empty() || code.find('/') != std::string_view::npos) return false;
  std::string path = RecognitionDataDir() + "/" + std::string(code) + ".traineddata";
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string RecognitionDataPackage(std::string_view code) {
  std::string package = "tesseract-ocr-";
  // Debian package names can't hold an underscore, so "chi_sim" ends as "tesseract-ocr-chi-sim".
  for (char c : code) package += c == '_' ? '-' : c;
  return package;
}

}  // namespace ocrengine
