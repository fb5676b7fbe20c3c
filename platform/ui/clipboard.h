#pragma once

// The clipboard with the system's named formats. Text is the Unicode text
// format; "Rich Text Format" is text/rtf, "HTML Format" text/html, and any
// other registered name becomes the private MIME type
// application/x-folivane-<name>.

#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

namespace platform {

extern const char16_t kRichTextFormatName[];  // "Rich Text Format"
extern const char16_t kHtmlFormatName[];      // "HTML Format"

// The MIME type of a format name; empty for an empty name.
CFX_ByteString ClipboardFormatToMime(const CFX_WideString& formatName);

struct ClipboardItem {
  CFX_WideString format;  // a registered format name
  CFX_ByteString data;
};

// Empties the clipboard and puts the text (may be empty: then only empties).
BOOL SetClipboardText(const CFX_WideString& text);
CFX_WideString GetClipboardText();
// TRUE when the clipboard holds text (what CF_TEXT or CF_UNICODETEXT gave).
BOOL IsClipboardTextAvailable();
// Empties the clipboard and puts every item on it. "HTML Format" data given
// in the CF_HTML wrapper is stored as its HTML document, since that is what
// text/html holds.
BOOL SetClipboardItems(const std::vector<ClipboardItem>& items, const CFX_WideString* text = nullptr);
// The data of a format; empty when the clipboard lacks it. "HTML Format" is
// returned in the CF_HTML wrapper.
CFX_ByteString GetClipboardData(const CFX_WideString& formatName);
BOOL IsClipboardFormatAvailable(const CFX_WideString& formatName);
void EmptyClipboard();

// CF_HTML: "Version:0.9" and the StartHTML, EndHTML, StartFragment and
// EndFragment byte offsets ("%08u"), then
// "<html>\r\n<body>\r\n<!--StartFragment-->\r\n" fragment
// "\r\n<!--EndFragment-->\r\n</body>\r\n</html>". The fragment is UTF-8.
CFX_ByteString BuildCFHtml(const CFX_ByteString& fragmentUtf8);

struct CFHtmlParts {
  int startHtml = -1;
  int endHtml = -1;
  int startFragment = -1;
  int endFragment = -1;
  CFX_ByteString html;      // bytes from StartHTML to EndHTML
  CFX_ByteString fragment;  // bytes from StartFragment to EndFragment
};
// Reads a CF_HTML document. FALSE when the header is missing or malformed
// or the offsets do not lie in order inside the data.
BOOL ParseCFHtml(const CFX_ByteString& data, CFHtmlParts* parts);

}  // namespace platform
