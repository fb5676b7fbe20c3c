#include "platform/registry/registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/paths/case_folding.h"

namespace platform {
namespace {

constexpr size_t kMaxKeyNameUnits = 255;
constexpr size_t kMaxValueNameUnits = 16383;
constexpr int64_t kRootKeyId = 1;
constexpr int kBusyTimeoutMs = 60000;
constexpr int kHiveCount = 3;
const char* const kHiveFileNames[kHiveCount] = {
    "HKEY_CLASSES_ROOT.db", "HKEY_CURRENT_USER.db", "HKEY_LOCAL_MACHINE.db"};

// Schema: keys form a tree by parent id; names are kept as UTF-16 bytes
// exactly as created, next to their case-folded form that the lookups and the
// uniqueness rules use. Ids are never reused (AUTOINCREMENT), so a handle to a
// deleted key can tell that its key is gone.
const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS keys("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " parent INTEGER NOT NULL,"
    " name BLOB NOT NULL,"
    " fold BLOB NOT NULL,"
    " UNIQUE(parent, fold));"
    "CREATE TABLE IF NOT EXISTS vals("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " key INTEGER NOT NULL,"
    " name BLOB NOT NULL,"
    " fold BLOB NOT NULL,"
    " type INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " UNIQUE(key, fold));"
    "INSERT OR IGNORE INTO keys(id, parent, name, fold) VALUES(1, 0, x'', x'');";

struct Hive {
  sqlite3* db = nullptr;
  pid_t owner = 0;  // the process that opened `db`
  int updates = 0;  // RegUpdateAtomically calls running on `db`
  // Connections of the processes this one was forked from: never used nor
  // closed here, only still held (their memory is part of this process).
  // A plain list, so that the hives stay trivially destructible and usable
  // while the process exits.
  struct Held {
    sqlite3* db;
    Held* next;
  };
  Held* inherited = nullptr;
};

struct KeyRef {
  int hive = 0;
  int64_t id = 0;
};

std::mutex g_mutex;  // guards everything below
Hive g_hives[kHiveCount];
std::unordered_map<uintptr_t, KeyRef> g_handles;
uintptr_t g_nextHandle = 0x10000;

// ---------------------------------------------------------------- names

std::u16string_view ToView(LPCWSTR text) {
  if (!text) return {};
  return std::u16string_view(text);
}

// UTF-16 units from stored bytes; an odd last byte is dropped.
std::u16string U16FromBytes(const std::string& bytes) {
  std::u16string out(bytes.size() / sizeof(char16_t), u'\0');
  if (!out.empty()) memcpy(out.data(), bytes.data(), out.size() * sizeof(char16_t));
  return out;
}

// Splits a backslash-separated path into its non-empty components; false when
// a component is too long.
bool SplitKeyPath(LPCWSTR path, std::vector<std::u16string>* parts) {
  std::u16string_view rest = ToView(path);
  std::u16string cur;
  for (char16_t c : rest) {
    if (c == u'\\') {
      if (!cur.empty()) parts->push_back(std::move(cur));
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) parts->push_back(std::move(cur));
  for (const auto& p : *parts) {
    if (p.size() > kMaxKeyNameUnits) return false;
  }
  return true;
}

// ---------------------------------------------------------------- storage

std::string HomeFolder() {
  const char* home = getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid())) {
    if (pw->pw_dir) return pw->pw_dir;
  }
  return "/tmp";
}

std::string StorageFolder() {
  const char* dir = getenv("FOLIVANE_REGISTRY_DIR");
  if (dir && *dir) return dir;
  const char* config = getenv("XDG_CONFIG_HOME");
  std::string base = (config && config[0] == '/') ? std::string(config)
                                                  : HomeFolder() + "/.config";
  return base + "/folivane-registry";
}

bool MakeFolders(const std::string& path) {
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    std::string part = path.substr(0, pos);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // The folder holds every user setting: keep it private.
  if ((st.st_mode & 0777) != 0700) chmod(path.c_str(), 0700);
  return true;
}

// One attempt at opening a hive file: WAL mode, busy timeout, schema.
sqlite3* TryOpenDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                          SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  bool ok = false;
  {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL;", -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* mode = sqlite3_column_text(st, 0);
      ok = mode && strcmp(reinterpret_cast<const char*>(mode), "wal") == 0;
    }
    sqlite3_finalize(st);
  }
  ok = ok &&
       sqlite3_exec(db, "PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                    nullptr) == SQLITE_OK &&
       sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) ==
           SQLITE_OK;
  if (ok) {
    ok = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = sqlite3_exec(db, ok ? "COMMIT;" : "ROLLBACK;", nullptr, nullptr,
                      nullptr) == SQLITE_OK &&
         ok;
  }
  if (!ok) {
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

sqlite3* OpenHiveDatabase(int hive) {
  std::string folder = StorageFolder();
  if (!MakeFolders(folder)) return nullptr;
  std::string path = folder + "/" + kHiveFileNames[hive];
  // Create the file with private permissions first; SQLite gives its WAL and
  // shared-memory files the same mode.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  fchmod(fd, 0600);
  close(fd);

  // Another process may be creating or converting the same file at this
  // moment; some of those steps answer "busy" without waiting, so the whole
  // opening is tried again for a while.
  for (int attempt = 0; attempt < 400; ++attempt) {
    if (attempt) usleep(25 * 1000);
    sqlite3* db = TryOpenDatabase(path);
    if (db) return db;
  }
  return nullptr;
}

// The hive's connection, opened on first use. A connection inherited through
// fork() is left alone (closing it could disturb the parent's locks) and a new
// one is opened.
sqlite3* HiveDb(int hive) {
  Hive& h = g_hives[hive];
  pid_t self = getpid();
  if (h.db && h.owner != self) {
    h.inherited = new Hive::Held{h.db, h.inherited};
    h.db = nullptr;
  }
  if (!h.db) {
    h.db = OpenHiveDatabase(hive);
    h.owner = self;
  }
  return h.db;
}

// Prepared statements kept for the next call with the same connection and
// SQL text (parsing the SQL costs more than most calls' work); only the
// ones not in use are listed here.
struct CachedStmt {
  sqlite3* db;
  const char* sql;
  sqlite3_stmt* stmt;
};
std::mutex g_stmtMutex;
// Set when the list below is destroyed (a plain flag, readable at any step
// of the exit): a library's exit handler may close its hives after this
// file's destructors ran, and statements are then no longer kept.
bool g_stmtsGone = false;
struct KeptStmts {
  std::vector<CachedStmt> list;
  ~KeptStmts() {
    std::lock_guard<std::mutex> lock(g_stmtMutex);
    for (const CachedStmt& kept : list) sqlite3_finalize(kept.stmt);
    list.clear();
    g_stmtsGone = true;
  }
};
KeptStmts g_kept;
std::vector<CachedStmt>& g_freeStmts = g_kept.list;

// Finalizes the kept statements of a connection that is about to close.
void DropCachedStatements(sqlite3* db) {
  std::lock_guard<std::mutex> lock(g_stmtMutex);
  if (g_stmtsGone) return;
  for (size_t i = 0; i < g_freeStmts.size();) {
    if (g_freeStmts[i].db == db) {
      sqlite3_finalize(g_freeStmts[i].stmt);
      g_freeStmts[i] = g_freeStmts.back();
      g_freeStmts.pop_back();
    } else {
      ++i;
    }
  }
}

// A prepared statement, taken from the kept ones or prepared, and kept
// again (reset, bindings cleared) when done. Every statement is
// parameterised; names and data are bound, never pasted into SQL.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) : db_(db), sql_(sql) {
    {
      std::lock_guard<std::mutex> lock(g_stmtMutex);
      for (size_t i = 0; !g_stmtsGone && i < g_freeStmts.size(); ++i) {
        if (g_freeStmts[i].db == db && g_freeStmts[i].sql == sql) {
          stmt_ = g_freeStmts[i].stmt;
          g_freeStmts[i] = g_freeStmts.back();
          g_freeStmts.pop_back();
          return;
        }
      }
    }
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
    }
  }
  ~Stmt() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    std::lock_guard<std::mutex> lock(g_stmtMutex);
    if (g_stmtsGone) {
      sqlite3_finalize(stmt_);
      return;
    }
    g_freeStmts.push_back({db_, sql_, stmt_});
  }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  void Bind(int i, int64_t v) {
    if (stmt_) sqlite3_bind_int64(stmt_, i, v);
  }
  void Bind(int i, const void* data, size_t size) {
    // A null pointer would bind SQL NULL; an empty blob must stay a blob.
    static const char kEmpty = 0;
    if (stmt_) {
      sqlite3_bind_blob64(stmt_, i, size ? data : &kEmpty, size,
                          SQLITE_TRANSIENT);
    }
  }
  void Bind(int i, const std::u16string& text) {
    Bind(i, text.data(), text.size() * sizeof(char16_t));
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
  std::string Blob(int col) {
    const void* p = sqlite3_column_blob(stmt_, col);
    int n = sqlite3_column_bytes(stmt_, col);
    return p && n > 0 ? std::string(static_cast<const char*>(p), n)
                      : std::string();
  }
  std::u16string Text16(int col) { return U16FromBytes(Blob(col)); }

 private:
  sqlite3* db_ = nullptr;
  const char* sql_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

// A write transaction taken at once (BEGIN IMMEDIATE) so that two writers
// wait for each other instead of failing on a lock upgrade. Inside a
// transaction already open on the connection (RegUpdateAtomically) it is a
// savepoint of that one, so a failed call still undoes its own part.
class WriteTxn {
 public:
  WriteTxn() = default;
  ~WriteTxn() {
    if (!active_) return;
    if (nested_) {
      sqlite3_exec(db_, "ROLLBACK TO regcall; RELEASE regcall;", nullptr, nullptr, nullptr);
    } else {
      sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
    }
  }
  WriteTxn(const WriteTxn&) = delete;
  WriteTxn& operator=(const WriteTxn&) = delete;

  // False when the transaction could not be started.
  bool Begin(sqlite3* db) {
    db_ = db;
    nested_ = sqlite3_get_autocommit(db_) == 0;
    active_ = sqlite3_exec(db_, nested_ ? "SAVEPOINT regcall;" : "BEGIN IMMEDIATE;", nullptr,
                           nullptr, nullptr) == SQLITE_OK;
    return active_;
  }
  bool Commit() {
    if (!active_) return false;
    active_ = false;
    if (sqlite3_exec(db_, nested_ ? "RELEASE regcall;" : "COMMIT;", nullptr, nullptr,
                     nullptr) == SQLITE_OK)
      return true;
    sqlite3_exec(db_, nested_ ? "ROLLBACK TO regcall; RELEASE regcall;" : "ROLLBACK;",
                 nullptr, nullptr, nullptr);
    return false;
  }

 private:
  sqlite3* db_ = nullptr;
  bool active_ = false;
  bool nested_ = false;
};

// ---------------------------------------------------------------- handles

int RootHive(HKEY key) {
  if (key == HKEY_CLASSES_ROOT) return 0;
  if (key == HKEY_CURRENT_USER) return 1;
  if (key == HKEY_LOCAL_MACHINE) return 2;
  return -1;
}

LSTATUS ResolveHandle(HKEY key, KeyRef* ref) {
  int root = RootHive(key);
  if (root >= 0) {
    *ref = KeyRef{root, kRootKeyId};
    return ERROR_SUCCESS;
  }
  auto it = g_handles.find(reinterpret_cast<uintptr_t>(key));
  if (it == g_handles.end()) return ERROR_INVALID_HANDLE;
  *ref = it->second;
  return ERROR_SUCCESS;
}

HKEY NewHandle(const KeyRef& ref) {
  uintptr_t h = g_nextHandle;
  g_nextHandle += 8;
  g_handles[h] = ref;
  return reinterpret_cast<HKEY>(h);
}

// 1 when the key exists, 0 when not, -1 on a storage error.
int KeyExists(sqlite3* db, int64_t id) {
  Stmt st(db, "SELECT 1 FROM keys WHERE id=?1");
  st.Bind(1, id);
  int rc = st.Step();
  if (rc == SQLITE_ROW) return 1;
  return rc == SQLITE_DONE ? 0 : -1;
}

// Id of the child with that name, 0 when missing, -1 on a storage error.
int64_t FindChild(sqlite3* db, int64_t parent, const std::u16string& name) {
  Stmt st(db, "SELECT id FROM keys WHERE parent=?1 AND fold=?2");
  st.Bind(1, parent);
  st.Bind(2, FoldCase(name));
  int rc = st.Step();
  if (rc == SQLITE_ROW) return st.Int(0);
  return rc == SQLITE_DONE ? 0 : -1;
}

// Walks `parts` below `start`; the answer is ERROR_SUCCESS with the id, or the
// error to report.
LSTATUS WalkPath(sqlite3* db, int64_t start,
                 const std::vector<std::u16string>& parts, int64_t* id) {
  int64_t cur = start;
  for (const auto& part : parts) {
    int64_t child = FindChild(db, cur, part);
    if (child < 0) return ERROR_READ_FAULT;
    if (child == 0) return ERROR_FILE_NOT_FOUND;
    cur = child;
  }
  *id = cur;
  return ERROR_SUCCESS;
}

// Resolves the handle, opens its hive and checks that its key still exists.
LSTATUS Prepare(HKEY key, KeyRef* ref, sqlite3** db) {
  LSTATUS rc = ResolveHandle(key, ref);
  if (rc != ERROR_SUCCESS) return rc;
  *db = HiveDb(ref->hive);
  if (!*db) return ERROR_ACCESS_DENIED;
  int exists = KeyExists(*db, ref->id);
  if (exists < 0) return ERROR_READ_FAULT;
  return exists ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Resolves the handle, opens its hive and starts a write transaction in which
// the key is checked to still exist.
LSTATUS PrepareWrite(HKEY key, KeyRef* ref, sqlite3** db, WriteTxn* txn) {
  LSTATUS rc = ResolveHandle(key, ref);
  if (rc != ERROR_SUCCESS) return rc;
  *db = HiveDb(ref->hive);
  if (!*db) return ERROR_ACCESS_DENIED;
  if (!txn->Begin(*db)) return ERROR_WRITE_FAULT;
  int exists = KeyExists(*db, ref->id);
  if (exists < 0) return ERROR_WRITE_FAULT;
  return exists ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// For the deletions: finds the key that `parts` name below the handle's key
// inside a write transaction.
LSTATUS FindKeyForWrite(HKEY key, const std::vector<std::u16string>& parts,
                        sqlite3** db, WriteTxn* txn, int64_t* id) {
  KeyRef ref;
  LSTATUS rc = Prepare(key, &ref, db);
  if (rc != ERROR_SUCCESS) return rc;
  if (!txn->Begin(*db)) return ERROR_WRITE_FAULT;
  return WalkPath(*db, ref.id, parts, id);
}

// One call's hold on one key: the registry lock for the call's whole length,
// the key's hive opened and the key checked to still exist; for a writer, in
// a write transaction that rolls back unless committed. `rc` says whether all
// of that succeeded (otherwise it is the error to report).
struct OpenedKey {
  enum Mode { kRead, kWrite };
  OpenedKey(HKEY key, Mode mode)
      : rc(mode == kWrite ? PrepareWrite(key, &ref, &db, &txn)
                          : Prepare(key, &ref, &db)) {}
  OpenedKey(const OpenedKey&) = delete;
  OpenedKey& operator=(const OpenedKey&) = delete;

  std::lock_guard<std::mutex> lock{g_mutex};  // first in, last out
  KeyRef ref;
  sqlite3* db = nullptr;
  WriteTxn txn;
  LSTATUS rc;
};

bool DeleteValuesOf(sqlite3* db, int64_t id) {
  Stmt dv(db, "DELETE FROM vals WHERE key=?1");
  dv.Bind(1, id);
  return dv.Step() == SQLITE_DONE;
}

// Ids of every key below `top` (and `top` itself when asked).
bool CollectSubtree(sqlite3* db, int64_t top, bool includeTop,
                    std::vector<int64_t>* ids) {
  if (includeTop) ids->push_back(top);
  Stmt st(db,
          "WITH RECURSIVE sub(id) AS ("
          " SELECT id FROM keys WHERE parent=?1"
          " UNION ALL SELECT k.id FROM keys k JOIN sub s ON k.parent=s.id)"
          " SELECT id FROM sub");
  st.Bind(1, top);
  int rc;
  while ((rc = st.Step()) == SQLITE_ROW) ids->push_back(st.Int(0));
  return rc == SQLITE_DONE;
}

bool DeleteKeysAndValues(sqlite3* db, const std::vector<int64_t>& ids) {
  for (int64_t id : ids) {
    if (!DeleteValuesOf(db, id)) return false;
    if (id == kRootKeyId) continue;
    Stmt dk(db, "DELETE FROM keys WHERE id=?1");
    dk.Bind(1, id);
    if (dk.Step() != SQLITE_DONE) return false;
  }
  return true;
}

bool HasChildren(sqlite3* db, int64_t id, bool* has) {
  Stmt st(db, "SELECT 1 FROM keys WHERE parent=?1 LIMIT 1");
  st.Bind(1, id);
  int rc = st.Step();
  *has = rc == SQLITE_ROW;
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// Key classes are not kept: the class asked for is always empty.
void ClearClass(LPWSTR lpClass, DWORD* lpcchClass) {
  if (!lpcchClass) return;
  if (lpClass && *lpcchClass > 0) lpClass[0] = u'\0';
  *lpcchClass = 0;
}

// Copies a name into a caller's buffer the way the enumeration calls do.
LSTATUS CopyName(const std::u16string& name, LPWSTR buffer, DWORD* cch) {
  if (!buffer || !cch) return ERROR_INVALID_PARAMETER;
  if (name.size() + 1 > *cch) return ERROR_MORE_DATA;
  if (!name.empty()) memcpy(buffer, name.data(), name.size() * 2);
  buffer[name.size()] = u'\0';
  *cch = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Hands stored data out the way RegQueryValueEx does.
LSTATUS CopyData(DWORD type, const std::string& data, DWORD* lpType,
                 BYTE* lpData, DWORD* lpcbData) {
  if (lpType) *lpType = type;
  DWORD size = static_cast<DWORD>(data.size());
  if (lpData) {
    if (*lpcbData < size) {
      *lpcbData = size;
      return ERROR_MORE_DATA;
    }
    if (size) memcpy(lpData, data.data(), size);
  }
  if (lpcbData) *lpcbData = size;
  return ERROR_SUCCESS;
}

// Numbers are stored little-endian, as on Windows.
template <typename T>
T FromLittleEndian(const std::string& data) {
  T v = 0;
  for (size_t i = sizeof(T); i-- > 0;) {
    v = static_cast<T>((v << 8) | static_cast<unsigned char>(data[i]));
  }
  return v;
}

// Reads one value whole; ERROR_SUCCESS with its type and bytes.
LSTATUS ReadWholeValue(HKEY key, LPCWSTR name, DWORD* type, std::string* data) {
  OpenedKey k(key, OpenedKey::kRead);
  if (k.rc != ERROR_SUCCESS) return k.rc;
  Stmt st(k.db, "SELECT type, data FROM vals WHERE key=?1 AND fold=?2");
  st.Bind(1, k.ref.id);
  st.Bind(2, FoldCase(ToView(name)));
  int step = st.Step();
  if (step == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
  if (step != SQLITE_ROW) return ERROR_READ_FAULT;
  *type = static_cast<DWORD>(st.Int(0));
  *data = st.Blob(1);
  return ERROR_SUCCESS;
}

}  // namespace

// ---------------------------------------------------------------- keys

LSTATUS RegCreateKeyEx(HKEY hKey, LPCWSTR lpSubKey, DWORD /*Reserved*/,
                       LPWSTR /*lpClass*/, DWORD /*dwOptions*/,
                       REGSAM /*samDesired*/,
                       const void* /*lpSecurityAttributes*/, PHKEY phkResult,
                       DWORD* lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  std::vector<std::u16string> parts;
  if (!SplitKeyPath(lpSubKey, &parts)) return ERROR_INVALID_PARAMETER;

  OpenedKey k(hKey, OpenedKey::kWrite);
  if (k.rc != ERROR_SUCCESS) return k.rc;

  sqlite3* db = k.db;
  int64_t cur = k.ref.id;
  bool created = false;
  for (const auto& part : parts) {
    int64_t child = FindChild(db, cur, part);
    if (child < 0) return ERROR_WRITE_FAULT;
    created = child == 0;
    if (created) {
      Stmt ins(db, "INSERT INTO keys(parent, name, fold) VALUES(?1, ?2, ?3)");
      ins.Bind(1, cur);
      ins.Bind(2, part);
      ins.Bind(3, FoldCase(part));
      if (ins.Step() != SQLITE_DONE) return ERROR_WRITE_FAULT;
      child = sqlite3_last_insert_rowid(db);
    }
    cur = child;
  }
  if (!k.txn.Commit()) return ERROR_WRITE_FAULT;
  *phkResult = NewHandle(KeyRef{k.ref.hive, cur});
  if (lpdwDisposition) {
    *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  }
  return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyEx(HKEY hKey, LPCWSTR lpSubKey, DWORD /*ulOptions*/,
                     REGSAM /*samDesired*/, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  std::vector<std::u16string> parts;
  if (!SplitKeyPath(lpSubKey, &parts)) return ERROR_INVALID_PARAMETER;

  OpenedKey k(hKey, OpenedKey::kRead);
  if (k.rc != ERROR_SUCCESS) return k.rc;
  int64_t id = 0;
  LSTATUS rc = WalkPath(k.db, k.ref.id, parts, &id);
  if (rc != ERROR_SUCCESS) return rc;
  *phkResult = NewHandle(KeyRef{k.ref.hive, id});
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY hKey) {
  if (RootHive(hKey) >= 0) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_handles.erase(reinterpret_cast<uintptr_t>(hKey))
             ? ERROR_SUCCESS
             : ERROR_INVALID_HANDLE;
}

namespace {

// Removes the key lpSubKey names below hKey. A single key must have no
// sub-keys and never be a hive's root; a whole tree takes every key below
// with it, and without a sub-key named only the content of hKey goes.
LSTATUS DeleteKeyAt(HKEY hKey, LPCWSTR lpSubKey, bool wholeTree) {
  std::vector<std::u16string> parts;
  if (!SplitKeyPath(lpSubKey, &parts)) return ERROR_INVALID_PARAMETER;

  std::lock_guard<std::mutex> lock(g_mutex);
  sqlite3* db = nullptr;
  WriteTxn txn;
  int64_t id = 0;
  LSTATUS rc = FindKeyForWrite(hKey, parts, &db, &txn, &id);
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<int64_t> ids;
  if (wholeTree) {
    // Without a sub-key the key itself stays and only its content goes; the
    // root of a hive is never removed either.
    bool includeTop = !parts.empty();
    if (!CollectSubtree(db, id, true, &ids)) return ERROR_WRITE_FAULT;
    if (!includeTop) {
      if (!DeleteValuesOf(db, id)) return ERROR_WRITE_FAULT;
      ids.erase(ids.begin());
    }
  } else {
    if (id == kRootKeyId) return ERROR_ACCESS_DENIED;
    bool has = false;
    if (!HasChildren(db, id, &has)) return ERROR_WRITE_FAULT;
    if (has) return ERROR_ACCESS_DENIED;
    ids.push_back(id);
  }
  if (!DeleteKeysAndValues(db, ids) || !txn.Commit()) return ERROR_WRITE_FAULT;
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegDeleteKey(HKEY hKey, LPCWSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  return DeleteKeyAt(hKey, lpSubKey, false);
}

LSTATUS RegDeleteTree(HKEY hKey, LPCWSTR lpSubKey) {
  return DeleteKeyAt(hKey, lpSubKey, true);
}

LSTATUS RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPWSTR lpName, DWORD* lpcchName,
                     DWORD* /*lpReserved*/, LPWSTR lpClass, DWORD* lpcchClass,
                     FILETIME* lpftLastWriteTime) {
  if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
  OpenedKey k(hKey, OpenedKey::kRead);
  if (k.rc != ERROR_SUCCESS) return k.rc;
  Stmt st(k.db,
          "SELECT name FROM keys WHERE parent=?1 ORDER BY id LIMIT 1 OFFSET ?2");
  st.Bind(1, k.ref.id);
  st.Bind(2, static_cast<int64_t>(dwIndex));
  int step = st.Step();
  if (step == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
  if (step != SQLITE_ROW) return ERROR_READ_FAULT;
  LSTATUS rc = CopyName(st.Text16(0), lpName, lpcchName);
  if (rc != ERROR_SUCCESS) return rc;
  ClearClass(lpClass, lpcchClass);
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LSTATUS RegQueryInfoKey(HKEY hKey, LPWSTR lpClass, DWORD* lpcchClass,
                        DWORD* /*lpReserved*/, DWORD* lpcSubKeys,
                        DWORD* lpcbMaxSubKeyLen, DWORD* lpcbMaxClassLen,
                        DWORD* lpcValues, DWORD* lpcbMaxValueNameLen,
                        DWORD* lpcbMaxValueLen, DWORD* lpcbSecurityDescriptor,
                        FILETIME* lpftLastWriteTime) {
  OpenedKey k(hKey, OpenedKey::kRead);
  if (k.rc != ERROR_SUCCESS) return k.rc;
  Stmt ks(k.db,
          "SELECT COUNT(*), COALESCE(MAX(length(name)), 0) FROM keys"
          " WHERE parent=?1");
  ks.Bind(1, k.ref.id);
  if (ks.Step() != SQLITE_ROW) return ERROR_READ_FAULT;
  Stmt vs(k.db,
          "SELECT COUNT(*), COALESCE(MAX(length(name)), 0),"
          " COALESCE(MAX(length(data)), 0) FROM vals WHERE key=?1");
  vs.Bind(1, k.ref.id);
  if (vs.Step() != SQLITE_ROW) return ERROR_READ_FAULT;
  ClearClass(lpClass, lpcchClass);
  if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(ks.Int(0));
  if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = static_cast<DWORD>(ks.Int(1) / 2);
  if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
  if (lpcValues) *lpcValues = static_cast<DWORD>(vs.Int(0));
  if (lpcbMaxValueNameLen) {
    *lpcbMaxValueNameLen = static_cast<DWORD>(vs.Int(1) / 2);
  }
  if (lpcbMaxValueLen) *lpcbMaxValueLen = static_cast<DWORD>(vs.Int(2));
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

// ---------------------------------------------------------------- values

LSTATUS RegQueryValueEx(HKEY hKey, LPCWSTR lpValueName, DWORD* /*lpReserved*/,
                        DWORD* lpType, BYTE* lpData, DWORD* lpcbData) {
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  DWORD type = REG_NONE;
  std::string data;
  LSTATUS rc = ReadWholeValue(hKey, lpValueName, &type, &data);
  if (rc != ERROR_SUCCESS) return rc;
  return CopyData(type, data, lpType, lpData, lpcbData);
}

LSTATUS RegSetValueEx(HKEY hKey, LPCWSTR lpValueName, DWORD /*Reserved*/,
                      DWORD dwType, const BYTE* lpData, DWORD cbData) {
  if (cbData && !lpData) return ERROR_INVALID_PARAMETER;
  std::u16string name(ToView(lpValueName));
  if (name.size() > kMaxValueNameUnits) return ERROR_INVALID_PARAMETER;

  OpenedKey k(hKey, OpenedKey::kWrite);
  if (k.rc != ERROR_SUCCESS) return k.rc;
  // A value written again keeps its first spelling and its place in the
  // enumeration order.
  Stmt st(k.db,
          "INSERT INTO vals(key, name, fold, type, data)"
          " VALUES(?1, ?2, ?3, ?4, ?5)"
          " ON CONFLICT(key, fold) DO UPDATE SET"
          " type=excluded.type, data=excluded.data");
  st.Bind(1, k.ref.id);
  st.Bind(2, name);
  st.Bind(3, FoldCase(name));
  st.Bind(4, static_cast<int64_t>(dwType));
  st.Bind(5, lpData, cbData);
  if (st.Step() != SQLITE_DONE || !k.txn.Commit()) return ERROR_WRITE_FAULT;
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteValue(HKEY hKey, LPCWSTR lpValueName) {
  OpenedKey k(hKey, OpenedKey::kWrite);
  if (k.rc != ERROR_SUCCESS) return k.rc;
  Stmt st(k.db, "DELETE FROM vals WHERE key=?1 AND fold=?2");
  st.Bind(1, k.ref.id);
  st.Bind(2, FoldCase(ToView(lpValueName)));
  if (st.Step() != SQLITE_DONE) return ERROR_WRITE_FAULT;
  bool removed = sqlite3_changes(k.db) > 0;
  if (!k.txn.Commit()) return ERROR_WRITE_FAULT;
  return removed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LSTATUS RegEnumValue(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName,
                     DWORD* lpcchValueName, DWORD* /*lpReserved*/,
                     DWORD* lpType, BYTE* lpData, DWORD* lpcbData) {
  if (!lpValueName || !lpcchValueName || (lpData && !lpcbData))
    return ERROR_INVALID_PARAMETER;
  std::u16string name;
  DWORD type = REG_NONE;
  std::string data;
  {
    OpenedKey k(hKey, OpenedKey::kRead);
    if (k.rc != ERROR_SUCCESS) return k.rc;
    Stmt st(k.db,
            "SELECT name, type, data FROM vals WHERE key=?1"
            " ORDER BY id LIMIT 1 OFFSET ?2");
    st.Bind(1, k.ref.id);
    st.Bind(2, static_cast<int64_t>(dwIndex));
    int step = st.Step();
    if (step == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
    if (step != SQLITE_ROW) return ERROR_READ_FAULT;
    name = st.Text16(0);
    type = static_cast<DWORD>(st.Int(1));
    data = st.Blob(2);
  }
  LSTATUS rc = CopyName(name, lpValueName, lpcchValueName);
  if (rc != ERROR_SUCCESS) return rc;
  return CopyData(type, data, lpType, lpData, lpcbData);
}

// ---------------------------------------------------------------- typed

namespace {

// A number value of exactly that type and size, or the default.
template <typename T>
T GetNumber(HKEY hKey, LPCWSTR lpValueName, DWORD wantedType, T fallback) {
  DWORD type = REG_NONE;
  std::string data;
  if (ReadWholeValue(hKey, lpValueName, &type, &data) != ERROR_SUCCESS ||
      type != wantedType || data.size() != sizeof(T)) {
    return fallback;
  }
  return FromLittleEndian<T>(data);
}

template <typename T>
LSTATUS SetNumber(HKEY hKey, LPCWSTR lpValueName, DWORD type, T value) {
  BYTE b[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<BYTE>(value >> (8 * i));
  return RegSetValueEx(hKey, lpValueName, 0, type, b, sizeof(b));
}

}  // namespace

DWORD RegGetDword(HKEY hKey, LPCWSTR lpValueName, DWORD dwDefault) {
  return GetNumber<DWORD>(hKey, lpValueName, REG_DWORD, dwDefault);
}

UINT64 RegGetQword(HKEY hKey, LPCWSTR lpValueName, UINT64 qwDefault) {
  return GetNumber<UINT64>(hKey, lpValueName, REG_QWORD, qwDefault);
}

std::u16string RegGetString(HKEY hKey, LPCWSTR lpValueName, DWORD dwType,
                            const std::u16string& strDefault) {
  DWORD type = REG_NONE;
  std::string data;
  if (ReadWholeValue(hKey, lpValueName, &type, &data) != ERROR_SUCCESS ||
      type != dwType ||
      (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ)) {
    return strDefault;
  }
  std::u16string text = U16FromBytes(data);
  size_t end = text.find(u'\0');
  if (end != std::u16string::npos) text.resize(end);
  return text;
}

bool RegGetBinary(HKEY hKey, LPCWSTR lpValueName, std::string* out) {
  DWORD type = REG_NONE;
  std::string data;
  if (!out ||
      ReadWholeValue(hKey, lpValueName, &type, &data) != ERROR_SUCCESS ||
      type != REG_BINARY) {
    return false;
  }
  *out = std::move(data);
  return true;
}

LSTATUS RegSetDword(HKEY hKey, LPCWSTR lpValueName, DWORD dwValue) {
  return SetNumber(hKey, lpValueName, REG_DWORD, dwValue);
}

LSTATUS RegSetQword(HKEY hKey, LPCWSTR lpValueName, UINT64 qwValue) {
  return SetNumber(hKey, lpValueName, REG_QWORD, qwValue);
}

LSTATUS RegSetString(HKEY hKey, LPCWSTR lpValueName, DWORD dwType,
                     const std::u16string& text) {
  if (dwType != REG_SZ && dwType != REG_EXPAND_SZ && dwType != REG_MULTI_SZ)
    return ERROR_INVALID_PARAMETER;
  return RegSetValueEx(hKey, lpValueName, 0, dwType,
                       reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * 2));
}

LSTATUS RegSetBinary(HKEY hKey, LPCWSTR lpValueName, const std::string& bytes) {
  return RegSetValueEx(hKey, lpValueName, 0, REG_BINARY,
                       reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<DWORD>(bytes.size()));
}

// ---------------------------------------------------------------- storage

LSTATUS RegUpdateAtomically(HKEY hKey, const std::function<bool()>& update) {
  int hive = -1;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    KeyRef ref;
    LSTATUS rc = ResolveHandle(hKey, &ref);
    if (rc != ERROR_SUCCESS) return rc;
    sqlite3* db = HiveDb(ref.hive);
    if (!db) return ERROR_ACCESS_DENIED;
    Hive& h = g_hives[ref.hive];
    // The outermost call takes the hive's write lock (waiting for another
    // process's writer within the busy timeout).
    if (h.updates == 0 &&
        sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr) != SQLITE_OK)
      return ERROR_WRITE_FAULT;
    ++h.updates;
    hive = ref.hive;
  }
  const bool ok = update ? update() : true;
  std::lock_guard<std::mutex> lock(g_mutex);
  Hive& h = g_hives[hive];
  if (--h.updates > 0) return ok ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
  if (!h.db) return ERROR_WRITE_FAULT;
  if (ok && sqlite3_exec(h.db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK)
    return ERROR_SUCCESS;
  sqlite3_exec(h.db, "ROLLBACK;", nullptr, nullptr, nullptr);
  return ERROR_WRITE_FAULT;
}

void RegCloseHives() {
  std::lock_guard<std::mutex> lock(g_mutex);
  pid_t self = getpid();
  for (Hive& h : g_hives) {
    if (h.db && h.owner == self) {
      DropCachedStatements(h.db);
      sqlite3_close_v2(h.db);
    }
    h.db = nullptr;
  }
}

std::string RegGetStorageFolder() { return StorageFolder(); }

}  // namespace platform
