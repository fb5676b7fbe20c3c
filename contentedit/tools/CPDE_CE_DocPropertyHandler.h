#pragma once

// Content editing adds no page to the Document Properties dialog.

#include "api/IReader_DocPropertyHandler.h"

class CPDE_CE_DocPropertyHandler : public IReader_DocPropertyHandler {};
