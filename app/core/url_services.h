#pragma once

// Addresses, mail addresses and form data as the host's web, mail and
// submission services need them. Pure functions, plus the one hook through
// which the host starts programs (tests replace it).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

// 1 when the text starts with a URL scheme: a letter, then at least one more
// letter, digit, "+", "-" or ".", then ":" ("c:" is a drive, not a scheme).
int IsUrlText(const CFX_WideString& text);

// The address OpenURL hands to the desktop: a URL unchanged; "www." (any
// case) gets "http://" in front; any other text is a link relative to the
// active document (path or URL given, empty when there is none): the
// document's folder as a file URL (or its URL up to the last "/") followed
// by the text without one leading "/". Without a document the text stays.
CFX_WideString MakeOpenAddress(const CFX_WideString& text, const CFX_WideString& docPath);

// A file URL for a local path: "file://" and the path, bytes outside the
// unreserved set (and "/" kept) written as %XX of their UTF-8.
CFX_WideString FileUrlFromPath(const CFX_WideString& path);
// The local path of a file URL ("file:///p", "file://localhost/p"), escapes
// decoded; empty for anything else.
CFX_WideString PathFromFileUrl(const CFX_WideString& url);

// "%XX" (either case) becomes that byte; the bytes are then read as UTF-8
// (a byte sequence that is no UTF-8 is kept one character per byte).
CFX_WideString UrlDecode(const CFX_WideString& text);

// The parts of a "mailto:" address.
struct MailUrlParts {
  CFX_WideString to, cc, bcc, subject, body;
};
// Splits a "mailto:" URL (scheme in any case) into its parts: 1 when split,
// 0 (parts untouched) for other texts. An empty body becomes defaultBody;
// "," in the address lists becomes ";".
int SplitMailUrl(const CFX_WideString& url, MailUrlParts* pParts,
                 const CFX_WideString& defaultBody);

// Text as form data (application/x-www-form-urlencoded) in the system code
// page: every byte other than A-Z, a-z, 0-9, "-", ".", "_" and "*" as %XX,
// a blank as "+".
std::string FormUrlEncode(const CFX_WideString& text);
// Writes the fields of an FDF file as "name=value&name=value", names and
// values encoded by FormUrlEncode. 0 and no output file when the FDF cannot
// be read.
int WriteFormDataAsUrlText(const CFX_WideString& fdfPath, const CFX_WideString& outPath);

// A submission target split into its parts.
struct SubmitTarget {
  // 1 FTP, 3 HTTP, 4097 file, 4098 mail, 4107 HTTPS; 0 not usable.
  int nService = 0;
  std::string scheme;  // lower case
  std::string user, password, host, path;
  int nPort = 0;
};
SubmitTarget ParseSubmitUrl(const CFX_WideString& url);
// An ftp URL whose user has no password gets `password` (percent-encoded)
// after the user name; any other text comes back unchanged. Forms store no
// passwords: the anonymous user's one is a setting added when sending.
std::string AddFtpPassword(const std::string& url, const std::string& password);
// The host's scheme table: the service of a scheme (lower case) as the
// submission and the host's scheme query know it; 0 for schemes it has none.
int SchemeService(const std::string& scheme);
// "FTP", "HTTP", "File", "Mailto", "HTTPS"; empty for 0.
CFX_ByteString SubmitSchemeName(int nService);

// How the host starts programs (an argument vector, never a shell). TRUE
// when the program started.
using ProgramLauncher = std::function<BOOL(const std::vector<std::string>& argv)>;
ProgramLauncher& GetProgramLauncher();

// The programs of a $BROWSER value (":"-separated), each as an argument
// vector for the address: "%s" in a program is replaced by the address,
// else the address is the one argument.
std::vector<std::vector<std::string>> BrowserCommands(const std::string& browserValue,
                                                      const std::string& address);

// The desktop's mail composer (xdg-email) for a message, as an argument
// vector in UTF-8. Recipient lists split at ';' and ','; every address goes
// behind its own --to/--cc/--bcc, so an address beginning with '-' stays a
// value and never becomes an option. Empty fields are left out (xdg-email
// refuses empty values); a relative attachment beginning with '-' gets "./".
std::vector<std::string> MailComposerCommand(const CFX_WideString& attachment,
                                             const CFX_WideString& to, const CFX_WideString& cc,
                                             const CFX_WideString& bcc,
                                             const CFX_WideString& subject,
                                             const CFX_WideString& body);
