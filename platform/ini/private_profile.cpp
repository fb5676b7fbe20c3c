/*
 * Reads and writes INI files through calls modelled on the Windows profile functions. A call loads
 * the whole file into an IniFile, a list of lines with their original ends and the encoding found,
 * and looks sections and keys up by parsing line after line; a write changes that list and saves
 * all of it, so comments and unknown lines survive. While a PrivateProfileBatch holds a path,
 * changes collect in HeldFiles and reach the disk when the last batch commits. The public calls
 * take g_mutex around loading and saving; the helpers expect it to be held already.
 */
#include "platform/ini/private_profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unicode/utf16.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths/case_folding.h"
#include "platform/paths/utf16_conversion.h"

namespace platform {
namespace {

// Covers HeldFiles and each load-change-save sequence, so two threads cannot lose each other's
// change. It does not reach other processes. It is not recursive: a public call must not call
// another while holding it.
std::mutex g_mutex;

// Profile files are small; a larger one is refused rather than read whole,
// since its path can come from outside (a device mode names the job file).
constexpr size_t kMaxFileBytes = 16u << 20;

// Remembered from loading so that a save writes the file back in the same form. A plain ASCII or
// empty file counts as kUtf8.
enum class Encoding { kUtf16Le, kUtf8Bom, kUtf8, kAnsi };

// Windows-1252 for 0x80-0x9F; 0 marks the five unassigned bytes, which map
// to the C1 control of the same number as Windows does.
const char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

struct Line {
  std::u16string text;
  std::u16string end;  // "\r\n", "\n", "\r", or empty (last line, or a NUL end)
  // The line was ended by a NUL character; EncodeIni writes a normal line break in its place.
  bool nulEnd = false;
};

// The defaults describe a file that does not exist yet, so a new file is written as UTF-16LE with
// a byte order mark.
struct IniFile {
  bool exists = false;
  Encoding encoding = Encoding::kUtf16Le;
  std::vector<Line> lines;
};

// Files whose writes are held in memory by a PrivateProfileBatch, by their
// path, with the number of batches holding each.
struct HeldFile {
  // The entry lives while this is above zero; Commit erases it when the last batch lets go.
  int holders = 0;
  // Until the first write sets this, ini is empty and reads still go to the disk.
  bool changed = false;
  IniFile ini;
};
std::map<std::string, HeldFile>& HeldFiles() {
  // Built on first use, so a batch made during static initialisation elsewhere finds it ready.
  static std::map<std::string, HeldFile> held;
  return held;
}

// ------------------------------------------------------------ text helpers

std::u16string_view View(LPCWSTR s) {
  return s ? std::u16string_view(s) : std::u16string_view();
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  // The plain comparison spares the folding when the spelling is already equal.
  return a == b || FoldCase(a) == FoldCase(b);
}

// Strict UTF-8 decoding; nullopt when the bytes are not UTF-8.
std::optional<std::u16string> DecodeUtf8(std::string_view b) {
  std::u16string out;
  size_t i = 0;
  while (i < b.size()) {
    // The lead byte decides the length. C0 and C1 could only start overlong forms of ASCII, and F5
    // and above would pass U+10FFFF, so they fall through to the refusal.
    unsigned char c = b[i];
    char32_t cp;
    size_t n;
    if (c < 0x80) {
      cp = c;
      n = 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      cp = c & 0x1F;
      n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      cp = c & 0x0F;
      n = 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      cp = c & 0x07;
      n = 4;
    } else {
      return std::nullopt;
    }
    // A sequence cut off by the end of the data is refused, before the loop below reads its bytes.
    if (i + n > b.size()) return std::nullopt;
    for (size_t k = 1; k < n; ++k) {
      unsigned char t = b[i + k];
      if ((t & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (t & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past the Unicode range. E0 82 A9, for example,
    // decodes to 0xA9, which belongs in two bytes.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return std::nullopt;
    }
    // Characters beyond 16 bits become a surrogate pair: U+1F600 gives D83D DE00.
    if (cp > 0xFFFF) {
      out.push_back(static_cast<char16_t>(U16_LEAD(cp)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(cp)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += n;
  }
  return out;
}

std::u16string DecodeCp1252(std::string_view b) {
  std::u16string out;
  out.reserve(b.size());
  for (unsigned char c : b) {
    // 0x80 becomes U+20AC, while 0x81 has a 0 in the table and keeps its number. Bytes from 0xA0
    // up equal their code points.
    if (c >= 0x80 && c <= 0x9F && kCp1252High[c - 0x80]) {
      out.push_back(kCp1252High[c - 0x80]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Encodes into Windows-1252; false when a character has no byte there.
bool EncodeCp1252(std::u16string_view s, std::string* out) {
  for (char16_t c : s) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out->push_back(static_cast<char>(c));
      continue;
    }
    int found = -1;
    for (int k = 0; k < 32; ++k) {
      // Mirrors DecodeCp1252: an empty slot stands for the control of the same number, so all
      // bytes survive a round trip.
      char16_t m = kCp1252High[k] ? kCp1252High[k] : static_cast<char16_t>(0x80 + k);
      if (m == c) found = k;
    }
    // The bytes written so far stay in out; EncodeIni overwrites them.
    if (found < 0) return false;
    out->push_back(static_cast<char>(0x80 + found));
  }
  return true;
}

std::string ToPosixFileName(LPCWSTR name) {
  // The converted path is also the key into HeldFiles and is compared there as plain text, so a
  // batch and the writes it should hold must spell the path alike.
  std::string path = Utf16ToUtf8(View(name));
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// ------------------------------------------------------------ file access

bool ReadBytes(const std::string& path, std::string* bytes, bool* exists) {
  *exists = false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A missing file or folder is a success with *exists false. Any other error is a failure, which
  // keeps Modify from replacing a file it could not read.
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR;
  *exists = true;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof(buf));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    bytes->append(buf, static_cast<size_t>(n));
    // Checked after each block, so reading stops at most one block past the limit; a file of
    // exactly 16 MiB still passes.
    if (bytes->size() > kMaxFileBytes) {
      close(fd);
      return false;
    }
  }
  close(fd);
  return true;
}

// Cuts the text into lines and keeps how each one ended. "a\r\nb" gives "a" with CR LF and "b"
// with no end; a text that ends in a break gets no extra empty line.
void SplitLines(std::u16string_view text, std::vector<Line>* lines) {
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    char16_t c = text[i];
    if (c == u'\r' || c == u'\n' || c == u'\0') {
      Line line;
      line.text.assign(text.substr(start, i - start));
      if (c == u'\0') {
        line.nulEnd = true;
        // Here end stays empty, and nulEnd tells the line from an unfinished last one.
        ++i;
      } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
        line.end = u"\r\n";
        i += 2;
      } else {
        line.end.assign(1, c);
        ++i;
      }
      lines->push_back(std::move(line));
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) {
    Line line;
    line.text.assign(text.substr(start));
    lines->push_back(std::move(line));
  }
}

// Expects a fresh IniFile, since lines are appended to it. Unsaved changes of a batch take
// precedence over the disk, so a read inside a batch sees the earlier writes.
bool LoadIni(const std::string& path, IniFile* ini) {
  auto held = HeldFiles().find(path);
  if (held != HeldFiles().end() && held->second.holders > 0 && held->second.changed) {
    *ini = held->second.ini;
    return true;
  }
  std::string bytes;
  if (!ReadBytes(path, &bytes, &ini->exists)) return false;
  // Nothing to decode: the defaults remain and the caller goes on with an empty file.
  if (!ini->exists) return true;
  std::u16string text;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    ini->encoding = Encoding::kUtf16Le;
    // An odd byte at the end is dropped.
    size_t units = (bytes.size() - 2) / 2;
    text.resize(units);
    for (size_t k = 0; k < units; ++k) {
      text[k] = static_cast<char16_t>(
          static_cast<unsigned char>(bytes[2 + 2 * k]) |
          static_cast<unsigned char>(bytes[3 + 2 * k]) << 8);
    }
  } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    // If the bytes after the mark are not valid UTF-8 they are read as Windows-1252, but the
    // encoding stays kUtf8Bom, so the next save writes proper UTF-8.
    auto decoded = DecodeUtf8(std::string_view(bytes).substr(3));
    ini->encoding = Encoding::kUtf8Bom;
    text = decoded ? *decoded : DecodeCp1252(std::string_view(bytes).substr(3));
  } else if (auto decoded = DecodeUtf8(bytes)) {
    ini->encoding = Encoding::kUtf8;
    text = std::move(*decoded);
  } else {
    // Reached when the bytes are not valid UTF-8, which is how the file is told apart from kUtf8.
    ini->encoding = Encoding::kAnsi;
    text = DecodeCp1252(bytes);
  }
  SplitLines(text, &ini->lines);
  return true;
}

std::string EncodeIni(const IniFile& ini) {
  std::u16string text;
  for (size_t k = 0; k < ini.lines.size(); ++k) {
    const Line& line = ini.lines[k];
    text += line.text;
    // A last line without a break keeps that form, but gets CR LF once another line follows it.
    // "[a]" with "k=1" appended becomes "[a]\r\nk=1" and not one joined line.
    if (!line.end.empty()) {
      text += line.end;
    } else if (line.nulEnd || k + 1 < ini.lines.size()) {
      text += u"\r\n";
    }
  }
  std::string out;
  switch (ini.encoding) {
    case Encoding::kUtf16Le:
      out = "\xFF\xFE";
      for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
      }
      break;
    case Encoding::kUtf8Bom:
      out = "\xEF\xBB\xBF" + Utf16ToUtf8(text);
      break;
    case Encoding::kUtf8:
      out = Utf16ToUtf8(text);
      break;
    case Encoding::kAnsi:
      // A character outside the code page moves the whole file to UTF-8 without a mark; the next
      // load then detects it as kUtf8.
      if (!EncodeCp1252(text, &out)) out = Utf16ToUtf8(text);
      break;
  }
  return out;
}

// Writes the whole file through a temporary file that replaces it. The
// rename keeps readers from ever seeing half a file; the data is not forced
// to the disk first (no fsync), as Windows' own profile writes are cached.
bool WriteIni(const std::string& path, const IniFile& ini) {
  std::string data = EncodeIni(ini);
  // The temporary file sits in the same folder because rename cannot move a file across file
  // systems. mkstemp fills in the X's in place, hence the writable buffer.
  std::string tmp = path + ".XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) return false;
  // A new file is private to the user; an existing one keeps its permission bits, which the
  // replacement would otherwise lose.
  mode_t mode = 0600;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;
  bool ok = fchmod(fd, mode) == 0;
  size_t done = 0;
  while (ok && done < data.size()) {
    // write may take fewer bytes than asked, so the loop continues from what was done.
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // close stands first so that it runs even after an earlier failure; its own error counts too.
  ok = close(fd) == 0 && ok;
  ok = ok && rename(tmp.c_str(), path.c_str()) == 0;
  // After a failure the old file is still in place, and just the temporary one has to go.
  if (!ok) unlink(tmp.c_str());
  return ok;
}

// A write: held while a batch holds the file, else written through.
bool SaveIni(const std::string& path, const IniFile& ini) {
  auto held = HeldFiles().find(path);
  if (held == HeldFiles().end() || held->second.holders == 0) return WriteIni(path, ini);
  // True means accepted here, not stored: an error on the disk shows up in the result of the
  // batch's Commit.
  held->second.ini = ini;
  held->second.changed = true;
  return true;
}

// ------------------------------------------------------------ structure

struct Parsed {
  enum Kind { kOther, kSection, kKey } kind = kOther;
  // name and value point into the text given to ParseLine. They must be copied before that line is
  // changed or destroyed.
  std::u16string_view name;
  std::u16string_view value;
};

// Sorts one line into header, key or other. Blank lines, comments and lines without "=" are
// kOther. A semicolon counts as a comment at the start of a line but not after a value: "k=1 ; x"
// has the value "1 ; x".
Parsed ParseLine(const std::u16string& text) {
  Parsed p;
  std::u16string_view t = Trim(text);
  if (t.empty() || t.front() == u';') return p;
  if (t.front() == u'[') {
    t.remove_prefix(1);
    size_t close = t.find(u']');
    p.kind = Parsed::kSection;
    // Text after the bracket is ignored, and a missing bracket is tolerated: "[ a ] b" and "[a"
    // both name the section "a".
    p.name = Trim(close == std::u16string_view::npos ? t : t.substr(0, close));
    return p;
  }
  // The first "=" divides, so "a=b=c" is the key "a" with the value "b=c".
  size_t eq = t.find(u'=');
  if (eq == std::u16string_view::npos) return p;
  p.kind = Parsed::kKey;
  p.name = Trim(t.substr(0, eq));
  p.value = Trim(t.substr(eq + 1));
  return p;
}

// Index of the section's header line, or -1.
long FindSection(const IniFile& ini, std::u16string_view section) {
  // The first match wins; keys under a repeated header of the same name are not found.
  for (size_t k = 0; k < ini.lines.size(); ++k) {
    Parsed p = ParseLine(ini.lines[k].text);
    if (p.kind == Parsed::kSection && SameName(p.name, section))
      return static_cast<long>(k);
  }
  return -1;
}

// One past the last line of the section whose header is at `header`.
size_t SectionEnd(const IniFile& ini, long header) {
  size_t k = static_cast<size_t>(header) + 1;
  while (k < ini.lines.size() &&
         ParseLine(ini.lines[k].text).kind != Parsed::kSection) {
    ++k;
  }
  return k;
}

// Returns the line index of the first matching key inside the section, or -1. header must be a
// valid index from FindSection.
long FindKey(const IniFile& ini, long header, std::u16string_view key) {
  size_t end = SectionEnd(ini, header);
  for (size_t k = static_cast<size_t>(header) + 1; k < end; ++k) {
    Parsed p = ParseLine(ini.lines[k].text);
    if (p.kind == Parsed::kKey && SameName(p.name, key))
      return static_cast<long>(k);
  }
  return -1;
}

// A value as the reading calls hand it out: a matching pair of quotes goes.
std::u16string_view Unquote(std::u16string_view v) {
  // Takes one pair off and needs two characters, so a lone quote stays as it is.
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') &&
      v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// Copies one text into the caller's buffer; the answer follows
// GetPrivateProfileString.
DWORD CopyText(std::u16string_view text, LPWSTR out, DWORD size) {
  if (!out || size == 0) return 0;
  DWORD n = static_cast<DWORD>(text.size());
  // Leaves room for the NUL: "abcde" with size 4 gives "abc" and the answer 3. size is not zero
  // here, so the subtraction cannot wrap.
  if (n > size - 1) n = size - 1;
  if (n) memcpy(out, text.data(), n * sizeof(char16_t));
  out[n] = u'\0';
  return n;
}

// Copies a list of texts, each ended by NUL, the whole by a second NUL.
DWORD CopyList(const std::vector<std::u16string>& items, LPWSTR out,
               DWORD size) {
  if (!out || size == 0) return 0;
  std::u16string all;
  for (const auto& item : items) {
    all += item;
    all.push_back(u'\0');
  }
  // The list {"a", "bc"} makes 5 units and needs 6 with the final NUL; the answer is 5, without
  // that last one.
  if (all.size() + 1 <= size) {
    if (!all.empty()) memcpy(out, all.data(), all.size() * sizeof(char16_t));
    out[all.size()] = u'\0';
    // An empty list has no NUL from an item, so the second one is set here when it fits.
    if (all.empty() && size > 1) out[1] = u'\0';
    return static_cast<DWORD>(all.size());
  }
  // Cut to fit, still ended by two NULs.
  if (size < 2) {
    out[0] = u'\0';
    return 0;
  }
  // The list holds at least size units here, so the copy stays inside it. With size 5 the example
  // above becomes "a", "b" and the answer 3.
  memcpy(out, all.data(), (size - 2) * sizeof(char16_t));
  out[size - 2] = u'\0';
  out[size - 1] = u'\0';
  return size - 2;
}

// A break inside a name or value would be read back as an additional line, which could pass for
// another key or section.
bool HasLineBreak(std::u16string_view s) {
  return s.find_first_of(u"\r\n") != std::u16string_view::npos;
}

bool AcceptableSection(std::u16string_view s) {
  // ParseLine ends the name at the first "]", so "a]b" would come back as "a".
  return !HasLineBreak(s) && s.find(u']') == std::u16string_view::npos;
}

bool AcceptableKey(std::u16string_view s) {
  std::u16string_view t = Trim(s);
  // Refuses keys that ParseLine would read differently: cut at an inner "=", or taken for a header
  // or a comment.
  return !HasLineBreak(s) && s.find(u'=') == std::u16string_view::npos &&
         !t.empty() && t.front() != u'[' && t.front() != u';';
}

// Reads the file (a missing file reads as empty); false on a read failure.
bool Load(LPCWSTR file, IniFile* ini) {
  if (!file || !*file) return false;
  return LoadIni(ToPosixFileName(file), ini);
}

// The value of a key, if the file has it.
std::optional<std::u16string> LookUp(LPCWSTR section, LPCWSTR key,
                                     LPCWSTR file) {
  IniFile ini;
  // A file that cannot be read is treated like one without the key, so the caller falls back to
  // its default.
  if (!Load(file, &ini)) return std::nullopt;
  long header = FindSection(ini, View(section));
  if (header < 0) return std::nullopt;
  long line = FindKey(ini, header, View(key));
  if (line < 0) return std::nullopt;
  // The copy is needed because the view points into ini, which ends with this function.
  return std::u16string(ParseLine(ini.lines[line].text).value);
}

// The change every write makes: set, delete a key, or delete a section.
BOOL Modify(LPCWSTR section, LPCWSTR key, const std::u16string* value,
            LPCWSTR file) {
  // A null key removes the section and a null value removes the key. The inputs are checked before
  // the file is loaded, so a refused call changes nothing.
  if (!section || !file || !*file) return FALSE;
  std::u16string_view sec = View(section);
  if (!AcceptableSection(sec)) return FALSE;
  if (key && !AcceptableKey(View(key))) return FALSE;
  if (value && HasLineBreak(*value)) return FALSE;

  std::string path = ToPosixFileName(file);
  IniFile ini;
  if (!LoadIni(path, &ini)) return FALSE;
  long header = FindSection(ini, sec);

  if (!key) {  // remove the section with all its lines
    // Removing what is not there succeeds without writing the file.
    if (header < 0) return TRUE;
    size_t end = SectionEnd(ini, header);
    // Comments and blank lines up to the next header go along with the section.
    ini.lines.erase(ini.lines.begin() + header, ini.lines.begin() + end);
    return SaveIni(path, ini) ? TRUE : FALSE;
  }
  std::u16string_view keyName = Trim(View(key));
  long line = header >= 0 ? FindKey(ini, header, keyName) : -1;
  if (!value) {  // remove the key
    if (line < 0) return TRUE;
    ini.lines.erase(ini.lines.begin() + line);
    return SaveIni(path, ini) ? TRUE : FALSE;
  }

  // The value is stored as given, but reading trims blanks at its ends and a surrounding pair of
  // quotes. To keep the blanks of " x " the caller has to put it in quotes.
  std::u16string entry = std::u16string(keyName) + u"=" + *value;
  if (line >= 0) {
    // Keep the key's spelling as the file has it.
    std::u16string stored(ParseLine(ini.lines[line].text).name);
    ini.lines[line].text = stored + u"=" + *value;
  } else if (header >= 0) {
    // After the section's last key (or its header), before trailing blanks.
    size_t at = static_cast<size_t>(header) + 1;
    size_t end = SectionEnd(ini, header);
    // With "[s]", "a=1", a blank line and "[t]", the new key lands right after "a=1". Without any
    // key it lands directly below the header.
    for (size_t k = at; k < end; ++k) {
      if (ParseLine(ini.lines[k].text).kind == Parsed::kKey) at = k + 1;
    }
    ini.lines.insert(ini.lines.begin() + at, Line{entry, u"\r\n", false});
  } else {
    // A new section goes to the end of the file; if the last line had no break, EncodeIni supplies
    // one.
    ini.lines.push_back(Line{u"[" + std::u16string(Trim(sec)) + u"]", u"\r\n", false});
    ini.lines.push_back(Line{entry, u"\r\n", false});
  }
  return SaveIni(path, ini) ? TRUE : FALSE;
}

const char kHex[] = "0123456789ABCDEF";

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

}  // namespace

DWORD GetPrivateProfileString(LPCWSTR lpAppName, LPCWSTR lpKeyName,
                              LPCWSTR lpDefault, LPWSTR lpReturnedString,
                              DWORD nSize, LPCWSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  std::lock_guard<std::mutex> lock(g_mutex);
  // Without a section name the section names are listed, whatever the key; with a section alone,
  // its key names.
  if (!lpAppName || !lpKeyName) {
    std::vector<std::u16string> names;
    IniFile ini;
    if (Load(lpFileName, &ini)) {
      long header = lpAppName ? FindSection(ini, View(lpAppName)) : -1;
      // An unknown section starts at the end of the lines, which makes the range empty and the
      // result an empty list.
      size_t from = lpAppName ? (header < 0 ? ini.lines.size() : header + 1) : 0;
      size_t to = lpAppName && header >= 0 ? SectionEnd(ini, header)
                                           : ini.lines.size();
      for (size_t k = from; k < to; ++k) {
        Parsed p = ParseLine(ini.lines[k].text);
        if (p.kind == (lpAppName ? Parsed::kKey : Parsed::kSection))
          names.emplace_back(p.name);
      }
    }
    return CopyList(names, lpReturnedString, nSize);
  }
  // A key that is present with an empty value gives an empty text, not the default.
  if (auto value = LookUp(lpAppName, lpKeyName, lpFileName))
    return CopyText(Unquote(*value), lpReturnedString, nSize);
  // The default loses its trailing blanks but keeps leading ones and quotes; a null default reads
  // as empty.
  std::u16string_view def = View(lpDefault);
  while (!def.empty() && IsBlank(def.back())) def.remove_suffix(1);
  return CopyText(def, lpReturnedString, nSize);
}

PrivateProfileBatch::PrivateProfileBatch(LPCWSTR file) {
  // Without a file name path_ stays empty and the batch holds nothing.
  if (!file || !*file) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  path_ = ToPosixFileName(file);
  // Adds the entry on first use, so batches on the same path share one set of changes.
  ++HeldFiles()[path_].holders;
}

PrivateProfileBatch::~PrivateProfileBatch() { Commit(); }

bool PrivateProfileBatch::Commit() {
  // A second call, such as the destructor's after an explicit Commit, just repeats the result.
  if (path_.empty()) return ok_;
  std::lock_guard<std::mutex> lock(g_mutex);
  auto held = HeldFiles().find(path_);
  // With two batches on a path, the first Commit lowers the count to 1 and writes nothing; the
  // second one writes the changes of both. The entry is erased whether or not that write succeeds.
  if (held != HeldFiles().end() && --held->second.holders == 0) {
    if (held->second.changed) ok_ = WriteIni(path_, held->second.ini);
    HeldFiles().erase(held);
  }
  path_.clear();
  return ok_;
}

BOOL WritePrivateProfileString(LPCWSTR lpAppName, LPCWSTR lpKeyName,
                               LPCWSTR lpString, LPCWSTR lpFileName) {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::u16string value(View(lpString));
  // Null and empty text differ: null removes the key, "" stores "key=" with nothing after it.
  return Modify(lpAppName, lpKeyName, lpString ? &value : nullptr, lpFileName);
}

UINT GetPrivateProfileInt(LPCWSTR lpAppName, LPCWSTR lpKeyName, int nDefault,
                          LPCWSTR lpFileName) {
  std::optional<std::u16string> value;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (lpAppName && lpKeyName) value = LookUp(lpAppName, lpKeyName, lpFileName);
  }
  // From here on value is a private copy, so the parsing needs no lock.
  if (!value) return static_cast<UINT>(nDefault);
  std::u16string_view v = Unquote(*value);
  // The default covers a missing or empty value. Text without leading digits gives 0, and "12abc"
  // gives 12.
  if (v.empty()) return static_cast<UINT>(nDefault);
  size_t i = 0;
  bool negative = false;
  if (i < v.size() && (v[i] == u'-' || v[i] == u'+')) negative = v[i++] == u'-';
  uint64_t n = 0;
  while (i < v.size() && v[i] >= u'0' && v[i] <= u'9') {
    n = n * 10 + (v[i++] - u'0');
    if (n > 0xFFFFFFFFull) n = 0xFFFFFFFFull;  // saturate instead of wrapping
  }
  UINT result = static_cast<UINT>(n);
  // The result is unsigned, so "-5" comes back as 4294967291, which a cast to int turns into -5
  // again.
  return negative ? 0u - result : result;
}

DWORD GetPrivateProfileSection(LPCWSTR lpAppName, LPWSTR lpReturnedString,
                               DWORD nSize, LPCWSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<std::u16string> entries;
  IniFile ini;
  if (lpAppName && Load(lpFileName, &ini)) {
    long header = FindSection(ini, View(lpAppName));
    if (header >= 0) {
      size_t end = SectionEnd(ini, header);
      for (size_t k = static_cast<size_t>(header) + 1; k < end; ++k) {
        Parsed p = ParseLine(ini.lines[k].text);
        if (p.kind == Parsed::kKey) {
          // Rebuilt from the trimmed parts, so "a = 1" is listed as "a=1". Quotes around a value
          // stay, unlike in GetPrivateProfileString.
          entries.push_back(std::u16string(p.name) + u"=" +
                            std::u16string(p.value));
        }
      }
    }
  }
  return CopyList(entries, lpReturnedString, nSize);
}

DWORD GetPrivateProfileSectionNames(LPWSTR lpszReturnBuffer, DWORD nSize,
                                    LPCWSTR lpFileName) {
  // Takes no lock itself because the called function does, and g_mutex cannot be taken twice by
  // one thread.
  return GetPrivateProfileString(nullptr, nullptr, nullptr, lpszReturnBuffer,
                                 nSize, lpFileName);
}

BOOL GetPrivateProfileStruct(LPCWSTR lpszSection, LPCWSTR lpszKey,
                             void* lpStruct, UINT uSizeStruct, LPCWSTR szFile) {
  if (!lpszSection || !lpszKey || (!lpStruct && uSizeStruct)) return FALSE;
  std::optional<std::u16string> value;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    value = LookUp(lpszSection, lpszKey, szFile);
  }
  // Two hex digits per byte and two for the checksum: a struct of 3 bytes needs exactly 8
  // characters.
  if (!value || value->size() != 2 * static_cast<size_t>(uSizeStruct) + 2)
    return FALSE;
  std::vector<BYTE> bytes(uSizeStruct + 1);
  for (size_t k = 0; k < bytes.size(); ++k) {
    int hi = HexDigit((*value)[2 * k]);
    int lo = HexDigit((*value)[2 * k + 1]);
    if (hi < 0 || lo < 0) return FALSE;
    bytes[k] = static_cast<BYTE>(hi << 4 | lo);
  }
  BYTE sum = 0;
  for (UINT k = 0; k < uSizeStruct; ++k) sum = static_cast<BYTE>(sum + bytes[k]);
  // The checksum is the sum of the bytes modulo 256: 01 02 FF adds up to 0x102, so the stored text
  // is 0102FF02. The caller's struct is written after this test, so a failed call leaves it
  // untouched.
  if (sum != bytes[uSizeStruct]) return FALSE;
  if (uSizeStruct) memcpy(lpStruct, bytes.data(), uSizeStruct);
  return TRUE;
}

BOOL WritePrivateProfileStruct(LPCWSTR lpszSection, LPCWSTR lpszKey,
                               const void* lpStruct, UINT uSizeStruct,
                               LPCWSTR szFile) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Modify would take a null key as an order to remove the whole section, so it is stopped here.
  if (!lpszKey) return FALSE;
  // No data means that the key is removed.
  if (!lpStruct) return Modify(lpszSection, lpszKey, nullptr, szFile);
  const BYTE* b = static_cast<const BYTE*>(lpStruct);
  std::u16string text;
  text.reserve(2 * uSizeStruct + 2);
  BYTE sum = 0;
  for (UINT k = 0; k < uSizeStruct; ++k) {
    text.push_back(static_cast<char16_t>(kHex[b[k] >> 4]));
    text.push_back(static_cast<char16_t>(kHex[b[k] & 0xF]));
    sum = static_cast<BYTE>(sum + b[k]);
  }
  text.push_back(static_cast<char16_t>(kHex[sum >> 4]));
  text.push_back(static_cast<char16_t>(kHex[sum & 0xF]));
  return Modify(lpszSection, lpszKey, &text, szFile);
}

}  // namespace platform
