#pragma once

// The script object "Document": one open document. A document runtime's
// global object is one, bound to the runtime's document; the event
// handler, Field.doc and other members make more. It keeps the objects its
// members hand out, the Field objects getField gave (by name), and the
// field changes postponed by Field objects in delay mode. Also the class
// "Info" over the document information dictionary.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "js/binding/js_binding.h"
#include "js/document/CJS_Icon.h"
#include "js/form/CJS_Field.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CPDF_Document;
class CPDF_TextObject;
class IPDE_PEDocument;
struct CJS_AnnotDelayData;

class CJS_Document : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  // The two tables of the class with their row counts.
  static void GetPropertySpecs(const JSPropertyEntry*& table, int& count);
  static void GetMethodSpecs(const JSMethodEntry*& table, int& count);
  // Defines the class in the runtime's context; always 1.
  static int Init(CJS_Runtime* pRuntime);
};

class Document : public CJS_EmbedObj {
 public:
  explicit Document(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}
  ~Document() override;

  void AttachDoc(IPDE_PEDocument* pDoc) { m_pDocument = pDoc; }
  IPDE_PEDocument* GetReaderDoc() const { return m_pDocument; }
  CPDF_Document* GetPDFDocument() const;

  // Postponed field changes, in the order they were made.
  void AddDelayData(DelayedFieldChange change) { m_DelayData.push_back(std::move(change)); }
  // Applies and drops the changes of one name and widget index.
  void FlushFieldChanges(const CFX_WideString& name, int nControlIndex);
  size_t CountDelayData() const { return m_DelayData.size(); }
  // Queued annotation changes (CJS_Document_annots.cpp): appended in order;
  // DoAnnotDelay applies and drops those of one annotation name.
  void AddAnnotDelayData(std::shared_ptr<CJS_AnnotDelayData> pData);
  void DoAnnotDelay(const CFX_WideString& name);
  size_t CountAnnotDelayData() const { return m_AnnotDelayData.size(); }

  // Properties.
  bool ADBE(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool author(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool baseURL(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool calculate(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool Collab(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool creationDate(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool creator(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool delay(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool dirty(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool documentFileName(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool external(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool filesize(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool icons(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool info(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool keywords(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool layout(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool media(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool modDate(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool mouseX(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool mouseY(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool numFields(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool numPages(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool pageNum(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool pageWindowRect(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool path(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool producer(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool securityHandler(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool subject(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool title(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool zoom(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool zoomType(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool dynamicXFAForm(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool URL(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool dataObjects(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool bookmarkRoot(CJS_Value& vp, CFX_WideString& error, bool bPut);

  // Methods.
  bool addField(JSCallArguments& args, CFX_WideString& error);
  bool exportAsFDF(JSCallArguments& args, CFX_WideString& error);
  // Reads its arguments only: the data-object table is never filled.
  bool exportDataObject(JSCallArguments& args, CFX_WideString& error) {
    CheckJSEnabled();
    return true;
  }
  bool getField(JSCallArguments& args, CFX_WideString& error);
  bool getNthFieldName(JSCallArguments& args, CFX_WideString& error);
  bool getURL(JSCallArguments& args, CFX_WideString& error);
  bool gotoNamedDest(JSCallArguments& args, CFX_WideString& error);
  bool importAnFDF(JSCallArguments& args, CFX_WideString& error);
  bool removeField(JSCallArguments& args, CFX_WideString& error);
  bool resetForm(JSCallArguments& args, CFX_WideString& error);
  bool submitForm(JSCallArguments& args, CFX_WideString& error);
  bool scroll(JSCallArguments& args, CFX_WideString& error);
  // Pages, words, icons, links and data objects
  // (js/document/CJS_Document_pages.cpp).
  bool deletePages(JSCallArguments& args, CFX_WideString& error);
  bool extractPages(JSCallArguments& args, CFX_WideString& error);
  bool insertPages(JSCallArguments& args, CFX_WideString& error);
  bool replacePages(JSCallArguments& args, CFX_WideString& error);
  bool getPageRotation(JSCallArguments& args, CFX_WideString& error);
  bool getPageNumWords(JSCallArguments& args, CFX_WideString& error);
  bool getPageNthWord(JSCallArguments& args, CFX_WideString& error);
  bool addIcon(JSCallArguments& args, CFX_WideString& error);
  bool removeIcon(JSCallArguments& args, CFX_WideString& error);
  bool getIcon(JSCallArguments& args, CFX_WideString& error);
  bool createIcon(JSCallArguments& args, CFX_WideString& error);
  bool addLink(JSCallArguments& args, CFX_WideString& error);
  bool createDataObject(JSCallArguments& args, CFX_WideString& error);
  bool getDataObject(JSCallArguments& args, CFX_WideString& error);
  bool removeDataObject(JSCallArguments& args, CFX_WideString& error);
  bool importDataObject(JSCallArguments& args, CFX_WideString& error);
  // Annotations and page queries (CJS_Document_annots.cpp).
  bool addAnnot(JSCallArguments& args, CFX_WideString& error);
  // Fills addAnnot's record from the script's property object; false for a
  // missing type, a page outside the document or malformed points.
  static bool ReadAnnotProps(IPDE_PEDocument* pDoc, const CJS_Value& object, CJS_AnnotDelayData& props);
  bool getAnnot(JSCallArguments& args, CFX_WideString& error);
  bool getAnnots(JSCallArguments& args, CFX_WideString& error);
  bool getAnnot3D(JSCallArguments& args, CFX_WideString& error);
  bool getAnnots3D(JSCallArguments& args, CFX_WideString& error);
  bool getPageBox(JSCallArguments& args, CFX_WideString& error);
  bool getPageNthWordQuads(JSCallArguments& args, CFX_WideString& error);
  bool getPageTransition(JSCallArguments& args, CFX_WideString& error);
  bool spawnPageFromTemplate(JSCallArguments& args, CFX_WideString& error);
  bool getLinks(JSCallArguments& args, CFX_WideString& error);
  // Mail, save, close and calculation (CJS_Document_mail.cpp).
  bool mailDoc(JSCallArguments& args, CFX_WideString& error);
  bool mailForm(JSCallArguments& args, CFX_WideString& error);
  bool saveAs(JSCallArguments& args, CFX_WideString& error);
  bool closeDoc(JSCallArguments& args, CFX_WideString& error);
  bool calculateNow(JSCallArguments& args, CFX_WideString& error);
  bool exportAsText(JSCallArguments& args, CFX_WideString& error);
  bool exportAsXFDF(JSCallArguments& args, CFX_WideString& error);
  bool importAnXFDF(JSCallArguments& args, CFX_WideString& error);
  bool importTextData(JSCallArguments& args, CFX_WideString& error);
  // Printing (CJS_Document_print.cpp).
  bool getPrintParams(JSCallArguments& args, CFX_WideString& error);
  bool print(JSCallArguments& args, CFX_WideString& error);
  // Layers (CJS_Document_ocg.cpp).
  bool getOCGs(JSCallArguments& args, CFX_WideString& error);
  // Members that come later: they refuse until then.
  bool LaterMethod(JSCallArguments& args, CFX_WideString& error) { return false; }

  // The words of one text object: a space ends a word, a character from
  // U+2900 up is a word by itself, any other starts or continues one.
  static int CountTextObjectWords(CPDF_TextObject* pText);
  // Word index of the object with the separators after it; index -1 gives
  // the separators before the first word, others outside the words nothing.
  static CFX_WideString GetTextObjectWord(CPDF_TextObject* pText, int index);

 private:
  bool IsDynamicXFA() const;
  // Every field under each listed name of a script array (all fields
  // without a list).
  void CollectListedFields(const CJS_Value& list, bool bAll, std::vector<CPDF_FormField*>& fields);

  // Loads the page and parses its content anew (nothing is kept between
  // calls) and hands each text object of its object list, in order, to
  // visit until it answers false; false for a page outside the document.
  bool VisitPageTextObjects(int nPage, const std::function<bool(CPDF_TextObject*)>& visit);
  // Reads the page numbers of the page-changing methods.
  bool PageOperationAllowed(bool bExtract) const;

  IPDE_PEDocument* m_pDocument = nullptr;
  // Made by the first addIcon that succeeds.
  std::unique_ptr<IconTree> m_pIconTree;
  CFX_WideString m_BaseURL;
  bool m_bDelay = false;
  std::vector<DelayedFieldChange> m_DelayData;
  std::map<std::string, std::unique_ptr<CJS_ValueHolder>> m_FieldCache;
  std::vector<std::shared_ptr<CJS_AnnotDelayData>> m_AnnotDelayData;
};

class CJS_DocInfoList : public CJS_Object {
 public:
  using CJS_Object::CJS_Object;
  static const JSClassDefinition& GetClass();
  // The two tables of the class with their row counts.
  static void GetPropertySpecs(const JSPropertyEntry*& table, int& count);
  static void GetMethodSpecs(const JSMethodEntry*& table, int& count);
  static int Init(CJS_Runtime* pRuntime);
};

class Info : public CJS_EmbedObj {
 public:
  explicit Info(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}
  void SetDocument(IPDE_PEDocument* pDoc) { m_pDocument = pDoc; }

  bool Title(CJS_Value& vp, CFX_WideString& error, bool bPut) { return true; }
  bool Author(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool Subject(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool Keywords(CJS_Value& vp, CFX_WideString& error, bool bPut) { return true; }
  bool Creator(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool Producer(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool CreationDate(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool ModDate(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool Trapped(CJS_Value& vp, CFX_WideString& error, bool bPut) { return true; }

 private:
  IPDE_PEDocument* m_pDocument = nullptr;
};

// Reads or writes one entry of the document information dictionary as a
// PDF text string (PDFDocEncoding, else FE FF and UTF-16BE); writing needs
// the permission to modify and counts one change. False without an
// information dictionary.
bool DocInfoEntry(IPDE_PEDocument* pDoc, const char* key, CJS_Value& vp, bool bPut);

// Paths between the file system and the device-independent form of PDF
// paths. The drive-letter rules: c:\dir\a.pdf is /c/dir/a.pdf and back.
CFX_WideString FilePathToPdfPath(const CFX_WideString& path);
CFX_WideString PdfPathToFilePath(const CFX_WideString& path);
// This system's paths: a POSIX path is already device-independent and
// passes unchanged (white space at its ends trimmed on the way in).
CFX_WideString SysPathToPDFPath(const CFX_WideString& path);
CFX_WideString PDFPathToSysPath(const CFX_WideString& path);
// A file path a script names, as the file system reads it and as the
// user's question shows it: made absolute (against the working folder, as
// the file system would), empty and "." parts dropped, ".." resolved, the
// folder through its links when it is there ("//etc//./passwd" is
// "/etc/passwd").
CFX_WideString ScriptFilePath(const CFX_WideString& path);
