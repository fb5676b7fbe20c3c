#pragma once

// The ODBC numbers the callers of this layer need, without the ODBC headers
// (whose Windows type names clash with the system's own): SQL data types as
// drivers describe result columns, and the date and time record.

#include <cstdint>

enum ODBC_SQLType : int {
  ODBC_SQL_UNKNOWN = 0,
  ODBC_SQL_CHAR = 1,
  ODBC_SQL_NUMERIC = 2,
  ODBC_SQL_DECIMAL = 3,
  ODBC_SQL_INTEGER = 4,
  ODBC_SQL_SMALLINT = 5,
  ODBC_SQL_FLOAT = 6,
  ODBC_SQL_REAL = 7,
  ODBC_SQL_DOUBLE = 8,
  ODBC_SQL_DATETIME = 9,  // also SQL_DATE of ODBC 2
  ODBC_SQL_TIME = 10,
  ODBC_SQL_TIMESTAMP = 11,
  ODBC_SQL_VARCHAR = 12,
  ODBC_SQL_TYPE_DATE = 91,
  ODBC_SQL_TYPE_TIME = 92,
  ODBC_SQL_TYPE_TIMESTAMP = 93,
  ODBC_SQL_LONGVARCHAR = -1,
  ODBC_SQL_BINARY = -2,
  ODBC_SQL_VARBINARY = -3,
  ODBC_SQL_LONGVARBINARY = -4,
  ODBC_SQL_BIGINT = -5,
  ODBC_SQL_TINYINT = -6,
  ODBC_SQL_BIT = -7,
  ODBC_SQL_WCHAR = -8,
  ODBC_SQL_WVARCHAR = -9,
  ODBC_SQL_WLONGVARCHAR = -10,
};

// Whether a column of this type is read as a date and time record.
inline bool ODBC_IsDateTimeType(int sqlType) {
  return sqlType == ODBC_SQL_DATETIME || sqlType == ODBC_SQL_TIME || sqlType == ODBC_SQL_TIMESTAMP ||
         sqlType == ODBC_SQL_TYPE_DATE || sqlType == ODBC_SQL_TYPE_TIME || sqlType == ODBC_SQL_TYPE_TIMESTAMP;
}

// The layout of ODBC's timestamp record (fraction in billionths).
struct ODBC_Timestamp {
  int16_t year = 0;
  uint16_t month = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint32_t fraction = 0;
};
