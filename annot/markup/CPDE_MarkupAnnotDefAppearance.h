#pragma once

// A default-appearance ("DA") text of a comment: reads and replaces its
// font operator "Tf", its fill and stroke colour operators and its leading
// "Tl", operator by operator, leaving the rest of the text as it was.
// Colours are 0x00BBGGRR values.

#include "engine/core/CFX_ByteString.h"
#include "platform/win_window_types.h"

class CPDE_MarkupAnnotDefAppearance {
 public:
  explicit CPDE_MarkupAnnotDefAppearance(const CFX_ByteString& da = CFX_ByteString()) : m_DA(da) {}
  virtual ~CPDE_MarkupAnnotDefAppearance() = default;

  CFX_ByteString GetDA() const { return m_DA; }

  // Whether the operator word occurs with at least nOperands words before it.
  bool HasOperator(const CFX_ByteString& op, int nOperands) const;
  // The text from its start through the first occurrence of the operator.
  CFX_ByteString GetOperatorString(const CFX_ByteString& op, int nOperands) const;

  // "Tf": the name without its "/" and the size; empty and 0 without one.
  void GetFont(CFX_ByteString& name, float& size) const;
  void SetFont(const CFX_ByteString& name, float size);

  // bStroke looks for "G", "RG", "K"; else "g", "rg", "k".
  bool HasColor(bool bStroke) const;
  // The first colour operator (gray, then RGB, then CMYK) as its operands
  // and operator separated by single spaces; empty without one.
  CFX_ByteString GetColorString(bool bStroke) const;
  // nType: 1 gray, 2 RGB, 3 CMYK; both left alone when there is no colour.
  void GetColor(int& nType, COLORREF& color, bool bStroke) const;
  // Replaces the colour operator of that kind, or appends one.
  void SetColor(COLORREF color, int nType, bool bStroke);

  // The "Tl" operand; 0 without one.
  float GetLineLeading() const;

 private:
  CFX_ByteString m_DA;
};
