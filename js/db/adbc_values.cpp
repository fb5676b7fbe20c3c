/*
 * Carries database values in both directions between ODBC and scripts. On the way in,
 * ADBC_ReadValue picks a value kind from the column's SQL type, converts the driver's text or
 * timestamp into an ADBC_FieldValue, and ADBC_ValueToScript turns that into a script value. On the
 * way out, ADBC_MakeWriteValue picks a storage form from the same SQL types and parses date and
 * time texts with the readers above it. The two switches over SQL types are separate, so a new
 * type has to be added to both, and to ADBC_GetTypeCode for its script code.
 */
#include "js/db/adbc_values.h"

#include <cstdio>
#include <limits>

#include "js/binding/js_binding.h"
#include "js/form/date_value.h"
#include "js/form/number_text.h"
#include "platform/odbc/CRecordset.h"

ADBC_ValueKind ADBC_GetValueKind(int sqlType) {
  switch (sqlType) {
    case ODBC_SQL_CHAR:
    case ODBC_SQL_VARCHAR:
    case ODBC_SQL_LONGVARCHAR:
    case ODBC_SQL_WCHAR:
    case ODBC_SQL_WVARCHAR:
    case ODBC_SQL_WLONGVARCHAR:
      return ADBC_KindWideText;
    // BIGINT and the decimal types share the double kind because the integer kind holds 32 bits. A
    // double keeps whole numbers exact up to 2^53; larger ones are rounded.
    case ODBC_SQL_NUMERIC:
    case ODBC_SQL_DECIMAL:
    case ODBC_SQL_FLOAT:
    case ODBC_SQL_REAL:
    case ODBC_SQL_DOUBLE:
    case ODBC_SQL_BIGINT:
      return ADBC_KindDouble;
    case ODBC_SQL_INTEGER:
    case ODBC_SQL_SMALLINT:
    case ODBC_SQL_TINYINT:
    case ODBC_SQL_BIT:
      return ADBC_KindInteger;
    case ODBC_SQL_BINARY:
    case ODBC_SQL_VARBINARY:
    case ODBC_SQL_LONGVARBINARY:
      return ADBC_KindByteText;
    // ODBC uses one number for SQL_DATETIME and its older SQL_DATE, so the value is handled as a
    // plain date.
    case ODBC_SQL_DATETIME:
    case ODBC_SQL_TYPE_DATE:
      return ADBC_KindDate;
    case ODBC_SQL_TIME:
    case ODBC_SQL_TYPE_TIME:
      return ADBC_KindTime;
    case ODBC_SQL_TIMESTAMP:
    case ODBC_SQL_TYPE_TIMESTAMP:
      return ADBC_KindTimestamp;
    // A type not listed gets no kind: ADBC_ReadValue then returns an empty value and the script's
    // variable stays as it was.
    default:
      return ADBC_KindNone;
  }
}

// Scripts compare these numbers, so they are fixed: a new type needs a number of its own, not a
// shift of the others. Dates and times share 14, timestamps have 15, and no case returns 4.
int ADBC_GetTypeCode(int sqlType) {
  switch (sqlType) {
    case ODBC_SQL_BIGINT: return 0;
    case ODBC_SQL_BINARY: return 1;
    case ODBC_SQL_BIT: return 2;
    case ODBC_SQL_CHAR: return 3;
    case ODBC_SQL_DECIMAL: return 5;
    case ODBC_SQL_DOUBLE: return 6;
    case ODBC_SQL_FLOAT: return 7;
    case ODBC_SQL_INTEGER: return 8;
    case ODBC_SQL_LONGVARBINARY: return 9;
    case ODBC_SQL_LONGVARCHAR: return 10;
    case ODBC_SQL_NUMERIC: return 11;
    case ODBC_SQL_REAL: return 12;
    case ODBC_SQL_SMALLINT: return 13;
    case ODBC_SQL_DATETIME:
    case ODBC_SQL_TIME:
    case ODBC_SQL_TYPE_DATE:
    case ODBC_SQL_TYPE_TIME:
      return 14;
    case ODBC_SQL_TIMESTAMP:
    case ODBC_SQL_TYPE_TIMESTAMP:
      return 15;
    case ODBC_SQL_TINYINT: return 16;
    case ODBC_SQL_VARBINARY: return 17;
    case ODBC_SQL_VARCHAR: return 18;
    case ODBC_SQL_WCHAR: return 19;
    case ODBC_SQL_WVARCHAR: return 20;
    default: return 21;
  }
}

CFX_WideString ADBC_FormatDateValue(const ADBC_FieldValue& value) {
  const ODBC_Timestamp& t = value.time;
  // A fraction of 0 counts as absent and is left out of the text.
  const int fraction = static_cast<int>(t.fraction);
  char text[96];
  switch (value.kind) {
    case ADBC_KindDate:
      std::snprintf(text, sizeof text, "%d-%02d-%02d", t.year, t.month, t.day);
      break;
    case ADBC_KindTime:
      // %03d sets a least width, not a limit: a fraction of 5 prints as 005, while 500000000
      // prints in full.
      if (fraction)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d -%03d", t.hour, t.minute, t.second, fraction);
      else
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
      break;
    case ADBC_KindTimestamp:
      // The fraction is tested before the midnight case, so a time of 00:00:00 with a fraction
      // still prints its time part. Without one, midnight is dropped: 2024-03-15 00:00:00 reads as
      // "2024-03-15".
      if (fraction)
        std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d -%03d", t.year, t.month, t.day, t.hour,
                      t.minute, t.second, fraction);
      else if (!t.hour && !t.minute && !t.second)
        std::snprintf(text, sizeof text, "%d-%02d-%02d", t.year, t.month, t.day);
      else
        std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                      t.second);
      break;
    default:
      return CFX_WideString();
  }
  return CFX_WideString::FromUTF8(text);
}

bool ADBC_ReadOnlyText(CJS_Value& value, bool bPut, const CFX_WideString& text) {
  // Returning false is the refusal; `value` and `text` stay as they were.
  if (bPut)
    return false;
  value.SetWideString(text);
  return true;
}

void ADBC_ValueToScript(const ADBC_FieldValue& value, bool bDateObject, CJS_Value& out) {
  v8::Isolate* isolate = out.GetIsolate();
  switch (value.kind) {
    case ADBC_KindInteger:
      out.SetInt(value.integer);
      break;
    case ADBC_KindDouble:
      out.SetDouble(value.number);
      break;
    case ADBC_KindByteText:
      // The length is passed along, so the text does not depend on a terminating zero.
      out.SetWideString(CFX_WideString::FromUTF8(value.bytes.c_str(), value.bytes.GetLength()));
      break;
    case ADBC_KindWideText:
      out.SetWideString(value.wide);
      break;
    case ADBC_KindDate:
    case ADBC_KindTime:
    case ADBC_KindTimestamp: {
      // bNull is looked at for date, time and timestamp kinds alone, the ones ADBC_ReadValue sets
      // it for. Without this test a NULL date would be formatted from zero fields, as "0-00-00".
      if (value.bNull) {
        out.SetNull();
        break;
      }
      const CFX_WideString text = ADBC_FormatDateValue(value);
      if (!bDateObject) {
        out.SetWideString(text);
        break;
      }
      // A fresh object per call, so a script that changes one does not affect another. Check()
      // aborts the process if the property cannot be set.
      v8::Local<v8::Context> context = isolate->GetCurrentContext();
      v8::Local<v8::Object> object = v8::Object::New(isolate);
      object->Set(context, jsbinding::NewString(isolate, "value"), jsbinding::NewString(isolate, text)).Check();
      out.Set(object);
      break;
    }
    default:
      break;
  }
}

namespace {

// The decimal number at the start of a text (0 when there is none).
int32_t LeadingInteger(const CFX_WideString& text) {
  // Works like C's atoi with saturation: leading white space, one optional sign, then digits up to
  // the first other character. " -42abc" gives -42 and "abc" gives 0.
  int i = 0;
  const int length = text.GetLength();
  while (i < length && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
    ++i;
  bool bNegative = false;
  if (i < length && (text[i] == u'+' || text[i] == u'-'))
    bNegative = text[i++] == u'-';
  int64_t number = 0;
  for (; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    number = number * 10 + (text[i] - u'0');
    // The running number is held at 2147483648 after each digit, so a long digit string cannot
    // overflow the 64-bit total. That is one above the largest int32_t because the negative side
    // reaches that far: "-9999999999" ends as -2147483648, "9999999999" is cut to 2147483647
    // below.
    if (number > int64_t{std::numeric_limits<int32_t>::max()} + 1)
      number = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  }
  number = bNegative ? -number : number;
  if (number > std::numeric_limits<int32_t>::max())
    number = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(number);
}

}  // namespace

ADBC_FieldValue ADBC_ReadValue(const CRecordset& set, short position, int sqlType, const CFX_WideString* pName) {
  ADBC_FieldValue value;
  value.kind = ADBC_GetValueKind(sqlType);
  // Date and time columns are fetched as a timestamp structure, not as text, and return early;
  // `length` stays 0 for them. A failed fetch is reported as NULL, with the kind kept.
  if (ODBC_IsDateTimeType(sqlType)) {
    ODBC_Timestamp stamp;
    if (set.GetTimestampValue(position, stamp))
      value.time = stamp;
    else
      value.bNull = true;
    return value;
  }
  std::u16string text;
  if (pName)
    set.GetFieldValue(ADBC_U16(*pName), text);
  else
    set.GetFieldValue(position, text);
  const CFX_WideString wide = ADBC_Wide(text);
  // Counted in wide characters before conversion, so for byte text it can be smaller than the
  // number of UTF-8 bytes.
  value.length = wide.GetLength();
  switch (value.kind) {
    case ADBC_KindInteger:
      value.integer = LeadingInteger(wide);
      break;
    case ADBC_KindDouble:
      value.number = ReadLeadingNumber(wide.UTF8Encode());
      break;
    case ADBC_KindByteText:
      value.bytes = wide.UTF8Encode();
      break;
    case ADBC_KindWideText:
      value.wide = wide;
      break;
    default:
      // Starting over also clears the length set above, so an unsupported type leaves no trace of
      // its text.
      value = ADBC_FieldValue();
      break;
  }
  return value;
}

std::vector<ADBC_FieldValue> ADBC_ReadColumn(CRecordset& set, short position, bool bByName) {
  std::vector<ADBC_FieldValue> values;
  CODBCFieldInfo info;
  // A column that cannot be described gives an empty list and leaves the record set's position
  // alone. Past this point the cursor moves, and a caller that needs its old row has to go back to
  // it.
  if (!set.GetODBCFieldInfo(position, info))
    return values;
  const CFX_WideString name = ADBC_Wide(info.m_strName);
  set.MoveFirst();
  while (!set.IsEOF()) {
    // `name` lives outside the loop because its address is handed to each read.
    values.push_back(ADBC_ReadValue(set, position, info.m_nSQLType, bByName ? &name : nullptr));
    set.MoveNext();
  }
  return values;
}

namespace {

// Up to three numbers of at most `maxDigits` digits; after a number the
// character that follows it is passed over too.
int ReadNumbers(const CFX_WideString& text, int maxDigits, int numbers[3]) {
  // Other characters act as separators, whatever they are. The digit limit keeps the numbers
  // small, at most 9999 for four digits, so nothing overflows. It also means that a date without
  // separators does not read: "20240315" gives 2024, passes over the 0, then gives 315.
  int count = 0;
  int i = 0;
  const int length = text.GetLength();
  while (i < length && count < 3) {
    if (text[i] >= u'0' && text[i] <= u'9') {
      int number = 0;
      int digits = 0;
      while (i < length && digits < maxDigits && text[i] >= u'0' && text[i] <= u'9') {
        number = number * 10 + (text[i] - u'0');
        ++digits;
        ++i;
      }
      numbers[count++] = number;
      ++i;
    } else {
      ++i;
    }
  }
  return count;
}

// Both ends are included.
bool Within(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

bool ADBC_ReadDateText(const CFX_WideString& text, ODBC_Timestamp& value) {
  int n[3] = {0, 0, 0};
  // Four digits at most, enough for a year. The results are gathered in locals and stored at the
  // end, so a refused text leaves `value` unchanged; the time fields are not touched in either
  // case.
  const int count = ReadNumbers(text, 4, n);
  int year = JS_ReadDateValue(JS_LocalNow()).year;
  int month = 0;
  int day = 0;
  if (count == 2) {
    // With two numbers, month first wins when both readings fit: "3/4" is 4 March. "25/12" fits
    // day first alone and becomes 25 December.
    if (Within(n[0], 1, 12) && Within(n[1], 1, 31)) {
      month = n[0];
      day = n[1];
    } else if (Within(n[0], 1, 31) && Within(n[1], 1, 12)) {
      day = n[0];
      month = n[1];
    } else {
      return false;
    }
  } else if (count == 3) {
    // Three orders are tried in turn: year-month-day, month-day-year, day-month-year. "2024-03-15"
    // matches the first, "3/15/2024" the second and "15/3/2024" the third. A year in last place
    // must be 32 or more so that it cannot be taken for a day; "3/4/24" matches none and is
    // refused.
    if (n[0] > 12 && Within(n[1], 1, 12) && Within(n[2], 1, 31)) {
      year = n[0];
      month = n[1];
      day = n[2];
    } else if (Within(n[0], 1, 12) && Within(n[1], 1, 31) && n[2] >= 32) {
      month = n[0];
      day = n[1];
      year = n[2];
    } else if (Within(n[0], 1, 31) && Within(n[1], 1, 12) && n[2] >= 32) {
      day = n[0];
      month = n[1];
      year = n[2];
    } else {
      return false;
    }
  } else {
    return false;
  }
  value.year = static_cast<int16_t>(year);
  value.month = static_cast<uint16_t>(month);
  value.day = static_cast<uint16_t>(day);
  return true;
}

bool ADBC_ReadTimeText(const CFX_WideString& text, ODBC_Timestamp& value) {
  int n[3] = {0, 0, 0};
  const int count = ReadNumbers(text, 2, n);
  // Hour and minute are required; a missing second is stored as 0, so "10:30" becomes 10:30:00.
  // The fields are written after the whole test has passed.
  if (count < 2 || !Within(n[0], 0, 59) || !Within(n[1], 0, 59) || (count == 3 && !Within(n[2], 0, 59)))
    return false;
  value.hour = static_cast<uint16_t>(n[0]);
  value.minute = static_cast<uint16_t>(n[1]);
  value.second = static_cast<uint16_t>(count == 3 ? n[2] : 0);
  return true;
}

bool ADBC_ReadTimestampText(const CFX_WideString& textIn, ODBC_Timestamp& value) {
  CFX_WideString text = textIn;
  text.TrimLeft(u"\t\n\v\f\r ");
  // A text without a space (an empty one too) reads as all-zero fields.
  value = ODBC_Timestamp();
  // The first space splits date from time, which is why leading white space has to be trimmed
  // before the search. For "2024-03-15 10:30" the date reader gets the left part and the time
  // reader "10:30".
  const FX_STRSIZE space = text.Find(u' ');
  if (space < 0)
    return true;
  if (!ADBC_ReadDateText(text.Left(space + 1), value))
    return false;
  CFX_WideString rest = text.Mid(space + 1);
  rest.TrimLeft(u"\t\n\v\f\r ");
  // A date followed by nothing but white space is accepted and keeps the zero time set above.
  return rest.IsEmpty() || ADBC_ReadTimeText(rest, value);
}

bool ADBC_MakeWriteValue(int sqlType, const CJS_Value& value, ODBC_WriteValue& out) {
  // Resetting first means that the paths below which set no kind hand back the default one,
  // whatever `out` held before.
  out = ODBC_WriteValue();
  switch (sqlType) {
    case ODBC_SQL_CHAR:
    case ODBC_SQL_VARCHAR:
    case ODBC_SQL_LONGVARCHAR:
    case ODBC_SQL_WCHAR:
    case ODBC_SQL_WVARCHAR:
    case ODBC_SQL_WLONGVARCHAR: {
      const CFX_WideString text = value.ToWideString();
      // The limit is tested before the copy, and a text that is too long is refused rather than
      // cut.
      if (text.GetLength() > kODBCMaxWideChars)
        return false;
      out.kind = ODBC_WriteValue::kWideText;
      out.wide = ADBC_U16(text);
      return true;
    }
    case ODBC_SQL_NUMERIC:
    case ODBC_SQL_DECIMAL:
    case ODBC_SQL_BINARY:
    case ODBC_SQL_VARBINARY:
    case ODBC_SQL_LONGVARBINARY: {
      // Decimals travel as text, so their digits do not pass through a double here. Binary columns
      // take the UTF-8 bytes of the script's value.
      const CFX_ByteString bytes = value.ToUTF8();
      if (bytes.GetLength() > kODBCMaxBytes)
        return false;
      out.kind = sqlType == ODBC_SQL_NUMERIC || sqlType == ODBC_SQL_DECIMAL ? ODBC_WriteValue::kNarrowText
                                                                          : ODBC_WriteValue::kBinary;
      out.bytes.assign(bytes.c_str(), static_cast<size_t>(bytes.GetLength()));
      return true;
    }
    case ODBC_SQL_INTEGER:
    case ODBC_SQL_TINYINT:
    case ODBC_SQL_BIGINT:
      out.kind = ODBC_WriteValue::kLong;
      out.integer = value.ToInt();
      return true;
    case ODBC_SQL_SMALLINT:
      out.kind = ODBC_WriteValue::kShort;
      out.integer = value.ToInt();
      return true;
    case ODBC_SQL_FLOAT:
    case ODBC_SQL_REAL:
    case ODBC_SQL_DOUBLE:
      // The number as the script has it: taking it through single
      // precision first stored 16777217 as 16777216.
      out.kind = ODBC_WriteValue::kDouble;
      out.number = value.ToDouble();
      return true;
    case ODBC_SQL_DATETIME:
    case ODBC_SQL_TYPE_DATE:
      // The reader fills out.time directly, but the kind is what marks it for writing. An
      // unreadable text keeps the default kind and still returns true: it is skipped, not reported
      // as a failure. Time and timestamp columns work the same way.
      if (ADBC_ReadDateText(value.ToWideString(), out.time))
        out.kind = ODBC_WriteValue::kDate;
      return true;
    case ODBC_SQL_TIME:
    case ODBC_SQL_TYPE_TIME:
      if (ADBC_ReadTimeText(value.ToWideString(), out.time))
        out.kind = ODBC_WriteValue::kTime;
      return true;
    case ODBC_SQL_TIMESTAMP:
    case ODBC_SQL_TYPE_TIMESTAMP:
      if (ADBC_ReadTimestampText(value.ToWideString(), out.time))
        out.kind = ODBC_WriteValue::kTimestamp;
      return true;
    case ODBC_SQL_BIT:
      out.kind = ODBC_WriteValue::kBit;
      out.integer = value.ToBool() ? 1 : 0;
      return true;
    default:
      return true;
  }
}
