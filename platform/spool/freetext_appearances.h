#pragma once

// Appearances of free-text comments that come without one, as the editor
// builds them: a text box (its frame in the text colour, none where its
// border is 0 wide; filled with C), a typewriter (text only) or a call-out
// (a text box with its leader line CL), the contents wrapped inside the
// rectangle less its fringe (RD) in the default appearance's font, size,
// colour and alignment (Q), with the comment's opacity (CA).

#include <memory>

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Stream;

namespace platform {

// The comment's normal appearance as a form stream in page space (its box
// the annotation rectangle; not part of the document; its resources name
// fonts of the document); null for other kinds and for comments with an
// empty rectangle.
std::unique_ptr<CPDF_Stream> MakeFreeTextAppearance(CPDF_Document* doc, CPDF_Dictionary* annot);

}  // namespace platform
