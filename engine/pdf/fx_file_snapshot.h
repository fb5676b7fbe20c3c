#pragma once

// Files kept outside the process's own memory: an unnamed temporary file,
// and a private copy of a document's bytes mapped from one.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine::detail {

// An unnamed private file in the temporary folder (gone with its last
// descriptor); -1 when none can be made.
int OpenUnnamedTempFile();

// Writes `size` bytes at offset `at` of `fd` whole (short writes and
// interruptions go on); false on an error.
bool WriteFileAt(int fd, const unsigned char* data, size_t size, uint64_t at);

// A private copy of a file's bytes in an unnamed temporary file, mapped
// read-only. Its pages are the system's file cache, not the process's own
// memory: what was read is let go (Forget) and read back from the cache
// when touched again, whatever another program does to the original file
// in the meantime.
class FileSnapshot {
 public:
  FileSnapshot() = default;
  ~FileSnapshot() { Reset(); }
  FileSnapshot(const FileSnapshot&) = delete;
  FileSnapshot& operator=(const FileSnapshot&) = delete;

  // Copies `size` bytes, delivered by `read(buffer, offset, count)` in
  // pieces, into the copy. False (and nothing kept) when no temporary file
  // can be made or written, or a piece cannot be read.
  bool Take(uint64_t size, const std::function<bool(unsigned char*, uint64_t, size_t)>& read);
  void Reset();

  const unsigned char* data() const { return m_pData; }
  size_t size() const { return m_Size; }

  // Lets go of the pages read so far (they stay in the file).
  void Forget() const;
  // The same for the whole pages inside [begin, end) of the copy.
  void Forget(size_t begin, size_t end) const;

 private:
  unsigned char* m_pData = nullptr;
  size_t m_Size = 0;
};

}  // namespace engine::detail
