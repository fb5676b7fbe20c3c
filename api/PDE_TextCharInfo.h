#pragma once

// The caret record that the text page, the text selection tool and their
// callers hand each other by value: the caret line on one character of a
// page's text, which side of the character it stands on and the page's
// rotation.

class CPDF_TextObject;

struct PDE_TextCharInfo {
  // The caret line in page space, in the engine's rectangle order left,
  // right, bottom, top: a vertical line (left == right) for horizontal text,
  // a horizontal one (bottom == top) for vertical or quarter-turned text.
  float left = 0;
  float right = 0;
  float bottom = 0;
  float top = 0;
  // The text object of the character, or null.
  CPDF_TextObject* textObject = nullptr;
  // The character index on the text page; -1 means no caret.
  int charIndex = -1;
  // 1 when the caret stands before the character in reading order, 0 after.
  int isBefore = 1;
  // The page's /Rotate in quarter turns (-3 to 3).
  int pageRotation = 0;
};
