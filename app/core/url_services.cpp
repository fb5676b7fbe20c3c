/*
 * Turns link, mail and form text into what the host's programs need: open addresses, argument
 * vectors, encoded form data and parsed submission targets. IsUrlText and StartsWithNoCase decide
 * which kind of text is at hand, and several callers then cut at fixed offsets that rely on that
 * test. Escapes are written and read over UTF-8 bytes, except in form data, which uses the system
 * code page. The functions keep no state apart from the program launcher, one shared object that
 * callers may replace.
 */
#include "app/core/url_services.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/pdf/CFDF_Document.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "platform/process/process_start.h"
#include "platform/sysinfo/code_page.h"

namespace {

bool IsSchemeChar(FX_WCHAR c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.';
}

// The prefix must be given in lower case: only the text is folded, so an upper-case letter in the
// prefix would never match.
bool StartsWithNoCase(const CFX_WideString& text, const char* prefix) {
  const FX_STRSIZE n = static_cast<FX_STRSIZE>(std::char_traits<char>::length(prefix));
  if (text.GetLength() < n)
    return false;
  for (FX_STRSIZE i = 0; i < n; ++i) {
    FX_WCHAR c = text[i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<FX_WCHAR>(c + 32);
    if (c != static_cast<unsigned char>(prefix[i]))
      return false;
  }
  return true;
}

CFX_WideString Trimmed(CFX_WideString text) {
  text.TrimLeft(u" ");
  text.TrimRight(u" ");
  return text;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string DecodeBytes(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape needs two hex digits after the "%"; anything else is copied as it stands, so
    // "100%" stays whole. Decoded output is not scanned again: "%2541" gives "%41", not "A".
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Bytes outside the unreserved set (letters, digits, "-", "_", ".", "~",
// and "/" when kept) as %XX.
std::string PercentEncode(const std::string& bytes, bool keepSlash) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that the shift below yields 0 to 15 for bytes from 0x80 up; a negative char would
  // index outside kHex. Byte 0xC3 gives the indexes 12 and 3, thus "%C3".
  for (unsigned char c : bytes) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || (keepSlash && c == '/')) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

CFX_WideString FromBytes(const std::string& bytes) {
  CFX_WideString text = CFX_WideString::FromUTF8(bytes);
  // An empty result from non-empty bytes is taken as a sign that they are no UTF-8. Each byte then
  // becomes the character of the same value, so a lone 0xE9 gives U+00E9 instead of a lost text.
  if (!bytes.empty() && text.IsEmpty()) {
    for (unsigned char c : bytes)
      text += static_cast<FX_WCHAR>(c);
  }
  return text;
}

}  // namespace

int IsUrlText(const CFX_WideString& text) {
  const FX_STRSIZE colon = text.Find(u':');
  // Covers a missing colon too, as Find then gives a negative index.
  if (colon < 2)
    return 0;
  const FX_WCHAR first = text[0];
  if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')))
    return 0;
  for (FX_STRSIZE i = 1; i < colon; ++i) {
    if (!IsSchemeChar(text[i]))
      return 0;
  }
  return 1;
}

CFX_WideString FileUrlFromPath(const CFX_WideString& path) {
  return CFX_WideString::FromUTF8("file://" + PercentEncode(path.UTF8Encode().c_str(), true));
}

CFX_WideString PathFromFileUrl(const CFX_WideString& url) {
  if (!StartsWithNoCase(url, "file:"))
    return CFX_WideString();
  CFX_WideString rest = url.Mid(5);
  if (rest.Left(2) == u"//") {
    rest = rest.Mid(2);
    const FX_STRSIZE slash = rest.Find(u'/');
    if (slash < 0)
      return CFX_WideString();
    const CFX_WideString host = rest.Left(slash);
    if (!host.IsEmpty() && !host.EqualNoCase(u"localhost"))
      return CFX_WideString();  // another machine's file
    rest = rest.Mid(slash);
  }
  if (rest.IsEmpty() || rest[0] != u'/')
    return CFX_WideString();
  return UrlDecode(rest);
}

CFX_WideString UrlDecode(const CFX_WideString& text) {
  return FromBytes(DecodeBytes(text.UTF8Encode().c_str()));
}

CFX_WideString MakeOpenAddress(const CFX_WideString& text, const CFX_WideString& docPath) {
  if (IsUrlText(text))
    return text;
  if (StartsWithNoCase(text, "www."))
    return u"http://" + text;
  if (docPath.IsEmpty())
    return text;
  CFX_WideString link = text;
  if (!link.IsEmpty() && link[0] == u'/')
    link = link.Mid(1);
  if (IsUrlText(docPath)) {
    const FX_STRSIZE slash = docPath.ReverseFind(u'/');
    return (slash < 0 ? docPath + u"/" : docPath.Left(slash + 1)) + link;
  }
  const FX_STRSIZE slash = docPath.ReverseFind(u'/');
  const CFX_WideString folder = slash < 0 ? CFX_WideString(u"/") : docPath.Left(slash + 1);
  return FileUrlFromPath(folder) + link;
}

int SplitMailUrl(const CFX_WideString& url, MailUrlParts* pParts,
                 const CFX_WideString& defaultBody) {
  if (!pParts || !StartsWithNoCase(url, "mailto:"))
    return 0;
  const CFX_WideString rest = url.Mid(7);
  CFX_WideString to;
  CFX_WideString query;
  const FX_STRSIZE question = rest.Find(u'?');
  if (question >= 0) {
    to = Trimmed(rest.Left(question));
    query = rest.Mid(question + 1);
  } else if (rest.Find(u'@') >= 0) {
    to = Trimmed(rest);
    query = rest.Mid(rest.Find(u'@') + 1);
  } else {
    return 0;
  }
  MailUrlParts parts;
  parts.to = to;
  while (!query.IsEmpty()) {
    query = Trimmed(query);
    const FX_STRSIZE amp = query.Find(u'&');
    CFX_WideString param = Trimmed(amp < 0 ? query : query.Left(amp));
    if (StartsWithNoCase(param, "cc=")) {
      // Repeated keys add up: "cc=a&cc=b" gives "a;b". The offsets passed to Mid are the key
      // lengths with their "=", so a changed key needs its offset changed too.
      if (!parts.cc.IsEmpty()) parts.cc += u";";
      parts.cc += param.Mid(3);
    } else if (StartsWithNoCase(param, "bcc=")) {
      if (!parts.bcc.IsEmpty()) parts.bcc += u";";
      parts.bcc += param.Mid(4);
    } else if (StartsWithNoCase(param, "subject=")) {
      parts.subject += param.Mid(8);
    } else if (StartsWithNoCase(param, "body=")) {
      parts.body += param.Mid(5);
    }
    query = amp < 0 ? CFX_WideString() : query.Mid(amp + 1);
  }
  if (parts.body.IsEmpty())
    parts.body = defaultBody;
  parts.to.Replace(u",", u";");
  parts.cc.Replace(u",", u";");
  parts.bcc.Replace(u",", u";");
  *pParts = parts;
  return 1;
}

// Not interchangeable with PercentEncode: here "*" stays, "~" becomes "%7E" and a blank is "+"
// rather than "%20". The bytes depend on the system code page, so one character can give different
// escapes on different systems.
std::string FormUrlEncode(const CFX_WideString& text) {
  static const char kHex[] = "0123456789ABCDEF";
  const std::string bytes = platform::WideToCodePage(std::u16string_view(text.c_str(), text.GetLength()));
  std::string out;
  for (unsigned char c : bytes) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '*') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int WriteFormDataAsUrlText(const CFX_WideString& fdfPath, const CFX_WideString& outPath) {
  std::unique_ptr<CFDF_Document> pFdf = CFDF_Document::ParseFile(fdfPath.UTF8Encode().c_str());
  CPDF_Dictionary* pFdfDict = pFdf ? pFdf->GetFDFDict() : nullptr;
  if (!pFdfDict)
    return 0;  // nothing is written for a file that is no FDF
  std::string text;
  // An FDF without "Fields" still counts as read: an empty output file is written and the result
  // is 1.
  if (CPDF_Array* pFields = pFdfDict->GetArray("Fields")) {
    const DWORD count = pFields->GetCount();
    for (DWORD i = 0; i < count; ++i) {
      CPDF_Dictionary* pField = pFields->GetDict(i);
      if (!pField)
        continue;
      // Escaped, so that a "&" or "=" of a name or value cannot start
      // another pair.
      text += FormUrlEncode(pField->GetUnicodeText("T"));
      text += '=';
      text += FormUrlEncode(pField->GetUnicodeText("V"));
      if (i + 1 < count)
        text += '&';
    }
  }
  // The mode 0600 applies when the file is created and gives access to its owner alone. O_NOFOLLOW
  // makes the open fail when the last path component is a symbolic link, and O_CLOEXEC keeps the
  // descriptor out of programs started meanwhile. An existing file is emptied here.
  const int fd = ::open(outPath.UTF8Encode().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return 0;
  // There is one write and no retry: a short count is treated like an error, and the file is
  // removed so that no partial form is left behind.
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!ok) {
    ::unlink(outPath.UTF8Encode().c_str());
    return 0;
  }
  return 1;
}

// For network schemes nService is set as the last step, so 0 marks a target that fell short
// somewhere even when scheme and other fields are filled. Callers must test nService, not scheme.
SubmitTarget ParseSubmitUrl(const CFX_WideString& url) {
  SubmitTarget target;
  if (StartsWithNoCase(url, "mailto:")) {
    target.nService = SchemeService("mailto");
    target.scheme = "mailto";
    return target;
  }
  if (!IsUrlText(url))
    return target;
  const std::string text = url.UTF8Encode().c_str();
  const size_t colon = text.find(':');
  std::string scheme = text.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  target.scheme = scheme;
  if (scheme == "file") {
    target.nService = SchemeService(scheme);
    return target;
  }
  if (text.compare(colon, 3, "://") != 0)
    return target;
  std::string rest = text.substr(colon + 3);
  const size_t slash = rest.find('/');
  std::string authority = rest.substr(0, slash);
  target.path = slash == std::string::npos ? "/" : rest.substr(slash);
  // The last "@" divides, so one inside a password does not end the credentials early. The
  // authority "user:p%40q@host:21" gives the user "user", the password "p@q", the host "host" and
  // the port 21.
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) {
    const std::string credentials = authority.substr(0, at);
    authority = authority.substr(at + 1);
    const size_t split = credentials.find(':');
    target.user = DecodeBytes(credentials.substr(0, split));
    if (split != std::string::npos)
      target.password = DecodeBytes(credentials.substr(split + 1));
  }
  const size_t portColon = authority.rfind(':');
  // A "]" means a bracketed IPv6 host, whose own colons must not be taken for the port separator.
  // Without a port nPort stays 0.
  if (portColon != std::string::npos && authority.find(']') == std::string::npos) {
    target.nPort = std::atoi(authority.substr(portColon + 1).c_str());
    authority = authority.substr(0, portColon);
  }
  target.host = authority;
  if (target.host.empty())
    return target;
  if (scheme == "http" || scheme == "https" || scheme == "ftp")
    target.nService = SchemeService(scheme);
  return target;
}

// Matches exact lower-case names, so ParseSubmitUrl folds the scheme before it calls.
// SubmitSchemeName repeats the numbers; a new scheme needs an entry in both.
int SchemeService(const std::string& scheme) {
  static const struct {
    const char* scheme;
    int nService;
  } kSchemes[] = {{"ftp", 1}, {"http", 3}, {"file", 4097}, {"mailto", 4098}, {"https", 4107}};
  for (const auto& entry : kSchemes) {
    if (scheme == entry.scheme)
      return entry.nService;
  }
  return 0;
}

CFX_ByteString SubmitSchemeName(int nService) {
  switch (nService) {
    case 1: return "FTP";
    case 3: return "HTTP";
    case 4097: return "File";
    case 4098: return "Mailto";
    case 4107: return "HTTPS";
    default: return CFX_ByteString();
  }
}

// The static is set up on the first call, and later calls return a reference to the same object,
// so an assignment through it replaces the launcher for later callers.
ProgramLauncher& GetProgramLauncher() {
  static ProgramLauncher launcher = [](const std::vector<std::string>& argv) {
    return platform::StartDetached(argv);
  };
  return launcher;
}

std::vector<std::string> MailComposerCommand(const CFX_WideString& attachment,
                                             const CFX_WideString& to, const CFX_WideString& cc,
                                             const CFX_WideString& bcc,
                                             const CFX_WideString& subject,
                                             const CFX_WideString& body) {
  std::vector<std::string> argv = {"xdg-email", "--utf8"};
  const auto addAddresses = [&argv](const char* option, const CFX_WideString& list) {
    const std::string text = list.UTF8Encode().c_str();
    size_t start = 0;
    // After the last piece start becomes size + 1, which ends the loop. For "a; ,b" the pieces are
    // "a", a blank and "b"; the blank one is dropped, so no option is pushed without a value.
    while (start <= text.size()) {
      size_t end = text.find_first_of(";,", start);
      if (end == std::string::npos)
        end = text.size();
      size_t first = start, last = end;
      while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
      while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
      if (last > first) {
        argv.push_back(option);
        argv.push_back(text.substr(first, last - first));
      }
      start = end + 1;
    }
  };
  addAddresses("--to", to);
  addAddresses("--cc", cc);
  addAddresses("--bcc", bcc);
  if (!subject.IsEmpty()) {
    argv.push_back("--subject");
    argv.push_back(subject.UTF8Encode().c_str());
  }
  if (!body.IsEmpty()) {
    argv.push_back("--body");
    argv.push_back(body.UTF8Encode().c_str());
  }
  if (!attachment.IsEmpty()) {
    std::string path = attachment.UTF8Encode().c_str();
    if (path[0] == '-')
      path = "./" + path;
    argv.push_back("--attach");
    argv.push_back(path);
  }
  return argv;
}

std::vector<std::vector<std::string>> BrowserCommands(const std::string& browserValue,
                                                      const std::string& address) {
  std::vector<std::vector<std::string>> commands;
  size_t start = 0;
  while (start <= browserValue.size()) {
    size_t end = browserValue.find(':', start);
    if (end == std::string::npos) end = browserValue.size();
    const std::string entry = browserValue.substr(start, end - start);
    std::vector<std::string> argv;
    bool placed = false;
    size_t pos = 0;
    while (pos < entry.size()) {
      while (pos < entry.size() && entry[pos] == ' ') ++pos;
      if (pos >= entry.size()) break;
      size_t stop = entry.find(' ', pos);
      if (stop == std::string::npos) stop = entry.size();
      std::string word = entry.substr(pos, stop - pos);
      // The entry is split into words before the address is put in, so blanks in the address never
      // make extra arguments. The first word, the program, is left alone even if it holds "%s".
      // "a:b -n %s" gives {a, address} and {b, -n, address}.
      const size_t mark = word.find("%s");
      if (mark != std::string::npos && !argv.empty()) {
        word.replace(mark, 2, address);
        placed = true;
      }
      argv.push_back(word);
      pos = stop;
    }
    if (!argv.empty()) {
      if (!placed)
        argv.push_back(address);
      commands.push_back(argv);
    }
    start = end + 1;
  }
  return commands;
}

std::string AddFtpPassword(const std::string& url, const std::string& password) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos || scheme != 3 || (url.compare(0, 3, "ftp") != 0 && url.compare(0, 3, "FTP") != 0))
    return url;
  const size_t start = scheme + 3;
  const size_t end = url.find('/', start);
  const std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  const size_t at = authority.rfind('@');
  if (at == std::string::npos || at == 0 || authority.substr(0, at).find(':') != std::string::npos)
    return url;
  std::string encoded;
  for (unsigned char c : password) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof(hex), "%%%02X", c);
      encoded += hex;
    }
  }
  // With "user@host" as the authority, start is 6 and at is 4, so the URL is cut at 10, before the
  // "@". The password "a b" then gives "user:a%20b@host".
  return url.substr(0, start + at) + ":" + encoded + url.substr(start + at);
}
