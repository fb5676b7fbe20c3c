/*
 * Loads the header/footer part of a job settings file into a stamp record and looks up its
 * templates by position. The on/off flag is settled first, then the "General" section can veto it,
 * and only after that are the record's fields filled, with a fallback for missing numbers. Fields
 * not read here, such as the page range, keep what the caller put in them.
 */
#include "printer/core/HeadFootStampSettings.h"

#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/settings_names.h"

namespace {

constexpr int kTextCapacity = 261;

int ReadJobInt(IFXC_DataExchange* job, const FX_WCHAR* key, int defaultValue) {
  return FXC_ReadJobInt(job, FXC_JOB_HEAD_AND_FOOT, key, defaultValue);
}

CFX_WideString ReadJobText(IFXC_DataExchange* job, const FX_WCHAR* key) {
  return FXC_ReadJobText(job, FXC_JOB_HEAD_AND_FOOT, key, kTextCapacity);
}

// Tenths of a millimetre as whole millimetres, truncated.
float Millimetres(int tenths) { return static_cast<float>(tenths / 10); }

}  // namespace

// The empty string is static because the result is a reference and must outlive the call.
const CFX_WideString& HeadFootStampSettings::Template(int position) const {
  static const CFX_WideString kEmpty;
  switch (position) {
    case FXC_HF_HEAD_LEFT: return headLeft;
    case FXC_HF_HEAD_CENTER: return headCenter;
    case FXC_HF_HEAD_RIGHT: return headRight;
    case FXC_HF_FOOT_LEFT: return footLeft;
    case FXC_HF_FOOT_CENTER: return footCenter;
    case FXC_HF_FOOT_RIGHT: return footRight;
    default: return kEmpty;
  }
}

BOOL FXC_ReadHeadFootJob(IFXC_DataExchange* pJob, HeadFootStampSettings* pSettings, int* pAdd) {
  if (!pJob || !pSettings || !pAdd || !pJob->FileExists()) return FALSE;
  *pAdd = ReadJobInt(pJob, FXC_USER_ADD_HEADFOOT, 10) & 0xFF;
  int pdfa = 0;
  pJob->ReadInt(FXC_JOB_GENERAL, FXC_JOB_PDFA1B, &pdfa, 0);
  // The veto still counts as a successful read, so a caller must look at *pAdd as well as the
  // result; the record keeps its former values.
  if (pdfa == 1) {
    *pAdd = 0;
    return TRUE;
  }
  HeadFootStampSettings& s = *pSettings;
  // Stored in tenths of a millimetre: 127 gives 12, and a missing key gives 10 / 10 = 1.
  s.left = Millimetres(ReadJobInt(pJob, FXC_USER_HEADFOOT_LEFT, 10));
  s.right = Millimetres(ReadJobInt(pJob, FXC_USER_HEADFOOT_RIGHT, 10));
  s.top = Millimetres(ReadJobInt(pJob, FXC_USER_HEADFOOT_TOP, 10));
  s.bottom = Millimetres(ReadJobInt(pJob, FXC_USER_HEADFOOT_BOTTOM, 10));
  s.italic = static_cast<BYTE>(ReadJobInt(pJob, FXC_USER_HEADFOOT_ITALIC, 0));
  s.bold = static_cast<BYTE>(ReadJobInt(pJob, FXC_USER_HEADFOOT_BOLD, 0));
  s.fontSize = ReadJobInt(pJob, FXC_USER_HEADFOOT_FONTSIZE, 10);
  s.color = static_cast<COLORREF>(ReadJobInt(pJob, FXC_USER_HEADFOOT_COLOR, 0xFFFFFF));
  s.fontFace = ReadJobText(pJob, FXC_USER_HEADFOOT_FONTNAME);
  s.headLeft = ReadJobText(pJob, FXC_USER_HEAD_LEFT);
  s.headCenter = ReadJobText(pJob, FXC_USER_HEAD_CENTER);
  s.headRight = ReadJobText(pJob, FXC_USER_HEAD_RIGHT);
  s.footLeft = ReadJobText(pJob, FXC_USER_FOOT_LEFT);
  s.footCenter = ReadJobText(pJob, FXC_USER_FOOT_CENTER);
  s.footRight = ReadJobText(pJob, FXC_USER_FOOT_RIGHT);
  return TRUE;
}
