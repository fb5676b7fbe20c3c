#pragma once

// The Document menu's page commands on the current page of a document
// window: insert the pages of another file after it, copy it out to a new
// file, duplicate, delete, turn it, move it up or down. They go through the
// document's page operations, so page objects, views and events follow.

#include "engine/core/fx_system.h"

class CCmdUI;
class CPE_View;

constexpr UINT ID_PAGES_INSERT_FROM_FILE = 3400;
constexpr UINT ID_PAGES_EXTRACT = 3401;
constexpr UINT ID_PAGES_DUPLICATE = 3402;
constexpr UINT ID_PAGES_DELETE = 3403;
constexpr UINT ID_PAGES_ROTATE_RIGHT = 3404;
constexpr UINT ID_PAGES_ROTATE_LEFT = 3405;
constexpr UINT ID_PAGES_MOVE_UP = 3406;
constexpr UINT ID_PAGES_MOVE_DOWN = 3407;

// TRUE when nID is a page command (carried out or refused).
BOOL RunPageCommand(CPE_View* pView, UINT nID);
// 1 when the command is a page command (its state set).
int UpdatePageCommand(CPE_View* pView, CCmdUI* pCmdUI);
