#include "engine/pdf/CPDF_Name.h"
