#pragma once

// One entry of a print job's page list: which PDF page (or a blank), the
// sheet it goes on and how it is placed there. The print manager calls the
// flags the marked flag (onPreviewSheet), the page-list flag (printIt) and
// the fits flag (useCustomScale); its preview factors are dialogScale and
// dialogValue.

class PrintPageItem {
 public:
  int pageIndex = -1;       // zero-based PDF page; -1 for a blank
  int sheet = 0;            // the sheet the entry goes on
  int onPreviewSheet = 0;   // belongs to the sheet the preview shows
  int printIt = 0;          // the entry prints
  float height = 0;         // placed size in points, after the sheet rotation
  float width = 0;
  double dialogScale = 1.0; // kept for the dialog
  double dialogValue = 0;
  double scale = 1.0;       // scale of the page on the sheet
  int rotation = 0;         // quarter turns when rendering (0 to 3)
  int tilesAcross = 1;      // tile grid (tiling of large pages)
  int tilesDown = 1;
  int firstTileSheet = 0;   // first sheet of the page's tiles
  int useCustomScale = 1;   // 1: tiles use the custom scale; 0: tiles at 1.0
};
