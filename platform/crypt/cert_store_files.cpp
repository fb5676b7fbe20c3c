/*
 * Keeps certificate stores and sealed private keys in files. Both kinds begin with a four-byte
 * magic and a version byte, followed by little-endian fields that the same bounds-checked readers
 * take apart. A store update locks, reads, parses, changes, serializes and renames, so a reader
 * sees either the old file or the new one. Key containers take no lock: exclusive creation decides
 * who makes one, and a later key goes in by rename.
 */
#include "platform/crypt/cert_store_files.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/crypt/crypto_api.h"
#include "platform/crypt/data_protection.h"
#include "platform/paths/path_names.h"
#include "platform/paths/special_folders.h"
#include "platform/paths/temp_files.h"

namespace platform {
namespace detail {
namespace {

constexpr char kStoreMagic[4] = {'F', 'V', 'C', 'S'};
constexpr char kKeyMagic[4] = {'F', 'V', 'K', 'C'};
constexpr uint8_t kVersion = 1;
// A store file larger than this is not one of ours.
constexpr size_t kMaxStoreFile = 64u << 20;
// Seals container keys apart from other protected data.
const std::string kKeyEntropy = "folivane key container";

// Lowest byte first, whatever the machine's order: 258 is written as 02 01 00 00.
void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool GetU32(const uint8_t* data, size_t size, size_t* at, uint32_t* v) {
  // With *at past the end the subtraction wraps to a large number, which the second test catches.
  if (size - *at < 4 || *at > size) return false;
  *v = 0;
  for (int i = 0; i < 4; ++i) *v |= static_cast<uint32_t>(data[*at + i]) << (8 * i);
  *at += 4;
  return true;
}

// Takes a length and that many bytes. The length is compared with what is left, not added to *at,
// so a huge one cannot overflow. After a failure *at may already stand behind the length.
bool GetBytes(const uint8_t* data, size_t size, size_t* at, std::vector<uint8_t>* out) {
  uint32_t n = 0;
  if (!GetU32(data, size, at, &n) || size - *at < n) return false;
  out->assign(data + *at, data + *at + n);
  *at += n;
  return true;
}

// Refuses anything but a regular file. The size limit is tested again while reading because the
// file can grow after fstat.
bool ReadFd(int fd, std::vector<uint8_t>* out) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kMaxStoreFile)
    return false;
  out->clear();
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out->insert(out->end(), buffer, buffer + n);
    if (out->size() > kMaxStoreFile) return false;
  }
}

// write may take fewer bytes than offered, so it is repeated from where the last one stopped.
bool WriteFd(int fd, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// An advisory lock on "<path>.lock", released with the object.
class FileLock {
 public:
  // The lock has a file of its own because a rename gives the data file a new inode, and a lock on
  // the old one would no longer keep others out. The call waits until a conflicting holder lets
  // go. The ".lock" file stays behind.
  FileLock(const std::string& path, bool exclusive) {
    fd_ = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0) {
      while (flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0 && errno == EINTR) {
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Two hex digits per byte, so a name with '/' or dots cannot lead out of the folder, and names
// differing in case stay apart: "My" becomes "4d79".
std::string HexName(const std::string& name) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : name) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

}  // namespace

std::vector<uint8_t> SerializeStore(const std::vector<SerializedCert>& certs) {
  std::vector<uint8_t> out(kStoreMagic, kStoreMagic + 4);
  out.push_back(kVersion);
  PutU32(&out, static_cast<uint32_t>(certs.size()));
  for (const SerializedCert& cert : certs) {
    PutU32(&out, static_cast<uint32_t>(cert.der.size()));
    out.insert(out.end(), cert.der.begin(), cert.der.end());
    PutU32(&out, static_cast<uint32_t>(cert.props.size()));
    for (const auto& [id, value] : cert.props) {
      PutU32(&out, id);
      PutU32(&out, static_cast<uint32_t>(value.size()));
      out.insert(out.end(), value.begin(), value.end());
    }
  }
  return out;
}

bool ParseStore(const uint8_t* data, size_t size, std::vector<SerializedCert>* certs) {
  // Nine bytes are an empty store: magic, version and a count of 0.
  if (!data || size < 9 || std::memcmp(data, kStoreMagic, 4) != 0 || data[4] != kVersion) return false;
  size_t at = 5;
  uint32_t count = 0;
  if (!GetU32(data, size, &at, &count)) return false;
  std::vector<SerializedCert> parsed;
  // No memory is reserved from the count; one that is too high fails at the first field that is
  // not there.
  for (uint32_t i = 0; i < count; ++i) {
    SerializedCert cert;
    uint32_t props = 0;
    if (!GetBytes(data, size, &at, &cert.der) || cert.der.empty() || !GetU32(data, size, &at, &props))
      return false;
    for (uint32_t k = 0; k < props; ++k) {
      uint32_t id = 0;
      std::vector<uint8_t> value;
      if (!GetU32(data, size, &at, &id) || !GetBytes(data, size, &at, &value)) return false;
      // When an id occurs twice, the later value wins.
      cert.props[id] = std::move(value);
    }
    parsed.push_back(std::move(cert));
  }
  // Bytes left over mean the file is not a whole store. The caller's list is replaced just once
  // everything has parsed.
  if (at != size) return false;
  *certs = std::move(parsed);
  return true;
}

int ReadStoreFile(const std::string& path, std::vector<SerializedCert>* certs) {
  // The lock's outcome is not tested: in a folder that does not exist the lock file cannot be
  // made, and the open below then answers 0.
  FileLock lock(path, false);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT ? 0 : -1;
  std::vector<uint8_t> bytes;
  const bool read = ReadFd(fd, &bytes);
  close(fd);
  if (!read) return -1;
  return ParseStore(bytes.data(), bytes.size(), certs) ? 1 : -1;
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string folder = GetFolderPart(path);
  // The temporary file is in the target's folder because rename does not work across file systems.
  const std::string temp = CreateTempFile(folder, GetFileNamePart(path) + ".", ".new");
  if (temp.empty()) return false;
  const int fd = open(temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  // The data is flushed before the rename, so that after a crash the name does not lead to a file
  // whose contents were not yet on disk.
  bool ok = fd >= 0 && WriteFd(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
  // close stands first so that it runs after a failed write too; its own error counts, as a late
  // write error can show up there.
  if (fd >= 0) ok = close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

bool UpdateStoreFile(const std::string& path,
                     const std::function<void(std::vector<SerializedCert>*)>& change) {
  // The folder must exist before the lock file can be made in it.
  if (path.empty() || !CreateDirectoryTree(GetFolderPart(path), 0700)) return false;
  FileLock lock(path, true);
  if (!lock.ok()) return false;
  std::vector<SerializedCert> certs;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) {
    std::vector<uint8_t> bytes;
    const bool read = ReadFd(fd, &bytes);
    close(fd);
    // A file that is not a store is never overwritten.
    if (!read || !ParseStore(bytes.data(), bytes.size(), &certs)) return false;
  } else if (errno != ENOENT) {
    return false;
  }
  // The lock is still held here, so `change` must not read or update the same path: a second flock
  // through another descriptor would wait for this one without end.
  change(&certs);
  return WriteFileAtomically(path, SerializeStore(certs));
}

std::string KeyContainerPath(const std::string& name) {
  const std::string folder = GetKeyContainerFolder();
  return folder.empty() ? std::string() : folder + "/" + HexName(name) + ".key";
}

namespace {

// "FVKC", version, the sealed key; false when it cannot be sealed.
bool KeyContainerBytes(const std::string& pkcs8, std::vector<uint8_t>* bytes) {
  std::string sealed;
  // An empty key is not sealed; a length of 0 is what marks a container without a key.
  if (!pkcs8.empty() && !Protect(pkcs8, &sealed, &kKeyEntropy)) return false;
  bytes->assign(kKeyMagic, kKeyMagic + 4);
  bytes->push_back(kVersion);
  PutU32(bytes, static_cast<uint32_t>(sealed.size()));
  bytes->insert(bytes->end(), sealed.begin(), sealed.end());
  return true;
}

}  // namespace

bool WriteKeyContainer(const std::string& name, const std::string& pkcs8) {
  const std::string path = KeyContainerPath(name);
  // Without this test the rename would create a container that CreateKeyContainer had not made.
  if (path.empty() || access(path.c_str(), F_OK) != 0) return false;
  std::vector<uint8_t> bytes;
  return KeyContainerBytes(pkcs8, &bytes) && WriteFileAtomically(path, bytes);
}

bool CreateKeyContainer(const std::string& name, const std::string& pkcs8, bool* exists) {
  if (exists) *exists = false;
  const std::string path = KeyContainerPath(name);
  if (path.empty() || !CreateDirectoryTree(GetFolderPart(path), 0700)) return false;
  std::vector<uint8_t> bytes;
  // Sealing comes before the file is created, so a failure here does not leave the name taken.
  if (!KeyContainerBytes(pkcs8, &bytes)) return false;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (exists) *exists = errno == EEXIST;
    return false;
  }
  bool ok = WriteFd(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  // The file already has its final name while it is written; if it stayed after a failure, the
  // next attempt would report that the container exists.
  if (!ok) unlink(path.c_str());
  return ok;
}

int ReadKeyContainer(const std::string& name, std::string* pkcs8) {
  const std::string path = KeyContainerPath(name);
  if (path.empty()) return 0;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT ? 0 : -1;
  std::vector<uint8_t> bytes;
  const bool read = ReadFd(fd, &bytes);
  close(fd);
  // The sealed key's length stands behind the four magic bytes and the version.
  size_t at = 5;
  std::vector<uint8_t> sealed;
  if (!read || bytes.size() < 9 || std::memcmp(bytes.data(), kKeyMagic, 4) != 0 || bytes[4] != kVersion ||
      !GetBytes(bytes.data(), bytes.size(), &at, &sealed) || at != bytes.size())
    return -1;
  if (sealed.empty()) {
    pkcs8->clear();
    return 1;
  }
  std::string key;
  if (!Unprotect(std::string(sealed.begin(), sealed.end()), &key, &kKeyEntropy)) return -1;
  *pkcs8 = std::move(key);
  OPENSSL_cleanse(key.data(), key.size());
  return 1;
}

bool DeleteKeyContainer(const std::string& name) {
  const std::string path = KeyContainerPath(name);
  return !path.empty() && unlink(path.c_str()) == 0;
}

}  // namespace detail

std::string GetCertificateStoreFolder() {
  const std::string base = GetAppDataDir(false);
  return base.empty() ? std::string() : base + "/folivane/certstores";
}

std::string GetKeyContainerFolder() {
  const std::string base = GetAppDataDir(false);
  return base.empty() ? std::string() : base + "/folivane/keys";
}

}  // namespace platform
