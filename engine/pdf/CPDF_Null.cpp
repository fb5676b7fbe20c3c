#include "engine/pdf/CPDF_Null.h"
