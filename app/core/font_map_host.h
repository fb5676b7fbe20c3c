#pragma once

// The host's font-map factory. The per-document font map lives in the text
// engine, which the host cannot link; the program installs the functions
// that make and free a map, and IPDE_App::GetFontMap uses them.

class CPDF_Document;
class CPWL_FontMap;
class IPDE_App;

using PDE_FontMapCreate = CPWL_FontMap* (*)(IPDE_App* pApp, CPDF_Document* pDoc);
using PDE_FontMapDestroy = void (*)(CPWL_FontMap* pFontMap);

// Installs the factory (null removes it: GetFontMap then answers null).
void SetFontMapFactory(PDE_FontMapCreate create, PDE_FontMapDestroy destroy);

// A new, prepared map for a document; null without a factory.
CPWL_FontMap* CreateFontMapFor(IPDE_App* pApp, CPDF_Document* pDoc);
void DestroyFontMap(CPWL_FontMap* pFontMap);
