// The app object's alert and response: their arguments, the alert box over
// the modal service's message box and the question over its text prompt.

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "api/IPDE_App.h"
#include "api/IPDE_DocView.h"
#include "api/IPDE_PEDocument.h"
#include "api/IPDE_PageView.h"
#include "js/app/CJS_App.h"
#include "js/app/app_values.h"
#include "js/runtime/CJS_Context.h"
#include "js/runtime/CJS_Runtime.h"
#include "platform/ui/IModalService.h"
#include "platform/ui/window_handles.h"

namespace {

// nIcon 0-3: error, warning, question, information.
UINT IconBits(int nIcon) {
  switch (nIcon) {
    case 0: return MB_ICONHAND;
    case 1: return MB_ICONEXCLAMATION;
    case 2: return MB_ICONQUESTION;
    case 3: return MB_ICONASTERISK;
    default: return 0;
  }
}

// nType 0-3: OK, OK/Cancel, Yes/No, Yes/No/Cancel.
UINT ButtonBits(int nType) {
  switch (nType) {
    case 1: return MB_OKCANCEL;
    case 2: return MB_YESNO;
    case 3: return MB_YESNOCANCEL;
    default: return MB_OK;
  }
}

QWidget* OwnerWidget(IPDE_App* pApp, IPDE_PageView* pPageView) {
  if (pPageView) {
    if (QWidget* pWidget = platform::GetHandleWidget(pPageView->GetWindowHandle()))
      return pWidget;
  }
  return pApp ? platform::GetHandleWidget(pApp->GetMainHWnd()) : nullptr;
}

}  // namespace

IPDE_PageView* JS_GetCurrentPageView(CJS_Context* pContext) {
  IPDE_PEDocument* pDoc = pContext ? pContext->GetReaderDocument() : nullptr;
  IPDE_DocView* pView = pDoc ? pDoc->GetActiveDocView() : nullptr;
  return pView ? pView->GetCurrentPageView() : nullptr;
}

CFX_WideString JS_MsgBoxText(const CFX_WideString& message) {
  // CR-LF, then LF-CR, then lone LF become CR; every CR then CR-LF.
  CFX_WideString text = message;
  text.Replace(u"\r\n", u"\r");
  text.Replace(u"\n\r", u"\r");
  text.Replace(u"\n", u"\r");
  text.Replace(u"\r", u"\r\n");
  return text;
}

int JS_MsgBox(IPDE_App* pApp, IPDE_PageView* pPageView, const CFX_WideString& message,
              const CFX_WideString& title, int nType, int nIcon) {
  QPointer<QWidget> pFocus = QApplication::focusWidget();
  if (pApp)
    pApp->BeginBusy();
  const int answer = platform::GetModalService()->MessageBox(OwnerWidget(pApp, pPageView), JS_MsgBoxText(message),
                                                             title,
                                                             ButtonBits(nType) | IconBits(nIcon) |
                                                                 platform::kMessageBoxKeepOnEnter);
  if (pApp)
    pApp->EndBusy();
  if (pFocus)
    pFocus->setFocus();
  switch (answer) {
    case IDOK: return 1;
    case IDYES: return 4;
    case IDNO: return 3;
    default: return 2;
  }
}

bool app::alert(JSCallArguments& args, CFX_WideString&) {
  const int count = args.GetLength();
  if (count < 1)
    return false;
  CFX_WideString message, title;
  int nIcon = 0, nType = 0;
  const CJS_Value first = args.Get(0);
  if (count == 1) {
    if (first.IsDate()) {
      message = first.ToWideString();
    } else if (first.IsArray()) {
      const CJS_Value length = jsapp::MemberOf(first, "length");
      if (length.IsNumber()) {
        const int n = length.ToInt();
        for (int i = 0; i < n; ++i) {
          if (i > 0)
            message += u",  ";
          message += jsapp::ElementAt(first, static_cast<uint32_t>(i)).ToWideString();
        }
      }
    } else if (first.IsObject()) {
      const CJS_Value msg = jsapp::MemberOf(first, "cMsg");
      if (msg.IsString())
        message = msg.ToWideString();
      const CJS_Value cap = jsapp::MemberOf(first, "cTitle");
      if (cap.IsString())
        title = cap.ToWideString();
      const CJS_Value icon = jsapp::MemberOf(first, "nIcon");
      if (icon.IsNumber())
        nIcon = icon.ToInt();
      const CJS_Value type = jsapp::MemberOf(first, "nType");
      if (type.IsNumber())
        nType = type.ToInt();
    } else if (first.IsBoolean()) {
      message = first.ToBool() ? u"true" : u"false";
    }
    if (message.IsEmpty())
      message = first.ToWideString();
  } else {
    message = first.IsBoolean() ? CFX_WideString(first.ToBool() ? u"true" : u"false") : first.ToWideString();
    nIcon = args.Get(1).ToInt();
    if (count > 2)
      nType = args.Get(2).ToInt();
    if (count > 3)
      title = args.Get(3).ToWideString();
  }
  CJS_Runtime* pRuntime = GetRuntime();
  // No timer script of this runtime runs while the box is up.
  const int bWasBlocked = pRuntime->IsBlocked();
  pRuntime->SetBlocked(1);
  const int result = JS_MsgBox(GetApp(), JS_GetCurrentPageView(pRuntime->GetCurrentContext()), message, title,
                               nType, nIcon);
  pRuntime->SetBlocked(bWasBlocked);
  args.Return().SetInt(result);
  return true;
}

bool app::response(JSCallArguments& args, CFX_WideString&) {
  CFX_WideString question, label, defaultText;
  CFX_WideString title(u"Folivane");
  bool bPassword = false;
  const int count = args.GetLength();
  const CJS_Value first = args.Get(0);
  if (count >= 1 && first.IsObject()) {
    const CJS_Value q = jsapp::MemberOf(first, "cQuestion");
    if (q.IsString())
      question = q.ToWideString();
    const CJS_Value t = jsapp::MemberOf(first, "cTitle");
    if (t.IsString())
      title = t.ToWideString();
    const CJS_Value l = jsapp::MemberOf(first, "cLabel");
    if (l.IsString())
      label = l.ToWideString();
    const CJS_Value d = jsapp::MemberOf(first, "cDefault");
    if (d.IsString()) {
      defaultText = d.ToWideString();
    } else if (d.IsArray()) {
      const int n = jsapp::MemberOf(d, "length").ToInt();
      for (int i = 0; i < n; ++i) {
        if (i > 0)
          defaultText += u",";
        defaultText += jsapp::ElementAt(d, static_cast<uint32_t>(i)).ToWideString();
      }
    }
    const CJS_Value p = jsapp::MemberOf(first, "bPascbord");
    if (p.IsBoolean())
      bPassword = p.ToBool();
  } else if (count >= 1 && count <= 5) {
    question = first.ToWideString();
    if (count >= 2)
      title = args.Get(1).ToWideString();
    if (count >= 3)
      defaultText = args.Get(2).ToWideString();
    if (count >= 4)
      bPassword = args.Get(3).ToBool();
    if (count >= 5)
      label = args.Get(4).ToWideString();
  }
  IPDE_PageView* pPageView = JS_GetCurrentPageView(GetRuntime()->GetCurrentContext());
  QWidget* pParent = pPageView ? platform::GetHandleWidget(pPageView->GetWindowHandle()) : nullptr;
  CFX_WideString answer;
  if (!platform::GetModalService()->PromptText(pParent, question, title, label, defaultText, bPassword ? TRUE : FALSE,
                                               &answer)) {
    args.Return().SetNull();
    return true;
  }
  args.Return().SetWideString(answer.Left(platform::kPromptTextMaxLength));
  return true;
}
