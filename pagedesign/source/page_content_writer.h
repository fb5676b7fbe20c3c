#pragma once

// The one way page design writes content: the content editor's page content
// writer turns the object list of a page into its content stream, or that of
// a form into the form's own stream (the inverse of its /Matrix first),
// adding the resources the objects name (a form object's /XObject entry, a
// graphics state for its alpha).

class CPDF_PageObjectHolder;

void WritePageDesignContent(CPDF_PageObjectHolder* pHolder);
