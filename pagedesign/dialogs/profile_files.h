#pragma once

// Named settings profiles of the three page-design dialogs: one small XML
// file per profile under the application-data folder. This is their one
// writer (empty elements, attributes in a fixed order, three escapes, CR LF,
// numbers of six significant digits without exponent), a defensive reader
// (finite numbers, values held to the ranges the dialogs show), the
// protected form of a source password, and the file operations (folder,
// list, replace-on-commit writes).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/CXML_Element.h"
#include "engine/core/fx_system.h"

// "Background", "HeaderFooter" or "Watermark".
enum class PDE_ProfileKind { Background, HeaderFooter, Watermark };

// The number as profiles write it: rounded to six significant digits (at
// most six after the point), no exponent, no trailing zeros, "0" for zero
// (and for what is not a finite number).
std::string PDE_ProfileNumber(double value);
// '"', '<' and '&' as entities; everything else as UTF-8.
std::string PDE_ProfileEscape(const CFX_WideString& value);

// One empty element: "<name a=\"v\" .../>".
class PDE_ProfileElement {
 public:
  explicit PDE_ProfileElement(const char* name) : m_Text(std::string("<") + name) {}
  PDE_ProfileElement& Int(const char* name, int64_t value);
  PDE_ProfileElement& Number(const char* name, double value);
  PDE_ProfileElement& Text(const char* name, const CFX_WideString& value);
  std::string Write() const { return m_Text + "/>"; }

 private:
  PDE_ProfileElement& Attr(const char* name, const std::string& value);
  std::string m_Text;
};

// The attributes of a parsed profile element, read defensively: numbers
// that are missing, unreadable or not finite read as 0; integers are the
// number's whole part within the 32-bit range.
class PDE_ProfileValues {
 public:
  explicit PDE_ProfileValues(const CXML_Element* pElement) : m_pElement(pElement) {}
  bool Has(const char* name) const;
  double Number(const char* name) const;
  // Held to lo..hi.
  double Number(const char* name, double lo, double hi) const;
  int Int(const char* name) const;
  int Int(const char* name, int lo, int hi) const;
  CFX_WideString Text(const char* name) const;

 private:
  const CXML_Element* m_pElement;
};

// The parsed profile file (the engine's XML reader and its limits); null
// when it cannot be read or parsed, or exceeds the profile size bound.
std::unique_ptr<CXML_Element> PDE_ReadProfileFile(const CFX_WideString& path);
// The first child element of that name, null when none.
const CXML_Element* PDE_ProfileChild(const CXML_Element* pRoot, const char* name);

// A source password as a profile keeps it: sealed for this user and in
// Base64. Reading: a value that does not open that way is the password
// itself (profiles written before protection). Empty stays empty.
CFX_WideString PDE_ProtectProfilePassword(const CFX_ByteString& password);
CFX_ByteString PDE_UnprotectProfilePassword(const CFX_WideString& value);

// Base64 (RFC 4648, with padding); decoding fails on anything else.
std::string PDE_Base64Encode(const std::string& data);
bool PDE_Base64Decode(const std::string& text, std::string* out);

// The profile folder of the kind below the application-data folder; empty
// when that folder is unknown.
CFX_WideString PDE_ProfileFolder(PDE_ProfileKind kind);
// Every ".xml" file under the folder, sub-folders included.
std::vector<CFX_WideString> PDE_ListProfiles(const CFX_WideString& folder);
// The file's name without folder and extension.
CFX_WideString PDE_ProfileName(const CFX_WideString& path);
// Writes the bytes to folder/name.xml: the folder made with its parents,
// the file written beside the target and renamed over it only when
// complete, so a failure leaves an earlier profile as it was. The path
// written, empty on failure.
CFX_WideString PDE_WriteProfile(const CFX_WideString& folder, const CFX_WideString& name, const std::string& bytes);
// The same over an existing profile file.
CFX_WideString PDE_WriteProfileAt(const CFX_WideString& path, const std::string& bytes);
// Removes the file; FALSE when it could not be removed.
BOOL PDE_DeleteProfile(const CFX_WideString& path);
// Whether a file can be opened for reading at the path.
BOOL PDE_CanReadFile(const CFX_WideString& path);

// Key words every profile of the kind holds (checked before a profile is
// loaded).
const std::vector<std::string>& PDE_ProfileKeys(PDE_ProfileKind kind);
