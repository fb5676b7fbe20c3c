// Factories of the edit and the plain text of rich text.

#include "text/engine/IFX_Edit.h"

#include <new>

#include "text/engine/CFX_Edit.h"
#include "text/engine/CFX_RichTextXML.h"
#include "text/engine/IFX_VariableText.h"

// The text is created first because the edit's constructor takes it; either allocation failing
// gives the caller null.
IFX_Edit* IFX_Edit::NewEdit() {
  IFX_VariableText* pVT = IFX_VariableText::NewVariableText();
  if (!pVT)
    return nullptr;
  IFX_Edit* pEdit = new (std::nothrow) CFX_Edit(pVT);
  // Nothing holds the text when the edit cannot be allocated, so it is freed here.
  if (!pEdit)
    IFX_VariableText::DelVariableText(pVT);
  return pEdit;
}

void IFX_Edit::DelEdit(IFX_Edit* pEdit) {
  if (!pEdit)
    return;
  // Fetched while the edit still exists; the text is freed after it, so the edit's destructor
  // never sees a dead text.
  IFX_VariableText* pVT = pEdit->GetVariableText();
  delete pEdit;
  IFX_VariableText::DelVariableText(pVT);
}

CFX_WideString IFX_Edit::RichTextToPlainText(const CFX_WideString& sRichTextXML) {
  CFX_RichTextXML reader;
  reader.SetXML(sRichTextXML, nullptr);
  return reader.GetPlainText();
}
