#pragma once

// Data exchange between dialog controls and member values (DDX_ and DDV_
// routines). Loading writes the value into the control; saving reads and
// validates it, and on a bad value shows the message, fails the pass and
// leaves the value as it was. Numbers use the C locale.

#include "engine/core/CFX_WideString.h"
#include "platform/ui/CDataExchange.h"

namespace platform {

void DDX_Text(CDataExchange* pDX, UINT id, CFX_WideString& value);
// "Please enter an integer." on a bad number.
void DDX_Text(CDataExchange* pDX, UINT id, int& value);
void DDX_Text(CDataExchange* pDX, UINT id, UINT& value);
// "Please enter a number." on a bad number.
void DDX_Text(CDataExchange* pDX, UINT id, float& value);
void DDX_Text(CDataExchange* pDX, UINT id, double& value);
// 0 unchecked, 1 checked, 2 indeterminate.
void DDX_Check(CDataExchange* pDX, UINT id, int& value);
// The index of the checked radio button in the group that starts at id,
// -1 for none.
void DDX_Radio(CDataExchange* pDX, UINT id, int& value);
// The selected index of a combo box (or list box), -1 for none.
void DDX_CBIndex(CDataExchange* pDX, UINT id, int& value);
void DDX_LBIndex(CDataExchange* pDX, UINT id, int& value);
// "Please enter an integer between %1 and %2." when saving a value outside.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue);
// "Enter no more than %1 characters." when saving a longer text.
void DDV_MaxChars(CDataExchange* pDX, const CFX_WideString& value, int maxChars);

}  // namespace platform
