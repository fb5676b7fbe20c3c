#pragma once

// Links, outlines and named destinations a converter hands over beside the
// print job in the shared map data.

class CFXC_Dictionary;
class CFXC_JobContext;

// 1 when map data was taken and the output file created (the output path,
// progress window and page total then come from it), else 0.
int ReadMapData(CFXC_JobContext* job);
// Empties the tables, closes the mapping and leaves map mode.
void ReleaseMapData(CFXC_JobContext* job);
// Adds the page's link annotations to its dictionary.
void WriteLinkAnnotations(CFXC_JobContext* job, CFXC_Dictionary* page);
// The name tree and the outline root; 0 for what the document lacks.
void WriteNamesAndOutlines(CFXC_JobContext* job, int* namesNum, int* outlinesNum);
