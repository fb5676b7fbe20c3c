#pragma once

// The constant objects (border, display, font, highlight, position,
// scaleHow, scaleWhen, style, zoomtype: plain script objects, one set per
// runtime) and the RE_ pattern arrays (once per process, in the
// process-wide map).

class CJS_Runtime;

struct JSConstantEntry {
  const char* name;
  double number;
  const char* text;
  bool bText;  // else an integer
};

// Each defines its object in the runtime's named objects and answers 1.
int DefineConstBorder(CJS_Runtime* pRuntime);
int DefineConstDisplay(CJS_Runtime* pRuntime);
int DefineConstFont(CJS_Runtime* pRuntime);
int DefineConstHighlight(CJS_Runtime* pRuntime);
int DefineConstPosition(CJS_Runtime* pRuntime);
int DefineConstScaleHow(CJS_Runtime* pRuntime);
int DefineConstScaleWhen(CJS_Runtime* pRuntime);
int DefineConstStyle(CJS_Runtime* pRuntime);
int DefineConstZoomtype(CJS_Runtime* pRuntime);

// Each constant object's static table and its row count.
void GetConstTableBorder(const JSConstantEntry*& table, int& count);
void GetConstTableDisplay(const JSConstantEntry*& table, int& count);
void GetConstTableFont(const JSConstantEntry*& table, int& count);
void GetConstTableHighlight(const JSConstantEntry*& table, int& count);
void GetConstTablePosition(const JSConstantEntry*& table, int& count);
void GetConstTableScaleHow(const JSConstantEntry*& table, int& count);
void GetConstTableScaleWhen(const JSConstantEntry*& table, int& count);
void GetConstTableStyle(const JSConstantEntry*& table, int& count);
void GetConstTableZoomtype(const JSConstantEntry*& table, int& count);

// The table of a constant object by its name; null (count 0) for others.
const JSConstantEntry* GetConstTable(const char* objectName, int& count);

// The twelve RE_ arrays into the process-wide map, in the root context.
// Answers 0.
int DefineRegExpConstants(CJS_Runtime* pRuntime);
