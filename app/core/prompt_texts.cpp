#include "app/core/prompt_texts.h"

#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

#include "api/IPDE_ConsentService.h"
#include "platform/net/form_submit.h"

namespace {

constexpr FX_WCHAR kEllipsis = 0x2026;
// A host name has at most 253 characters: it is shown whole, over lines.
constexpr int kMaxHostLines = 6;
// Other targets (paths, mail addresses, commands): this many lines at most.
constexpr int kMaxTextLines = 6;
constexpr FX_STRSIZE kMaxUserChars = 40;

// Characters that move, hide or break the text around them.
bool Disguises(unsigned int cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))
    return true;
  if (cp == 0x00AD || cp == 0x034F || cp == 0x061C || cp == 0x115F || cp == 0x1160 || cp == 0x17B4 ||
      cp == 0x17B5 || cp == 0x3164 || cp == 0xFEFF || cp == 0xFFA0)
    return true;
  return (cp >= 0x180B && cp <= 0x180F) || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x206F) || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xFFF0 && cp <= 0xFFFB) ||
         (cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0xE0000 && cp <= 0xE0FFF);
}

void AppendEscaped(unsigned int cp, CFX_WideString& out) {
  // A lone surrogate has no UTF-8 form: it shows as U+FFFD's bytes.
  if (cp >= 0xD800 && cp <= 0xDFFF)
    cp = 0xFFFD;
  unsigned char bytes[4];
  int count = 0;
  if (cp < 0x80) {
    bytes[count++] = static_cast<unsigned char>(cp);
  } else if (cp < 0x800) {
    bytes[count++] = static_cast<unsigned char>(0xC0 | (cp >> 6));
    bytes[count++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    bytes[count++] = static_cast<unsigned char>(0xE0 | (cp >> 12));
    bytes[count++] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    bytes[count++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  } else {
    bytes[count++] = static_cast<unsigned char>(0xF0 | (cp >> 18));
    bytes[count++] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
    bytes[count++] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    bytes[count++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  }
  static const char16_t kHex[] = u"0123456789ABCDEF";
  for (int i = 0; i < count; ++i) {
    out += u'%';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0xF];
  }
}

// The text as pieces that are never split: one character (with its
// surrogate pair) or one character's escapes. `bAsciiOnly` escapes every
// character outside printable ASCII (host names: a look-alike letter of
// another script shows as what it is).
std::vector<CFX_WideString> Pieces(const CFX_WideString& text, bool bAsciiOnly) {
  std::vector<CFX_WideString> pieces;
  const FX_STRSIZE length = text.GetLength();
  for (FX_STRSIZE i = 0; i < length; ++i) {
    unsigned int cp = text.GetAt(i);
    CFX_WideString piece;
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length && text.GetAt(i + 1) >= 0xDC00 && text.GetAt(i + 1) <= 0xDFFF) {
      const unsigned int low = text.GetAt(++i);
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      if (Disguises(cp) || bAsciiOnly) {
        AppendEscaped(cp, piece);
      } else {
        piece += text.GetAt(i - 1);
        piece += text.GetAt(i);
      }
    } else if (Disguises(cp) || (bAsciiOnly && (cp <= 0x20 || cp >= 0x7F))) {
      AppendEscaped(cp, piece);
    } else {
      piece += static_cast<FX_WCHAR>(cp);
    }
    pieces.push_back(piece);
  }
  return pieces;
}

// The pieces in lines of at most kPromptLineLength characters (broken
// after a "/" or a blank when one is in the second half of the line), at
// most `nMaxLines` of them; a cut ends with "…".
CFX_WideString Lines(const std::vector<CFX_WideString>& pieces, int nMaxLines) {
  CFX_WideString text;
  std::vector<const CFX_WideString*> line;
  FX_STRSIZE width = 0;
  int lines = 1;
  auto widthOf = [&line](size_t count) {
    FX_STRSIZE sum = 0;
    for (size_t i = 0; i < count; ++i)
      sum += line[i]->GetLength();
    return sum;
  };
  auto takeLine = [&](size_t count) {
    for (size_t i = 0; i < count; ++i)
      text += *line[i];
    line.erase(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(count));
    width = widthOf(line.size());
  };
  for (const CFX_WideString& piece : pieces) {
    if (width + piece.GetLength() > kPromptLineLength) {
      if (lines == nMaxLines) {
        // Room for the ellipsis on the last line.
        while (!line.empty() && width + 1 > kPromptLineLength) {
          width -= line.back()->GetLength();
          line.pop_back();
        }
        takeLine(line.size());
        text += kEllipsis;
        return text;
      }
      size_t breakAfter = line.size();
      for (size_t i = line.size(); i > 0; --i) {
        if (*line[i - 1] == u"/" || *line[i - 1] == u" ") {
          if (widthOf(i) * 2 >= kPromptLineLength)
            breakAfter = i;
          break;
        }
      }
      takeLine(breakAfter);
      text += u'\n';
      ++lines;
    }
    line.push_back(&piece);
    width += piece.GetLength();
  }
  takeLine(line.size());
  return text;
}

CFX_WideString Wide(const std::string& utf8) { return CFX_WideString::FromUTF8(utf8.c_str()); }

bool IsAddressKind(int nKind) {
  return nKind == IPDE_ConsentService::kOpenURL || nKind == IPDE_ConsentService::kSubmitData ||
         nKind == IPDE_ConsentService::kSubmitDocument || nKind == IPDE_ConsentService::kRunScript;
}

// The address's parts as the transfers read it; `ok` false for a text
// that is not an address with a host.
platform::TransferUrl AddressParts(int nKind, const CFX_WideString& target) {
  platform::TransferUrl parts;
  if (!IsAddressKind(nKind))
    return parts;
  parts = platform::SplitTransferUrl(target.UTF8Encode().c_str(), nKind == IPDE_ConsentService::kOpenURL);
  if (parts.host.empty())
    parts.ok = false;
  return parts;
}

}  // namespace

CFX_WideString EscapeForPrompt(const CFX_WideString& text, FX_STRSIZE nMaxChars) {
  const std::vector<CFX_WideString> pieces = Pieces(text, false);
  CFX_WideString out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    const bool bLast = i + 1 == pieces.size();
    // The last piece may fill the text; any other leaves room for "…".
    if (out.GetLength() + pieces[i].GetLength() + (bLast ? 0 : 1) > nMaxChars) {
      out += kEllipsis;
      return out;
    }
    out += pieces[i];
  }
  return out;
}

CFX_WideString PromptTarget(int nKind, const CFX_WideString& target) {
  const platform::TransferUrl parts = AddressParts(nKind, target);
  if (!parts.ok)
    return Lines(Pieces(target, false), kMaxTextLines);
  // 1. Where the request goes: scheme, host and port, whole and plain.
  std::vector<CFX_WideString> server = Pieces(Wide(parts.scheme + "://"), false);
  const std::vector<CFX_WideString> host = Pieces(Wide(parts.host), true);
  server.insert(server.end(), host.begin(), host.end());
  if (parts.port > 0) {
    const std::vector<CFX_WideString> port = Pieces(Wide(":" + std::to_string(parts.port)), false);
    server.insert(server.end(), port.begin(), port.end());
  }
  CFX_WideString text = Lines(server, kMaxHostLines);
  // 2. What is asked of it, cut.
  if (!parts.pathQuery.empty() && parts.pathQuery != "/") {
    text += u'\n';
    text += EscapeForPrompt(Wide(parts.pathQuery), kPromptLineLength);
  }
  // 3. A user name the address gives the server.
  if (!parts.user.empty() || parts.bPassword) {
    text += u"\nUser name: ";
    text += EscapeForPrompt(Wide(parts.user), kMaxUserChars);
    if (parts.bPassword)
      text += u" (with a password)";
  }
  return text;
}

CFX_WideString ConsentScope(int nKind, const CFX_WideString& target) {
  const platform::TransferUrl parts = AddressParts(nKind, target);
  if (!parts.ok)
    return target;
  std::string server = parts.scheme + "://" + parts.host + ":" + std::to_string(parts.port);
  for (char& c : server)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return Wide(server);
}
