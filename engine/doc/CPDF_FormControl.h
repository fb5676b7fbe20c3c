#pragma once
// One widget of a form field: its dictionary, on state, checked state,
// highlighting and the appearance characteristics (MK).
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "engine/doc/CPDF_AAction.h"
#include "engine/doc/CPDF_Action.h"
#include "engine/doc/CPDF_DefaultAppearance.h"
#include "engine/graphics/CFX_FloatRect.h"

class CPDF_Dictionary;
class CPDF_FormField;
class CPDF_InterForm;
class CPDF_Stream;

// How a push button's icon fits its box (MK IF).
class CPDF_IconFit {
 public:
  enum ScaleMethod { Always = 0, Bigger, Smaller, Never };
  explicit CPDF_IconFit(CPDF_Dictionary* pDict = nullptr) : m_pDict(pDict) {}
  CPDF_Dictionary* GetDict() const { return m_pDict; }
  ScaleMethod GetScaleMethod() const;       // SW: A, B, S, N (default A)
  BOOL IsProportionalScale() const;         // S: P (default) or A
  void GetIconPosition(float& fLeft, float& fBottom) const;  // A (default 0.5 0.5)
  BOOL GetFittingBounds() const;            // FB (default FALSE)

 private:
  CPDF_Dictionary* m_pDict;
};

class CPDF_FormControl {
 public:
  enum HighlightingMode { None = 0, Invert, Outline, Push, Toggle };

  CPDF_FormControl(CPDF_FormField* pField, CPDF_Dictionary* pWidgetDict);

  CPDF_FormField* GetField() const { return m_pField; }
  // The widget dictionary; one the document let go of (its page gave it
  // back, see CPDF_InterForm::ReleaseDicts) is read again first.
  CPDF_Dictionary* GetWidget() const { return m_pWidgetDict ? m_pWidgetDict : ResolveWidget(); }
  // The widget's object number; 0 for a direct dictionary.
  DWORD GetWidgetObjNum() const { return m_WidgetObjNum; }
  CPDF_InterForm* GetInterForm() const;
  int GetType() const;  // the field's CPDF_FormField::Type
  CFX_FloatRect GetRect() const;

  // The name of the "on" appearance state: the key of AP N (or D) other than
  // Off; empty when there is none.
  CFX_ByteString GetOnStateName() const;
  // The state name that stands for "checked": the on state.
  CFX_ByteString GetCheckedAPState() const;
  // The export value: the field's Opt entry at this control's index, else
  // the on state; an empty one reads as "Yes".
  CFX_WideString GetExportValue() const;
  BOOL IsChecked() const;
  BOOL IsDefaultChecked() const;

  HighlightingMode GetHighlightingMode() const;

  // MK entries.
  CPDF_Dictionary* GetMK() const;
  BOOL HasMKEntry(const CFX_ByteString& csEntry) const;
  // Colour BG or BC as 0xAARRGGBB with its COLORTYPE_*; 0 and transparent when absent.
  FX_ARGB GetColor(int& iColorType, const CFX_ByteString& csEntry) const;
  float GetOriginalColor(int index, const CFX_ByteString& csEntry) const;
  void GetOriginalColor(int& iColorType, float fc[4], const CFX_ByteString& csEntry) const;
  FX_ARGB GetBorderColor(int& iColorType) const { return GetColor(iColorType, "BC"); }
  FX_ARGB GetBackgroundColor(int& iColorType) const { return GetColor(iColorType, "BG"); }
  // Captions CA, RC, AC.
  CFX_WideString GetCaption(const CFX_ByteString& csEntry) const;
  CFX_WideString GetNormalCaption() const { return GetCaption("CA"); }
  CFX_WideString GetRolloverCaption() const { return GetCaption("RC"); }
  CFX_WideString GetDownCaption() const { return GetCaption("AC"); }
  // Icons I, RI, IX.
  CPDF_Stream* GetIcon(const CFX_ByteString& csEntry) const;
  CPDF_Stream* GetNormalIcon() const { return GetIcon("I"); }
  CPDF_Stream* GetRolloverIcon() const { return GetIcon("RI"); }
  CPDF_Stream* GetDownIcon() const { return GetIcon("IX"); }
  CPDF_IconFit GetIconFit() const;
  // R as 0, 90, 180 or 270.
  int GetRotation() const;
  // TP (0 caption only ... 6 caption overlaid on icon).
  int GetTextPosition() const;

  // DA of the widget, else of the field (inherited), else of the form.
  CPDF_DefaultAppearance GetDefaultAppearance() const;
  // Q of the widget, else of the field, else of the form.
  int GetControlAlignment() const;

  CPDF_Action GetAction() const;
  CPDF_AAction GetAdditionalAction() const;

 private:
  friend class CPDF_FormField;
  friend class CPDF_InterForm;
  // Sets the appearance state to the on state or Off.
  void CheckControl(BOOL bChecked);
  CPDF_Dictionary* ResolveWidget() const;

  CPDF_FormField* m_pField;
  // Null after a release until the next use reads it again.
  mutable CPDF_Dictionary* m_pWidgetDict;
  DWORD m_WidgetObjNum;
};
