#pragma once
// An action dictionary: its type, targets (destinations, files, URIs,
// scripts, embedded targets) and the Next chain.
#include <vector>
#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "engine/core/fx_system.h"
#include "engine/doc/CPDF_Dest.h"
#include "engine/doc/CPDF_FileSpec.h"

class CPDF_Dictionary;
class CPDF_Document;
class CPDF_Object;

class CPDF_Action {
 public:
  // The engine's numbering of the action subtypes ("S").
  enum ActionType {
    Unknown = 0,
    GoTo,
    GoToR,
    GoToE,
    Launch,
    Thread,
    URI,
    Sound,
    Movie,
    Hide,
    Named,
    SubmitForm,
    ResetForm,
    ImportData,
    JavaScript,
    SetOCGState,
    Rendition,
    Trans,
    GoTo3DView,
  };

  CPDF_Action() = default;
  explicit CPDF_Action(CPDF_Dictionary* pDict) : m_pDict(pDict) {}

  CPDF_Dictionary* GetDict() const { return m_pDict; }
  explicit operator bool() const { return m_pDict != nullptr; }

  ActionType GetType() const;
  CFX_ByteString GetTypeName() const;
  static CFX_ByteString GetTypeName(ActionType type);
  static ActionType GetTypeFromName(const CFX_ByteString& name);

  // Makes a new action of a type (Type /Action, S) as an indirect object of
  // pDoc; null for Unknown.
  static CPDF_Action CreateAction(CPDF_Document* pDoc, ActionType type);

  // Destination of GoTo, GoToR and GoToE (D as stored; names are not resolved).
  CPDF_Dest GetDest() const;
  // Destination of GoTo (and GoToR when pDoc is the target document) with a
  // name resolved through pDoc's Dests.
  CPDF_Dest GetDest(CPDF_Document* pDoc) const;
  void SetDest(CPDF_Object* pDest);  // takes pDest

  // The file of GoToR, Launch, ImportData, SubmitForm (F); Launch prefers a
  // non-empty F of its Win dictionary.
  CPDF_FileSpec GetFileSpec() const;
  CFX_WideString GetFilePath() const;
  // Launch's Win dictionary entries: parameters P, default folder D,
  // operation O.
  CFX_ByteString GetWinParam(const char* key) const;
  // NewWindow: -1 when absent, else 0 or 1.
  int GetNewWindow() const;

  // URI, made absolute against the catalog's URI Base when it has no scheme.
  CFX_ByteString GetURI(CPDF_Document* pDoc) const;
  void SetURI(const CFX_ByteString& uri);

  // JavaScript text, stored as a string or a stream.
  CFX_WideString GetJavaScript() const;
  // Stores the script as a text string.
  void SetJavaScript(const CFX_WideString& script);

  // Named action N.
  CFX_ByteString GetNamedAction() const;
  // Hide's H (default TRUE).
  BOOL GetHideStatus() const;
  // Field entries of Hide, SubmitForm and ResetForm (T or Fields), one by
  // one: names as text, field dictionaries as dictionaries.
  std::vector<CPDF_Object*> GetFields() const;
  // Flags of SubmitForm and ResetForm.
  DWORD GetFlags() const;

  // GoToE: the target dictionary T, and the file spec of the
  // embedded file a child target names in pDoc (through EmbeddedFiles N, or
  // a file attachment annotation given by P and A). Null when none.
  CPDF_Dictionary* GetTarget() const;
  CPDF_FileSpec GetEmbeddedTarget(CPDF_Document* pDoc) const;

  // Next: a single dictionary or an array of them.
  int GetSubActionsCount() const;
  CPDF_Action GetSubAction(int index) const;
  void AddSubAction(CPDF_Document* pDoc, CPDF_Action action);
  // Every action reachable through Next, depth first, each once (a chain
  // that loops back ends at the repeated action).
  std::vector<CPDF_Dictionary*> GetAllSubActions() const;

 private:
  CPDF_Dictionary* m_pDict = nullptr;
};
