/*
 * Reads XML resource descriptions into per-id tables of strings, images, cursors, menus, toolbars,
 * accelerators and dialogs, and answers lookups from them. ResourceModule::Find() is the usual way
 * in: it loads a section on first use, merges its part files and keeps the result in a cache
 * guarded by a mutex. Load() reads a file and hands it to Parse(), which lets ResourceParser fill
 * a new module and drops it on any error. Pictures are not read while parsing; only their file
 * names are kept, and they are opened when asked for.
 */
#include "platform/ui/ResourceModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <mutex>

#include "platform/ui/qt_string.h"
#include "platform/ui/window_styles.h"

namespace platform {

namespace {

// Bounds the recursion of ReadMenuItems(), so that deeply nested input ends in an error and not in
// an exhausted stack.
constexpr int kMaxMenuDepth = 32;
// Numbers up to 1048576 either way are accepted, which leaves plenty of room for int arithmetic on
// them.
constexpr int kMaxNumber = 1 << 20;

CFX_WideString Unescape(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\\' && i + 1 < text.size()) {
      const QChar n = text[i + 1];
      if (n == u't' || n == u'n' || n == u'\\') {
        out += n == u't' ? QChar(u'\t') : n == u'n' ? QChar(u'\n') : QChar(u'\\');
        // Skips the second character too. In the text a\\t the two backslashes are used up as one
        // pair, so the t stays a letter and does not become a tab.
        ++i;
        continue;
      }
    }
    out += c;
  }
  return FromQString(out);
}

// Guards the map returned by Modules(); it must be held for every access.
std::mutex g_modules_mutex;
std::map<CFX_ByteString, std::unique_ptr<ResourceModule>>& Modules() {
  // Allocated once and never deleted, so the modules stay usable while other static objects are
  // destroyed at exit.
  static auto* modules = new std::map<CFX_ByteString, std::unique_ptr<ResourceModule>>();
  return *modules;
}

}  // namespace

// Reads the XML in one forward pass. Each Read method starts on its element's start tag and, on
// success, leaves the reader at the matching end tag. The first failure clears ok_, which stops
// the loops.
class ResourceParser {
 public:
  ResourceParser(const QByteArray& xml, ResourceModule* module) : reader_(xml), module_(module) {}

  bool Run(QString* error) {
    if (!reader_.readNextStartElement() || reader_.name() != u"resources") {
      Fail("the root element must be <resources>");
    } else {
      // Must be read before the loop, since attributes belong to the element the reader stands on.
      module_->section_ = QStringToUtf8(Attr("section").toString());
      while (ok_ && reader_.readNextStartElement()) ReadTopLevel();
    }
    // readNextStartElement() returns false at the end tag and also on malformed XML, so the reader
    // has to be asked which it was.
    if (ok_ && reader_.hasError()) Fail(reader_.errorString());
    if (!ok_ && error) *error = error_;
    return ok_;
  }

 private:
  void Fail(const QString& why) {
    // Keeps the first message; later failures are mostly its consequences.
    if (!ok_) return;
    ok_ = false;
    error_ = QStringLiteral("line %1: %2").arg(reader_.lineNumber()).arg(why);
  }

  QStringView Attr(const char* name) { return reader_.attributes().value(QLatin1String(name)); }

  // An attribute that must be a whole number within range.
  int Number(const char* name, int fallback, bool required = false) {
    const auto value = Attr(name);
    // A missing attribute and an empty one are treated alike: both take the fallback, or fail if
    // the number is required.
    if (value.isEmpty()) {
      if (required) Fail(QStringLiteral("missing attribute %1").arg(QString::fromLatin1(name)));
      return fallback;
    }
    bool parsed = false;
    // Decimal only, so a value such as 0x10 is refused.
    const int number = value.toInt(&parsed);
    if (!parsed || number < -kMaxNumber || number > kMaxNumber) {
      Fail(QStringLiteral("bad number in %1").arg(QString::fromLatin1(name)));
      return fallback;
    }
    return number;
  }

  // Ids are 16-bit values. With required false a missing id gives 0.
  UINT Id(bool required = true) {
    const int id = Number("id", 0, required);
    if (id < 0 || id > 0xFFFF) Fail(QStringLiteral("id out of range"));
    return static_cast<UINT>(id);
  }

  CFX_WideString Text(const char* name) {
    return Unescape(Attr(name).toString());
  }

  DWORD Style() {
    const QString text = Attr("style").toString();
    bool known = true;
    // The parser of the style text reports unknown words through the flag, and these fail the
    // whole file.
    const DWORD style = ParseStyleText(text.toStdString(), &known);
    if (!known) Fail(QStringLiteral("unknown style in \"%1\"").arg(text));
    return style;
  }

  void ReadTopLevel() {
    const auto name = reader_.name();
    if (name == u"string") {
      const UINT id = Id();
      // Plain assignment, so a later string with the same id in one file replaces the earlier one.
      // The other kinds of resource behave the same way.
      module_->strings_[id] = Text("text");
      // Attributes must be read before this call, as it moves the reader on to the end tag.
      reader_.skipCurrentElement();
    } else if (name == u"image") {
      const UINT id = Id();
      module_->images_[id] = Attr("file").toString();
      reader_.skipCurrentElement();
    } else if (name == u"cursor") {
      ResourceModule::CursorEntry entry;
      const UINT id = Id();
      entry.file = Attr("file").toString();
      entry.hotX = Number("hotx", 0);
      entry.hotY = Number("hoty", 0);
      module_->cursors_[id] = entry;
      reader_.skipCurrentElement();
    } else if (name == u"menu") {
      MenuTemplate menu;
      menu.id = Id();
      // Reads through to the menu's end tag, so no skip is needed here. The outermost level counts
      // as depth 1.
      ReadMenuItems(&menu.items, 1);
      module_->menus_[menu.id] = std::move(menu);
    } else if (name == u"toolbar") {
      ReadToolbar();
    } else if (name == u"accelerators") {
      ReadAccelerators();
    } else if (name == u"dialog") {
      ReadDialog();
    } else {
      Fail(QStringLiteral("unknown element <%1>").arg(name.toString()));
    }
  }

  void ReadMenuItems(std::vector<MenuItemTemplate>* items, int depth) {
    if (depth > kMaxMenuDepth) {
      Fail(QStringLiteral("menus nest too deep"));
      return;
    }
    while (ok_ && reader_.readNextStartElement()) {
      MenuItemTemplate item;
      const auto name = reader_.name();
      if (name == u"separator") {
        item.separator = true;
        reader_.skipCurrentElement();
      } else if (name == u"item" || name == u"popup") {
        item.popup = name == u"popup";
        // A popup may go without an id, but an item needs one.
        item.id = Id(!item.popup);
        item.text = Text("text");
        item.grayed = Attr("grayed") == u"1";
        item.checked = Attr("checked") == u"1";
        // The recursion uses up the popup's children and its end tag; a plain item has to be
        // skipped over instead. Either way the next round finds the next sibling.
        if (item.popup)
          ReadMenuItems(&item.children, depth + 1);
        else
          reader_.skipCurrentElement();
      } else {
        Fail(QStringLiteral("unknown menu element <%1>").arg(name.toString()));
        return;
      }
      items->push_back(std::move(item));
    }
  }

  void ReadToolbar() {
    ToolbarTemplate toolbar;
    toolbar.id = Id();
    toolbar.imageWidth = Number("width", 16);
    toolbar.imageHeight = Number("height", 15);
    if (toolbar.imageWidth <= 0 || toolbar.imageWidth > 256 || toolbar.imageHeight <= 0 ||
        toolbar.imageHeight > 256)
      Fail(QStringLiteral("bad toolbar image size"));
    while (ok_ && reader_.readNextStartElement()) {
      const auto name = reader_.name();
      if (name == u"separator") {
        // A separator is stored as command 0 among the buttons, which is why a button with id 0 is
        // refused below.
        toolbar.commands.push_back(0);
      } else if (name == u"button") {
        const UINT id = Id();
        if (ok_ && id == 0) Fail(QStringLiteral("a toolbar button needs a command id"));
        toolbar.commands.push_back(id);
      } else {
        Fail(QStringLiteral("unknown toolbar element <%1>").arg(name.toString()));
        return;
      }
      reader_.skipCurrentElement();
    }
    module_->toolbars_[toolbar.id] = std::move(toolbar);
  }

  void ReadAccelerators() {
    AcceleratorTemplate table;
    table.id = Id();
    while (ok_ && reader_.readNextStartElement()) {
      if (reader_.name() != u"accel") {
        Fail(QStringLiteral("unknown accelerator element <%1>").arg(reader_.name().toString()));
        return;
      }
      AcceleratorEntry entry;
      const int cmd = Number("cmd", 0, true);
      // Stricter than Id(): command 0 is refused too. The narrowing on the next line loses nothing
      // for a value that passes.
      if (ok_ && (cmd <= 0 || cmd > 0xFFFF)) Fail(QStringLiteral("bad accelerator command"));
      entry.cmd = static_cast<uint16_t>(cmd);
      entry.key = AcceleratorKeyFromName(Attr("key").toString());
      // 0 is AcceleratorKeyFromName()'s answer for an unknown name.
      if (ok_ && entry.key == 0)
        Fail(QStringLiteral("unknown accelerator key \"%1\"").arg(Attr("key").toString()));
      // Flags may be parted by blanks, commas or bars in any mix: "VIRTKEY, CONTROL" gives 0x01 |
      // 0x08 = 0x09.
      const QStringList flags = Attr("flags").toString().split(QRegularExpression(QStringLiteral("[\\s,|]+")),
                                                               Qt::SkipEmptyParts);
      for (const QString& flag : flags) {
        // The bits are those of the Windows ACCEL structure.
        if (flag == u"VIRTKEY") entry.flags |= 0x01;
        else if (flag == u"NOINVERT") entry.flags |= 0x02;
        else if (flag == u"SHIFT") entry.flags |= 0x04;
        else if (flag == u"CONTROL") entry.flags |= 0x08;
        else if (flag == u"ALT") entry.flags |= 0x10;
        else Fail(QStringLiteral("unknown accelerator flag %1").arg(flag));
      }
      table.entries.push_back(entry);
      reader_.skipCurrentElement();
    }
    module_->accelerators_[table.id] = std::move(table);
  }

  void ReadDialog() {
    DialogTemplate dialog;
    dialog.id = Id();
    dialog.caption = Text("caption");
    dialog.x = Number("x", 0);
    dialog.y = Number("y", 0);
    // The size is required, while a missing position is taken as 0.
    dialog.cx = Number("cx", 0, true);
    dialog.cy = Number("cy", 0, true);
    dialog.style = Style();
    dialog.fontName = Text("font");
    dialog.pointSize = Number("size", 8);
    if (dialog.pointSize <= 0 || dialog.pointSize > 72) Fail(QStringLiteral("bad font size"));
    while (ok_ && reader_.readNextStartElement()) {
      if (reader_.name() != u"control") {
        Fail(QStringLiteral("unknown dialog element <%1>").arg(reader_.name().toString()));
        return;
      }
      DialogItemTemplate item;
      // Read with Number() and not Id(), because -1 is allowed here and a control may have no id
      // at all.
      const int id = Number("id", 0);
      // -1 (IDC_STATIC) is kept as 0xFFFF, its 16-bit form.
      item.id = id == -1 ? 0xFFFFu : static_cast<UINT>(id);
      if (id < -1 || id > 0xFFFF) Fail(QStringLiteral("id out of range"));
      item.className = Text("class");
      item.text = Text("text");
      item.x = Number("x", 0, true);
      item.y = Number("y", 0, true);
      item.cx = Number("cx", 0, true);
      item.cy = Number("cy", 0, true);
      item.style = Style();
      // Controls are visible unless the attribute is 0.
      item.visible = Number("visible", 1) != 0;
      dialog.items.push_back(std::move(item));
      reader_.skipCurrentElement();
    }
    module_->dialogs_[dialog.id] = std::move(dialog);
  }

  QXmlStreamReader reader_;
  // Not owned; Parse() keeps the module alive while the parser runs.
  ResourceModule* module_;
  bool ok_ = true;
  QString error_;
};

std::unique_ptr<ResourceModule> ResourceModule::Parse(const QByteArray& xml, const QString& baseDir,
                                                      QString* error) {
  auto module = std::make_unique<ResourceModule>();
  module->base_dir_ = baseDir;
  ResourceParser parser(xml, module.get());
  // A failure discards the module with all that was read so far, so callers never see a
  // half-filled one.
  if (!parser.Run(error)) return nullptr;
  return module;
}

std::unique_ptr<ResourceModule> ResourceModule::Load(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("cannot read %1").arg(path);
    return nullptr;
  }
  // The file's own folder becomes the base that relative image and cursor names are resolved
  // against.
  return Parse(file.readAll(), QFileInfo(path).path(), error);
}

// The lock is held while loading, so a section is parsed once even if several threads ask for it.
// RegisterModule() takes the same non-recursive mutex and must not be called from within. The
// returned pointer belongs to the cache and is valid until that section is registered anew or
// removed.
ResourceModule* ResourceModule::Find(const CFX_ByteString& section) {
  std::lock_guard<std::mutex> lock(g_modules_mutex);
  auto it = Modules().find(section);
  if (it != Modules().end()) return it->second.get();
  // Section names come from our own code, but keep them to plain names.
  for (FX_STRSIZE i = 0; i < section.GetLength(); ++i) {
    // The name becomes part of a path and of a wildcard pattern below, where characters such as
    // '.', '/' and '*' would have a meaning of their own. A refused name returns null and is not
    // cached.
    const char c = section.c_str()[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      return nullptr;
  }
  std::unique_ptr<ResourceModule> module;
  const QString name = QString::fromLatin1(section.c_str());
  const QString path = QStringLiteral(":/folivane/%1.xml").arg(name);
  if (!section.IsEmpty() && QFile::exists(path)) module = Load(path);
  if (!section.IsEmpty()) {
    const QDir dir(QStringLiteral(":/folivane"));
    // Part files have a second name part, as in Main.extra.xml beside Main.xml. They are sorted by
    // name, which fixes the order of merging and thereby which entry wins.
    const QStringList parts =
        dir.entryList({QStringLiteral("%1.*.xml").arg(name)}, QDir::Files, QDir::Name);
    for (const QString& part : parts) {
      std::unique_ptr<ResourceModule> extra = Load(dir.filePath(part));
      // A part that cannot be read or parsed is passed over, and the remaining ones are still
      // merged.
      if (!extra) continue;
      if (!module) {
        module = std::move(extra);
        // The first part stands in for a missing main file and takes the requested section name,
        // whatever its own attribute says.
        module->section_ = section;
      } else {
        module->MergeFrom(*extra);
      }
    }
  }
  // Taken before the move below, which leaves module empty. It is null if nothing was loaded.
  ResourceModule* found = module.get();
  // A section without a file is remembered as missing too.
  Modules()[section] = std::move(module);
  return found;
}

// Replaces whatever is cached for the section. A null module removes the entry, also one that
// marks the section as missing, so the next Find() looks for the files again.
void ResourceModule::RegisterModule(const CFX_ByteString& section,
                                    std::unique_ptr<ResourceModule> module) {
  std::lock_guard<std::mutex> lock(g_modules_mutex);
  if (module)
    Modules()[section] = std::move(module);
  else
    Modules().erase(section);
}

// text may be null to ask only whether the id exists, and it is left alone when FALSE is returned.
BOOL ResourceModule::LoadString(UINT id, CFX_WideString* text) const {
  auto it = strings_.find(id);
  if (it == strings_.end()) return FALSE;
  if (text) *text = it->second;
  return TRUE;
}

// An unknown id gives an empty string, the same as a stored empty text; LoadString() tells the two
// apart.
CFX_WideString ResourceModule::GetString(UINT id) const {
  CFX_WideString text;
  LoadString(id, &text);
  return text;
}

// The pointer leads into the module's own table and lives no longer than the module. The menu,
// toolbar and accelerator lookups below work the same way.
const DialogTemplate* ResourceModule::GetDialog(UINT id) const {
  auto it = dialogs_.find(id);
  return it == dialogs_.end() ? nullptr : &it->second;
}

const MenuTemplate* ResourceModule::GetMenu(UINT id) const {
  auto it = menus_.find(id);
  return it == menus_.end() ? nullptr : &it->second;
}

const ToolbarTemplate* ResourceModule::GetToolbar(UINT id) const {
  auto it = toolbars_.find(id);
  return it == toolbars_.end() ? nullptr : &it->second;
}

const AcceleratorTemplate* ResourceModule::GetAccelerators(UINT id) const {
  auto it = accelerators_.find(id);
  return it == accelerators_.end() ? nullptr : &it->second;
}

// Gives the Windows virtual key code, or 0 for an unknown name. A single letter may be in either
// case, but the longer names must be in capitals.
uint16_t AcceleratorKeyFromName(const QString& name) {
  if (name.size() == 1) {
    const QChar c = name.at(0).toUpper();
    // For letters and digits the key code equals the character code of the capital letter or
    // digit.
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return c.unicode();
    return 0;
  }
  if (name.size() >= 2 && name.at(0) == u'F') {
    bool ok = false;
    const int n = name.mid(1).toInt(&ok);
    // Function keys run on from 0x70, so F5 is 0x70 + 5 - 1 = 0x74. F25 is out of range, matches
    // no name further down and ends as 0.
    if (ok && n >= 1 && n <= 24) return static_cast<uint16_t>(0x70 + n - 1);
  }
  static const std::pair<const char*, uint16_t> kNames[] = {
      {"BACK", 0x08},     {"TAB", 0x09},       {"RETURN", 0x0D},   {"ESCAPE", 0x1B},
      {"SPACE", 0x20},    {"PRIOR", 0x21},     {"NEXT", 0x22},     {"END", 0x23},
      {"HOME", 0x24},     {"LEFT", 0x25},      {"UP", 0x26},       {"RIGHT", 0x27},
      {"DOWN", 0x28},     {"INSERT", 0x2D},    {"DELETE", 0x2E},   {"MULTIPLY", 0x6A},
      {"ADD", 0x6B},      {"SUBTRACT", 0x6D},  {"DECIMAL", 0x6E},  {"DIVIDE", 0x6F},
      {"OEM_PLUS", 0xBB}, {"OEM_MINUS", 0xBD}, {"OEM_COMMA", 0xBC}, {"OEM_PERIOD", 0xBE}};
  for (const auto& [text, vk] : kNames)
    if (name == QLatin1String(text)) return vk;
  return 0;
}

// Writes 16-bit words, low byte first: 1, image width, image height, number of commands, then the
// commands. A 16 by 15 toolbar with command 100 and a separator gives 01 00 10 00 0F 00 02 00 64
// 00 00 00.
std::vector<uint8_t> ToolbarResourceBytes(const ToolbarTemplate& toolbar) {
  std::vector<uint8_t> bytes;
  auto word = [&bytes](unsigned value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
  };
  word(1);
  word(static_cast<unsigned>(toolbar.imageWidth));
  word(static_cast<unsigned>(toolbar.imageHeight));
  word(static_cast<unsigned>(toolbar.commands.size()));
  for (UINT id : toolbar.commands) word(id);
  return bytes;
}

// An unknown id gives a null image, and so does a file that Qt cannot read.
QImage ResourceModule::LoadImage(UINT id) const {
  auto it = images_.find(id);
  if (it == images_.end()) return QImage();
  return QImage(QDir(base_dir_).filePath(it->second));
}

QImage ResourceModule::LoadImage2x(UINT id) const {
  auto it = images_.find(id);
  if (it == images_.end() || !it->second.endsWith(QStringLiteral(".png"))) return QImage();
  const QString path = QDir(base_dir_).filePath(it->second);
  const QString twice = path.left(path.size() - 4) + QStringLiteral("@2x.png");
  if (!QFile::exists(twice)) return QImage();
  QImage image(twice);
  // Makes the picture count as half its pixel size in layout, so 32 by 30 pixels take the space of
  // 16 by 15.
  image.setDevicePixelRatio(2.0);
  return image;
}

// Copies what this module lacks: emplace() does nothing for an id that is already there, so the
// module loaded earlier wins.
void ResourceModule::MergeFrom(const ResourceModule& other) {
  const QDir otherDir(other.base_dir_);
  for (const auto& [id, text] : other.strings_) strings_.emplace(id, text);
  // File names are tied to the other module's folder now, since its base_dir_ is not carried over.
  // An absolute path passes unchanged through filePath() when the picture is loaded later.
  for (const auto& [id, file] : other.images_) images_.emplace(id, otherDir.filePath(file));
  for (const auto& [id, entry] : other.cursors_) {
    CursorEntry copy = entry;
    copy.file = otherDir.filePath(entry.file);
    cursors_.emplace(id, copy);
  }
  for (const auto& [id, menu] : other.menus_) menus_.emplace(id, menu);
  for (const auto& [id, toolbar] : other.toolbars_) toolbars_.emplace(id, toolbar);
  for (const auto& [id, table] : other.accelerators_) accelerators_.emplace(id, table);
  for (const auto& [id, dialog] : other.dialogs_) dialogs_.emplace(id, dialog);
}

QCursor ResourceModule::LoadCursor(UINT id) const {
  auto it = cursors_.find(id);
  // An unknown id or an unreadable picture gives the default arrow cursor.
  if (it == cursors_.end()) return QCursor();
  const QPixmap pixmap(QDir(base_dir_).filePath(it->second.file));
  if (pixmap.isNull()) return QCursor();
  return QCursor(pixmap, it->second.hotX, it->second.hotY);
}

// A missing section and a missing id both give an empty string. The section is loaded here if this
// is its first use.
CFX_WideString LoadResString(const CFX_ByteString& section, UINT id) {
  ResourceModule* module = ResourceModule::Find(section);
  return module ? module->GetString(id) : CFX_WideString();
}

}  // namespace platform
