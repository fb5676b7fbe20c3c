// No converter's map data is read yet: every document runs the ordinary way.

#include "printer/driver/map_data.h"

#include "printer/driver/CFXC_JobContext.h"

int ReadMapData(CFXC_JobContext* job) { return 0; }

void ReleaseMapData(CFXC_JobContext* job) {
  job->m_bMapMode = FALSE;
  job->m_nTotalPages = 0;
}

void WriteLinkAnnotations(CFXC_JobContext* job, CFXC_Dictionary* page) {}

void WriteNamesAndOutlines(CFXC_JobContext* job, int* namesNum, int* outlinesNum) {
  if (namesNum) *namesNum = 0;
  if (outlinesNum) *outlinesNum = 0;
}
