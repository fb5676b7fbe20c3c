#pragma once

// A font embedded as a composite font: every character of it is drawn
// through one Type 0 font (Identity-H or Identity-V) whose descendant CID
// font carries the font program, normally a subset of the glyphs used.
// ChooseEmbedding picks the form the font file allows: a TrueType subset
// (or, for the standard faces in mode 3, the standard Type 1 font plus a
// TrueType subset for what WinAnsi lacks), a Type 1 subset, or the whole
// OpenType file of a CFF font.

#include <memory>

#include "printer/driver/CFXC_Font.h"
#include "printer/driver/TrueTypeSubsetter.h"
#include "printer/driver/Type1Subsetter.h"

class CFXC_CIDEmbedSubFont;

class CFXC_CIDEmbedFont : public CFXC_Font {
 public:
  CFXC_CIDEmbedFont(CFXC_JobContext* job, int embedMode);
  ~CFXC_CIDEmbedFont() override;

  BOOL Init(IFIMETRICS* metrics) override;
  void EncodeChar(FX_WCHAR unicode, HGLYPH glyph, int* code, int* byteCount, int* objnum,
                  int* width, BOOL vertical) override;
  void WriteFont() override;
  bool TakeType3Glyphs(const FXC_Type3Glyphs& glyphs) override;

  // Chooses the embedded subfont (a Type 3 font when the job holds glyph
  // procedures for it); FALSE when no form applies (restricted
  // licence, no usable font program).
  BOOL ChooseEmbedding();

  int GetCurrentCharset() const { return m_nCurrentCharset; }
  CFXC_CIDEmbedSubFont* GetSubFont() const { return m_pSubFont.get(); }
  TrueTypeSubsetter* GetTrueTypeParser() const { return m_pTrueType.get(); }
  Type1Subsetter* GetType1Parser() const { return m_pType1.get(); }
  // The subset tag ("ABCDEF"), set by the subfont before it writes.
  void SetTag(const CFX_ByteString& tag) { m_Tag = tag; }
  // The face name with the subset tag, as /BaseFont and /FontName give it.
  CFX_ByteString GetTaggedName() const;

 protected:
  CFX_ByteString GetDescriptorFontName() const override { return GetTaggedName(); }
  void AddDescriptorEntries(CFXC_Dictionary* descriptor) override;

 private:
  int m_nEmbedMode;
  int m_nOwnCharset = 0;
  int m_nCurrentCharset = 0;
  std::unique_ptr<TrueTypeSubsetter> m_pTrueType;
  std::unique_ptr<Type1Subsetter> m_pType1;
  std::unique_ptr<CFXC_CIDEmbedSubFont> m_pSubFont;
  CFX_ByteString m_Tag;
};

// Whether a face name is one of the twelve faces the standard fonts stand
// for in mode 3; `standardName` gets the standard font's name.
bool FXC_IsStandardFace(const CFX_ByteString& faceName, CFX_ByteString* standardName);
