/*
 * Carries text and named formats between callers and the Qt clipboard. Each format name is first
 * turned into a MIME type, which keys the reads and writes. HTML changes shape on the way: callers
 * get CF_HTML, whose header gives byte offsets, while the clipboard holds the bare document, so
 * writing strips the header through ParseCFHtml and reading builds one again. Without a GUI
 * application, writes return FALSE and reads come back empty.
 */
#include "platform/ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>
#include <cstring>

#include "platform/ui/qt_string.h"

namespace platform {

const char16_t kRichTextFormatName[] = u"Rich Text Format";
const char16_t kHtmlFormatName[] = u"HTML Format";

namespace {

// Null when there is no QGuiApplication, as in a console program that has only a QCoreApplication.
// Each caller has to test for it.
QClipboard* Clipboard() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  return QGuiApplication::clipboard();
}

QByteArray ToQByteArray(const CFX_ByteString& bytes) {
  return QByteArray(bytes.c_str(), bytes.GetLength());
}

CFX_ByteString FromQByteArray(const QByteArray& bytes) {
  return CFX_ByteString(bytes.constData(), static_cast<FX_STRSIZE>(bytes.size()));
}

// BuildCFHtml measures both strings with strlen, 38 bytes each, so its offsets follow a change of
// their text. The markers must stay as WrapHtmlDocument searches for them.
constexpr char kHtmlPrefix[] = "<html>\r\n<body>\r\n<!--StartFragment-->\r\n";
constexpr char kHtmlSuffix[] = "\r\n<!--EndFragment-->\r\n</body>\r\n</html>";

// Reads one "Name:value" header line at pos; false when the line is not one.
bool ReadHeaderLine(const std::string& data, size_t& pos, std::string& name, std::string& value) {
  const size_t colon = data.find(':', pos);
  const size_t eol = data.find_first_of("\r\n", pos);
  // On failure pos stays where it was, so the caller still knows where the header stopped.
  if (colon == std::string::npos || eol == std::string::npos || colon > eol) return false;
  name = data.substr(pos, colon - pos);
  // Only the first colon splits, so a value may hold colons itself: "A:b:c" gives "A" and "b:c".
  value = data.substr(colon + 1, eol - colon - 1);
  pos = eol;
  while (pos < data.size() && (data[pos] == '\r' || data[pos] == '\n')) ++pos;
  return true;
}

bool ParseOffset(const std::string& text, int* out) {
  // Ten digits cannot overflow long long, so the range test can wait until the end: "00000135"
  // gives 135, while "2147483648" is refused as one above the largest int.
  if (text.empty() || text.size() > 10) return false;
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > 0x7FFFFFFF) return false;
  *out = static_cast<int>(v);
  return true;
}

// CF_HTML around a whole HTML document as text/html holds it: the fragment is
// what lies between the fragment markers, or the whole document without them.
CFX_ByteString WrapHtmlDocument(const CFX_ByteString& html) {
  const std::string doc(html.c_str(), static_cast<size_t>(html.GetLength()));
  size_t start = 0;
  size_t end = doc.size();
  const size_t open = doc.find("<!--StartFragment-->");
  // The end marker counts only after the start marker; when either is absent, close is npos and
  // the fragment stays the whole document.
  const size_t close = open == std::string::npos ? open : doc.find("<!--EndFragment-->", open);
  if (close != std::string::npos) {
    // 20 is the length of the start marker. A CRLF just inside either marker is left out, since
    // BuildCFHtml adds those line breaks itself and they are not part of the fragment.
    start = open + 20;
    if (doc.compare(start, 2, "\r\n") == 0) start += 2;
    end = close;
    if (end >= start + 2 && doc.compare(end - 2, 2, "\r\n") == 0) end -= 2;
  }
  const char* header_format =
      "Version:0.9\r\nStartHTML:%08u\r\nEndHTML:%08u\r\nStartFragment:%08u\r\nEndFragment:%08u\r\n";
  char header[160];
  // This first pass with zeros only measures the header. %08u keeps it at 97 bytes for offsets of
  // up to eight digits, so a 9-byte document without markers gets 97 for both starts and 106 for
  // both ends.
  const unsigned base = static_cast<unsigned>(std::snprintf(header, sizeof(header), header_format, 0u, 0u, 0u, 0u));
  std::snprintf(header, sizeof(header), header_format, base, base + static_cast<unsigned>(doc.size()),
                base + static_cast<unsigned>(start), base + static_cast<unsigned>(end));
  CFX_ByteString out(header);
  out += html;
  return out;
}

}  // namespace

CFX_ByteString ClipboardFormatToMime(const CFX_WideString& name) {
  if (name.IsEmpty()) return CFX_ByteString();
  if (name == kRichTextFormatName) return "text/rtf";
  if (name == kHtmlFormatName) return "text/html";
  // Keep the MIME type well formed whatever the name holds.
  std::string mime = "application/x-folivane-";
  // Lowercases A to Z and turns whatever else is not plain into "-": "My Format/2" ends as
  // "my-format-2". Names that differ only in case or in replaced characters therefore share one
  // type.
  for (FX_STRSIZE i = 0; i < name.GetLength(); ++i) {
    const FX_WCHAR c = name.GetAt(i);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                       c == '_' || c == '+';
    if (c >= 'A' && c <= 'Z')
      mime += static_cast<char>(c - 'A' + 'a');
    else
      mime += plain ? static_cast<char>(c) : '-';
  }
  return CFX_ByteString(mime.c_str(), static_cast<FX_STRSIZE>(mime.size()));
}

BOOL SetClipboardText(const CFX_WideString& text) {
  return SetClipboardItems({}, &text);
}

CFX_WideString GetClipboardText() {
  QClipboard* clipboard = Clipboard();
  return clipboard ? FromQString(clipboard->text()) : CFX_WideString();
}

BOOL IsClipboardTextAvailable() {
  QClipboard* clipboard = Clipboard();
  const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
  return mime && mime->hasText() ? TRUE : FALSE;
}

BOOL SetClipboardItems(const std::vector<ClipboardItem>& items, const CFX_WideString* text) {
  QClipboard* clipboard = Clipboard();
  if (!clipboard) return FALSE;
  // setMimeData below takes ownership of this object and replaces the former content as a whole,
  // so the items and the text must be gathered in one object first.
  auto* mime = new QMimeData();
  for (const ClipboardItem& item : items) {
    const CFX_ByteString type = ClipboardFormatToMime(item.format);
    if (type.IsEmpty()) continue;
    CFX_ByteString data = item.data;
    if (item.format == kHtmlFormatName) {
      CFHtmlParts parts;
      // Data that does not parse as CF_HTML is stored unchanged, as an HTML document.
      if (ParseCFHtml(data, &parts)) data = parts.html;
    }
    mime->setData(QString::fromLatin1(type.c_str()), ToQByteArray(data));
  }
  if (text && !text->IsEmpty()) mime->setText(ToQString(*text));
  clipboard->setMimeData(mime);
  return TRUE;
}

CFX_ByteString GetClipboardData(const CFX_WideString& formatName) {
  QClipboard* clipboard = Clipboard();
  const CFX_ByteString type = ClipboardFormatToMime(formatName);
  if (!clipboard || type.IsEmpty()) return CFX_ByteString();
  const QMimeData* mime = clipboard->mimeData();
  if (!mime) return CFX_ByteString();
  const QString qtype = QString::fromLatin1(type.c_str());
  if (!mime->hasFormat(qtype)) return CFX_ByteString();
  CFX_ByteString data = FromQByteArray(mime->data(qtype));
  if (formatName == kHtmlFormatName) {
    CFHtmlParts parts;
    // A document that already carries a valid CF_HTML header is returned as it is; a bare one gets
    // a header computed for it.
    if (!ParseCFHtml(data, &parts)) data = WrapHtmlDocument(data);
  }
  return data;
}

BOOL IsClipboardFormatAvailable(const CFX_WideString& formatName) {
  QClipboard* clipboard = Clipboard();
  const CFX_ByteString type = ClipboardFormatToMime(formatName);
  if (!clipboard || type.IsEmpty()) return FALSE;
  const QMimeData* mime = clipboard->mimeData();
  return mime && mime->hasFormat(QString::fromLatin1(type.c_str())) ? TRUE : FALSE;
}

void EmptyClipboard() {
  if (QClipboard* clipboard = Clipboard()) clipboard->clear();
}

CFX_ByteString BuildCFHtml(const CFX_ByteString& fragment) {
  const char* header_format =
      "Version:0.9\r\nStartHTML:%08u\r\nEndHTML:%08u\r\nStartFragment:%08u\r\nEndFragment:%08u\r\n";
  char header[160];
  const int header_length = std::snprintf(header, sizeof(header), header_format, 0u, 0u, 0u, 0u);
  // The offsets count bytes from the start of the header and build on each other: a 5-byte
  // fragment gives StartHTML 97, StartFragment 135, EndFragment 140 and EndHTML 178.
  const unsigned start_html = static_cast<unsigned>(header_length);
  const unsigned start_fragment = start_html + static_cast<unsigned>(std::strlen(kHtmlPrefix));
  const unsigned end_fragment = start_fragment + static_cast<unsigned>(fragment.GetLength());
  const unsigned end_html = end_fragment + static_cast<unsigned>(std::strlen(kHtmlSuffix));
  std::snprintf(header, sizeof(header), header_format, start_html, end_html, start_fragment,
                end_fragment);
  CFX_ByteString document(header);
  document += kHtmlPrefix;
  document += fragment;
  document += kHtmlSuffix;
  return document;
}

BOOL ParseCFHtml(const CFX_ByteString& bytes, CFHtmlParts* parts) {
  if (!parts) return FALSE;
  const std::string data(bytes.c_str(), static_cast<size_t>(bytes.GetLength()));
  if (data.compare(0, 8, "Version:") != 0) return FALSE;
  CFHtmlParts out;
  size_t pos = 0;
  std::string name, value;
  // Header lines run until the first line that is not "Name:value"; they
  // end before the HTML starts.
  for (int lines = 0; lines < 16 && pos < data.size() && data[pos] != '<'; ++lines) {
    if (!ReadHeaderLine(data, pos, name, value)) break;
    // Names not listed here, such as Version, leave target null, and their line is skipped.
    int* target = name == "StartHTML"       ? &out.startHtml
                  : name == "EndHTML"       ? &out.endHtml
                  : name == "StartFragment" ? &out.startFragment
                  : name == "EndFragment"   ? &out.endFragment
                                            : nullptr;
    // StartHTML and EndHTML may be -1 when the document has no context.
    if (value == "-1" && (target == &out.startHtml || target == &out.endHtml)) continue;
    if (target && !ParseOffset(value, target)) return FALSE;
  }
  const int size = static_cast<int>(data.size());
  // Both fragment offsets are required: a missing one is still -1 and fails here.
  if (out.startFragment < 0 || out.endFragment < out.startFragment || out.endFragment > size)
    return FALSE;
  // Without StartHTML and EndHTML the HTML is everything after the header.
  if (out.startHtml < 0) out.startHtml = static_cast<int>(pos);
  if (out.endHtml < 0) out.endHtml = size;
  if (out.startHtml > out.startFragment || out.endHtml < out.endFragment || out.endHtml > size)
    return FALSE;
  // StartHTML, StartFragment, EndFragment and EndHTML now stand in this order, none above size, so
  // neither length can be negative or reach past the data.
  out.html = CFX_ByteString(data.data() + out.startHtml, out.endHtml - out.startHtml);
  out.fragment = CFX_ByteString(data.data() + out.startFragment, out.endFragment - out.startFragment);
  *parts = out;
  return TRUE;
}

}  // namespace platform
