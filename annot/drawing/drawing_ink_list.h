#pragma once

// The process-wide current-ink list: the ink comments that the next pencil
// stroke may extend. The pencil tool fills and empties it; the ink handler,
// the undo items and the module's document and page handlers drop entries
// that go away.

class CReader_Annot;
class IPDE_PEDocument;

void DrawingTool_AddCurrentInk(CReader_Annot* pAnnot);
// Every occurrence removed.
void DrawingTool_RemoveCurrentInk(CReader_Annot* pAnnot);
// The entries of the document's pages removed.
void DrawingTool_RemoveCurrentInkOfDocument(IPDE_PEDocument* pDoc);
void DrawingTool_ClearCurrentInk();
int DrawingTool_CountCurrentInk();
CReader_Annot* DrawingTool_GetCurrentInk(int nIndex);
