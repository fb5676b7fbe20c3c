#include "engine/core/fx_loader_tables.h"

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Range {
  uintptr_t begin;
  uintptr_t end;
};

// The read-only, private mappings of files, from /proc/self/maps.
std::vector<Range> ReadOnlyFileMappings() {
  std::vector<Range> ranges;
  FILE* maps = std::fopen("/proc/self/maps", "re");
  if (!maps) return ranges;
  char line[512];
  while (std::fgets(line, sizeof line, maps)) {
    unsigned long begin = 0, end = 0, inode = 0;
    char perms[8] = {};
    if (std::sscanf(line, "%lx-%lx %7s %*s %*s %lu", &begin, &end, perms, &inode) != 4) continue;
    if (inode != 0 && std::strcmp(perms, "r--p") == 0) ranges.push_back({begin, end});
    // A line longer than the buffer: skip its rest.
    while (!std::strchr(line, '\n') && std::fgets(line, sizeof line, maps)) {
    }
  }
  std::fclose(maps);
  return ranges;
}

bool Covered(const std::vector<Range>& mappings, uintptr_t begin, uintptr_t end) {
  // Adjacent mappings of one file can split a range: walk them in order.
  while (begin < end) {
    auto it = std::find_if(mappings.begin(), mappings.end(),
                           [begin](const Range& r) { return r.begin <= begin && begin < r.end; });
    if (it == mappings.end()) return false;
    begin = it->end;
  }
  return true;
}

struct Walk {
  std::vector<Range> mappings;
  uintptr_t page = 4096;
  size_t dropped = 0;
};

int OnObject(dl_phdr_info* info, size_t, void* data) {
  Walk& walk = *static_cast<Walk*>(data);
  const ElfW(Phdr)* dynamicHeader = nullptr;
  uintptr_t low = UINTPTR_MAX, high = 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type == PT_DYNAMIC) dynamicHeader = &ph;
    if (ph.p_type == PT_LOAD) {
      low = std::min<uintptr_t>(low, info->dlpi_addr + ph.p_vaddr);
      high = std::max<uintptr_t>(high, info->dlpi_addr + ph.p_vaddr + ph.p_memsz);
    }
  }
  if (!dynamicHeader || low >= high) return 0;
  // The linker may have relocated the table addresses in place; either
  // way the address must fall inside the object.
  auto address = [&](ElfW(Addr) value) -> uintptr_t {
    if (value >= low && value < high) return value;
    const uintptr_t moved = info->dlpi_addr + value;
    return moved >= low && moved < high ? moved : 0;
  };
  uintptr_t begin = UINTPTR_MAX, end = 0;
  auto table = [&](ElfW(Addr) value, uintptr_t size) {
    const uintptr_t at = address(value);
    if (!at) return;
    begin = std::min(begin, at);
    end = std::max(end, at + size);
  };
  ElfW(Addr) strtab = 0, rela = 0, jmprel = 0, rel = 0, relr = 0;
  uintptr_t strsz = 0, relasz = 0, pltrelsz = 0, relsz = 0, relrsz = 0;
  const auto* dyn = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + dynamicHeader->p_vaddr);
  for (; dyn->d_tag != DT_NULL; ++dyn) {
    switch (dyn->d_tag) {
      case DT_TEXTREL:
        return 0;  // its read-only pages may have been written
      case DT_FLAGS:
        if (dyn->d_un.d_val & DF_TEXTREL) return 0;
        break;
      case DT_GNU_HASH:
      case DT_HASH:
      case DT_SYMTAB:
      case DT_VERSYM:
      case DT_VERDEF:
      case DT_VERNEED:
        table(dyn->d_un.d_ptr, 1);
        break;
      case DT_STRTAB: strtab = dyn->d_un.d_ptr; break;
      case DT_STRSZ: strsz = dyn->d_un.d_val; break;
      case DT_RELA: rela = dyn->d_un.d_ptr; break;
      case DT_RELASZ: relasz = dyn->d_un.d_val; break;
      case DT_JMPREL: jmprel = dyn->d_un.d_ptr; break;
      case DT_PLTRELSZ: pltrelsz = dyn->d_un.d_val; break;
      case DT_REL: rel = dyn->d_un.d_ptr; break;
      case DT_RELSZ: relsz = dyn->d_un.d_val; break;
#ifdef DT_RELR
      case DT_RELR: relr = dyn->d_un.d_ptr; break;
      case DT_RELRSZ: relrsz = dyn->d_un.d_val; break;
#endif
      default: break;
    }
  }
  if (strtab) table(strtab, strsz);
  if (rela) table(rela, relasz);
  if (jmprel) table(jmprel, pltrelsz);
  if (rel) table(rel, relsz);
  if (relr) table(relr, relrsz);
  if (begin >= end) return 0;
  // The tables must lie in one load segment that is only readable and is
  // not made read-only after relocation (that one was written).
  const ElfW(Phdr)* segment = nullptr;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    const uintptr_t at = info->dlpi_addr + ph.p_vaddr;
    if (ph.p_type == PT_LOAD && at <= begin && end <= at + ph.p_filesz) segment = &ph;
  }
  if (!segment || segment->p_flags != PF_R) return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    const uintptr_t at = info->dlpi_addr + ph.p_vaddr;
    if (ph.p_type == PT_GNU_RELRO && at < end && begin < at + ph.p_memsz) return 0;
  }
  // Whole pages inside the tables only: the first page holds the program
  // headers, which every exception's unwinding reads.
  const uintptr_t first = (begin + walk.page - 1) & ~(walk.page - 1);
  const uintptr_t last = end & ~(walk.page - 1);
  if (first >= last || !Covered(walk.mappings, first, last)) return 0;
  if (::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) == 0)
    walk.dropped += last - first;
  return 0;
}

}  // namespace

size_t FX_ReleaseLoaderTables() {
  Walk walk;
  walk.mappings = ReadOnlyFileMappings();
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page > 0) walk.page = static_cast<uintptr_t>(page);
  dl_iterate_phdr(OnObject, &walk);
  return walk.dropped;
}
