/*
 * Encrypts and authenticates strings with AES-256-GCM under one random key kept in a file of the
 * user's application data folder. Protect creates the key file when there is none and writes a
 * blob of header, nonce, tag and ciphertext; Unprotect takes the same layout apart and returns
 * data only if the tag fits. Both get the key through GetKey, which serialises threads with a
 * mutex and processes with an atomic link. Optional entropy is not stored in the blob, so the same
 * bytes must be given again to decrypt.
 */
#include "platform/crypt/data_protection.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/paths/special_folders.h"

namespace platform {
namespace {

constexpr char kMagic[4] = {'F', 'V', 'D', 'P'};
constexpr unsigned char kVersion = 1;
constexpr size_t kHeaderSize = sizeof(kMagic) + 1;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr size_t kKeySize = 32;
// 5 + 12 + 16 = 33 bytes, so ten bytes of data make a blob of 43.
constexpr size_t kOverhead = kHeaderSize + kNonceSize + kTagSize;

std::mutex g_keyMutex;  // one creator of the key file per process

// Key bytes wiped when they go out of scope.
struct Key {
  unsigned char bytes[kKeySize];
  Key() { memset(bytes, 0, sizeof(bytes)); }
  ~Key() { OPENSSL_cleanse(bytes, sizeof(bytes)); }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
};

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

std::string KeyFolder(bool create) {
  std::string base = GetAppDataDir(create);
  if (base.empty()) return {};
  std::string folder = base + "/folivane";
  // A folder that already exists is fine. With create false nothing is made, and the returned path
  // may not exist yet.
  if (create && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return folder;
}

bool ReadAll(int fd, unsigned char* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, out + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // End of file before `size` bytes counts as failure, so a short key is never used.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// 1 when the key was read, 0 when the file does not exist, -1 when it exists
// but cannot be used (wrong size, not a regular file, not ours).
int LoadKey(const std::string& path, Key* key) {
  // O_NOFOLLOW makes a symbolic link at this path an error rather than a missing file, so it ends
  // as -1 and no new key is made.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 0 : -1;
  struct stat st;
  int result = -1;
  // The checks use the open descriptor, so they apply to the very file that is read even if the
  // name is changed meanwhile.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
      st.st_size == static_cast<off_t>(kKeySize)) {
    // The key must stay private even if someone loosened the mode.
    if ((st.st_mode & 077) != 0) fchmod(fd, 0600);
    if (ReadAll(fd, key->bytes, kKeySize)) result = 1;
  }
  close(fd);
  return result;
}

// Makes a new key file. It is written under a temporary name and linked into
// place, so a process that loses the race to create it reads the winner's.
bool CreateKey(const std::string& folder, const std::string& path) {
  Key fresh;
  if (RAND_bytes(fresh.bytes, kKeySize) != 1) return false;
  std::string tmp = folder + "/.protect.key.XXXXXX";
  // The temporary file sits in the same folder because a hard link cannot cross file systems.
  int fd = mkstemp(tmp.data());
  if (fd < 0) return false;
  // The bytes are flushed before the final name exists, so another process never finds a
  // half-written key under it.
  bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, fresh.bytes, kKeySize) &&
            fsync(fd) == 0;
  // close stands first so that the descriptor is closed even after an earlier step failed.
  ok = close(fd) == 0 && ok;
  // Unlike rename, link does not replace an existing file. EEXIST means another process was first,
  // and its key stands.
  if (ok && link(tmp.c_str(), path.c_str()) != 0 && errno != EEXIST) ok = false;
  // Removes only the temporary name; once linked, the file lives on under its final one.
  unlink(tmp.c_str());
  return ok;
}

bool GetKey(Key* key) {
  std::lock_guard<std::mutex> lock(g_keyMutex);
  std::string folder = KeyFolder(true);
  if (folder.empty()) return false;
  std::string path = folder + "/protect.key";
  int rc = LoadKey(path, key);
  // Only a missing file leads to a new key. An existing but unusable one is an error, because
  // replacing it would make earlier blobs undecryptable.
  if (rc == 0) {
    if (!CreateKey(folder, path)) return false;
    // Read back from the file instead of keeping the generated bytes, since the key in place may
    // be another process's.
    rc = LoadKey(path, key);
  }
  return rc == 1;
}

// These bytes are authenticated but not encrypted: a changed header or different entropy makes the
// tag fail. Null and empty entropy give the same result.
std::string AdditionalData(const std::string* entropy) {
  std::string aad(kMagic, sizeof(kMagic));
  aad.push_back(static_cast<char>(kVersion));
  if (entropy) aad += *entropy;
  return aad;
}

const unsigned char* U(const std::string& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// Starts AES-256-GCM in `ctx` (encrypt 1, decrypt 0) with the key, the nonce
// and the additional data, and runs `size` bytes from `in` to `out`. The
// caller finishes with the tag.
bool RunGcm(EVP_CIPHER_CTX* ctx, int encrypt, const Key& key,
            const unsigned char* nonce, const std::string& aad,
            const unsigned char* in, size_t size, unsigned char* out) {
  int len = 0;
  // Set up in two steps, because the nonce length has to be fixed after the cipher is chosen and
  // before the nonce is passed in.
  bool ok = EVP_CipherInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr,
                              nullptr, encrypt) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize,
                                nullptr) == 1 &&
            EVP_CipherInit_ex(ctx, nullptr, nullptr, key.bytes, nonce,
                              encrypt) == 1 &&
            EVP_CipherUpdate(ctx, nullptr, &len, U(aad),
                             static_cast<int>(aad.size())) == 1;
  // Empty data skips this step, and the tag then covers the additional data alone.
  if (ok && size) {
    ok = EVP_CipherUpdate(ctx, out, &len, in, static_cast<int>(size)) == 1 &&
         static_cast<size_t>(len) == size;
  }
  return ok;
}

}  // namespace

bool Protect(const std::string& data, std::string* blob,
             const std::string* entropy) {
  // OpenSSL takes lengths as int, so the size is kept below 2^31 before RunGcm casts it.
  if (!blob || data.size() > 0x7FFFFFF0u) return false;
  Key key;
  if (!GetKey(&key)) return false;
  unsigned char nonce[kNonceSize];
  // GCM breaks down if a nonce repeats under one key, and this key is long-lived, so each call
  // draws a new one. Equal data therefore gives different blobs.
  if (RAND_bytes(nonce, sizeof(nonce)) != 1) return false;

  std::string out(kOverhead + data.size(), '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  memcpy(o, kMagic, sizeof(kMagic));
  o[sizeof(kMagic)] = kVersion;
  memcpy(o + kHeaderSize, nonce, kNonceSize);
  // The tag is stored ahead of the ciphertext, at offset 17 with the data from 33, although it is
  // known only after encryption.
  unsigned char* tag = o + kHeaderSize + kNonceSize;
  unsigned char* cipher = tag + kTagSize;

  CipherCtx ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  bool ok = ctx && RunGcm(ctx.get(), 1, key, nonce, AdditionalData(entropy),
                          U(data), data.size(), cipher);
  // The final call adds no bytes in GCM but completes the tag, which can be fetched only
  // afterwards. On failure *blob keeps its old value.
  ok = ok && EVP_EncryptFinal_ex(ctx.get(), cipher + data.size(), &len) == 1 &&
       EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
  if (!ok) return false;
  *blob = std::move(out);
  return true;
}

bool Unprotect(const std::string& blob, std::string* data,
               const std::string* entropy) {
  // A blob of exactly 33 bytes is valid and stands for empty data.
  if (!data || blob.size() < kOverhead || blob.size() > 0x7FFFFFF0u) return false;
  const unsigned char* b = U(blob);
  if (memcmp(b, kMagic, sizeof(kMagic)) != 0 || b[sizeof(kMagic)] != kVersion)
    return false;
  const unsigned char* nonce = b + kHeaderSize;
  unsigned char tag[kTagSize];
  memcpy(tag, nonce + kNonceSize, kTagSize);
  const unsigned char* cipher = nonce + kNonceSize + kTagSize;
  size_t size = blob.size() - kOverhead;

  Key key;
  if (!GetKey(&key)) return false;
  std::string plain(size, '\0');
  auto* p = reinterpret_cast<unsigned char*>(plain.data());
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  bool ok = ctx && RunGcm(ctx.get(), 0, key, nonce, AdditionalData(entropy),
                          cipher, size, p);
  // The expected tag must be set before the final call, which does the comparison. Until that
  // succeeds, the decrypted bytes are unverified and must not leave this function.
  ok = ok &&
       EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1 &&
       EVP_DecryptFinal_ex(ctx.get(), p + size, &len) == 1;
  if (!ok) {
    // Wiped because the buffer may hold decrypted bytes that failed the check; *data is not
    // changed.
    OPENSSL_cleanse(plain.data(), plain.size());
    return false;
  }
  *data = std::move(plain);
  return true;
}

// Creates neither folder nor key, so the path may name a file that does not exist yet. It is empty
// when no application data folder is found.
std::string GetProtectionKeyPath() {
  std::string folder = KeyFolder(false);
  return folder.empty() ? std::string() : folder + "/protect.key";
}

}  // namespace platform
