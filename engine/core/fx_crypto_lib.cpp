/*
 * Binds the OpenSSL functions the engine uses at run time, so the program can start without the
 * library. The first call to Crypto() opens it and resolves every symbol; later calls return the
 * same table. Callers must test `loaded` before using a pointer from it.
 */
#include "engine/core/fx_crypto_lib.h"

#include "engine/core/fx_dynamic_lib.h"

namespace engine::detail {

const CryptoLib& Crypto() {
  // A static local is initialised once, even when several threads arrive together. A failed load
  // is kept as well: there is no second try within the process.
  static const CryptoLib lib = [] {
    CryptoLib lib;
    void* handle = OpenLibrary(FV_CRYPTO_SONAME);
    if (!handle) return lib;
    // The chain stops at the first missing symbol, when some pointers are already set; the failure
    // path therefore returns a fresh table instead of this one.
    const bool all =
        LoadSymbol(handle, "EVP_MD_CTX_new", &lib.MD_CTX_new) &&
        LoadSymbol(handle, "EVP_MD_CTX_free", &lib.MD_CTX_free) &&
        LoadSymbol(handle, "EVP_DigestInit_ex", &lib.DigestInit_ex) &&
        LoadSymbol(handle, "EVP_DigestUpdate", &lib.DigestUpdate) &&
        LoadSymbol(handle, "EVP_DigestFinal_ex", &lib.DigestFinal_ex) &&
        LoadSymbol(handle, "EVP_md5", &lib.md5) && LoadSymbol(handle, "EVP_sha1", &lib.sha1) &&
        LoadSymbol(handle, "EVP_sha256", &lib.sha256) && LoadSymbol(handle, "EVP_sha384", &lib.sha384) &&
        LoadSymbol(handle, "EVP_sha512", &lib.sha512) &&
        LoadSymbol(handle, "EVP_CIPHER_CTX_new", &lib.CIPHER_CTX_new) &&
        LoadSymbol(handle, "EVP_CIPHER_CTX_free", &lib.CIPHER_CTX_free) &&
        LoadSymbol(handle, "EVP_CIPHER_CTX_ctrl", &lib.CIPHER_CTX_ctrl) &&
        LoadSymbol(handle, "EVP_CIPHER_CTX_set_padding", &lib.CIPHER_CTX_set_padding) &&
        LoadSymbol(handle, "EVP_CipherInit_ex", &lib.CipherInit_ex) &&
        LoadSymbol(handle, "EVP_CipherUpdate", &lib.CipherUpdate) &&
        LoadSymbol(handle, "EVP_CipherFinal_ex", &lib.CipherFinal_ex) &&
        LoadSymbol(handle, "EVP_aes_128_cbc", &lib.aes_128_cbc) &&
        LoadSymbol(handle, "EVP_aes_192_cbc", &lib.aes_192_cbc) &&
        LoadSymbol(handle, "EVP_aes_256_cbc", &lib.aes_256_cbc) &&
        LoadSymbol(handle, "EVP_aes_128_gcm", &lib.aes_128_gcm) &&
        LoadSymbol(handle, "EVP_aes_192_gcm", &lib.aes_192_gcm) &&
        LoadSymbol(handle, "EVP_aes_256_gcm", &lib.aes_256_gcm) &&
        LoadSymbol(handle, "RAND_bytes", &lib.RAND_bytes);
    // Half a table is no table: callers test `loaded` before any call.
    if (!all) return CryptoLib();
    // Set only after every symbol resolved. The handle is not closed, since the pointers lead into
    // the library.
    lib.loaded = true;
    return lib;
  }();
  return lib;
}

}  // namespace engine::detail
