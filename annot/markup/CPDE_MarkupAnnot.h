#pragma once

// The editor object behind every comment: on top of the annotation object
// it reads and writes the markup properties (opacity, subject, intent,
// dates, colours, border, dashes, line endings, rotation, default
// appearance, name, states), keeps the comment's relations (group members,
// replies, review states) derived from the document's "IRT"/"RT" links,
// builds and exchanges rich contents and XFDF attributes, and saves its
// properties as tool defaults. Comment classes derive from it; their
// handler makes and destroys the objects.
//
// Every walk over "IRT" links keeps a visited set and a depth bound, so a
// file whose links form a loop is walked once per annotation.

#include "annot/framework/CPDE_Annot.h"
#include "annot/markup/CPDE_MarkupAnnotDashPattern.h"
#include "annot/markup/CPDE_MarkupAnnotDefAppearance.h"
#include "annot/markup/MKA_AnnotList.h"
#include "app/dialogs/controls/CPDE_DateTime.h"

class CPDE_MarkupAnnotPopup;
class IPopup_Hint;
class IReader_RegistryManager;

// Told when a comment changed through its note or its properties (first
// operation) and when it is about to be deleted (third).
class IPDE_MarkupChangeListener {
 public:
  virtual ~IPDE_MarkupChangeListener() = default;
  virtual void OnCommentChanged(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual void OnReserved(CReader_Annot* pAnnot) { (void)pAnnot; }
  virtual void OnCommentDeleting(CReader_Annot* pAnnot) { (void)pAnnot; }
};

// Line-ending codes 0 "None" to 9 "Slash".
CFX_ByteString LineEndingToName(int nCode);

// How deep reply, group and state chains are followed.
constexpr int kMKA_MaxLinkDepth = 4096;

class CPDE_MarkupAnnot : public CPDE_Annot {
 public:
  CPDE_MarkupAnnot(CPDF_Annot* pPDFAnnot, IPDE_PEPage* pPage);
  ~CPDE_MarkupAnnot() override;

  // CReader_Annot / CPDE_Annot.
  CFX_ByteString GetType() override { return "Markup"; }
  int IsSameGroup(CReader_Annot* pOther) override;
  void ExportXFDF(CXML_Element* pElement) override;
  void ImportXFDF(CXML_Element* pElement) override;
  void ResetAppearance() override {}
  void Invalidate() override;

  virtual CFX_WideString GetTypeNameW() { return u"Markup"; }
  virtual int GetAppearancePageMask() { return 0x3FFF; }
  virtual int GetGeneralPageMask() { return 0x77; }
  virtual bool HasHistoryPage() { return true; }
  virtual void GetCenter(float& x, float& y);
  virtual int IsReserved43() { return 1; }
  virtual bool CanEdit() { return IsModifiable() != 0; }
  virtual bool SupportsPopup();
  virtual int IsReserved46() { return 1; }
  virtual void TransformExtra(const CFX_Matrix& matrix, int a, int b) { (void)matrix; (void)a; (void)b; }
  // Relations rebuilt; an existing "Popup" attached.
  virtual void OnLoaded();
  virtual bool IsAttached() { return GetPage() && GetPDFAnnot(); }
  virtual void SetChangeListener(IPDE_MarkupChangeListener** ppListener) { m_ppListener = ppListener; }
  virtual IPDE_MarkupChangeListener** GetChangeListener() { return m_ppListener; }

  // Opacity in percent 0..100 ("CA" 0..1).
  virtual void SetOpacity(int nPercent);
  virtual bool GetOpacity(int& nPercent);
  virtual void SetCaption(int bCaption) { (void)bCaption; }
  virtual int GetCaption(int& bCaption) { bCaption = 0; return 0; }
  virtual void SetBorderArray(CPDF_Array* pArray);
  virtual CPDF_Array* GetBorderArray();
  // Width 0..12 in "BS"/"W" (and the legacy "Border").
  virtual void SetBorderWidth(int nWidth);
  virtual bool GetBorderWidth(int& nWidth);
  // 0 none, 1 "S", 2 "D", 3 "B", 4 "I", 5 "U".
  virtual void SetBorderStyle(int nStyle);
  virtual bool GetBorderStyle(int& nStyle);
  // 0 "S" (none), 1 "C" (cloudy).
  virtual void SetBorderEffect(int nEffect);
  virtual bool GetBorderEffect(int& nEffect);
  virtual void SetDashPattern(const CPDE_MarkupAnnotDashPattern& pattern);
  virtual void GetDashPattern(CPDE_MarkupAnnotDashPattern& pattern);
  virtual void SetBorderIntensity(int nIntensity);
  virtual bool GetBorderIntensity(int& nIntensity);
  virtual void SetLineStartStyle(int nCode);
  virtual int GetLineStartStyle();
  virtual void SetLineEndStyle(int nCode);
  virtual int GetLineEndStyle();
  virtual void SetLineEndings(int nStart, int nEnd);
  virtual void GetLineEndings(int& nStart, int& nEnd);
  virtual void SetCreationDate(const CPDE_DateTime& date);
  virtual bool GetCreationDate(CPDE_DateTime& date);
  virtual void SetModDate(const CPDE_DateTime& date);
  virtual bool GetModDate(CPDE_DateTime& date);
  virtual void RemoveModDate();
  virtual void SetSubject(const CFX_WideString& subject);
  virtual bool GetSubject(CFX_WideString& subject);
  virtual void SetIntent(const CFX_ByteString& intent);
  virtual CFX_ByteString GetIntent();
  virtual void SetRotate(int nDegrees);
  virtual bool GetRotate(int& nDegrees);
  // bClear removes "C"; else "C" = [r g b].
  virtual void SetColor(COLORREF color, int bClear);
  virtual bool GetColor(COLORREF& color);
  virtual void SetInteriorColor(COLORREF color, int nMode);
  virtual bool GetInteriorColor(COLORREF& color, int& bNone);
  virtual void SetDefaultAppearance(const CPDE_MarkupAnnotDefAppearance& da);
  virtual bool GetDefaultAppearance(CPDE_MarkupAnnotDefAppearance& da);
  virtual void SetName(const CFX_ByteString& name);
  virtual bool GetName(CFX_ByteString& name);
  virtual void SetState(const CFX_ByteString& state);
  virtual CFX_ByteString GetState();
  virtual void SetStateModel(const CFX_ByteString& model);
  virtual CFX_ByteString GetStateModel();
  virtual bool IsLocked();

  // Groups: members have "RT" "Group" and "IRT" naming the head.
  virtual bool IsInGroup();
  virtual bool HasGroupMembers();
  virtual CPDE_MarkupAnnot* GetGroupHead();
  virtual void JoinGroup(CPDE_MarkupAnnot* pHead);
  virtual bool LeaveGroup();
  virtual int CountGroupMembers() { return m_GroupMembers.GetCount(); }
  virtual CReader_Annot* GetGroupMember(int nPos) { return m_GroupMembers.GetAt(nPos); }

  // Replies: "IRT" naming the parent, no "State", "RT" "R" or none.
  virtual bool IsReply();
  virtual CReader_Annot* GetReplyParent();
  virtual CReader_Annot* AddReplyFromDict(CPDF_Dictionary* pReplyDict);
  virtual CReader_Annot* CreateReply();
  virtual CReader_Annot* InsertReplyAfter(CPDF_Dictionary* pReplyDict, CPDF_Dictionary* pPrevDict);
  virtual void RemoveReply(CReader_Annot* pReply);
  virtual void OnReserved111(int value) { (void)value; }
  virtual int CountReplies() { return m_Replies.GetCount(); }
  virtual CReader_Annot* GetReply(int nPos) { return m_Replies.GetAt(nPos); }

  // Popup: the "Popup" annotation and the note windows.
  virtual void CreatePopupFromDict(CPDF_Dictionary* pPopupDict);
  virtual CPDE_MarkupAnnotPopup* GetPopup(bool bCreate);
  virtual void DestroyPopup();
  // Deletes the popup object only; its "Popup" annotation stays.
  virtual void ReleasePopup();
  // The hover hint at a point of the page view's window.
  virtual void ShowHint(HWND hParent, const POINT& point);
  virtual void CloseHint();
  IPopup_Hint* GetHint() const { return m_pHint; }
  virtual void SetPopupEnabled(int bEnabled) { m_bPopupEnabled = bEnabled; }
  virtual bool CanShowPopup();

  // Rich contents "RC" (XHTML); reading a comment without "RC" builds it.
  virtual CFX_WideString GetRichContents();
  virtual void SetRichContents(const CFX_WideString& xhtml);
  virtual void BuildRichContents();
  // The rich contents as GetRichContents answers them, for display only:
  // "RC" when there is one, else the text BuildRichContents would write,
  // left out of the comment (showing it changes nothing in the file).
  CFX_WideString PeekRichContents();
  virtual CFX_ByteString GetDAFontName();
  virtual bool GetAPFontInfo(CFX_ByteString& name, bool& bBold, bool& bItalic);
  virtual float GetLineLeading();
  virtual float GetFontSize();
  virtual COLORREF GetTextColor();

  virtual CFX_ByteString GenerateUniqueName();
  virtual int GetIconIndex() { return -1; }
  virtual void SaveTypeDefaults(IReader_RegistryManager* pRegistry, const CFX_WideString& flag);
  void SaveThickness(IReader_RegistryManager* pRegistry, const CFX_WideString& section);
  void SaveBorderType(IReader_RegistryManager* pRegistry, const CFX_WideString& section);
  void SaveDashPattern(IReader_RegistryManager* pRegistry, const CFX_WideString& section);
  void SaveCloudyPattern(IReader_RegistryManager* pRegistry, const CFX_WideString& section);
  void SaveColor(IReader_RegistryManager* pRegistry, const CFX_WideString& section);
  void SaveFillColor(IReader_RegistryManager* pRegistry, const CFX_WideString& section);
  void SaveLineStarting(IReader_RegistryManager* pRegistry, const CFX_WideString& section);
  void SaveLineEnding(IReader_RegistryManager* pRegistry, const CFX_WideString& section);
  void SaveOpacity(IReader_RegistryManager* pRegistry, const CFX_WideString& section);
  void SaveAuthor(IReader_RegistryManager* pRegistry, const CFX_WideString& section);
  void SaveSubject(IReader_RegistryManager* pRegistry, const CFX_WideString& section);
  // Replies and states follow the comment to the new page.
  virtual void MoveToPage(IPDE_PEPage* pOldPage, IPDE_PEPage* pNewPage);

  // Not virtual.
  CPDF_Dictionary* GetPopupAnnotDict();
  CFX_ByteString GetSubtype();
  static int LineEndingFromName(const CFX_ByteString& name);
  CReader_Annot* GetIRTAnnot();
  void SetIRT(CPDF_Dictionary* pTarget);
  static int GetAnnotIndex(IPDE_PEPage* pPage, CPDF_Dictionary* pAnnotDict);
  // Fills the group-member, reply and state lists of this comment and of
  // every comment linked below it from the document's "IRT"/"RT" links;
  // comments already in pVisited are skipped (a loop of links ends there).
  void LoadRelations(std::vector<CPDE_MarkupAnnot*>& visited);
  // LoadRelations with a fresh visited list.
  void RebuildRelations();
  void AddStateAnnot(CReader_Annot* pState) { if (pState && !m_StateAnnots.Contains(pState)) m_StateAnnots.AddTail(pState); }
  void RemoveStateAnnot(CReader_Annot* pState) { m_StateAnnots.Remove(pState); }
  int CountStateAnnots() const { return m_StateAnnots.GetCount(); }
  // The newest state of this comment whose model has the class of model
  // (and whose state is the filter, when one is given).
  static CReader_Annot* FindLatestState(CPDE_MarkupAnnot* pComment, const CFX_ByteString& model,
                                        const CFX_ByteString& filter);
  int CountStates(const CFX_ByteString& model);
  CReader_Annot* GetNthState(const CFX_ByteString& model, int n);
  CFX_ByteString GetCurrentState(const CFX_ByteString& model);
  // Records a new review state (or changes the "Marked" one); returns the
  // state annotation.
  CReader_Annot* ApplyState(const CFX_ByteString& model, const CFX_ByteString& state);
  // On a state annotation: the review mark of the commented annotation's
  // note follows its current "Review" state.
  void RefreshStateIcon();

  IPDE_App* GetApp();

 protected:
  // An RGB colour entry ("IC", or a note's "C"): written as three numbers
  // 0..1 (removed with bRemove) / read with up to three numbers clamped to
  // 0..1, colour -1 for an entry that is no array; false without it.
  void SetRGBEntry(const char* key, COLORREF color, bool bRemove);
  bool GetRGBEntry(const char* key, COLORREF& color, int& bNone);

 private:
  // The XHTML body of the contents in the comment's font and colour.
  CFX_WideString MakeRichContents();
  // The comments whose "IRT" names pDict, on this comment's page, in page
  // order.
  void CollectLinked(CPDF_Dictionary* pDict, std::vector<CPDE_MarkupAnnot*>& out);
  CPDF_Dictionary* EnsureBS();
  // The comment that is the top of this reply thread (this one when it is
  // no reply).
  CPDE_MarkupAnnot* GetThreadTop();

  CPDE_MarkupAnnotPopup* m_pPopup = nullptr;
  IPopup_Hint* m_pHint = nullptr;
  MKA_AnnotList m_GroupMembers;
  MKA_AnnotList m_Replies;
  MKA_AnnotList m_StateAnnots;
  IPDE_MarkupChangeListener** m_ppListener = nullptr;
  int m_bPopupEnabled = 1;
};

// Tool-default readers: the stored value, or the default.
bool MKA_ReadHasSetting(IReader_RegistryManager* pRegistry, const CFX_WideString& section, bool bDefault);
int MKA_ReadThickness(IReader_RegistryManager* pRegistry, const CFX_WideString& section, int nDefault);
int MKA_ReadCloudyPattern(IReader_RegistryManager* pRegistry, const CFX_WideString& section, int nDefault);
int MKA_ReadColor(IReader_RegistryManager* pRegistry, const CFX_WideString& section, int nDefault);
int MKA_ReadFillColor(IReader_RegistryManager* pRegistry, const CFX_WideString& section, int nDefault);
int MKA_ReadOpacity(IReader_RegistryManager* pRegistry, const CFX_WideString& section, int nDefault);
int MKA_ReadBorderType(IReader_RegistryManager* pRegistry, const CFX_WideString& section, int nDefault);
int MKA_ReadLineStart(IReader_RegistryManager* pRegistry, const CFX_WideString& section, int nDefault);
int MKA_ReadLineEnd(IReader_RegistryManager* pRegistry, const CFX_WideString& section, int nDefault);
void MKA_ReadDashPattern(IReader_RegistryManager* pRegistry, const CFX_WideString& section,
                         const CPDE_MarkupAnnotDashPattern& def, CPDE_MarkupAnnotDashPattern& out);
CFX_WideString MKA_ReadAuthor(IPDE_PEDocument* pDoc, IReader_RegistryManager* pRegistry,
                              const CFX_WideString& section, const CFX_WideString& def);
CFX_WideString MKA_ReadSubject(IReader_RegistryManager* pRegistry, const CFX_WideString& section,
                               const CFX_WideString& def);
