#pragma once

// What the program installs as the host's font-map factory (the host in
// app/core cannot link the text engine): a document's map made and its
// system fonts prepared, and the map freed again.

class CPDF_Document;
class CPWL_FontMap;
class IPDE_App;

CPWL_FontMap* CreateDocumentFontMap(IPDE_App* pApp, CPDF_Document* pDoc);
void DestroyDocumentFontMap(CPWL_FontMap* pFontMap);
