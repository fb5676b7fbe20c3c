#pragma once

// The pieces of form data files that stand apart from a form: XML element
// names of field names, UTF-8, the URL-encoded text of an FDF file, the
// e-mail targets and "mailto:" queries of submissions, and the private
// temporary folder the data files of a submission are written to.

#include <map>
#include <string>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class IPDE_PEDocument;

// The XML element name of a field name: leading characters dropped until
// an ASCII letter, "_" or ":", other characters that are not letters,
// digits, "-", "." , ":" or "_" dropped, a leading "XML" (any case) of a
// longer result dropped, "tessaltag" for nothing. True when the result is
// the field name itself.
bool MakeXMLElementName(CFX_WideString& element, const CFX_WideString& name);
CFX_ByteString EncodeUTF8(const CFX_WideString& text);

// Writes the fields of an FDF file as URL-encoded text ("name=value" pairs
// joined by "&", both in the system code page and encoded as form data);
// 0 and no file for what is no FDF.
int ConvertFDFFileToText(const CFX_WideString& fdfPath, const CFX_WideString& outPath);

// 1 for an e-mail address: "mailto:" (any case) and something after it, or
// an "@" before any "\", "/", "?" or blank.
int IsEmailTarget(const CFX_WideString& address);
// Splits "address?key=value&..." (values percent-decoded in the system
// code page, "+" kept); 1 when there is a query, 0 (nothing changed) else.
int ParseMailtoURL(const CFX_WideString& address, CFX_WideString& addressPart,
                   std::map<CFX_WideString, CFX_WideString>& query);
// The mail of an e-mail target: the recipient (after "mailto:", any
// case), the subject and body of the address's query or else of the
// settings (GlobalData\Widget DefaultTitle, DefaultContents), the dialog
// flag 0 for the query's "ui=false" (any case).
struct FormMail {
  CFX_WideString recipient;
  CFX_WideString subject;
  CFX_WideString body;
  int bShowDialog = 1;
};
FormMail PrepareFormMail(IPDE_PEDocument* pDoc, const CFX_WideString& address);
// The last component of the document's full file path.
void GetDocumentFileName(IPDE_PEDocument* pDoc, CFX_WideString& name);
// The file name with its extension (from the last full stop on) replaced
// by `extension`, or `extension` appended.
CFX_WideString ReplaceExtension(const CFX_WideString& name, const CFX_WideString& extension);

// A new private folder (0700) for a submission's data files; empty when it
// cannot be made.
std::string CreateFormDataFolder();
// Removes the files a folder made by CreateFormDataFolder holds, then the
// folder.
void RemoveFormDataFolder(const std::string& folder);
