#pragma once

// Appearances of form fields that a document asks readers to make
// (NeedAppearances) or that have a value but no appearance: text fields,
// combo boxes and list boxes drawn the way the form controls draw them
// (background and border of the widget's appearance characteristics, the
// value in the default appearance's font, size and colour, single line
// centred, comb cells, or wrapped lines; a list's options from its top
// index down, the selected ones on a band), so that what a viewer shows is
// printed.

#include <memory>

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_InterForm;
class CPDF_Stream;

namespace platform {

// Whether the widget's appearance is to be made: a text field, combo box or
// list box whose form asks for appearances, or that has a value (a selected
// option) and no appearance.
bool NeedsFieldAppearance(const CPDF_InterForm& form, CPDF_Dictionary* widget);

// The widget's normal appearance as a form stream (not part of the
// document; its resources name fonts of the document); null when the widget
// is no text field, combo box or list box.
std::unique_ptr<CPDF_Stream> MakeFieldAppearance(CPDF_Document* doc, CPDF_InterForm& form,
                                                 CPDF_Dictionary* widget);

}  // namespace platform
