#pragma once

// The document's XMP metadata (the catalog's Metadata stream), read with the
// names of the document-information dictionary: "Title" is dc:title,
// "Author" dc:creator, "Subject" dc:description, "Keywords" pdf:Keywords,
// "Creator" xmp:CreatorTool, "Producer" pdf:Producer, "CreationDate"
// xmp:CreateDate, "ModDate" xmp:ModifyDate and "Trapped" pdf:Trapped. The
// XMP names "CreateDate", "ModifyDate", "MetadataDate" and "CreatorTool" are
// understood too. Dates come back as PDF date strings (D:YYYYMMDDHHmmSS with
// the zone), so that they read like the Info dictionary's.
//
// Properties are found by namespace name, whatever prefix the packet binds,
// as elements or as attributes of any rdf:Description. Language
// alternatives give their "x-default" entry (else the first); sequences and
// bags give their entries joined by "; ".

#include <memory>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"

class CPDF_Document;
class CXML_Element;

class CPDF_Metadata {
 public:
  CPDF_Metadata();
  ~CPDF_Metadata();
  CPDF_Metadata(const CPDF_Metadata&) = delete;
  CPDF_Metadata& operator=(const CPDF_Metadata&) = delete;

  // Reads the catalog's Metadata stream. FALSE when the document has none or
  // it does not parse as XML.
  BOOL LoadDoc(CPDF_Document* pDoc);
  // Reads a packet given as bytes.
  BOOL LoadData(const void* pData, size_t size);
  BOOL IsLoaded() const { return m_pRoot != nullptr; }

  // The value of the property an Info key (or XMP name) stands for; FALSE
  // and an empty value when the packet does not have it.
  BOOL GetString(const CFX_ByteString& key, CFX_WideString& value) const;

  // An XMP date ("2021-03-04T05:06:07+01:00", any shorter form) as a PDF
  // date string; empty when it does not start with a four-digit year.
  static CFX_ByteString XmpDateToPdfDate(const CFX_WideString& xmpDate);

 private:
  std::unique_ptr<CXML_Element> m_pRoot;
};
