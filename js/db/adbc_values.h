#pragma once

// The values of the script database objects: what one field of a result
// holds once read (ADBC_FieldValue), how SQL data types map onto value kinds
// and onto the type codes scripts see, how date and time values read as
// text, the column reader shared by StatementObj and Row, and the readers
// of the texts scripts write into date, time and timestamp fields.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"
#include "platform/odbc/odbc_catalog.h"
#include "platform/odbc/odbc_types.h"

class CJS_Value;
class CRecordset;

enum ADBC_ValueKind {
  ADBC_KindNone = 0,
  ADBC_KindInteger,
  ADBC_KindDouble,
  ADBC_KindByteText,
  ADBC_KindWideText,
  ADBC_KindDate,
  ADBC_KindTime,
  ADBC_KindTimestamp,
};

struct ADBC_FieldValue {
  ADBC_ValueKind kind = ADBC_KindNone;
  int32_t integer = 0;
  double number = 0;
  CFX_ByteString bytes;  // byte text (UTF-8)
  CFX_WideString wide;   // wide text
  ODBC_Timestamp time;   // date, time, timestamp
  bool bNull = false;    // a NULL date, time or timestamp
  int length = 0;        // characters of the text the value was made from
};

// The value kind of a result column's SQL data type.
ADBC_ValueKind ADBC_GetValueKind(int sqlType);
// The number the "type" properties of ColumnInfo and Column report (21 for
// every SQL type the table does not list).
int ADBC_GetTypeCode(int sqlType);

// The text a date, time or timestamp value reads as (the fraction printed
// as ODBC gives it, in billionths).
CFX_WideString ADBC_FormatDateValue(const ADBC_FieldValue& value);
// Hands a value to a script: integers, numbers and texts as they are, a
// date, time or timestamp as its text (`bDateObject`: inside an object's
// "value"), a NULL date as null; a value of no kind leaves `out` empty.
void ADBC_ValueToScript(const ADBC_FieldValue& value, bool bDateObject, CJS_Value& out);

// One field of the record set's current row, read as the column's kind.
// `pName`: read the text by that column name rather than by position.
ADBC_FieldValue ADBC_ReadValue(const CRecordset& set, short position, int sqlType, const CFX_WideString* pName);
// The values of one column from the first row to the last; the record set
// is left past its last row.
std::vector<ADBC_FieldValue> ADBC_ReadColumn(CRecordset& set, short position, bool bByName);

// Readers of what a script writes into a row: a date (year, month, day;
// the year defaults to this year), a time (hour, minute, second) and a
// timestamp (a date, a space, a time; a text without a space is all
// zeros). False when the text does not read.
bool ADBC_ReadDateText(const CFX_WideString& text, ODBC_Timestamp& value);
bool ADBC_ReadTimeText(const CFX_WideString& text, ODBC_Timestamp& value);
bool ADBC_ReadTimestampText(const CFX_WideString& text, ODBC_Timestamp& value);
// The value to store into a column of `sqlType`; false when it does not fit
// its element (a wide text over 1,023 characters, a UTF-8 or binary text
// over 1,024 bytes). A text that reads as no date or time gives kNone
// (nothing is written).
bool ADBC_MakeWriteValue(int sqlType, const CJS_Value& value, ODBC_WriteValue& out);

// A read-only text property: the text on a read, a refusal on a write.
bool ADBC_ReadOnlyText(CJS_Value& value, bool bPut, const CFX_WideString& text);

// Texts between the engine's wide strings and the ODBC layer's.
inline CFX_WideString ADBC_Wide(const std::u16string& text) {
  return CFX_WideString(text.data(), static_cast<FX_STRSIZE>(text.size()));
}
inline std::u16string ADBC_U16(const CFX_WideString& text) {
  return std::u16string(text.c_str(), static_cast<size_t>(text.GetLength()));
}
