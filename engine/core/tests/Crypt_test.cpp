/*
 * Checks the digest, RC4, AES-CBC, AES-GCM and random-byte functions, mostly by comparing their
 * output with published answers written as hex. The helpers turn hex into bytes for the inputs and
 * bytes back into lower-case hex for the comparison, so a mismatch prints readably. Where a cipher
 * has both directions, the tests also turn the result back and compare it with the plain text. The
 * CBC and GCM tests reuse one output vector across calls, which means a call has to replace the
 * old contents, and the failure cases check that nothing stays in it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CFX_Digest.h"
#include "engine/core/fx_crypt.h"

namespace {

// Reads two digits per byte, so "2b7e" gives 0x2b, 0x7e. Testing i + 1 < size() drops an odd last
// digit and also copes with an empty string, where size() - 1 would wrap round. A pair that does
// not start with a hex digit makes std::stoi throw.
std::vector<BYTE> Hex(const std::string& hex) {
  std::vector<BYTE> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Writes the high four bits first, so 0xd4 becomes "d4". The digits are lower case, and the
// expected strings must be too, because they are compared as text.
std::string ToHex(const BYTE* data, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

std::string ToHex(const std::vector<BYTE>& data) {
  return ToHex(data.data(), data.size());
}

// The pointer is into the string itself. With a literal, as in Bytes("abc"), the temporary string
// lives only until the end of the full expression, so pass the result straight to a call and do
// not store it.
const BYTE* Bytes(const std::string& s) {
  return reinterpret_cast<const BYTE*>(s.data());
}

// FIPS 180 / RFC 1321 test vectors.
TEST(Digest, KnownAnswers) {
  struct Case {
    CFX_Digest::Algorithm algorithm;
    std::string message;
    std::string digest;
  };
  // 56 bytes, or 448 bits. SHA-1 and SHA-256 append at least one padding byte and an 8-byte
  // length, and 56 + 1 + 8 = 65 no longer fits a 64-byte block, so this message forces a second
  // block.
  const std::string k448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  const Case cases[] = {
      {CFX_Digest::kMD5, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {CFX_Digest::kMD5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {CFX_Digest::kMD5, "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {CFX_Digest::kSHA1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {CFX_Digest::kSHA1, k448, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {CFX_Digest::kSHA256, "abc",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {CFX_Digest::kSHA256, k448,
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {CFX_Digest::kSHA384, "abc",
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca1"
       "34c825a7"},
      {CFX_Digest::kSHA512, "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23"
       "a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    CFX_Digest md(c.algorithm);
    ASSERT_TRUE(md.Update(c.message.data(), c.message.size()));
    // Finish writes through a bare pointer, so the buffer has to be sized first. A wrong
    // GetDigestSize also fails the comparison below, since the hex text would have another length.
    std::vector<BYTE> digest(md.GetDigestSize());
    ASSERT_TRUE(md.Finish(digest.data()));
    EXPECT_EQ(ToHex(digest), c.digest);
  }

  // The one-shot forms agree.
  BYTE out[64];
  CRYPT_MD5Generate(Bytes("abc"), 3, out);
  EXPECT_EQ(ToHex(out, 16), "900150983cd24fb0d6963f7d28e17f72");
  CRYPT_SHA1Generate(Bytes("abc"), 3, out);
  EXPECT_EQ(ToHex(out, 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // A null pointer with length 0 is accepted and gives the digest of the empty message.
  CRYPT_SHA256Generate(nullptr, 0, out);
  EXPECT_EQ(ToHex(out, 32), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  CRYPT_SHA384Generate(Bytes("abc"), 3, out);
  EXPECT_EQ(ToHex(out, 48).substr(0, 16), "cb00753f45a35e8b");
  CRYPT_SHA512Generate(Bytes("abc"), 3, out);
  EXPECT_EQ(ToHex(out, 64).substr(0, 16), "ddaf35a193617aba");
}

TEST(Digest, IncrementalFeedingMatchesAndFinishStartsAnew) {
  // One million 'a' (FIPS 180 long-message vector), fed in uneven pieces.
  CFX_Digest md(CFX_Digest::kSHA1);
  // 997 is not a multiple of the 64-byte block (997 = 15 * 64 + 37), so partly filled blocks must
  // carry over between calls. The million bytes go in as 1003 full pieces and a last one of 9.
  std::string piece(997, 'a');
  size_t left = 1000000;
  while (left > 0) {
    size_t n = std::min(left, piece.size());
    ASSERT_TRUE(md.Update(piece.data(), n));
    left -= n;
  }
  BYTE digest[20];
  ASSERT_TRUE(md.Finish(digest));
  EXPECT_EQ(ToHex(digest, 20), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");

  // Nothing resets md here: Finish itself has to bring back the starting state, or the million
  // bytes would still count and the digest would not be that of "abc".
  ASSERT_TRUE(md.Update("ab", 2));
  ASSERT_TRUE(md.Update("c", 1));
  ASSERT_TRUE(md.Finish(digest));
  EXPECT_EQ(ToHex(digest, 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(ArcFour, KnownAnswersAndContinuedKeyStream) {
  struct Case {
    std::string key, plain, cipher;
  };
  const Case cases[] = {
      {"Key", "Plaintext", "bbf316e8d940af0ad3"},
      {"Wiki", "pedia", "1021bf0420"},
      {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> data(c.plain.begin(), c.plain.end());
    // Works in place. The key is passed on every call, so each call starts the key stream from its
    // beginning, which is why the second call restores the plain text.
    CRYPT_ArcFourCryptBlock(data.data(), data.size(), Bytes(c.key), c.key.size());
    EXPECT_EQ(ToHex(data), c.cipher);
    // Deciphering is the same operation.
    CRYPT_ArcFourCryptBlock(data.data(), data.size(), Bytes(c.key), c.key.size());
    EXPECT_EQ(std::string(data.begin(), data.end()), c.plain);
  }

  // Two calls on one context continue the key stream.
  CRYPT_rc4_context ctx;
  CRYPT_ArcFourSetup(&ctx, Bytes("Secret"), 6);
  std::string text = "Attack at dawn";
  std::vector<BYTE> data(text.begin(), text.end());
  CRYPT_ArcFourCrypt(&ctx, data.data(), 6);
  // The remaining 8 of 14 bytes. If this call restarted the key stream, the output would differ
  // from the single-call answer after the sixth byte.
  CRYPT_ArcFourCrypt(&ctx, data.data() + 6, data.size() - 6);
  EXPECT_EQ(ToHex(data), "4543cb48deea40ac797757fb1333");
}

// NIST SP 800-38A, F.2.1 and F.2.5 (first two blocks).
TEST(AesCbc, NistVectorsWithoutPadding) {
  const auto iv = Hex("000102030405060708090a0b0c0d0e0f");
  const auto plain = Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
  struct Case {
    std::string key, cipher;
  };
  // The key length selects the cipher: 16 bytes for AES-128, 32 bytes for AES-256.
  const Case cases[] = {
      {"2b7e151628aed2a6abf7158809cf4f3c",
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
      {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
       "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"},
  };
  for (const Case& c : cases) {
    const auto key = Hex(c.key);
    std::vector<BYTE> out;
    ASSERT_TRUE(CRYPT_AESCBCEncrypt(key.data(), key.size(), iv.data(), plain.data(), plain.size(),
                                    FALSE, &out));
    EXPECT_EQ(ToHex(out), c.cipher);
    const auto cipher = Hex(c.cipher);
    // out still holds the cipher text from the call above, so the comparison with plain also shows
    // that the result replaces old contents and is not appended.
    ASSERT_TRUE(CRYPT_AESCBCDecrypt(key.data(), key.size(), iv.data(), cipher.data(), cipher.size(),
                                    FALSE, &out));
    EXPECT_EQ(out, plain);
  }
}

TEST(AesCbc, PaddingRoundTripsAndBadInputFails) {
  const auto key = Hex("2b7e151628aed2a6abf7158809cf4f3c");
  const auto iv = Hex("000102030405060708090a0b0c0d0e0f");
  std::vector<BYTE> out, back;
  // Lengths on both sides of the block boundary: 0, 1 and 15 give 16 bytes of output, 16 and 17
  // give 32.
  for (size_t len : {0u, 1u, 15u, 16u, 17u}) {
    std::vector<BYTE> plain(len, 0x41);
    ASSERT_TRUE(CRYPT_AESCBCEncrypt(key.data(), 16, iv.data(), plain.data(), len, TRUE, &out));
    EXPECT_EQ(out.size(), (len / 16 + 1) * 16);  // PKCS#7 always adds a block part
    ASSERT_TRUE(
        CRYPT_AESCBCDecrypt(key.data(), 16, iv.data(), out.data(), out.size(), TRUE, &back));
    EXPECT_EQ(back, plain);
  }
  // With padding, a full block is followed by a block of padding.
  const auto block = Hex("6bc1bee22e409f96e93d7e117393172a");
  ASSERT_TRUE(CRYPT_AESCBCEncrypt(key.data(), 16, iv.data(), block.data(), 16, TRUE, &out));
  EXPECT_EQ(ToHex(out).substr(0, 32), "7649abac8119b246cee98e9b12e9197d");

  // The NIST block deciphers to text ending in 0x2A, which is not valid padding.
  const auto nist = Hex("7649abac8119b246cee98e9b12e9197d");
  // The last byte is read as the padding length, which must lie between 1 and 16; 0x2A is 42.
  EXPECT_FALSE(CRYPT_AESCBCDecrypt(key.data(), 16, iv.data(), nist.data(), 16, TRUE, &out));
  // out held 32 bytes from the encryption above, so a failed call has to clear it.
  EXPECT_TRUE(out.empty());
  // The three refusals are, in order: 15 bytes without padding, which is no whole block; a 15-byte
  // key; and empty cipher text with padding on, though padded output has at least one block.
  EXPECT_FALSE(CRYPT_AESCBCEncrypt(key.data(), 16, iv.data(), block.data(), 15, FALSE, &out));
  EXPECT_FALSE(CRYPT_AESCBCEncrypt(key.data(), 15, iv.data(), block.data(), 16, FALSE, &out));
  EXPECT_FALSE(CRYPT_AESCBCDecrypt(key.data(), 16, iv.data(), block.data(), 0, TRUE, &out));
}

// "The Galois/Counter Mode of Operation", test cases 2 and 4.
TEST(AesGcm, KnownAnswersAndTagCheck) {
  const auto zeroKey = Hex("00000000000000000000000000000000");
  const auto zeroIv = Hex("000000000000000000000000");
  const auto zeroBlock = Hex("00000000000000000000000000000000");
  std::vector<BYTE> out;
  BYTE tag[16];
  ASSERT_TRUE(CRYPT_AESGCMEncrypt(zeroKey.data(), 16, zeroIv.data(), 12, nullptr, 0,
                                  zeroBlock.data(), 16, &out, tag));
  EXPECT_EQ(ToHex(out), "0388dace60b6a392f328c2b971b2fe78");
  EXPECT_EQ(ToHex(tag, 16), "ab6e47d42cec13bdf53a67b21257bddf");

  const auto key = Hex("feffe9928665731c6d6a8f9467308308");
  const auto iv = Hex("cafebabefacedbaddecaf888");
  const auto aad = Hex("feedfacedeadbeeffeedfacedeadbeefabaddad2");
  // 60 bytes, with 20 bytes of additional data: neither is a multiple of 16, so the short last
  // block of each is covered. The cipher text is as long as the plain text.
  const auto plain =
      Hex("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e24"
          "49a6b525b16aedf5aa0de657ba637b39");
  ASSERT_TRUE(CRYPT_AESGCMEncrypt(key.data(), 16, iv.data(), 12, aad.data(), aad.size(),
                                  plain.data(), plain.size(), &out, tag));
  EXPECT_EQ(ToHex(out),
            "42831ec2217774244b7221b784d0d49ce3aa212f2c02a4e035c17e2329aca12e21d514b25466931c7d8f"
            "6a5aac84aa051ba30b396a0aac973d58e091");
  EXPECT_EQ(ToHex(tag, 16), "5bc94fbc3221a5db94fae95ae7121a47");

  std::vector<BYTE> back;
  ASSERT_TRUE(CRYPT_AESGCMDecrypt(key.data(), 16, iv.data(), 12, aad.data(), aad.size(), out.data(),
                                  out.size(), tag, &back));
  EXPECT_EQ(back, plain);

  BYTE badTag[16];
  std::copy(tag, tag + 16, badTag);
  // Only the lowest bit of the last byte changes, 0x47 to 0x46, so a comparison that stopped short
  // of the full 16 bytes would be noticed.
  badTag[15] ^= 1;
  EXPECT_FALSE(CRYPT_AESGCMDecrypt(key.data(), 16, iv.data(), 12, aad.data(), aad.size(),
                                   out.data(), out.size(), badTag, &back));
  // back held the plain text of the successful call; after a tag mismatch none of it may remain.
  EXPECT_TRUE(back.empty());
  auto tampered = out;
  tampered[0] ^= 0x80;
  EXPECT_FALSE(CRYPT_AESGCMDecrypt(key.data(), 16, iv.data(), 12, aad.data(), aad.size(),
                                   tampered.data(), tampered.size(), tag, &back));
  // One byte less of additional data. It is not part of the cipher text, but the tag covers it, so
  // the change must still be refused.
  EXPECT_FALSE(CRYPT_AESGCMDecrypt(key.data(), 16, iv.data(), 12, aad.data(), aad.size() - 1,
                                   out.data(), out.size(), tag, &back));
}

TEST(RandomBytes, FillsTheBufferWithFreshBytes) {
  BYTE a[32] = {}, b[32] = {};
  ASSERT_TRUE(CRYPT_RandomBytes(a, sizeof(a)));
  ASSERT_TRUE(CRYPT_RandomBytes(b, sizeof(b)));
  EXPECT_NE(ToHex(a, 32), ToHex(b, 32));
  // The buffer starts zeroed, so 64 zero digits would mean the call reported success without
  // writing.
  EXPECT_NE(ToHex(a, 32), std::string(64, '0'));
  EXPECT_TRUE(CRYPT_RandomBytes(nullptr, 0));
  // Null is accepted only together with size 0.
  EXPECT_FALSE(CRYPT_RandomBytes(nullptr, 4));
}

}  // namespace
