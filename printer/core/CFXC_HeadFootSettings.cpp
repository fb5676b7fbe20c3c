/*
 * Carries the header and footer values between the per-user store, the saved copy and the job
 * settings file. Three tables pair a key name with a member of FXC_HEADFOOT_VALUES, and loading,
 * job writing and storing loop over the same tables, so a value added to one takes part in all
 * three. The colour has no table and is handled separately in each method. Nothing here changes
 * the current copy; only the preview reads it.
 */
#include "printer/core/CFXC_HeadFootSettings.h"

#include "printer/core/HeadFootStampSettings.h"
#include "printer/core/IFXC_DataExchange.h"
#include "printer/core/core_access.h"
#include "printer/core/settings_names.h"
#include "printer/core/settings_store.h"
#include "printer/core/user_defaults.h"

namespace {

// The 260 units a text may have, plus the terminator.
constexpr int kTextCapacity = 261;

int UserInt(const FX_WCHAR* name) { return static_cast<int>(ReadUserSettingDword(name)); }

CFX_WideString UserText(const FX_WCHAR* name) {
  // Zeroed first, so the text is empty if the read leaves the buffer untouched.
  FX_WCHAR buffer[kTextCapacity] = {};
  ReadUserSettingString(name, buffer, kTextCapacity);
  return CFX_WideString(buffer);
}

// Goes through int because converting a negative double straight to an unsigned type is undefined.
// The fraction is dropped: 12.9 is stored as 12, and -5.7 becomes -5, which UserInt turns back
// into -5 when it is read.
DWORD AsDword(double value) { return static_cast<DWORD>(static_cast<int>(value)); }

struct TextSetting {
  const FX_WCHAR* name;
  CFX_WideString FXC_HEADFOOT_VALUES::*member;
};

constexpr TextSetting kTexts[] = {
    {FXC_USER_HEADFOOT_FONTNAME, &FXC_HEADFOOT_VALUES::fontName},
    {FXC_USER_HEAD_LEFT, &FXC_HEADFOOT_VALUES::headLeft},
    {FXC_USER_HEAD_CENTER, &FXC_HEADFOOT_VALUES::headCenter},
    {FXC_USER_HEAD_RIGHT, &FXC_HEADFOOT_VALUES::headRight},
    {FXC_USER_FOOT_LEFT, &FXC_HEADFOOT_VALUES::footLeft},
    {FXC_USER_FOOT_CENTER, &FXC_HEADFOOT_VALUES::footCenter},
    {FXC_USER_FOOT_RIGHT, &FXC_HEADFOOT_VALUES::footRight},
};

struct NumberSetting {
  const FX_WCHAR* name;
  int FXC_HEADFOOT_VALUES::*member;
};

constexpr NumberSetting kNumbers[] = {
    {FXC_USER_ADD_HEADFOOT, &FXC_HEADFOOT_VALUES::add},
    {FXC_USER_SET_HEAD, &FXC_HEADFOOT_VALUES::setHead},
    {FXC_USER_HEADFOOT_UNITS, &FXC_HEADFOOT_VALUES::unit},
    {FXC_USER_HEADFOOT_ITALIC, &FXC_HEADFOOT_VALUES::italic},
    {FXC_USER_HEADFOOT_BOLD, &FXC_HEADFOOT_VALUES::bold},
    {FXC_USER_HEADFOOT_FONTSIZE, &FXC_HEADFOOT_VALUES::fontSize},
};

struct LengthSetting {
  const FX_WCHAR* name;
  // Lengths are doubles in memory but whole numbers in both stores, which is why they need a table
  // and a conversion of their own.
  double FXC_HEADFOOT_VALUES::*member;
};

constexpr LengthSetting kLengths[] = {
    {FXC_USER_HEADFOOT_LEFT, &FXC_HEADFOOT_VALUES::left},
    {FXC_USER_HEADFOOT_RIGHT, &FXC_HEADFOOT_VALUES::right},
    {FXC_USER_HEADFOOT_TOP, &FXC_HEADFOOT_VALUES::top},
    {FXC_USER_HEADFOOT_BOTTOM, &FXC_HEADFOOT_VALUES::bottom},
};

}  // namespace

void CFXC_HeadFootSettings::LoadDefaults() {
  // Built in a local record and assigned whole, so members outside the tables start from their
  // initialisers and not from an earlier load.
  FXC_HEADFOOT_VALUES v;
  for (const NumberSetting& n : kNumbers) v.*n.member = UserInt(n.name);
  for (const LengthSetting& l : kLengths) v.*l.member = UserInt(l.name);
  for (const TextSetting& t : kTexts) v.*t.member = UserText(t.name);
  v.color = ReadUserSettingDword(FXC_USER_HEADFOOT_COLOR);
  // Page state derived from setHead and kept in neither store: setHead 0 gives 1, any other value
  // gives 0.
  v.editingFooters = v.setHead ? 0 : 1;
  m_Saved = v;
  WriteJobFile();
}

void CFXC_HeadFootSettings::WriteJobFile() {
  IFXC_DataExchange* job = FXC_GetDataExchange();
  if (!job || !job->FileExists()) return;
  const FX_WCHAR* section = FXC_JOB_HEAD_AND_FOOT;
  for (const NumberSetting& n : kNumbers) job->WriteInt(section, n.name, m_Saved.*n.member);
  for (const LengthSetting& l : kLengths)
    job->WriteInt(section, l.name, static_cast<int>(m_Saved.*l.member));
  for (const TextSetting& t : kTexts) job->WriteString(section, t.name, (m_Saved.*t.member).c_str());
  job->WriteInt(section, FXC_USER_HEADFOOT_COLOR, static_cast<int>(m_Saved.color));
}

void CFXC_HeadFootSettings::StoreDefaults() {
  if (!FXC_IsSavingDefaults()) return;
  for (const NumberSetting& n : kNumbers)
    WriteUserDword(n.name, static_cast<DWORD>(m_Saved.*n.member));
  for (const LengthSetting& l : kLengths) WriteUserDword(l.name, AsDword(m_Saved.*l.member));
  for (const TextSetting& t : kTexts) WriteUserString(t.name, (m_Saved.*t.member).c_str());
  WriteUserDword(FXC_USER_HEADFOOT_COLOR, m_Saved.color);
}

BOOL CFXC_HeadFootSettings::FillPreviewStamp(HeadFootStampSettings* pStamp) const {
  if (!pStamp) return FALSE;
  const FXC_HEADFOOT_VALUES& v = m_Current;
  HeadFootStampSettings& s = *pStamp;
  // Integer division turns tenths of a millimetre into whole millimetres before the value becomes
  // a float: 127.0 becomes 127, then 12, then 12.0f.
  s.left = static_cast<float>(static_cast<int>(v.left) / 10);
  s.right = static_cast<float>(static_cast<int>(v.right) / 10);
  s.top = static_cast<float>(static_cast<int>(v.top) / 10);
  s.bottom = static_cast<float>(static_cast<int>(v.bottom) / 10);
  s.fontFace = v.fontName;
  s.fontSize = v.fontSize;
  s.color = v.color;
  s.bold = static_cast<BYTE>(v.bold);
  s.italic = static_cast<BYTE>(v.italic);
  s.headLeft = v.headLeft;
  s.headCenter = v.headCenter;
  s.headRight = v.headRight;
  s.footLeft = v.footLeft;
  s.footCenter = v.footCenter;
  s.footRight = v.footRight;
  // By this point the record has been filled whatever the answer, so a caller must go by the
  // return value and not by the record's contents. Only a null pointer leaves before anything is
  // written.
  return v.add && !v.fontName.IsEmpty();
}
