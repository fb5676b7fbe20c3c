#pragma once

// The media objects of document scripts: app_media and doc_media (the
// entries), Rendition (a rendition of the document's name tree),
// ScreenAnnot (a screen annotation), MediaData and PlayerInfoList (data
// carriers), MediaPlayer and MediaSettings. The system has no media
// player: openPlayer checks its arguments and fails, getOpenPlayers lists
// none. Each class's Init defines it and makes the runtime's instance.

#include "engine/core/CFX_WideString.h"
#include "js/binding/js_binding.h"
#include "js/runtime/CJS_EmbedObj.h"
#include "js/runtime/CJS_Object.h"

class CPDF_Dictionary;
class CReader_Annot;
class IPDE_PEDocument;

#define JS_MEDIA_WRAPPER(Name)                  \
  class CJS_##Name : public CJS_Object {        \
   public:                                      \
    using CJS_Object::CJS_Object;               \
    static const JSClassDefinition& GetClass(); \
    static int Init(CJS_Runtime* pRuntime);     \
  };

JS_MEDIA_WRAPPER(app_media)
JS_MEDIA_WRAPPER(doc_media)
JS_MEDIA_WRAPPER(Rendition)
JS_MEDIA_WRAPPER(ScreenAnnot)
JS_MEDIA_WRAPPER(MediaData)
JS_MEDIA_WRAPPER(PlayerInfoList)
JS_MEDIA_WRAPPER(MediaPlayer)
JS_MEDIA_WRAPPER(MediaSettings)
#undef JS_MEDIA_WRAPPER

class app_media : public CJS_EmbedObj {
 public:
  explicit app_media(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}
  void SetDocument(IPDE_PEDocument* pDoc) { m_pDocument = pDoc; }
  IPDE_PEDocument* GetDocument() const { return m_pDocument; }

  bool closeReason(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool windowType(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool getPlayers(JSCallArguments& args, CFX_WideString& error);
  bool getURLData(JSCallArguments& args, CFX_WideString& error);
  bool openPlayer(JSCallArguments& args, CFX_WideString& error);

 private:
  IPDE_PEDocument* m_pDocument = nullptr;
};

class doc_media : public CJS_EmbedObj {
 public:
  explicit doc_media(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}
  void SetDocument(IPDE_PEDocument* pDoc) { m_pDocument = pDoc; }

  bool getAnnot(JSCallArguments& args, CFX_WideString& error);
  bool getRendition(JSCallArguments& args, CFX_WideString& error);
  bool getOpenPlayers(JSCallArguments& args, CFX_WideString& error);

 private:
  // The bound document, else the runtime's own.
  IPDE_PEDocument* GetDocument() const;
  IPDE_PEDocument* m_pDocument = nullptr;
};

class Rendition : public CJS_EmbedObj {
 public:
  explicit Rendition(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}
  void SetDict(CPDF_Dictionary* pDict) { m_pDict = pDict; }
  bool uiName(CJS_Value& vp, CFX_WideString& error, bool bPut);

 private:
  CPDF_Dictionary* m_pDict = nullptr;
};

class ScreenAnnot : public CJS_EmbedObj {
 public:
  explicit ScreenAnnot(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}
  void SetAnnot(IPDE_PEDocument* pDoc, CReader_Annot* pAnnot) {
    m_pDocument = pDoc;
    m_pAnnot = pAnnot;
  }
  bool page(CJS_Value& vp, CFX_WideString& error, bool bPut);

 private:
  IPDE_PEDocument* m_pDocument = nullptr;
  CReader_Annot* m_pAnnot = nullptr;
};

class MediaData : public CJS_EmbedObj {
 public:
  explicit MediaData(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}
  CFX_WideString m_URL;
  CFX_WideString m_Second;
};

class PlayerInfoList : public CJS_EmbedObj {
 public:
  explicit PlayerInfoList(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}
  CFX_WideString m_Text;
};

class MediaPlayer : public CJS_EmbedObj {
 public:
  explicit MediaPlayer(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}
  bool isOpen(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool settings(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool visible(CJS_Value& vp, CFX_WideString& error, bool bPut);
  bool close(JSCallArguments& args, CFX_WideString& error);
  bool stop(JSCallArguments& args, CFX_WideString& error);
};

// The floating window of player settings.
struct MediaFloatingWindow {
  int align = 4;
  int over = 0;
  int hasClose = 0;
  int canResize = 1;
  int hasTitle = 1;
  CFX_WideString title;
  int isOffScreen = 0;
  int rect[4] = {0, 0, 0, 0};
  int width = 0;
  int height = 0;
};

class MediaSettings : public CJS_EmbedObj {
 public:
  explicit MediaSettings(CJS_Object* pWrapper) : CJS_EmbedObj(pWrapper) {}
  bool name(CJS_Value& vp, CFX_WideString& error, bool bPut);

  CFX_WideString m_Name;
  int m_nWindowType = -1;
  MediaFloatingWindow m_Floating;
  PlayerInfoList* m_pPlayers = nullptr;
  MediaData* m_pData = nullptr;
  int m_bAutoPlay = 1;
  CFX_WideString m_BaseURL;
  float m_fBgOpacity = 1.0f;
  int m_nDuration = 0;
  int m_nLayout = 0;
  int m_nPage = -1;
  int m_nRepeat = 1;
  int m_bShowUI = 0;
  int m_bVisible = 1;
  int m_nVolume = 100;
};
