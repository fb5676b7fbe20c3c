#pragma once

// Documents made by code for the stamping tests, and ways to look at what a
// stamp left in them.

#include <memory>
#include <string>
#include <vector>

#include "engine/pdf/CPDF_Document.h"
#include "engine/pdf/CPDF_Page.h"
#include "engine/pdf/CPDF_Parser.h"

class CPDF_Dictionary;
class CPDF_Form;
class CPDF_FormObject;
class CPDF_Object;

namespace stamptest {

// A new document of `pages` pages of the size, each with its own resources
// and one content stream holding `content`.
std::unique_ptr<CPDF_Document> NewDocument(int pages, const std::string& content = "",
                                           float width = 612, float height = 792);
// A one-page document whose page takes its resources from the page tree.
std::unique_ptr<CPDF_Document> DocumentWithInheritedResources();
// Gives the document a layer of its own with /Order and /RBGroups entries and
// one usage application.
void AddOtherLayer(CPDF_Document* doc);

// A stamped element found on a page.
struct FoundForm {
  CPDF_FormObject* object = nullptr;
  CPDF_Form* form = nullptr;
  CPDF_Dictionary* dict = nullptr;
  std::string settings;  // the settings document, without the byte-order mark
};
// The form objects of a page whose page-piece data names `privateName`, in
// content order. The page stays loaded until the next call.
std::vector<FoundForm> StampForms(CPDF_Document* doc, int index, const char* privateName);

// The decoded data of the page's content streams, joined.
std::string PageContent(CPDF_Document* doc, int index);
// An object as PDF text.
std::string Serialize(const CPDF_Object* object);
// A BMP file of the size in one colour; its path.
std::string WriteBmp(const std::string& path, int width, int height, size_t* bytes = nullptr);
// Writes the document and reads it back.
struct Reopened {
  std::unique_ptr<CPDF_Parser> parser;
  CPDF_Document* doc = nullptr;
};
Reopened SaveAndReopen(CPDF_Document* doc, const std::string& path);

}  // namespace stamptest
