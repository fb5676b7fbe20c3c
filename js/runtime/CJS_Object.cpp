#include "js/runtime/CJS_Object.h"

#include "js/runtime/CJS_EmbedObj.h"

CJS_Object::~CJS_Object() {
  delete m_pEmbedObj;
}

void CJS_Object::SetEmbedObject(CJS_EmbedObj* pEmbedObj) {
  if (m_pEmbedObj != pEmbedObj)
    delete m_pEmbedObj;
  m_pEmbedObj = pEmbedObj;
}
