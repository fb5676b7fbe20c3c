// Factories of the list model.

#include "text/engine/IFX_List.h"

#include <new>

#include "text/engine/CFX_ListCtrl.h"

IFX_List* IFX_List::NewList() {
  return new (std::nothrow) CFX_ListCtrl();
}

void IFX_List::DelList(IFX_List* pList) {
  delete pList;
}
