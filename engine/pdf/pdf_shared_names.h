#pragma once

// One string for each name of the backend's table of the names PDF files
// use (Type, Subtype, BBox, Font, Filter, ... some five hundred), shared by
// every dictionary key and name object that has it: a document's objects
// name the same few hundred keys again and again, and each would otherwise
// hold a copy of its own. Strings are copied before they change, so a
// shared one never does.

#include <string_view>

#include "engine/core/CFX_ByteString.h"

// The shared string of a name in the table, else a new string of it. Any
// thread.
CFX_ByteString PDF_SharedName(std::string_view name);
// The shared string of the table's name at `index`, counted in the table's
// own order (the backend's static name objects follow it); an empty string
// past its end. Any thread.
CFX_ByteString PDF_SharedTableName(size_t index);

// Names of the table by a number of their own (their place in the table put
// in order), so that a container can hold one in a word: the number of
// `name`, or -1 when the table does not have it; the number of the table's
// name at `index` (as PDF_SharedTableName counts), or -1 past its end; and
// the shared string of a number given by either. Any thread.
int PDF_SharedNameNumber(std::string_view name);
int PDF_SharedTableNameNumber(size_t index);
const CFX_ByteString& PDF_SharedNameOfNumber(int number);
