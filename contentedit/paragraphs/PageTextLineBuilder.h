#pragma once

// Groups the text objects of a page into lines and the lines into blocks of
// aligned lines (left, centred, right or both edges), one rectangle per
// block: the text blocks of a page that has no stored paragraph layout.
// Form XObjects are entered; their objects count in page space.

#include <memory>
#include <vector>

#include "engine/graphics/CFX_FloatRect.h"
#include "engine/graphics/CFX_Matrix.h"

class CPDF_PageObject;
class CPDF_PageObjectHolder;
class CPDF_TextObject;

class PageTextLineBuilder {
 public:
  // Block kinds.
  enum { kNone = 0, kLeft = 1, kCentred = 2, kRight = 3, kJustified = 4 };

  struct Node {
    const CPDF_TextObject* text = nullptr;
    int id = 0;
    CFX_FloatRect box;  // page space
    float originX = 0;
    float originY = 0;
    bool vertical = false;
    bool rotated = false;  // text matrix with b or c not 0
  };
  struct Line {
    std::vector<int> nodes;  // indexes into the node list
    CFX_FloatRect box;
    bool closed = false;
    bool vertical = false;
  };
  struct Block {
    std::vector<int> lines;  // indexes into the line list
    int kind = kNone;
    CFX_FloatRect box;
    bool closed = false;
  };

  explicit PageTextLineBuilder(CPDF_PageObjectHolder* pHolder);
  // Collects the text objects and builds lines and blocks (once).
  void Run();

  const std::vector<Line>& GetLines() const { return m_Lines; }
  const std::vector<Block>& GetBlocks() const { return m_Blocks; }
  int CountBlocks() const { return static_cast<int>(m_Blocks.size()); }
  const Block* GetBlock(int index) const;

  // 0 when either line is vertical; else 4 both edges within 4, 1 left
  // only, 3 right only, 2 centres within 4, 0 none.
  static int Relation(const Line& next, const Line& previous);

 private:
  void Collect(CPDF_PageObjectHolder* pHolder, const CFX_Matrix& matrix, int depth);
  bool Overlaps(const Node& node, const Line& line) const;
  bool LineAccepts(const Line& line, const Node& node) const;
  bool BlockAccepts(const Block& block, const Line& line) const;

  CPDF_PageObjectHolder* m_pHolder;
  bool m_bRan = false;
  std::vector<Node> m_Nodes;
  std::vector<const CPDF_PageObject*> m_Others;  // images, paths, shadings
  std::vector<Line> m_Lines;
  std::vector<Block> m_Blocks;
};
