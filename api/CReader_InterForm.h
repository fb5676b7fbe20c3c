#pragma once

// The interactive form of a document as the core sees it: the forms module
// installs it on the document (IPDE_PEDocument::SetFormHandler) and the
// document releases it when it goes.

#include <vector>

#include "api/pde_types.h"
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

class CPDF_Dictionary;
class CPDF_FormControl;
class CPDF_FormField;
class CPDF_InterForm;
class CPDF_Stream;
class CReader_Annot;

class CReader_InterForm {
 public:
  virtual ~CReader_InterForm() = default;
  // Frees the form object.
  virtual void Release() {}
  // The engine's form (its changed flag is the form's modified state).
  virtual CPDF_InterForm* GetInterForm() { return nullptr; }
  virtual int ImportFromFDFFile(const CFX_WideString& path) { (void)path; return 0; }
  virtual int ImportAnnotsFromFDFFile(const CFX_WideString& path) { (void)path; return 0; }
  virtual void SetCalculateEnabled(int bEnabled) { (void)bEnabled; }
  virtual int IsCalculateEnabled() { return 0; }
  virtual int IsHighlightOn() { return 0; }
  virtual int GetHighlightColor() { return 0; }
  // A page of the document was loaded: its fields join the form.
  virtual void LoadPageWidgets(CPDF_Dictionary* pPageDict) { (void)pPageDict; }
  // A page's annotation objects are being made, between the start (1) and
  // the end (0): what the form works out for every widget it loads (which
  // appearance streams widgets share) may be worked out once for them all.
  virtual void OnPageAnnotsLoading(int bStart) { (void)bStart; }
  virtual int ImportFromXFDFFile(const CFX_WideString& path) { (void)path; return 0; }
  virtual void OnReserved11(PDE_Value value) { (void)value; }
  virtual void OnReserved12(PDE_Value value, int nEventKind) { (void)value; (void)nEventKind; }
  virtual PDE_Value OnReserved13(PDE_Value a, PDE_Value b, PDE_Value c) { (void)a; (void)c; return b; }

  // What document scripts do on the form. After a change of a field: its
  // widgets' appearances made again (text and combo boxes with their
  // formatted text) and/or repainted in every view.
  virtual void RefreshField(CPDF_FormField* pField, int bRegenerate, int bRepaint, int bValueChanged) {
    (void)pField; (void)bRegenerate; (void)bRepaint; (void)bValueChanged;
  }
  virtual void RefreshControl(CPDF_FormControl* pControl, int bRegenerate, int bRepaint) {
    (void)pControl; (void)bRegenerate; (void)bRepaint;
  }
  // The widget annotations of every field under the name, in field order.
  virtual void GetWidgetsByFieldName(const CFX_WideString& name, std::vector<CReader_Annot*>& widgets) {
    (void)name; (void)widgets;
  }
  // Takes every field of the full name out of the form (its widgets off
  // their pages, repainted); 1 when something was removed.
  virtual int RemoveFieldsByName(const CFX_WideString& name) { (void)name; return 0; }
  // The listed fields (bInclude 1) or all others written as FDF; 1 when
  // the whole file was written.
  virtual int ExportFieldsToFDF(const CFX_WideString& path, const std::vector<CPDF_FormField*>& fields, int bInclude) {
    (void)path; (void)fields; (void)bInclude; return 0;
  }
  // Every field value written as FDF, the file naming the document by its
  // own path (bAbsolute) or relative to the FDF file; 1 when written.
  virtual int ExportToFDFFile(const CFX_WideString& path, int bAbsolute) { (void)path; (void)bAbsolute; return 0; }
  // An FDF file's values into the form (a path not found as given is
  // looked for beside the document).
  virtual int ImportFDF(const CFX_WideString& path, int bNotify) { (void)path; (void)bNotify; return 0; }
  // Sends form data (0 FDF, 1 XML, 2 text, 3 XFDF, 4 XDP, 5 URL-encoded,
  // 6 the document) of the listed fields, or of the whole form, to a web
  // address, a file or a "mailto:" target; the user agrees first (a
  // caller that already asked hands over the consent service's token, so
  // the user is asked once). `bUrlEncode` turns FDF data into URL-encoded
  // pairs. 1 when sent.
  virtual int SubmitFormData(int nFormat, const CFX_WideString& url, const std::vector<CPDF_FormField*>& fields,
                             int bInclude, int bUrlEncode, CFX_ByteString& reply, const CFX_ByteString& token) {
    (void)nFormat; (void)url; (void)fields; (void)bInclude; (void)bUrlEncode; (void)reply; (void)token; return 0;
  }
  virtual int SubmitFormDataEx(int nFormat, const CFX_WideString& url, int bUrlEncode, CFX_ByteString& reply,
                               const CFX_ByteString& token) {
    (void)nFormat; (void)url; (void)bUrlEncode; (void)reply; (void)token; return 0;
  }
  // Runs the form's calculations (every field in calculation order).
  virtual void CalculateAll() {}
  // A push-button icon: a form XObject drawing the image file; null when
  // the file is no image.
  // The widget annotation of a form control (its page loaded), or null.
  virtual CReader_Annot* GetControlWidget(CPDF_FormControl* pControl) { (void)pControl; return nullptr; }
  virtual CPDF_Stream* CreateIconFromImage(const CFX_WideString& path) { (void)path; return nullptr; }
};
