/*
 * Supports stamping text on PDF pages: it decides which pages get a stamp, picks and embeds a
 * font, builds the text object and makes the settings data that goes with it. Font choices go
 * through the shared font mapper, which hands out face indices; a face is tested for glyphs and
 * added to the document by that index. A stamping run keeps its font in a variable of the caller,
 * passed back in with each text. The settings stream has to be in the document before the piece
 * info is set, which refers to it by object number.
 */
#include "printer/core/page_stamping.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/CFX_Font.h"
#include "engine/graphics/CFX_FontCache.h"
#include "engine/graphics/CFX_FontMapper.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_EmbeddedFont.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_TextObject.h"
#include "platform/paths/path_names.h"
#include "platform/paths/utf16_conversion.h"
#include "platform/sysinfo/local_time.h"
#include "printer/core/IFXC_CoreModule.h"

namespace {

// What the system's user-interface font is called; the mapper's face-name
// table turns it into the installed sans face.
constexpr char kGuiFaceName[] = "Tahoma";
// The name an empty face name stands for, as a font of no name is the
// system's default face.
constexpr char kDefaultFaceName[] = "Arial";
// Any Windows character set.
constexpr int kDefaultCharset = 1;

int MatchFaceIndex(const CFX_WideString& faceName) {
  CFX_FontMapper* mapper = CFX_FontMapper::Get();
  mapper->LoadInstalledFonts();
  const std::string name =
      faceName.IsEmpty() ? std::string(kDefaultFaceName) : std::string(faceName.UTF8Encode().c_str());
  return mapper->MatchFace(name, 0, 400, kDefaultCharset).faceIndex;
}

bool FaceCovers(int faceIndex, FX_WCHAR unit) {
  // The mask catches U+D800 to U+DFFF, either half of a surrogate pair, so a character beyond
  // U+FFFF counts as not covered whatever the face holds.
  if (faceIndex < 0 || (unit & 0xF800) == 0xD800) return false;
  return CFX_FontMapper::Get()->FaceHasChar(faceIndex, unit);
}

CPDF_EmbeddedFont* AddFace(CPDF_Document* pDoc, int faceIndex) {
  const FX_SystemFontFace* face = CFX_FontMapper::Get()->GetFace(faceIndex);
  if (!pDoc || !face) return nullptr;
  // Two indices meet here: the parameter numbers the mapper's faces, while face->faceIndex goes
  // with the file path and names the face inside that file.
  std::shared_ptr<CFX_Font> font =
      CFX_FontCache::Get()->GetFileFont(CFX_ByteString(face->filePath), face->faceIndex, nullptr,
                                        FALSE);
  if (!font) return nullptr;
  return CPDF_EmbeddedFont::GetForFont(pDoc, font.get(), TRUE, FALSE, kDefaultCharset);
}

void AppendEscaped(CFX_ByteString* out, const CFX_WideString& text) {
  const int length = text.GetLength();
  for (int i = 0; i < length; ++i) {
    const FX_WCHAR c = text.GetAt(i);
    // In these cases "continue" moves the loop on to the next character, so only characters
    // without an entity reach the code below.
    switch (c) {
      case u'"': *out += "&quot;"; continue;
      case u'&': *out += "&amp;"; continue;
      case u'\'': *out += "&apos;"; continue;
      case u'<': *out += "&lt;"; continue;
      case u'>': *out += "&gt;"; continue;
      default: break;
    }
    // A line feed becomes "&#x0A;", and " a b " becomes "&#x20;a b&#x20;" with its inner space
    // left alone.
    if (c < 0x20 || (c == u' ' && (i == 0 || i == length - 1))) {
      char ref[16];
      std::snprintf(ref, sizeof(ref), "&#x%02X;", static_cast<unsigned>(c));
      *out += ref;
      continue;
    }
    // A surrogate pair goes out as one four-byte sequence.
    int run = 1;
    if ((c & 0xFC00) == 0xD800 && i + 1 < length && (text.GetAt(i + 1) & 0xFC00) == 0xDC00)
      run = 2;
    *out += text.Mid(i, run).UTF8Encode();
    // Steps over the low half of a pair just written, which would otherwise be encoded again on
    // its own.
    i += run - 1;
  }
}

}  // namespace

BOOL FXC_IsPageInRange(const FXC_PAGE_RANGE& range, int index) {
  // The index counts from 0, so index 1 is page 2 and a remainder of 1 means an even page. With
  // both flags 0 no page passes.
  const bool parity = (range.even && index % 2 == 1) || (range.odd && index % 2 == 0);
  if (!parity) return FALSE;
  // Both ends are included: start 2 and end 4 take pages 3 to 5. One bound of 0 or more switches
  // the range on, and the other is then used as it stands: start -1 with end 4 takes the first
  // five pages, start 2 with end -1 takes none.
  if (range.start >= 0 || range.end >= 0) return range.start <= index && index <= range.end;
  return TRUE;
}

CFX_ByteString FormatPdfDate(BOOL withOffset) { return FormatPdfDate(withOffset, std::time(nullptr)); }

CFX_ByteString FormatPdfDate(BOOL withOffset, time_t moment) {
  struct tm t = {};
  if (!withOffset) {
    gmtime_r(&moment, &t);
    CFX_ByteString text;
    text.Format("D:%4d%02d%02d%02d%02d%02dZ", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
    return text;
  }
  // localtime_r need not read the time zone setting itself, so tzset comes first.
  tzset();
  localtime_r(&moment, &t);
  // The bias is universal minus local time, in minutes, for this moment.
  const long offset = -platform::GetTimeZoneBias(moment);
  const char sign = offset == 0 ? 'Z' : (offset > 0 ? '+' : '-');
  // The sign is written apart from the size, since dividing a negative offset could put a minus
  // into both numbers. A bias of 300 gives "-05'00'", a bias of -330 gives "+05'30'".
  const long magnitude = std::labs(offset);
  CFX_ByteString text;
  text.Format("D:%4d%02d%02d%02d%02d%02d%c%02ld'%02ld'", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
              t.tm_hour, t.tm_min, t.tm_sec, sign, magnitude / 60, magnitude % 60);
  return text;
}

CFX_WideString FXC_FormatLocalDate(time_t moment) {
  tzset();
  struct tm t = {};
  localtime_r(&moment, &t);
  CFX_WideString text;
  text.Format(u"%02d/%02d/%d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900);
  return text;
}

BOOL FontCoversChar(const CFX_WideString& faceName, FX_WCHAR unit) {
  return FaceCovers(MatchFaceIndex(faceName), unit) ? 1 : 0;
}

CPDF_EmbeddedFont* CreateNamedFont(const CFX_WideString& faceName, CPDF_Document* pDoc) {
  if (!pDoc) return nullptr;
  return AddFace(pDoc, MatchFaceIndex(faceName));
}

CPDF_EmbeddedFont* CreateDefaultGuiFont(CPDF_Document* pDoc, const CFX_WideString& text) {
  if (!pDoc) return nullptr;
  CFX_FontMapper* mapper = CFX_FontMapper::Get();
  mapper->LoadInstalledFonts();
  int faceIndex = mapper->MatchFace(kGuiFaceName, 0, 400, kDefaultCharset).faceIndex;
  // Only the first missing unit decides. One face serves the whole text, so units further on may
  // still lack a glyph in the fallback. Control characters are passed over, and without a fallback
  // the interface face stays.
  for (int i = 0; i < text.GetLength(); ++i) {
    const FX_WCHAR unit = text.GetAt(i);
    if (unit < 0x20 || FaceCovers(faceIndex, unit)) continue;
    const int fallback = mapper->MatchFaceForChar(unit, kGuiFaceName, 0, 400).faceIndex;
    if (fallback >= 0) faceIndex = fallback;
    break;
  }
  return AddFace(pDoc, faceIndex);
}

CPDF_EmbeddedFont* FXC_GetStampFont(CPDF_Document* pDoc, const CFX_WideString& faceName,
                                    const CFX_WideString& text, CPDF_EmbeddedFont** pRunFont) {
  if (!pDoc || !pRunFont) return nullptr;
  if (!*pRunFont) *pRunFont = CreateNamedFont(faceName, pDoc);
  if (!*pRunFont) return nullptr;
  // The test is against the named face each time, even after the run has moved to the fallback. A
  // text this face covers keeps whatever font the run has; one it does not cover has the fallback
  // chosen anew for that text.
  const int faceIndex = MatchFaceIndex(faceName);
  for (int i = 0; i < text.GetLength(); ++i) {
    if (FaceCovers(faceIndex, text.GetAt(i))) continue;
    *pRunFont = CreateDefaultGuiFont(pDoc, text);
    break;
  }
  return *pRunFont;
}

CPDF_TextObject* FXC_MakeStampText(CPDF_EmbeddedFont* pFont, float size,
                                   const CFX_WideString& text, DWORD color, float x, float y) {
  if (!pFont || !pFont->GetPDFFont() || text.IsEmpty()) return nullptr;
  auto* object = new CPDF_TextObject();
  object->DefaultStates();
  CPDF_TextStateData* state = object->m_TextState.GetModify();
  state->m_pFont = pFont->GetPDFFont();
  state->m_pFontDict = pFont->GetFontDict();
  state->m_FontSize = size;
  CPDF_ColorStateData* colors = object->m_ColorState.GetModify();
  colors->m_FillColor.SetDeviceColorSpace(PDFCS_DEVICERGB);
  // Red is the lowest byte: 0x000000FF gives 1, 0, 0.
  const float rgb[3] = {(color & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                        ((color >> 16) & 0xFF) / 255.0f};
  colors->m_FillColor.SetValue(rgb, 3);
  std::vector<DWORD> codes;
  for (int i = 0; i < text.GetLength(); ++i) {
    const DWORD code = pFont->CharCodeFromUnicode(text.GetAt(i));
    // A unit without a code becomes code 0 and is not dropped, which keeps one code for each
    // UTF-16 unit.
    codes.push_back(code == PDFFONT_NOCODE ? 0 : code);
  }
  pFont->AddChars(text);
  object->m_PosX = x;
  object->m_PosY = y;
  object->SetItems(codes, std::vector<float>(codes.size(), 0.0f));
  object->CalcBoundingBox();
  return object;
}

DWORD FXC_CreateSettingsStream(CPDF_Document* pDoc, const CFX_ByteString& xml) {
  if (!pDoc) return 0;
  std::string data = "\xEF\xBB\xBF";
  // The length is given, so a NUL inside the XML does not cut it short.
  data.append(xml.c_str(), xml.GetLength());
  auto* stream = new CPDF_Stream(reinterpret_cast<const BYTE*>(data.data()),
                                 static_cast<DWORD>(data.size()), new CPDF_Dictionary());
  return pDoc->AddIndirectObject(stream);
}

void FXC_SetPieceInfo(CPDF_Dictionary* pFormDict, CPDF_Document* pDoc, DWORD settingsObjNum,
                      const CFX_ByteString& lastModified, const CFX_ByteString& privateName) {
  if (!pFormDict) return;
  auto* compound = new CPDF_Dictionary();
  compound->SetAtReference("DocSettings", pDoc, settingsObjNum);
  compound->SetAtString("LastModified", lastModified);
  compound->SetAtName("Private", privateName);
  auto* pieceInfo = new CPDF_Dictionary();
  pieceInfo->SetAt("ADBE_CompoundType", compound);
  pFormDict->SetAt("PieceInfo", pieceInfo);
}

CFX_ByteString FXC_XmlEscapeText(const CFX_WideString& text) {
  CFX_ByteString out;
  AppendEscaped(&out, text);
  return out;
}

CFX_ByteString FXC_XmlPostScriptName(const CFX_WideString& faceName) {
  IFXC_CoreModule* core = GetCoreModule();
  if (!core) return CFX_ByteString();
  CFX_WideString psName;
  // The call's result is not looked at: psName starts empty, and an empty text escapes to an empty
  // string.
  core->FindPostScriptName(&psName, faceName);
  return FXC_XmlEscapeText(psName);
}

BOOL FXC_StampFileExists(const CFX_WideString& path) {
  if (path.IsEmpty()) return FALSE;
  const std::string name = platform::ToPosixPath(platform::Utf16ToUtf8(path.AsStringView()));
  struct stat info;
  // stat follows symbolic links, so a link to a regular file counts, while a folder or a device
  // does not.
  return stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
