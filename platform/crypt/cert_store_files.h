#pragma once

// The files behind the CryptoAPI stand-in's persistent objects: serialized
// certificate stores (memory images and store files) and key-container
// files. Internal to platform/crypt.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {
namespace detail {

// One certificate of a serialized store: its DER bytes and its context
// properties by id.
struct SerializedCert {
  std::vector<uint8_t> der;
  std::map<uint32_t, std::vector<uint8_t>> props;
};

// "FVCS", version 1, count, then per certificate: DER length and bytes,
// property count, per property id, length and bytes (little-endian 32-bit
// numbers).
std::vector<uint8_t> SerializeStore(const std::vector<SerializedCert>& certs);
// False for bytes that are not a whole store of that form.
bool ParseStore(const uint8_t* data, size_t size, std::vector<SerializedCert>* certs);

// Reads a store file under a shared lock. 1 read, 0 no file, -1 not a store
// file (or unreadable).
int ReadStoreFile(const std::string& path, std::vector<SerializedCert>* certs);
// Re-reads the file under an exclusive lock, lets `change` edit its
// certificates and writes them back through a temporary file (0600) and a
// rename, so that changes of other processes made meanwhile are kept. False
// when the file cannot be written (the old file then stays).
bool UpdateStoreFile(const std::string& path,
                     const std::function<void(std::vector<SerializedCert>*)>& change);

// Writes `bytes` to `path` through a temporary file in the same folder and a
// rename; mode 0600. False (nothing replaced) on failure.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

// Key containers: "<folder>/<hex of the name>.key", holding "FVKC", version 1
// and the sealed PKCS #8 key (empty for a container without a key).
std::string KeyContainerPath(const std::string& name);
// Creates the container exclusively (O_EXCL, 0600). False when it exists
// (*exists set) or cannot be made.
bool CreateKeyContainer(const std::string& name, const std::string& pkcs8, bool* exists);
// 1 with the key (empty when the container has none), 0 no such container,
// -1 a container that cannot be read or unsealed.
int ReadKeyContainer(const std::string& name, std::string* pkcs8);
// Puts a key into an existing container, replacing the one it held, through
// a temporary file and a rename (0600). False when there is no such
// container or it cannot be written (the old one then stays).
bool WriteKeyContainer(const std::string& name, const std::string& pkcs8);
bool DeleteKeyContainer(const std::string& name);

}  // namespace detail
}  // namespace platform
