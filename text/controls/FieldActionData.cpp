/*
 * Starts an event with every number at zero and the verdict at accepted.
 */
#include "text/controls/FieldActionData.h"

FieldActionData::FieldActionData()
    : modifier(0),
      shift(0),
      commitKey(0),
      keyDown(0),
      selEnd(0),
      selStart(0),
      willCommit(0),
      fieldFull(0),
      rc(1) {}

FieldActionData::~FieldActionData() = default;
