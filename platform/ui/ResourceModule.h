#pragma once

// The built-in resources of one module section ("Quillon" for the program,
// "<Module>_DLL" for a module): string table, images, cursors, menus and
// dialog templates. They are kept as XML data files and compiled into the
// program as Qt resources under ":/folivane/<section>.xml".
//
// File format:
//   <resources section="Quillon">
//     <string id="101" text="..."/>
//     <image id="200" file="images/x.png"/>          (relative to the XML file)
//     <cursor id="3" file="cursors/hand.png" hotx="5" hoty="1"/>
//     <menu id="128"><popup text="&amp;File"><item id="57601" text="&amp;Open\tCtrl+O"/>
//       <separator/></popup></menu>
//     <toolbar id="599" width="24" height="24"><button id="57601"/><separator/></toolbar>
//     <accelerators id="6669"><accel cmd="57665" key="Q" flags="VIRTKEY CONTROL"/></accelerators>
//       (key: a letter or digit, or a VK_ name without "VK_", such as F8, HOME,
//        ADD; flags: VIRTKEY, NOINVERT, SHIFT, CONTROL, ALT)
//     <dialog id="130" caption="..." x="0" y="0" cx="186" cy="62" font="MS Shell Dlg"
//             size="8" style="...">
//       <control id="1" class="Button" text="OK" x="7" y="41" cx="50" cy="14"
//                style="BS_DEFPUSHBUTTON | WS_TABSTOP"/>
//       (a control with visible="0" starts hidden)
//     </dialog>
//   </resources>
// Texts may use the escapes \t, \n and \\.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <QCursor>
#include <QImage>
#include <QString>

#include "engine/core/CFX_ByteString.h"
#include "engine/core/CFX_WideString.h"

namespace platform {

struct DialogItemTemplate {
  UINT id = 0;
  CFX_WideString className;
  CFX_WideString text;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  DWORD style = 0;
  bool visible = true;  // visible="0": the control starts hidden
};

struct DialogTemplate {
  UINT id = 0;
  CFX_WideString caption;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  DWORD style = 0;
  DWORD exStyle = 0;  // WS_EX_*; binary templates carry it
  CFX_WideString fontName;  // empty: the application font
  int pointSize = 8;
  std::vector<DialogItemTemplate> items;
};

struct MenuItemTemplate {
  UINT id = 0;  // 0 for popups and separators
  CFX_WideString text;
  bool separator = false;
  bool grayed = false;
  bool checked = false;
  std::vector<MenuItemTemplate> children;  // non-empty or popup = true for a popup
  bool popup = false;
};

struct MenuTemplate {
  UINT id = 0;
  std::vector<MenuItemTemplate> items;
};

// A toolbar resource: the button image size and the command ids of its
// positions in order, 0 for a separator.
struct ToolbarTemplate {
  UINT id = 0;
  int imageWidth = 16;
  int imageHeight = 15;
  std::vector<UINT> commands;
};

// The toolbar resource as its binary form: little-endian 16-bit words
// version (1), image width, image height, item count, then the ids.
std::vector<uint8_t> ToolbarResourceBytes(const ToolbarTemplate& toolbar);

// One entry of an accelerator table: ACCEL flags (0x01 virtual key, 0x02
// no-invert, 0x04 Shift, 0x08 Ctrl, 0x10 Alt), virtual-key code, command.
struct AcceleratorEntry {
  uint8_t flags = 0;
  uint16_t key = 0;
  uint16_t cmd = 0;
};

struct AcceleratorTemplate {
  UINT id = 0;
  std::vector<AcceleratorEntry> entries;  // in table order
};

// The virtual-key code of a key name of the accelerator format ("Q", "7",
// "F8", "HOME", "ADD", ...); 0 when unknown.
uint16_t AcceleratorKeyFromName(const QString& name);

class ResourceModule {
 public:
  // Parses a resource file. `baseDir` is where image and cursor paths start.
  // Null (with *error set) when the XML is malformed.
  static std::unique_ptr<ResourceModule> Parse(const QByteArray& xml, const QString& baseDir,
                                               QString* error = nullptr);
  static std::unique_ptr<ResourceModule> Load(const QString& path, QString* error = nullptr);

  // The module of a section: one registered by RegisterModule, else the
  // compiled-in ":/folivane/<section>.xml" together with every
  // ":/folivane/<section>.<part>.xml" (parts add what the main file lacks),
  // loaded once. Null when none exists.
  static ResourceModule* Find(const CFX_ByteString& section);
  // Replaces the module of a section (null removes it).
  static void RegisterModule(const CFX_ByteString& section, std::unique_ptr<ResourceModule> module);

  const CFX_ByteString& GetSection() const { return section_; }
  // The string with that number; FALSE when the table lacks it.
  BOOL LoadString(UINT id, CFX_WideString* text) const;
  CFX_WideString GetString(UINT id) const;
  const DialogTemplate* GetDialog(UINT id) const;
  const MenuTemplate* GetMenu(UINT id) const;
  const ToolbarTemplate* GetToolbar(UINT id) const;
  const AcceleratorTemplate* GetAccelerators(UINT id) const;
  // Null image / default cursor when missing or unreadable.
  QImage LoadImage(UINT id) const;
  // The image's double-resolution copy ("<file>@2x.png" beside the file),
  // with device pixel ratio 2; null when there is none.
  QImage LoadImage2x(UINT id) const;
  QCursor LoadCursor(UINT id) const;
  BOOL HasCursor(UINT id) const { return cursors_.count(id) != 0; }

 private:
  // Adds the other module's entries that this one lacks.
  void MergeFrom(const ResourceModule& other);

  struct CursorEntry {
    QString file;
    int hotX = 0;
    int hotY = 0;
  };

  CFX_ByteString section_;
  QString base_dir_;
  std::map<UINT, CFX_WideString> strings_;
  std::map<UINT, QString> images_;
  std::map<UINT, CursorEntry> cursors_;
  std::map<UINT, MenuTemplate> menus_;
  std::map<UINT, ToolbarTemplate> toolbars_;
  std::map<UINT, AcceleratorTemplate> accelerators_;
  std::map<UINT, DialogTemplate> dialogs_;

  friend class ResourceParser;
};

// The text with that number from the section's built-in table, empty when
// missing.
CFX_WideString LoadResString(const CFX_ByteString& section, UINT id);

}  // namespace platform
