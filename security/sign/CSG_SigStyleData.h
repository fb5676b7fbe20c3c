#pragma once

// The user's signature appearance styles, kept in "style.quillondata" in the
// signature folder: a PDF file with one page per style, the style's values
// in the page's "TessalSignStyle" dictionary and an imported image as the
// page's only content. The file is replaced through a file beside it, so a
// failed write keeps the old styles; an empty collection leaves no file.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "security/sign/CSG_SignatureF.h"

class CPDF_Dictionary;
class CPDF_Document;
class CSG_Module;
class IPDE_App;

// The signature folder: the host's application-data folder followed by
// "Signature/", created when missing; empty without one.
std::string GetSignatureFolder(IPDE_App* pApp);

class CSG_SigStyleData {
 public:
  // The styles of the module's signature folder.
  explicit CSG_SigStyleData(CSG_Module* pModule);
  // The styles of the file in `folder` (with its trailing slash).
  explicit CSG_SigStyleData(const std::string& folder) : m_Folder(folder) {}
  virtual ~CSG_SigStyleData();
  CSG_SigStyleData(const CSG_SigStyleData&) = delete;
  CSG_SigStyleData& operator=(const CSG_SigStyleData&) = delete;

  int GetCount() const { return static_cast<int>(m_Styles.size()); }
  SigAppearanceStyle* GetItem(int index) const;
  // Appends the file's styles; 0 when it cannot be read (the collection
  // stays as it was).
  int Load();
  // Writes the file anew (deletes it with no styles); false, with the old
  // file kept, when that fails.
  bool Save();
  SigAppearanceStyle* NewStyle();
  void DiscardLastStyle();
  // Removes the style at `index` (the preferences page's delete).
  void RemoveStyle(int index);
  int TitleExists(const CFX_WideString& title, const SigAppearanceStyle* ignore) const;
  int IsModified() const { return m_Changes != 0 ? 1 : 0; }
  // The built-in style (the caller owns it).
  static std::unique_ptr<SigAppearanceStyle> GetStandardStyle(IPDE_App* pApp);

  std::string GetPath() const { return m_Folder.empty() ? std::string() : m_Folder + "style.quillondata"; }
  static void WriteStyle(CPDF_Dictionary* pPage, const SigAppearanceStyle& style, CPDF_Document* pDoc);
  // Null for a page without a style.
  static std::unique_ptr<SigAppearanceStyle> ReadStyle(CPDF_Dictionary* pPage, CPDF_Document* pDoc);

 private:
  std::string m_Folder;
  std::vector<std::unique_ptr<SigAppearanceStyle>> m_Styles;
  int m_Changes = 0;
};
