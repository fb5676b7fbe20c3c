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
  // A note icon in a box without width or height shows nothing, so nothing
  // is written.
  if (!(box.right > box.left) || !(box.top > box.bottom))
    return CFX_ByteString();
  const int nIndex = NoteIcon_NameToIndex(name);
  if (nIndex != kNoteIconCross)
    return PWL_GetIconAppStream(nIndex >= 0 ? nIndex : kNoteIconNote, box, fill, stroke);
  // The note's cross is symmetric in every box: its upper right arm ends at
  // 9/10 of the height, as the upper left one does (the controls' cross
  // puts that end at 3/5 of the height plus 3/10 of the width).
  std::vector<PWL_PathPoint> points = PWL_GetIconPoints(PWL_ICONTYPE_CROSS, box);
  if (points.size() < 2)
    return CFX_ByteString();
  points[1].y = box.bottom + 0.9f * (box.top - box.bottom);
  CFX_ByteString text = NoteIcon_WriteColorOperator(stroke, 0) + NoteIcon_WriteColorOperator(fill, 1);
  text += PWL_PathPointsToStream(points.data(), static_cast<int32_t>(points.size()));
  text += stroke.nColorType == COLORTYPE_TRANSPARENT ? "f*\n" : "B*\n";
  return text;
}

CFX_ByteString NoteIcon_WriteColorOperator(const PWL_Color& color, int bFill) {
  return PWL_GetColorAppStream(color, bFill ? 1 : 0);
}

int NoteIcon_ReadDefault(IReader_RegistryManager* pRegistry, const CFX_WideString& section, int nDefault) {
  return pRegistry ? pRegistry->GetInt(section.c_str(), u"TextType", nDefault) : nDefault;
}
