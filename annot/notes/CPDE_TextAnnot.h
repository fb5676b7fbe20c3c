#pragma once

// The editor object of a sticky note (an annotation of subtype "Text"): a
// comment whose icon is its "Name", whose "C" is both its colour and its
// fill, and whose normal and down appearances draw the icon, turned by the
// note's "Rotate" unless the note does not rotate. The note handler makes
// one per "Text" annotation of a page; the state is the dictionary.

#include "annot/markup/CPDE_MarkupAnnot.h"
#include "annot/notes/NoteAppearanceWriter.h"

class CPDE_TextAnnot : public CPDE_MarkupAnnot {
 public:
  CPDE_TextAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage) : CPDE_MarkupAnnot(pPDFAnnot, pPage) {}

  CFX_ByteString GetType() override { return "Text"; }
  CFX_WideString GetTypeNameW() override { return u"Note"; }
  // The markup attributes, then "icon", "state" and "statemodel".
  void ExportXFDF(CXML_Element* pElement) override;
  void ImportXFDF(CXML_Element* pElement) override;
  // The "N" and "D" streams; no rollover.
  void ResetAppearance() override;
  int GetAppearancePageMask() override { return 0x880; }
  int GetGeneralPageMask() override { return 0x43; }
  bool HasHistoryPage() override { return true; }
  // The note's fill is its "C": nMode 1 removes it.
  void SetInteriorColor(COLORREF color, int nMode) override;
  bool GetInteriorColor(COLORREF& color, int& bNone) override;
  // 0..14, or -1 for a name that is none of the 15.
  int GetIconIndex() override;
  // Whatever the caller's section: "TextType", "Color", "Opacity", "Author"
  // and "Subject" of "Annotation\Text".
  void SaveTypeDefaults(IReader_RegistryManager* pRegistry, const CFX_WideString& flag) override;

  void SetIconName(const CFX_ByteString& name);
  // The "Name"; empty without one (nothing is written into the note).
  void GetIconName(CFX_ByteString& name);
  // "Unknown" for an index outside 0..14.
  void SetIconByIndex(int nIndex);
  void SaveIconDefault(IReader_RegistryManager* pRegistry, const CFX_WideString& section);

  // (0, 0, w, h) of "Rect", width and height swapped for a quarter turn.
  CFX_FloatRect GetAppearanceBBox();
  // The turn of "Rotate" (none for a NoRotate note).
  CFX_Matrix GetAppearanceMatrix();
  // Colours, line width, graphics state and the icon.
  static void BuildNoteContent(CFX_ByteString& content, NoteAppearanceParams& params);

  static constexpr const char* kSection = "Annotation\\Text";
};
