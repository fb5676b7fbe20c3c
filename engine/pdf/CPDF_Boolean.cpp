#include "engine/pdf/CPDF_Boolean.h"
