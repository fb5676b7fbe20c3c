/*
 * Turns result codes into message text by searching a fixed table, with a numbered text as the
 * fallback. ComErrorMessage builds on SystemMessageText, and an empty string from the latter is
 * the sign that the table has no entry.
 */
#include <cstdio>
#include <string>

#include "platform/ocrengine/com/com_types.h"

namespace platform {
namespace {

// The code is unsigned so that failure codes can be listed in their usual hexadecimal form, while
// HRESULT itself is signed.
struct MessageText {
  uint32_t code;
  const char16_t* text;
};

// The system's texts for the result codes the adapter and the engine meet.
const MessageText kMessages[] = {
    {0x00000000u, u"The operation completed successfully.\r\n"},
    {0x00000001u, u"Incorrect function.\r\n"},
    {0x80004001u, u"Not implemented\r\n"},
    {0x80004002u, u"No such interface supported\r\n"},
    {0x80004003u, u"Invalid pointer\r\n"},
    {0x80004004u, u"Operation aborted\r\n"},
    {0x80004005u, u"Unspecified error\r\n"},
    {0x8000FFFFu, u"Catastrophic failure\r\n"},
    {0x80070002u, u"The system cannot find the file specified.\r\n"},
    {0x80070003u, u"The system cannot find the path specified.\r\n"},
    {0x80070005u, u"Access is denied.\r\n"},
    {0x80070006u, u"The handle is invalid.\r\n"},
    {0x80070008u, u"Not enough memory resources are available to process this command.\r\n"},
    {0x8007000Du, u"The data is invalid.\r\n"},
    {0x8007000Eu, u"Not enough memory resources are available to complete this operation.\r\n"},
    {0x8007001Du, u"The system cannot write to the specified device.\r\n"},
    {0x8007001Eu, u"The system cannot read from the specified device.\r\n"},
    {0x80070056u, u"The specified network password is not correct.\r\n"},
    {0x80070057u, u"The parameter is incorrect.\r\n"},
    {0x800700B7u, u"Cannot create a file when that file already exists.\r\n"},
    {0x800700EAu, u"More data is available.\r\n"},
    {0x80070103u, u"No more data is available.\r\n"},
    {0x800703FAu, u"Illegal operation attempted on a registry key that has been marked for deletion.\r\n"},
    {0x80040200u, u"Cannot connect: the connection does not exist.\r\n"},
};

}  // namespace

// The cast matters for failures: E_FAIL is negative as an HRESULT but matches 0x80004005 once
// unsigned.
std::u16string SystemMessageText(HRESULT result) {
  for (const MessageText& m : kMessages)
    if (m.code == static_cast<uint32_t>(result)) return m.text;
  return std::u16string();
}

std::u16string ComErrorMessage(HRESULT result) {
  std::u16string text = SystemMessageText(result);
  // Table texts end in a line break, which is removed here: E_FAIL gives "Unspecified error".
  if (!text.empty()) {
    while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
    return text;
  }
  const uint32_t code = static_cast<uint32_t>(result);
  // The longest result, "Unknown error 0x" with eight digits, takes 25 characters with its
  // terminator.
  char buffer[64];
  // 0x80040202 has no table entry and gives "IDispatch error #2". Outside this range the
  // hexadecimal digits are not padded, so code 2 gives "Unknown error 0x2".
  if (code >= 0x80040200u && code <= 0x8004FFFFu)
    std::snprintf(buffer, sizeof buffer, "IDispatch error #%u", code - 0x80040200u);
  else
    std::snprintf(buffer, sizeof buffer, "Unknown error 0x%0X", code);
  // Widening character by character is correct because the buffer holds only ASCII.
  return std::u16string(buffer, buffer + std::char_traits<char>::length(buffer));
}

}  // namespace platform
