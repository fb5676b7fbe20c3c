/*
 * Finds page elements among the objects of a page or form and fetches the settings stored with
 * them. Everything goes through one walk down the form's page-piece dictionaries that yields null
 * at the first missing link, so foreign forms simply fail to match.
 */
#include "pagedesign/format/page_element_recognition.h"

#include <vector>

#include "engine/pdf/CPDF_Dictionary.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_FormObject.h"
#include "engine/pdf/CPDF_PageObjectHolder.h"
#include "engine/pdf/CPDF_Stream.h"
#include "pagedesign/format/page_design_utils.h"
#include "pagedesign/format/settings_xml.h"

namespace {

CPDF_Dictionary* CompoundType(const CPDF_FormObject* form) {
  if (!form || !form->m_pForm || !form->m_pForm->GetFormStream()) return nullptr;
  CPDF_Dictionary* dict = form->m_pForm->GetFormDict();
  CPDF_Dictionary* pieceInfo = dict ? dict->GetDict("PieceInfo") : nullptr;
  return pieceInfo ? pieceInfo->GetDict("ADBE_CompoundType") : nullptr;
}

}  // namespace

// The type test has to precede the cast, since the object list also holds text, images and paths.
BOOL IsElementForm(const CPDF_PageObject* pObj, const char* word) {
  if (!pObj || pObj->GetType() != PDFPAGE_FORM || !word) return FALSE;
  CPDF_Dictionary* compound = CompoundType(static_cast<const CPDF_FormObject*>(pObj));
  return compound && compound->GetString("Private") == word;
}

std::vector<CPDF_FormObject*> FindElementForms(const CPDF_PageObjectHolder* pHolder,
                                               const char* word) {
  std::vector<CPDF_FormObject*> found;
  if (!pHolder) return found;
  FX_POSITION pos = pHolder->GetFirstObjectPosition();
  while (pos) {
    CPDF_PageObject* object = pHolder->GetNextObject(pos);
    if (IsElementForm(object, word)) found.push_back(static_cast<CPDF_FormObject*>(object));
  }
  return found;
}

// `xml` may be null to test for readable settings; on failure it is left untouched.
BOOL GetElementSettingsData(const CPDF_FormObject* pForm, std::string* xml) {
  CPDF_Dictionary* compound = CompoundType(pForm);
  CPDF_Stream* settings = compound ? compound->GetStream("DocSettings") : nullptr;
  // The stream is outside input: one that decodes to more than a settings
  // document (and its byte-order mark) may hold is not read at all.
  std::vector<BYTE> data;
  if (!settings || ReadDecodedData(settings, kPDE_MaxSettingsDocumentSize + 3, &data) != 1) return FALSE;
  std::string text(data.begin(), data.end());
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test that cuts the three mark bytes.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  if (xml) *xml = std::move(text);
  return TRUE;
}

CFX_ByteString GetElementLastModified(const CPDF_FormObject* pForm) {
  CPDF_Dictionary* compound = CompoundType(pForm);
  return compound ? compound->GetString("LastModified") : CFX_ByteString();
}
