#include "annot/notes/note_icons.h"

#include "api/IReader_RegistryManager.h"
#include "engine/core/CFX_WideString.h"
#include "text/appearance/pwl_marks_and_icons.h"

namespace {

// In index order; the index is also the icon builders' shape type.
const char* const kIconNames[kNoteIconCount] = {"Check",  "Circle",       "Comment",    "Cross",
                                                "Help",   "Insert",       "Key",        "NewParagraph",
                                                "Note",   "Paragraph",    "RightArrow", "RightPointer",
                                                "Star",   "UpArrow",      "UpLeftArrow"};

}  // namespace

CFX_ByteString NoteIcon_IndexToName(int nIndex) {
  if (nIndex < 0 || nIndex >= kNoteIconCount)
    return "Unknown";
  return kIconNames[nIndex];
}

int NoteIcon_NameToIndex(const CFX_ByteString& name) {
  if (name == "Checkmark")
    return 0;
  for (int i = 0; i < kNoteIconCount; ++i)
    if (name == kIconNames[i])
      return i;
  return -1;
}

CFX_ByteString NoteIcon_BuildStream(const CFX_ByteString& name, const CFX_FloatRect& box, const PWL_Color& fill,
                                    const PWL_Color& stroke) {
  const int nIndex = NoteIcon_NameToIndex(name);
  // The builders write nothing for a box without width or height (the Key
  // and the UpLeftArrow divide by the height) and never a non-finite number.
  return PWL_GetIconAppStream(nIndex >= 0 ? nIndex : kNoteIconNote, box, fill, stroke);
}

CFX_ByteString NoteIcon_WriteColorOperator(const PWL_Color& color, int bFill) {
  return PWL_GetColorAppStream(color, bFill ? 1 : 0);
}

int NoteIcon_ReadDefault(IReader_RegistryManager* pRegistry, const CFX_WideString& section, int nDefault) {
  return pRegistry ? pRegistry->GetInt(section.c_str(), u"TextType", nDefault) : nDefault;
}
