#pragma once

// The resource manager over a resource pack (IPDE_ResourceSource): a type
// table built from the runs of equal types in the index (a type met in two
// separate runs keeps the later run), a binary search by id within the
// type, and decompression on every load (run-length for bitmaps, zlib for
// everything else). Nothing is cached; every buffer handed out is the
// caller's to free.

#include <map>
#include <memory>

#include "api/IPDE_ResourceSource.h"
#include "app/dialogs/controls/CFX_ResourceMgr.h"
#include "app/dialogs/controls/resource_formats.h"

class CPDE_ResourceMgrEx : public CFX_ResourceMgr {
 public:
  explicit CPDE_ResourceMgrEx(IPDE_ResourceSource* source);
  ~CPDE_ResourceMgrEx() override;

  // The bitmap resource of that id of a pack as an engine bitmap (32-bit
  // ARGB); null when the source is no pack or holds no such bitmap. The
  // host's image loader reads pack images through it.
  static std::unique_ptr<CFX_DIBitmap> LoadPackImage(IPDE_ResourceSource* source, unsigned int id);

  using CFX_ResourceMgr::CreateDialogBar;
  using CFX_ResourceMgr::CreateDialogIndirect;
  using CFX_ResourceMgr::LoadAccelerators;
  using CFX_ResourceMgr::LoadBitmap;
  using CFX_ResourceMgr::LoadCursor;
  using CFX_ResourceMgr::LoadDialogTemplate;
  using CFX_ResourceMgr::LoadIcon;
  using CFX_ResourceMgr::LoadMenu;
  using CFX_ResourceMgr::LoadString;
  using CFX_ResourceMgr::LoadToolBar;

  int EnumResourceNames(UINT type, PDE_EnumResNameProc callback, PDE_Value user) override;
  int EnumResourceTypes(PDE_EnumResTypeProc callback, PDE_Value user) override;
  int FindResource(PDE_ResName name, UINT type) override;
  int FindResourceEx(PDE_ResName name, UINT type, WORD language) override;
  void* LoadResource(int number) override;
  void* LockResource(void* handle) override;
  int UnlockResource(void* handle) override;
  int FreeResource(void* buffer) override;
  DWORD SizeofResource(int number) override;

  QImage LoadBitmap(PDE_ResName name) override;
  QCursor LoadCursor(PDE_ResName name) override;
  QIcon LoadIcon(PDE_ResName name) override;
  BOOL LoadMenu(PDE_ResName name, platform::MenuTemplate* out) override;
  CFX_WideString& LoadString(CFX_WideString& out, PDE_ResName id) override;
  BOOL LoadToolBar(QToolBar* toolbar, PDE_ResName name) override;
  platform::DialogTemplate* LoadDialogTemplate(platform::CDialog* dialog, PDE_ResName name,
                                               QWidget* parent) override;
  BOOL CreateDialogIndirect(platform::CDialog* dialog, PDE_ResName name, QWidget* parent) override;
  BOOL LoadAccelerators(PDE_ResName name, std::vector<PDE_Accel>* out) override;
  int CreateDialogBar(CDialogBarEx* bar, QWidget* parent, PDE_ResName name, UINT style,
                      UINT barId) override;

  // The decompressed bytes of a resource; FALSE when the type or name is
  // missing, the entry is empty or does not decompress.
  BOOL Load(PDE_ResName name, UINT type, resfmt::Bytes* out);
  // The template of a dialog; FALSE when missing or malformed.
  BOOL GetDialogTemplate(PDE_ResName name, platform::DialogTemplate* out);
  // A toolbar resource and its bitmap, the bitmap's four standard greys and
  // black and white replaced by the current palette's button colours.
  BOOL LoadToolBarResource(PDE_ResName name, resfmt::ToolBarResource* out, QImage* bitmap);

 private:
  struct TypeRun {
    int first = 0;
    int count = 0;
  };
  // 0-based entry index, -1 when missing.
  int FindEntry(PDE_ResName name, UINT type) const;
  BOOL Decompress(int entry, resfmt::Bytes* out) const;
  uint32_t Word(int entry, int word) const;

  const uint32_t* m_pIndex = nullptr;
  const uint8_t* m_pData = nullptr;
  int m_nIndexLength = 0;
  uint32_t m_nReserved = 0;
  uint64_t m_nDataLength = 0;
  std::map<UINT, TypeRun> m_TypeTable;
};
