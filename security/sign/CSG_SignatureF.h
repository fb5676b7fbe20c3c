#pragma once

// The writing side of signatures: a signature field (`CSG_SignatureF`) that
// is placed on a page, gets a visible appearance in the user's style and is
// signed, and its value (`CSG_SignatureV`) with the signing parameters.
//
// Signing prepares the value dictionary in memory with a reserved
// "Contents" (a literal string of N zeros) and a "ByteRange" placeholder
// (a 36-character name), saves the document to the target, and patches the
// saved bytes: the string becomes a hexadecimal string, the byte range names
// everything but that string, and a detached CMS signature (SHA-256, signer
// certificate included) of those bytes is written into the reserve. Any
// failure leaves the saved file untouched and is reported through the
// module's last signing result.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/graphics/CFX_FloatRect.h"
#include "platform/crypt/crypto_api.h"

class CFX_DIBitmap;
class CPDF_Array;
class CPDF_Dictionary;
class CPDF_Document;
class CPDF_FormControl;
class CPDF_FormField;
class CPDF_Object;
class CSG_CertStore;
class CSG_Module;
class CSG_Signatures;
class CSG_SignatureV;
class CReader_Annot;
class IPDE_App;
class IPDE_PEDocument;
class IPDE_PEPage;

// The appearance style of a visible signature (also a style of the styles
// file). Copies take every field but the font face and the reserved value;
// the appearance always uses "Helvetica".
struct SigAppearanceStyle {
  int textDirection = 0;  // 0 automatic, 1 left to right, 2 right to left
  int graphicMode = 0;    // 0 none, 1 imported image, 2 the signer's name drawn large
  CFX_WideString title;
  int showDN = 0;
  int showDate = 0;
  int showLabels = 0;
  int showLocation = 0;
  int showLogo = 0;
  int showName = 0;
  int showReason = 0;
  std::unique_ptr<CFX_DIBitmap> image;
  int imageOpacity = 100;  // percent
  DWORD textColor = 0;     // 0x00BBGGRR
  CFX_WideString fontFace = u"Helvetica";
  int reserved = 0;

  SigAppearanceStyle();
  ~SigAppearanceStyle();
  SigAppearanceStyle(const SigAppearanceStyle&) = delete;
  SigAppearanceStyle& operator=(const SigAppearanceStyle&) = delete;
  void CopyFrom(const SigAppearanceStyle& other);
  std::unique_ptr<SigAppearanceStyle> Clone() const;
};

// The signer, its certificates, the reserved hexadecimal digits of
// "Contents" and the mode: -1 or 0 approval, 1 to 3 certification with that
// permission, 4 approval that locks the document (5 while a "Lock" is
// applied: keeps 1 to 4, else 4).
struct SigSignParams {
  platform::PCCERT_CONTEXT signer = nullptr;
  std::unique_ptr<CSG_CertStore> store;
  DWORD reserve = 0;
  int mode = -1;
  SigSignParams();
  ~SigSignParams();
  SigSignParams(const SigSignParams&) = delete;
  SigSignParams& operator=(const SigSignParams&) = delete;
};

// What the byte-range patch leaves: the signed ranges [0, c) and [e, length).
struct SG_PatchPositions {
  size_t c = 0;  // the "<" of Contents
  size_t r = 0;  // the "/" of the ByteRange placeholder
  size_t e = 0;  // the first byte after ">"
};

// The 36-character ByteRange placeholder (a name, with its slash).
inline constexpr char kByteRangePlaceholder[] = "A123456789012345678901234567890123B";

// Finds the placeholders of the value object that starts at `objectOffset`
// and turns them into the hexadecimal string and the byte range (spaces up to
// the placeholder's end). False, with the buffer unchanged, when "/Contents"
// "(" or "/ByteRange" "/" are missing from the object, the bytes at C and
// C + N + 1 are not "(" and ")", the zeros are not all there, or the range
// text does not fit.
bool PatchByteRange(std::string* buffer, size_t objectOffset, DWORD reserve, SG_PatchPositions* positions);
// Writes the signature's hexadecimal text after the "<" at C. False (nothing
// written) when the text is longer than the reserve.
bool WriteSignatureHex(std::string* buffer, const SG_PatchPositions& positions, DWORD reserve,
                       const CFX_ByteString& hex);
// Two upper-case digits per byte, high half first.
CFX_ByteString HexEncode(const BYTE* bytes, DWORD length);

class CSG_SignatureF {
 public:
  // A new unplaced field: "Type" "Annot", "Subtype" "Widget", "FT" "Sig",
  // "MK" {}, "F" 4.
  explicit CSG_SignatureF(CSG_Signatures* pOwner = nullptr);
  // The field of a form control (its widget dictionary).
  CSG_SignatureF(CPDF_FormControl* pControl, CSG_Signatures* pOwner);
  virtual ~CSG_SignatureF();
  CSG_SignatureF(const CSG_SignatureF&) = delete;
  CSG_SignatureF& operator=(const CSG_SignatureF&) = delete;

  CPDF_Dictionary* GetDict() const { return m_pDict; }
  CSG_Signatures* GetOwner() const { return m_pOwner; }
  void SetOwner(CSG_Signatures* pOwner) { m_pOwner = pOwner; }
  IPDE_PEDocument* GetDocument() const;
  int IsUnsigned() const;
  CSG_SignatureV* GetOrCreateValue();
  CSG_SignatureV* GetValue() const { return m_pValue.get(); }
  int GetPageIndex() const;
  IPDE_PEPage* GetPage() const;
  CReader_Annot* GetAnnot() const;
  CPDF_FormControl* GetControl() const;
  CPDF_FormField* GetFormField() const;
  void SetRect(const CFX_FloatRect& rect);
  void SetAppearanceStyle(const SigAppearanceStyle& style);
  SigAppearanceStyle* GetAppearanceStyle() const { return m_pStyle.get(); }
  CFX_WideString GetFullName();
  // The full name last read, kept while the field is out of its document.
  const CFX_WideString& GetCachedFullName() const { return m_FullName; }
  int IsOnPage() const;
  // The signed appearance ("AP" "N") in the field's style; 0 on failure.
  int BuildAppearance(CSG_Module* pModule);
  void ApplyLock(CPDF_Dictionary* pLock);
  int ApplyLockOrScript();
  void RunFieldScript(const CFX_WideString& text);
  // Removes the signature and gives the permissions back.
  void ClearSignature();
  // Set for the fields of a dynamic XFA document, which have no widget of
  // their own.
  void SetXFA(int bXFA) { m_bXFA = bXFA ? 1 : 0; }
  int IsXFA() const { return m_bXFA; }
  void SetFreshAppearance(int bFresh) { m_bFreshAppearance = bFresh; }
  int HasFreshAppearance() const { return m_bFreshAppearance; }
  // Focuses the field's widget and brings it into view in every view.
  void GoToField();
  static int IsSignatureWidget(CReader_Annot* pAnnot);

 private:
  friend class CSG_SignatureV;
  CPDF_Dictionary* m_pDict = nullptr;
  std::unique_ptr<SigAppearanceStyle> m_pStyle;
  std::unique_ptr<CSG_SignatureV> m_pValue;
  CSG_Signatures* m_pOwner = nullptr;
  CFX_WideString m_FullName;
  int m_bXFA = 0;
  int m_bFreshAppearance = 0;
};

class CSG_SignatureV {
 public:
  explicit CSG_SignatureV(CSG_SignatureF* pField);
  ~CSG_SignatureV();
  CSG_SignatureV(const CSG_SignatureV&) = delete;
  CSG_SignatureV& operator=(const CSG_SignatureV&) = delete;

  CPDF_Dictionary* GetDict() const { return m_pDict; }
  CSG_SignatureF* GetField() const { return m_pField; }
  // Takes a duplicate of the certificate and the store; writes "Name".
  void SetSigner(platform::PCCERT_CONTEXT pCert, std::unique_ptr<CSG_CertStore> store);
  void SetTextEntry(const char* key, const CFX_WideString* text);
  void SetReason(const CFX_WideString& text) { SetTextEntry("Reason", &text); }
  void SetLocation(const CFX_WideString& text) { SetTextEntry("Location", &text); }
  void SetMode(int mode);
  SigSignParams* GetSignParams();
  void AddFieldMDPReference(int mode, int bSkipP);
  void AddDocMDPReference(int permission);
  // Prepares the dictionaries, saves to the target and patches the saved
  // file. 1 when the file is saved and signed; 0 otherwise (the module's
  // last signing result tells the failing step).
  int Sign(const CFX_WideString& targetPath);
  // Patches and signs the saved bytes; 1 on success, 0 with `buffer`
  // unchanged.
  int PatchAndSign(std::string* buffer);
  // The file through a temporary file beside it and a rename (the target's
  // mode kept); 1 on success, 0 with the file unchanged.
  int PatchAndSignFile(const CFX_WideString& path);
  // The reserved hexadecimal digits for a signature of the certificate.
  DWORD EstimateSignatureSize(platform::PCCERT_CONTEXT pCert);
  // CMS over the pieces; 1 with the hexadecimal text.
  static int SignWithCryptoApi(const BYTE* pieces[], DWORD lengths[], DWORD count, platform::PCCERT_CONTEXT pCert,
                               CFX_ByteString* hex);
  static int AreCryptoPluginsPresent(IPDE_App* pApp);
  // Removes "V" from the field and the value (and its "Perms" "DocMDP") from
  // the document.
  void RemoveValue();
  static CPDF_Dictionary* GetOrCreateDict(CPDF_Dictionary* pDict, const char* key, CPDF_Document* pDoc);
  static CFX_WideString FormatSigningTime(IPDE_App* pApp, int bDisplay);
  // The permission level the value's references give (3 without any).
  int GetPermissionLevel() const;

  // The save callback: runs PatchAndSignFile when the document is signing.
  static int OnSavedFile(IPDE_PEDocument* pDoc, const CFX_WideString& path);

 private:
  CSG_Module* Module() const;
  void SetLastResult(DWORD result);
  CSG_SignatureF* m_pField;
  CPDF_Dictionary* m_pDict = nullptr;
  bool m_bOwnDict = false;  // a new direct dictionary not yet in the document
  std::unique_ptr<SigSignParams> m_pParams;
  int m_nPatched = -1;  // the last patch: 1 signed, 0 failed, -1 none
};
