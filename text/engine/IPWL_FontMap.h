#pragma once

// The font map of the windowless controls and annotation editors: the
// text-engine font map plus the document, fonts named by annotation
// dictionaries and the platform handler.

#include "text/engine/IFX_Edit_FontMap.h"

class CPDF_Dictionary;
class CPDF_Document;
class IPDE_PlatformHandler;

class IPWL_FontMap : public IFX_Edit_FontMap {
 public:
  virtual CPDF_Document* GetDocument() { return nullptr; }
  // The entry of the font that the dictionary's "DA" or "DS" names (*pFound
  // set to 1 when the dictionary's appearance holds it); -1 for a null
  // dictionary.
  virtual int32_t AddFontFromAnnotDict(CPDF_Document* pDoc, CPDF_Dictionary* pDict,
                                       const CFX_ByteString& apKey, int32_t* pFound = nullptr) {
    return -1;
  }
  virtual CFX_ByteString GetDefaultGUIFontName() { return CFX_ByteString(); }
  // True, with the standard family in `standardName`, when the name denotes
  // one of the standard families.
  virtual bool GetStandardFontName(const CFX_ByteString& name, CFX_ByteString& standardName) {
    return false;
  }
  ~IPWL_FontMap() override = default;
  virtual IPDE_PlatformHandler* GetSystemHandler() { return nullptr; }
  virtual void InitSystemFonts() {}
};
