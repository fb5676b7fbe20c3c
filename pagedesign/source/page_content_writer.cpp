/*
 * Sets up a content generator for a form or a page, as IsForm() tells, and runs it; a null holder
 * is ignored.
 */
#include "pagedesign/source/page_content_writer.h"

#include "contentedit/writer/CPDE_ContentGenerator.h"
#include "engine/pdf/CPDF_Form.h"
#include "engine/pdf/CPDF_Page.h"

void WritePageDesignContent(CPDF_PageObjectHolder* pHolder) {
  if (!pHolder) return;
  if (pHolder->IsForm()) {
    CPDE_ContentGenerator generator;
    generator.InitForForm(static_cast<CPDF_Form*>(pHolder));
    generator.GenerateContent();
    return;
  }
  CPDE_ContentGenerator generator(static_cast<CPDF_Page*>(pHolder));
  generator.GenerateContent();
}
