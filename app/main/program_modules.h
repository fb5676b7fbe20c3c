#pragma once

// The modules, page-text services and factories the editor runs with, set
// up in the program's order before the application starts. The program
// calls it, and so does the document-window bench, which then measures the
// window the program shows.
void RegisterProgramModules();
