/*
 * Fills dictionaries and turns an object tree into PDF syntax. The setters wrap a plain value in
 * its object kind and hand it to the dictionary, which owns it from then on. SerializeObject walks
 * the tree recursively and appends to one string; literals, numbers and references end in a space,
 * so array elements can follow one another directly.
 */
#include "printer/driver/CFXC_Object.h"

#include "printer/driver/pdf_encoders.h"

void CFXC_Dictionary::SetAt(const CFX_ByteString& key, std::unique_ptr<CFXC_Object> value) {
  m_Entries[key] = std::move(value);
}

// The dictionary keeps ownership: the pointer lasts until the key is set again or the entries are
// cleared. An absent key and a stored null value both give null.
CFXC_Object* CFXC_Dictionary::GetAt(const CFX_ByteString& key) const {
  auto it = m_Entries.find(key);
  return it == m_Entries.end() ? nullptr : it->second.get();
}

void SetLiteral(CFXC_Dictionary* dict, const CFX_ByteString& key, const CFX_ByteString& text) {
  dict->SetAt(key, std::make_unique<CFXC_Literal>(text));
}

void SetNumber(CFXC_Dictionary* dict, const CFX_ByteString& key, double value) {
  dict->SetAt(key, std::make_unique<CFXC_Number>(value));
}

void SetReference(CFXC_Dictionary* dict, const CFX_ByteString& key, int objnum) {
  dict->SetAt(key, std::make_unique<CFXC_Reference>(objnum));
}

void SetText(CFXC_Dictionary* dict, const CFX_ByteString& key, const CFX_WideString& text) {
  dict->SetAt(key, std::make_unique<CFXC_Text>(text));
}

void ClearDictionary(CFXC_Dictionary* dict) { dict->RemoveAll(); }

void SerializeObject(std::string& out, CFXC_Object* object) {
  // Lets containers pass null children on without checking them.
  if (!object) return;
  switch (object->GetType()) {
    case FXC_OBJ_LITERAL:
      out += static_cast<CFXC_Literal*>(object)->m_Text.AsStringView();
      out += ' ';
      break;
    case FXC_OBJ_NUMBER:
      out += FormatNumber(static_cast<CFXC_Number*>(object)->m_Value).AsStringView();
      out += ' ';
      break;
    case FXC_OBJ_TEXT:
      WriteStringLiteral(out, static_cast<CFXC_Text*>(object)->m_Text);
      break;
    case FXC_OBJ_STREAM: {
      auto* stream = static_cast<CFXC_Stream*>(object);
      // Set at each write, replacing an earlier value, so it matches the current data; the newline
      // before endstream is not counted.
      SetNumber(&stream->m_Dict, "/Length", static_cast<double>(stream->m_Data.size()));
      SerializeObject(out, &stream->m_Dict);
      out += "stream\n";
      out += stream->m_Data;
      out += "\nendstream\n";
      break;
    }
    case FXC_OBJ_DICTIONARY:
      out += "<<\n";
      for (const auto& entry : static_cast<CFXC_Dictionary*>(object)->GetEntries()) {
        out += entry.first.AsStringView();
        out += ' ';
        SerializeObject(out, entry.second.get());
        out += '\n';
      }
      out += ">>\n";
      break;
    case FXC_OBJ_ARRAY:
      out += "[ ";
      for (const auto& element : static_cast<CFXC_Array*>(object)->m_Elements)
        SerializeObject(out, element.get());
      out += "] ";
      break;
    case FXC_OBJ_REFERENCE:
      // The generation is always 0: object number 12 gives "12 0 R ".
      out += FormatInteger(static_cast<CFXC_Reference*>(object)->m_nObjNum).AsStringView();
      out += " 0 R ";
      break;
    default:
      break;
  }
}
