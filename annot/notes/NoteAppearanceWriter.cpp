/*
 * Copies a note's form parameters into the content record of the shared markup appearance, which
 * writes the stream and supplies the result; iconName is not passed on.
 */
#include "annot/notes/NoteAppearanceWriter.h"

int NoteAppearanceWriter::WriteStream(const BYTE* pData, DWORD size, const NoteFormParams& params, int nMode,
                                      const CFX_ByteString& state) {
  MKA_AppearanceContent content;
  content.box = params.box;
  content.bHasMatrix = params.bHasMatrix;
  content.matrix = params.matrix;
  content.procSets = params.procSets;
  content.gsName = params.gsName;
  content.opacity = params.opacity;
  return m_Appearance.WriteAppearance(pData, size, content, nMode, state);
}
