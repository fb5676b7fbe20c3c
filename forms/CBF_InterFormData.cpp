// The form object's data files: XFDF, XML form data, FDF, tab-separated
// text and URL-encoded data written from the form and read back into it,
// FDF data a submission got back, and the ImportData action.

#include <algorithm>
#include <memory>
#include <vector>

#include "api/IJS_Context.h"
#include "api/IJS_Runtime.h"
#include "api/IPDE_Annot.h"
#include "api/IPDE_App.h"
#include "api/IPDE_ConsentService.h"
#include "api/IPDE_PEDocument.h"
#include "api/IReader_UIMgr.h"
#include "app/core/url_services.h"
#include "engine/core/CXML_Element.h"
#include "engine/core/fx_pdf_string.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_FormField.h"
#include "engine/doc/CPDF_InterForm.h"
#include "engine/graphics/fx_codec.h"
#include "engine/pdf/CFDF_Document.h"
#include "engine/pdf/CPDF_Array.h"
#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Parser.h"
#include "engine/pdf/CPDF_Stream.h"
#include "engine/pdf/CPDF_StreamAcc.h"
#include "forms/CBF_InterForm.h"
#include "forms/CBF_Module.h"
#include "forms/form_data_files.h"
#include "platform/sysinfo/code_page.h"

namespace {

constexpr const char* kXfdfNamespace = "http://ns.adobe.com/xfdf/";
constexpr const char* kXfdfTransitionNamespace = "http://ns.adobe.com/xfdf-transition/";

CFX_WideString Escaped(const CFX_WideString& text) {
  CFX_WideString out = text;
  EscapeXMLText(out);
  return out;
}

CFX_ByteString Utf8(const CFX_WideString& text) { return EncodeUTF8(text); }

std::string ToCodePage(const CFX_WideString& text) {
  return platform::WideToCodePage(std::u16string_view(text.c_str(), text.GetLength()));
}

bool WriteBytes(const CFX_WideString& path, const std::string& bytes) {
  return !path.IsEmpty() && FXCodec_WriteFile(path.UTF8Encode(), std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

bool ReadBytes(const CFX_WideString& path, std::vector<uint8_t>& bytes) {
  return !path.IsEmpty() && FXCodec_ReadFile(path.UTF8Encode(), &bytes);
}

CPDF_Array* TopLevelFields(CPDF_Document* pDoc) {
  CPDF_Dictionary* pRoot = pDoc ? pDoc->GetRoot() : nullptr;
  CPDF_Dictionary* pAcroForm = pRoot ? pRoot->GetDict("AcroForm") : nullptr;
  return pAcroForm ? pAcroForm->GetArray("Fields") : nullptr;
}

CFX_ByteString HexOf(CPDF_Object* pObject) {
  static const char kHex[] = "0123456789ABCDEF";
  CFX_ByteString out;
  if (!pObject)
    return out;
  const CFX_ByteString bytes = pObject->GetString();
  for (FX_STRSIZE i = 0; i < bytes.GetLength(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

// The file identifier of the document: its parser's, else its trailer's.
CPDF_Array* IdArray(CPDF_Document* pDoc) {
  if (!pDoc)
    return nullptr;
  if (CPDF_Parser* pParser = pDoc->GetParser())
    if (CPDF_Array* pIds = pParser->GetIDArray())
      return pIds;
  CPDF_Dictionary* pTrailer = pDoc->GetTrailer();
  return pTrailer ? pTrailer->GetArray("ID") : nullptr;
}

CFX_WideString ExtensionOf(const CFX_WideString& path) {
  const FX_STRSIZE slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  const FX_STRSIZE dot = path.ReverseFind(u'.');
  if (dot < 0 || dot < slash)
    return CFX_WideString();
  CFX_WideString extension = path.Mid(dot);
  extension.MakeLower();
  return extension;
}

// The separator of a text-file line: the first tab, else the first CR,
// else the first LF; -1 for none.
FX_STRSIZE SeparatorOf(const CFX_WideString& line) {
  for (FX_WCHAR c : {u'\t', u'\r', u'\n'}) {
    const FX_STRSIZE at = line.Find(c);
    if (at >= 0)
      return at;
  }
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Field selection and values

bool CBF_InterForm::IsFieldExported(CPDF_FormField* pField, const std::vector<CPDF_FormField*>& fields,
                                    int bInclude) {
  if (!pField)
    return false;
  const bool bListed = std::find(fields.begin(), fields.end(), pField) != fields.end();
  if (!(bInclude == 0 && fields.empty()) && bListed != (bInclude != 0))
    return false;
  if (pField->GetType() == CPDF_FormField::PushButton)
    return false;
  const DWORD flags = pField->GetFieldFlags();
  if (flags & FORMFIELD_NOEXPORT)
    return false;
  if ((flags & FORMFIELD_REQUIRED) && ExportedValue(pField).IsEmpty())
    return false;
  return (flags & FORMTEXT_FILESELECT) == 0;
}

CFX_WideString CBF_InterForm::ExportedValue(CPDF_FormField* pField) {
  if (!(pField->GetFieldFlags() & FORMTEXT_RICHTEXT))
    return pField->GetValue();
  CPDF_Object* pValue = pField->GetFieldAttr("V");
  CPDF_Object* pDirect = pValue ? pValue->GetDirect() : nullptr;
  if (pDirect && pDirect->GetType() == PDFOBJ_ARRAY) {
    CPDF_Array* pArray = pDirect->AsArray();
    pDirect = pArray && pArray->GetCount() ? pArray->GetElementValue(0) : nullptr;
  }
  return pDirect ? pDirect->GetUnicodeText() : CFX_WideString();
}

CFX_WideString CBF_InterForm::RelativeDocumentPath(const CFX_WideString& dataFile) {
  CFX_WideString document;
  if (m_pDocument)
    m_pDocument->GetFilePath(document, 1, 1);
  IPDE_Annot* pAnnot = GetBaseAnnot(m_pDocument ? m_pDocument->GetApp() : nullptr);
  CFX_WideString relative = document;
  if (pAnnot)
    pAnnot->GetRelativePath(relative, dataFile, document);
  return relative;
}

// ---------------------------------------------------------------------------
// XFDF

CFX_ByteString CBF_InterForm::ExportXFDFField(CPDF_Dictionary* pDict, std::set<CFX_WideString>* pSiblings,
                                              const std::vector<CPDF_FormField*>& fields, int bInclude) {
  CFX_ByteString out;
  if (!pDict)
    return out;
  const CFX_WideString name = pDict->GetUnicodeText("T");
  const CFX_ByteString tag = "<field name=\"" + Utf8(Escaped(name)) + "\">\n";
  if (pDict->KeyExist("Kids")) {
    CPDF_Array* pKids = pDict->GetArray("Kids");
    if (!name.IsEmpty())
      out += tag;
    std::set<CFX_WideString> names;
    for (DWORD i = 0; pKids && i < pKids->GetCount(); ++i)
      out += ExportXFDFField(pKids->GetDict(i), &names, fields, bInclude);
    if (!name.IsEmpty())
      out += "</field>\n";
    return out;
  }
  if (pSiblings && !pSiblings->insert(name).second)
    return out;
  CPDF_FormField* pField = m_pInterForm->GetFieldByDict(pDict);
  if (!IsFieldExported(pField, fields, bInclude))
    return out;
  const CFX_WideString value = ExportedValue(pField);
  if (!name.IsEmpty())
    out += tag;
  out += value.IsEmpty() ? CFX_ByteString("<value/>\n") : "<value>" + Utf8(Escaped(value)) + "</value>\n";
  if (!name.IsEmpty())
    out += "</field>\n";
  return out;
}

int CBF_InterForm::ExportFieldsToXFDFFile(const CFX_WideString& path, const std::vector<CPDF_FormField*>& fields,
                                          int bInclude) {
  if (!m_pDocument || m_pDocument->GetDocumentKind() == 1)
    return 0;
  CPDF_Document* pPDFDoc = m_pDocument->GetPDFDocument();
  CPDF_Array* pFields = TopLevelFields(pPDFDoc);
  if (!pFields)
    return 0;
  CFX_ByteString out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += CFX_ByteString("<xfdf xmlns=\"") + kXfdfNamespace + "\" xml:space=\"preserve\">\n";
  out += "<f href=\"" + Utf8(Escaped(RelativeDocumentPath(path))) + "\"/>\n";
  out += "<fields>\n";
  for (DWORD i = 0; i < pFields->GetCount(); ++i)
    out += ExportXFDFField(pFields->GetDict(i), nullptr, fields, bInclude);
  out += "</fields>\n";
  CPDF_Array* pIds = IdArray(pPDFDoc);
  out += "<ids original=\"" + HexOf(pIds ? pIds->GetElementValue(0) : nullptr) + "\" modified=\"" +
         HexOf(pIds ? pIds->GetElementValue(1) : nullptr) + "\"/>\n";
  out += "</xfdf>";
  return WriteBytes(path, std::string(out.c_str(), out.GetLength())) ? 1 : 0;
}

int CBF_InterForm::ExportToXFDFFile(const CFX_WideString& path) {
  return ExportFieldsToXFDFFile(path, std::vector<CPDF_FormField*>(), 0);
}

int CBF_InterForm::ImportXFDFField(CXML_Element* pElement, const CFX_WideString& parent) {
  if (!pElement || pElement->GetTagName() != "field")
    return 0;
  CFX_WideString name = pElement->GetAttrValue("name");
  if (!parent.IsEmpty())
    name = parent + u"." + name;
  for (DWORD i = 0; i < pElement->CountChildren(); ++i) {
    CXML_Element* pChild = pElement->GetElement(i);
    if (!pChild)
      continue;
    if (pChild->GetTagName() == "value") {
      const bool bText = pChild->CountChildren() > 0 && pChild->GetChildType(0) == CXML_Element::Content;
      SetImportedValue(name, bText ? pChild->GetContent(0) : CFX_WideString());
    } else if (pChild->GetTagName() == "field") {
      ImportXFDFField(pChild, name);
    }
  }
  return 1;
}

int CBF_InterForm::ImportFromXFDFFile(const CFX_WideString& path) {
  if (!m_pDocument || m_pDocument->GetDocumentKind() == 1)
    return 0;
  std::vector<uint8_t> bytes;
  if (!ReadBytes(path, bytes) || bytes.empty())
    return 0;
  std::unique_ptr<CXML_Element> pRoot(CXML_Element::Parse(bytes.data(), bytes.size(), TRUE));
  if (!pRoot || pRoot->GetTagName() != "xfdf")
    return 0;
  int bFound = 0;
  for (DWORD i = 0; i < pRoot->CountChildren(); ++i) {
    CXML_Element* pFields = pRoot->GetElement(i);
    if (!pFields || pFields->GetTagName() != "fields")
      continue;
    bFound = 1;
    for (DWORD k = 0; k < pFields->CountChildren(); ++k)
      ImportXFDFField(pFields->GetElement(k), CFX_WideString());
  }
  return bFound;
}

void CBF_InterForm::SetImportedValue(const CFX_WideString& fullName, const CFX_WideString& value) {
  if (fullName.IsEmpty() || !m_pInterForm)
    return;
  if (CPDF_FormField* pField = m_pInterForm->GetField(0, fullName))
    pField->SetValue(value, TRUE);
}

// ---------------------------------------------------------------------------
// XML form data

CFX_ByteString CBF_InterForm::ExportXMLField(CPDF_Dictionary* pDict, std::set<CFX_WideString>* pSiblings,
                                             const std::vector<CPDF_FormField*>& fields, int bInclude) {
  CFX_ByteString out;
  if (!pDict)
    return out;
  const CFX_WideString name = pDict->GetUnicodeText("T");
  CFX_WideString element;
  const bool bValid = MakeXMLElementName(element, name);
  CFX_ByteString start, end;
  if (!name.IsEmpty()) {
    start = bValid ? "<" + Utf8(element) + ">"
                   : "<" + Utf8(element) + " xfdf:original=\"" + Utf8(Escaped(name)) + "\">";
    end = "</" + Utf8(element) + ">\n";
  }
  if (pDict->KeyExist("Kids")) {
    CPDF_Array* pKids = pDict->GetArray("Kids");
    std::set<CFX_WideString> names;
    CFX_ByteString inner;
    for (DWORD i = 0; pKids && i < pKids->GetCount(); ++i)
      inner += ExportXMLField(pKids->GetDict(i), &names, fields, bInclude);
    return inner.IsEmpty() ? out : start + inner + end;
  }
  if (pSiblings && !pSiblings->insert(name).second)
    return out;
  CPDF_FormField* pField = m_pInterForm->GetFieldByDict(pDict);
  if (!IsFieldExported(pField, fields, bInclude))
    return out;
  const CFX_WideString value = ExportedValue(pField);
  if (value.IsEmpty())
    return out;
  return start + Utf8(Escaped(value)) + end;
}

int CBF_InterForm::ExportFieldsToXMLFile(const CFX_WideString& path, const std::vector<CPDF_FormField*>& fields,
                                         int bInclude) {
  if (!m_pDocument)
    return 0;
  const int kind = m_pDocument->GetDocumentKind();
  if (kind == 1 || kind == 2)
    return m_pDocument->OnReserved102(reinterpret_cast<PDE_Value>(&path), 0);
  CPDF_Array* pFields = TopLevelFields(m_pDocument->GetPDFDocument());
  if (!pFields)
    return 0;
  CFX_ByteString out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += CFX_ByteString("<fields xmlns:xfdf=\"") + kXfdfTransitionNamespace + "\">\n";
  for (DWORD i = 0; i < pFields->GetCount(); ++i)
    out += ExportXMLField(pFields->GetDict(i), nullptr, fields, bInclude);
  out += "</fields>\n";
  return WriteBytes(path, std::string(out.c_str(), out.GetLength())) ? 1 : 0;
}

int CBF_InterForm::ExportToXMLFile(const CFX_WideString& path) {
  return ExportFieldsToXMLFile(path, std::vector<CPDF_FormField*>(), 0);
}

int CBF_InterForm::ExportToXDPFile(const CFX_WideString& path) {
  const int kind = m_pDocument ? m_pDocument->GetDocumentKind() : 0;
  return kind == 1 || kind == 2 ? m_pDocument->OnReserved102(reinterpret_cast<PDE_Value>(&path), 1) : 0;
}

int CBF_InterForm::ImportXMLField(CXML_Element* pElement, const CFX_WideString& parent) {
  if (!pElement)
    return 0;
  const CFX_WideString tag = CFX_WideString::FromUTF8(pElement->GetTagName().AsStringView());
  if (tag.IsEmpty())
    return 0;
  CFX_WideString name = pElement->GetAttrValue("xfdf:original");
  if (name.IsEmpty())
    name = tag;
  if (!parent.IsEmpty())
    name = parent + u"." + name;
  bool bChildren = false;
  for (DWORD i = 0; i < pElement->CountChildren(); ++i) {
    if (CXML_Element* pChild = pElement->GetElement(i)) {
      bChildren = true;
      ImportXMLField(pChild, name);
    }
  }
  if (!bChildren)
    SetImportedValue(name, pElement->CountChildren() ? pElement->GetContent(0) : CFX_WideString());
  return 1;
}

int CBF_InterForm::ImportFromXMLFile(const CFX_WideString& path) {
  if (!m_pDocument)
    return 0;
  const int kind = m_pDocument->GetDocumentKind();
  if (kind == 1 || kind == 2) {
    const int result = m_pDocument->OnReserved101(reinterpret_cast<PDE_Value>(&path), 0);
    if (result && kind == 2)
      RefreshAllFields();
    return result;
  }
  std::vector<uint8_t> bytes;
  if (!ReadBytes(path, bytes) || bytes.empty())
    return 0;
  std::unique_ptr<CXML_Element> pRoot(CXML_Element::Parse(bytes.data(), bytes.size(), TRUE));
  if (!pRoot || pRoot->GetTagName() != "fields")
    return 0;
  for (DWORD i = 0; i < pRoot->CountChildren(); ++i) {
    if (CXML_Element* pChild = pRoot->GetElement(i))
      ImportXMLField(pChild, CFX_WideString());
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Tab-separated text and URL-encoded data

int CBF_InterForm::ExportFieldsToTextFile(const CFX_WideString& path, const std::vector<CPDF_FormField*>& fields,
                                          int bInclude) {
  if (!m_pDocument || m_pDocument->GetDocumentKind() == 1 || !m_pInterForm || m_pInterForm->CountFields() == 0)
    return 0;
  CFX_WideString names, values;
  bool bFirst = true;
  for (DWORD i = 0; i < m_pInterForm->CountFields(); ++i) {
    CPDF_FormField* pField = m_pInterForm->GetField(i);
    if (!IsFieldExported(pField, fields, bInclude))
      continue;
    if (!bFirst) {
      names += u"\t";
      values += u"\t";
    }
    bFirst = false;
    names += pField->GetFullName();
    values += ExportedValue(pField);
  }
  return WriteBytes(path, ToCodePage(names) + "\r\n" + ToCodePage(values)) ? 1 : 0;
}

int CBF_InterForm::ExportToTextFile(const CFX_WideString& path) {
  return ExportFieldsToTextFile(path, std::vector<CPDF_FormField*>(), 0);
}

int CBF_InterForm::ExportFieldsToHTMLFile(const CFX_WideString& path, const std::vector<CPDF_FormField*>& fields,
                                          int bInclude) {
  if (!m_pDocument || m_pDocument->GetDocumentKind() == 1 || !m_pInterForm)
    return 0;
  std::string out;
  for (DWORD i = 0; i < m_pInterForm->CountFields(); ++i) {
    CPDF_FormField* pField = m_pInterForm->GetField(i);
    if (!IsFieldExported(pField, fields, bInclude))
      continue;
    if (!out.empty())
      out += '&';
    // Encoded as form data: a "&", "=" or "+" of a value cannot change what
    // the receiver reads.
    out += FormUrlEncode(pField->GetFullName()) + "=" + FormUrlEncode(ExportedValue(pField));
  }
  return WriteBytes(path, out) ? 1 : 0;
}

int CBF_InterForm::ExportToHTMLFile(const CFX_WideString& path) {
  return ExportFieldsToHTMLFile(path, std::vector<CPDF_FormField*>(), 0);
}

int CBF_InterForm::ImportFromTextFile(const CFX_WideString& path) {
  if (!m_pDocument || m_pDocument->GetDocumentKind() == 1)
    return 0;
  std::vector<uint8_t> bytes;
  if (!ReadBytes(path, bytes))
    return 0;
  if (bytes.empty())
    return 1;
  const std::string text(bytes.begin(), bytes.end());
  size_t split = text.find('\n');
  if (split == std::string::npos)
    split = text.find('\r');
  if (split == std::string::npos)
    return 0;
  CFX_WideString names(platform::CodePageToWide(text.substr(0, split)));
  CFX_WideString values(platform::CodePageToWide(text.substr(split + 1)));
  // The names line ends with CR LF: its CR goes with it.
  if (!names.IsEmpty() && names[names.GetLength() - 1] == u'\r')
    names = names.Left(names.GetLength() - 1);
  while (true) {
    const FX_STRSIZE nameEnd = SeparatorOf(names);
    const FX_STRSIZE valueEnd = SeparatorOf(values);
    const CFX_WideString name = nameEnd >= 0 ? names.Left(nameEnd) : names;
    const CFX_WideString value = valueEnd >= 0 ? values.Left(valueEnd) : values;
    SetImportedValue(name, value);
    if (nameEnd < 0 || valueEnd < 0)
      break;
    names = names.Mid(nameEnd + 1);
    values = values.Mid(valueEnd + 1);
  }
  return 1;
}

// ---------------------------------------------------------------------------
// FDF

int CBF_InterForm::ExportFieldsToFDFFile(const CFX_WideString& path, const std::vector<CPDF_FormField*>& fields,
                                         int bInclude) {
  if (path.IsEmpty() || !m_pInterForm)
    return 0;
  std::unique_ptr<CFDF_Document> pFDF = m_pInterForm->ExportToFDF(RelativeDocumentPath(path), fields, bInclude, TRUE);
  return pFDF && pFDF->WriteFile(path.UTF8Encode().c_str()) ? 1 : 0;
}

int CBF_InterForm::ExportToFDFFile(const CFX_WideString& path, int bAbsolute) {
  if (path.IsEmpty() || !m_pInterForm || !m_pDocument || m_pDocument->GetDocumentKind() == 1)
    return 0;
  CFX_WideString reference;
  if (bAbsolute)
    m_pDocument->GetFilePath(reference, 0, 1);
  else
    reference = RelativeDocumentPath(path);
  std::unique_ptr<CFDF_Document> pFDF = m_pInterForm->ExportToFDF(reference, TRUE);
  return pFDF && pFDF->WriteFile(path.UTF8Encode().c_str()) ? 1 : 0;
}

int CBF_InterForm::ImportFromFDFFile(const CFX_WideString& path, int bNotify) {
  if (path.IsEmpty() || !m_pInterForm)
    return 0;
  std::vector<uint8_t> bytes;
  std::unique_ptr<CFDF_Document> pFDF;
  if (ReadBytes(path, bytes) && !bytes.empty())
    pFDF = CFDF_Document::ParseMemory(bytes.data(), static_cast<DWORD>(bytes.size()));
  if (!pFDF) {
    // Not found as given: beside the document.
    CFX_WideString document;
    if (m_pDocument)
      m_pDocument->GetFilePath(document, 1, 1);
    const FX_STRSIZE slash = std::max(document.ReverseFind(u'/'), document.ReverseFind(u'\\'));
    bytes.clear();
    if (slash >= 0 && ReadBytes(document.Left(slash + 1) + path, bytes) && !bytes.empty())
      pFDF = CFDF_Document::ParseMemory(bytes.data(), static_cast<DWORD>(bytes.size()));
  }
  if (!pFDF)
    return 0;
  return m_pInterForm->ImportFromFDF(pFDF.get(), bNotify) ? 1 : 0;
}

void CBF_InterForm::ImportFDFData(const CFX_ByteString& data, const CFX_WideString& source) {
  std::unique_ptr<CFDF_Document> pFDF =
      CFDF_Document::ParseMemory(reinterpret_cast<const BYTE*>(data.c_str()), static_cast<DWORD>(data.GetLength()));
  CPDF_Dictionary* pFDFDict = pFDF ? pFDF->GetFDFDict() : nullptr;
  if (!pFDFDict || !m_pInterForm)
    return;
  CFX_WideString script;
  CPDF_Dictionary* pJS = pFDFDict->GetDict("JavaScript");
  CPDF_Object* pBefore = pJS ? pJS->GetElementValue("Before") : nullptr;
  if (pBefore && pBefore->IsString()) {
    script = pBefore->GetUnicodeText();
  } else if (pBefore && pBefore->IsStream()) {
    CPDF_StreamAcc acc;
    if (acc.LoadAllData(pBefore->AsStream()))
      script = PDF_DecodeText(acc.GetData(), static_cast<FX_STRSIZE>(acc.GetSize()));
  }
  IJS_Runtime* pRuntime = m_pDocument && !script.IsEmpty() ? m_pDocument->GetJSContext() : nullptr;
  // Code a server sent runs only when the user allows it, the server named.
  IPDE_App* pApp = m_pDocument ? m_pDocument->GetApp() : nullptr;
  IPDE_ConsentService* pConsent = pApp ? pApp->GetConsentService() : nullptr;
  if (pRuntime && pConsent &&
      pConsent->Ask(m_pDocument, IPDE_ConsentService::kRunScript, source, nullptr)) {
    pRuntime->SetReaderDocument(m_pDocument);
    if (IJS_Context* pContext = pRuntime->NewContext()) {
      pContext->OnExternalExec();
      CFX_WideString info;
      pContext->RunScriptAlt(script, info);
      pRuntime->ReleaseContext(pContext);
    }
  }
  m_pInterForm->ImportFromFDF(pFDF.get(), TRUE);
}

// ---------------------------------------------------------------------------
// The ImportData action

int CBF_InterForm::DoImportDataAction(PDE_Value value, const CPDF_Action& action) {
  (void)value;
  CFX_WideString path = action.GetFilePath();
  if (path.IsEmpty())
    return 0;
  // A relative name is the document's neighbour, as the consent showed it.
  path.Replace(u"\\", u"/");
  if (path[0] != u'/' && m_pDocument) {
    CFX_WideString document;
    m_pDocument->GetFilePath(document, 1, 1);
    document.Replace(u"\\", u"/");
    const FX_STRSIZE slash = document.ReverseFind(u'/');
    if (slash >= 0)
      path = document.Left(slash + 1) + path;
  }
  const CFX_WideString extension = ExtensionOf(path);
  int result = 0;
  if (extension == u".fdf")
    result = ImportFromFDFFile(path, 1);
  else if (extension == u".xfdf")
    result = ImportFromXFDFFile(path);
  else if (extension == u".xml")
    result = ImportFromXMLFile(path);
  else if (extension == u".txt")
    result = ImportFromTextFile(path);
  if (result)
    return 1;
  IPDE_App* pApp = m_pDocument ? m_pDocument->GetApp() : nullptr;
  if (IReader_UIMgr* pUIMgr = pApp ? pApp->GetUIMgr() : nullptr) {
    pUIMgr->ShowMessageBox(
        u"Form data file not found or could not be opened. Check if the file was moved, renamed, or deleted. ", 0x30,
        CFX_WideString(), nullptr, 0, nullptr);
  }
  return 0;
}
