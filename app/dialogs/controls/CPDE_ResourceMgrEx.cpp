#include "app/dialogs/controls/CPDE_ResourceMgrEx.h"

#include <QAction>
#include <QApplication>
#include <QPalette>
#include <QPixmap>
#include <QToolBar>

#include <cstring>

#include "app/dialogs/controls/CDialogBarEx.h"
#include "app/ui/toolbars/toolbar_images.h"
#include "engine/graphics/CFX_DIBitmap.h"
#include "engine/pdf/pdf_filters.h"
#include "platform/ui/CDialog.h"

namespace {

// The size of a buffer from LoadResource sits right before its bytes.
struct BufferHeader {
  size_t size;
};

void* NewBuffer(const resfmt::Bytes& bytes) {
  auto* raw = new uint8_t[sizeof(BufferHeader) + bytes.size() + 1];
  reinterpret_cast<BufferHeader*>(raw)->size = bytes.size();
  uint8_t* data = raw + sizeof(BufferHeader);
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  data[bytes.size()] = 0;
  return data;
}

void DeleteBuffer(void* buffer) {
  delete[] (static_cast<uint8_t*>(buffer) - sizeof(BufferHeader));
}

}  // namespace

CPDE_ResourceMgrEx::CPDE_ResourceMgrEx(IPDE_ResourceSource* source) {
  if (!source) return;
  m_pIndex = source->GetIndex();
  m_pData = source->GetData();
  m_nIndexLength = source->GetIndexLength();
  m_nReserved = source->GetReserved();
  m_nDataLength = source->GetDataLength();
  if (!m_pIndex || m_nIndexLength < 0) {
    m_nIndexLength = 0;
    return;
  }
  const int count = m_nIndexLength / 4;
  int i = 0;
  while (i < count) {
    const UINT type = Word(i, 1);
    int j = i;
    while (j < count && Word(j, 1) == type) ++j;
    // A type met again later keeps only its later run.
    m_TypeTable[type] = TypeRun{i, j - i};
    i = j;
  }
}

CPDE_ResourceMgrEx::~CPDE_ResourceMgrEx() = default;

std::unique_ptr<CFX_DIBitmap> CPDE_ResourceMgrEx::LoadPackImage(IPDE_ResourceSource* source,
                                                               unsigned int id) {
  if (!source || !source->GetIndex()) return nullptr;
  CPDE_ResourceMgrEx manager(source);
  return BitmapFromImage(manager.LoadBitmap(MAKEINTRESOURCE(id)));
}

uint32_t CPDE_ResourceMgrEx::Word(int entry, int word) const {
  // The index is little-endian; read it byte by byte.
  const auto* bytes = reinterpret_cast<const uint8_t*>(m_pIndex + entry * 4 + word);
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

int CPDE_ResourceMgrEx::FindEntry(PDE_ResName name, UINT type) const {
  if (!IS_INTRESOURCE(name)) return -1;
  const uint32_t id = RESOURCE_ID(name);
  auto it = m_TypeTable.find(type);
  if (it == m_TypeTable.end()) return -1;
  int lo = it->second.first;
  int hi = it->second.first + it->second.count;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (Word(mid, 0) < id)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo >= it->second.first + it->second.count || Word(lo, 0) != id) return -1;
  return lo;
}

BOOL CPDE_ResourceMgrEx::Decompress(int entry, resfmt::Bytes* out) const {
  const uint32_t type = Word(entry, 1);
  const uint64_t offset = Word(entry, 2);
  const uint64_t length = Word(entry, 3);
  if (length == 0 || !m_pData) return FALSE;
  if (m_nDataLength && offset + length > m_nDataLength) return FALSE;
  const CFX_ByteString filter = type == resfmt::RT_BITMAP ? "RunLengthDecode" : "FlateDecode";
  return PDF_DecodeFilter(filter, nullptr, m_pData + offset, static_cast<size_t>(length), out);
}

BOOL CPDE_ResourceMgrEx::Load(PDE_ResName name, UINT type, resfmt::Bytes* out) {
  const int entry = FindEntry(name, type);
  return entry >= 0 && out && Decompress(entry, out);
}

int CPDE_ResourceMgrEx::EnumResourceNames(UINT type, PDE_EnumResNameProc callback, PDE_Value user) {
  auto it = m_TypeTable.find(type);
  if (it != m_TypeTable.end() && callback) {
    // Every entry is reported; the callback's answer does not end the walk.
    for (int i = it->second.first; i < it->second.first + it->second.count; ++i)
      callback(type, Word(i, 0), user);
  }
  return 1;
}

int CPDE_ResourceMgrEx::EnumResourceTypes(PDE_EnumResTypeProc callback, PDE_Value user) {
  if (!callback) return 0;
  std::vector<std::pair<int, UINT>> firsts;
  for (const auto& [type, run] : m_TypeTable) firsts.emplace_back(run.first, type);
  std::sort(firsts.begin(), firsts.end());
  for (const auto& [first, type] : firsts) callback(static_cast<WORD>(type), user);
  return 0;
}

int CPDE_ResourceMgrEx::FindResource(PDE_ResName name, UINT type) {
  int entry = FindEntry(name, type);
  if (entry < 0) return 0;
  // The first of equal names.
  const uint32_t id = Word(entry, 0);
  while (entry > m_TypeTable[type].first && Word(entry - 1, 0) == id) --entry;
  return entry + 1;
}

int CPDE_ResourceMgrEx::FindResourceEx(PDE_ResName name, UINT type, WORD) {
  return FindResource(name, type);
}

void* CPDE_ResourceMgrEx::LoadResource(int number) {
  if (number <= 0 || number > m_nIndexLength / 4) return nullptr;
  resfmt::Bytes bytes;
  if (!Decompress(number - 1, &bytes)) return nullptr;
  return NewBuffer(bytes);
}

void* CPDE_ResourceMgrEx::LockResource(void* handle) { return handle; }

int CPDE_ResourceMgrEx::UnlockResource(void* handle) { return 0; }

int CPDE_ResourceMgrEx::FreeResource(void* buffer) {
  if (!buffer) return 0;
  DeleteBuffer(buffer);
  return 1;
}

DWORD CPDE_ResourceMgrEx::SizeofResource(int number) {
  if (number <= 0 || number > m_nIndexLength / 4) return 0;
  resfmt::Bytes bytes;
  if (!Decompress(number - 1, &bytes)) return 0;
  return static_cast<DWORD>(bytes.size());
}

QImage CPDE_ResourceMgrEx::LoadBitmap(PDE_ResName name) {
  resfmt::Bytes dib;
  if (!Load(name, resfmt::RT_BITMAP, &dib)) return QImage();
  return resfmt::DibToImage(dib);
}

QCursor CPDE_ResourceMgrEx::LoadCursor(PDE_ResName name) {
  resfmt::Bytes group;
  if (!Load(name, resfmt::RT_GROUP_CURSOR, &group)) return QCursor();
  const UINT imageId = resfmt::LookupIconIdFromDirectory(group, false);
  resfmt::Bytes image;
  if (!imageId || !Load(MAKEINTRESOURCE(imageId), resfmt::RT_CURSOR, &image)) return QCursor();
  return resfmt::CursorImageToCursor(image);
}

QIcon CPDE_ResourceMgrEx::LoadIcon(PDE_ResName name) {
  resfmt::Bytes group;
  if (!Load(name, resfmt::RT_GROUP_ICON, &group)) return QIcon();
  const UINT imageId = resfmt::LookupIconIdFromDirectory(group, true);
  resfmt::Bytes image;
  if (!imageId || !Load(MAKEINTRESOURCE(imageId), resfmt::RT_ICON, &image)) return QIcon();
  const QImage picture = resfmt::IconImageToImage(image);
  if (picture.isNull()) return QIcon();
  return QIcon(QPixmap::fromImage(picture));
}

BOOL CPDE_ResourceMgrEx::LoadMenu(PDE_ResName name, platform::MenuTemplate* out) {
  resfmt::Bytes bytes;
  if (!out || !Load(name, resfmt::RT_MENU, &bytes)) return FALSE;
  if (!resfmt::ParseMenuTemplate(bytes, out)) return FALSE;
  out->id = IS_INTRESOURCE(name) ? RESOURCE_ID(name) : 0;
  return TRUE;
}

CFX_WideString& CPDE_ResourceMgrEx::LoadString(CFX_WideString& out, PDE_ResName id) {
  out.Empty();
  if (!IS_INTRESOURCE(id)) return out;
  const UINT number = RESOURCE_ID(id);
  resfmt::Bytes block;
  if (!Load(MAKEINTRESOURCE(number / 16 + 1), resfmt::RT_STRING, &block)) return out;
  resfmt::ReadStringFromBlock(block, static_cast<int>(number % 16), &out);
  return out;
}

BOOL CPDE_ResourceMgrEx::LoadToolBarResource(PDE_ResName name, resfmt::ToolBarResource* out,
                                            QImage* bitmap) {
  resfmt::Bytes bytes;
  if (!out || !Load(name, resfmt::RT_TOOLBAR, &bytes) || !resfmt::ParseToolBarResource(bytes, out))
    return FALSE;
  if (bitmap) {
    resfmt::Bytes dib;
    *bitmap = QImage();
    if (Load(name, resfmt::RT_BITMAP, &dib)) {
      // The standard button colours follow the current palette.
      const QPalette palette = QApplication::palette();
      const std::vector<resfmt::ColorSwap> swaps = {
          {0x000000, palette.color(QPalette::ButtonText)},
          {0x808080, palette.color(QPalette::Dark)},
          {0xC0C0C0, palette.color(QPalette::Button)},
          {0xFFFFFF, palette.color(QPalette::Light)},
      };
      *bitmap = resfmt::DibToImage(dib, swaps);
    }
  }
  return TRUE;
}

BOOL CPDE_ResourceMgrEx::LoadToolBar(QToolBar* toolbar, PDE_ResName name) {
  resfmt::ToolBarResource res;
  QImage strip;
  if (!toolbar || !LoadToolBarResource(name, &res, &strip)) return FALSE;
  toolbar->clear();
  const QSize image(res.buttonWidth, res.buttonHeight);
  const QSize button(res.buttonWidth + 7, res.buttonHeight + 7);
  toolbar->setIconSize(image);
  toolbar->setProperty("fvButtonSize", button);
  int imageIndex = 0;
  for (const UINT id : res.commandIds) {
    if (id == 0) {
      toolbar->addSeparator();
      continue;
    }
    QAction* action = toolbar->addAction(QString());
    action->setData(id);
    if (!strip.isNull() && res.buttonWidth > 0) {
      const QRect cell(imageIndex * res.buttonWidth, 0, res.buttonWidth, res.buttonHeight);
      if (strip.rect().contains(cell)) action->setIcon(QIcon(QPixmap::fromImage(strip.copy(cell))));
    }
    ++imageIndex;
  }
  return strip.isNull() ? FALSE : TRUE;
}

BOOL CPDE_ResourceMgrEx::GetDialogTemplate(PDE_ResName name, platform::DialogTemplate* out) {
  resfmt::Bytes bytes;
  if (!out || !Load(name, resfmt::RT_DIALOG, &bytes)) return FALSE;
  if (!resfmt::ParseDialogTemplate(bytes, out)) return FALSE;
  out->id = IS_INTRESOURCE(name) ? RESOURCE_ID(name) : 0;
  return TRUE;
}

platform::DialogTemplate* CPDE_ResourceMgrEx::LoadDialogTemplate(platform::CDialog* dialog,
                                                                PDE_ResName name, QWidget* parent) {
  auto* memory = new platform::DialogTemplate();
  if (!GetDialogTemplate(name, memory)) {
    delete memory;
    return nullptr;
  }
  if (dialog) {
    if (parent && dialog->parentWidget() != parent) dialog->setParent(parent, dialog->windowFlags());
    dialog->ReplaceTemplate(*memory);
  }
  return memory;
}

BOOL CPDE_ResourceMgrEx::CreateDialogIndirect(platform::CDialog* dialog, PDE_ResName name,
                                             QWidget* parent) {
  platform::DialogTemplate memory;
  if (!dialog || !GetDialogTemplate(name, &memory)) return FALSE;
  dialog->ReplaceTemplate(memory);
  return parent ? dialog->CreateAsChild(parent) : dialog->Create();
}

BOOL CPDE_ResourceMgrEx::LoadAccelerators(PDE_ResName name, std::vector<PDE_Accel>* out) {
  resfmt::Bytes bytes;
  if (!out || !Load(name, resfmt::RT_ACCELERATOR, &bytes)) return FALSE;
  return resfmt::ParseAcceleratorTable(bytes, out);
}

int CPDE_ResourceMgrEx::CreateDialogBar(CDialogBarEx* bar, QWidget* parent, PDE_ResName name,
                                       UINT style, UINT barId) {
  if (bar) bar->Create(this, parent, name, style, barId);
  return 1;
}
