#include "mcgen/BuildIdentity.h"

#include <cstring>

#if defined(__linux__) && __has_include(<link.h>)
#include <elf.h>
#include <link.h>
#define MCGEN_HAS_PROGRAM_HEADERS 1
#endif

namespace {

#ifdef MCGEN_HAS_PROGRAM_HEADERS
// Looks through the notes of the first object listed, the program itself.
int buildIdOfProgram(dl_phdr_info* info, std::size_t, void* data) {
  std::string& id = *static_cast<std::string*>(data);
  for (int i = 0; i < info->dlpi_phnum && id.empty(); ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_NOTE) continue;
    const std::size_t align = segment.p_align == 8 ? 8 : 4;
    const auto padded = [align](std::size_t size) { return (size + align - 1) & ~(align - 1); };
    const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + segment.p_vaddr);
    const unsigned char* const end = at + segment.p_memsz;
    while (at + sizeof(ElfW(Nhdr)) <= end) {
      ElfW(Nhdr) note;
      std::memcpy(&note, at, sizeof note);
      const unsigned char* const name = at + sizeof note;
      const unsigned char* const description = name + padded(note.n_namesz);
      if (description + note.n_descsz > end) break;
      if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
          std::memcmp(name, "GNU", 4) == 0) {
        id.assign(reinterpret_cast<const char*>(description), note.n_descsz);
        break;
      }
      at = description + padded(note.n_descsz);
    }
  }
  return 1;
}
#endif

}  // namespace

const std::string& buildIdentity() {
  static const std::string identity = [] {
    std::string id;
#ifdef MCGEN_HAS_PROGRAM_HEADERS
    ::dl_iterate_phdr(buildIdOfProgram, &id);
#endif
    return id;
  }();
  return identity;
}
