#pragma once

// What the database classes throw: an ODBC return code (or one of the
// record set's own codes) with the driver's text.

#include <string>

class CDBException {
 public:
  // The record set's own codes.
  static constexpr int kEmptyColumnList = 1003;  // the text is no query
  static constexpr int kResultTooLarge = 1101;   // over the row or byte cap
  static constexpr int kNotOpen = 1102;          // no open connection

  CDBException(int nRetCode, const std::u16string& error, const std::u16string& state = std::u16string())
      : m_nRetCode(nRetCode), m_strError(error), m_strStateNativeOrigin(state) {}

  int m_nRetCode;
  std::u16string m_strError;
  std::u16string m_strStateNativeOrigin;
};
