#include "js/runtime/CJS_EventHandler.h"

namespace {

struct EventText {
  const FX_WCHAR* type;
  const FX_WCHAR* name;
};

// Kinds 1 to 37.
constexpr EventText kEvents[] = {
    {u"App", u"Init"},          {u"Doc", u"Open"},          {u"Doc", u"WillPrint"},
    {u"Doc", u"DidPrint"},      {u"Doc", u"WillSave"},      {u"Doc", u"DidSave"},
    {u"Doc", u"WillClose"},     {u"Page", u"Open"},         {u"Page", u"Close"},
    {u"Page", u"InView"},       {u"Page", u"OutView"},      {u"Field", u"Mouse Down"},
    {u"Field", u"Mouse Up"},    {u"Field", u"Mouse Enter"}, {u"Field", u"Mouse Exit"},
    {u"Field", u"Focus"},       {u"Field", u"Blur"},        {u"Field", u"Keystroke"},
    {u"Field", u"Validate"},    {u"Field", u"Calculate"},   {u"Field", u"Format"},
    {u"Screen", u"Focus"},      {u"Screen", u"Blur"},       {u"Screen", u"Open"},
    {u"Screen", u"Close"},      {u"Screen", u"Mouse Down"}, {u"Screen", u"Mouse Up"},
    {u"Screen", u"Mouse Enter"}, {u"Screen", u"Mouse Exit"}, {u"Screen", u"InView"},
    {u"Screen", u"OutView"},    {u"Batch", u"Exec"},        {u"Menu", u"Exec"},
    {u"Console", u"Exec"},      {u"External", u"Exec"},     {u"BookMark", u"Mouse Up"},
    {u"Link", u"Mouse Up"},
};
constexpr int kEventCount = static_cast<int>(sizeof(kEvents) / sizeof(kEvents[0]));
static_assert(kEventCount == 37);

}  // namespace

const FX_WCHAR* CJS_EventHandler::NameOf(int nKind) {
  return nKind >= 1 && nKind <= kEventCount ? kEvents[nKind - 1].name : u"";
}

const FX_WCHAR* CJS_EventHandler::TypeOf(int nKind) {
  return nKind >= 1 && nKind <= kEventCount ? kEvents[nKind - 1].type : u"";
}

void CJS_EventHandler::Reset(int nKind) {
  CJS_Context* pContext = m_pContext;
  *this = CJS_EventHandler(pContext);
  m_nKind = nKind;
  m_bValid = 1;
}
