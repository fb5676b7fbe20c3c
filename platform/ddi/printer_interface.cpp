#include "platform/ddi/printer_interface.h"

const char* GetDeviceCapabilityName(WORD capability) {
  static const char* const kNames[] = {
      nullptr,           "DC_FIELDS",          "DC_PAPERS",        "DC_PAPERSIZE",
      "DC_MINEXTENT",    "DC_MAXEXTENT",       "DC_BINS",          "DC_DUPLEX",
      "DC_SIZE",         "DC_EXTRA",           "DC_VERSION",       "DC_DRIVER",
      "DC_BINNAMES",     "DC_ENUMRESOLUTIONS", "DC_FILEDEPENDENCIES", "DC_TRUETYPE",
      "DC_PAPERNAMES",   "DC_ORIENTATION",     "DC_COPIES",        "DC_BINADJUST",
      "DC_EMF_COMPLIANT", "DC_DATATYPE_PRODUCED", "DC_COLLATE",    "DC_MANUFACTURER",
      "DC_MODEL",        "DC_PERSONALITY",     "DC_PRINTRATE",     "DC_PRINTRATEUNIT",
      "DC_PRINTERMEM",   "DC_MEDIAREADY",      "DC_STAPLE",        "DC_PRINTRATEPPM",
      "DC_COLORDEVICE",  "DC_NUP"};
  return capability < sizeof(kNames) / sizeof(kNames[0]) ? kNames[capability] : nullptr;
}
