/*
 * Finds a function in the kernel-mapped ELF image by walking from its header through the program
 * headers and dynamic section to the symbol table, where names are compared one by one; a missing
 * piece at any stage gives nullptr, so a caller needs another way to do the work.
 */
#include "platform/vdso.h"

#include <elf.h>
#include <link.h>
#include <sys/auxv.h>

#include <cstdint>
#include <cstring>

namespace jabberix {

void* vdsoFunction(const char* name) {
  const auto base = static_cast<std::uintptr_t>(getauxval(AT_SYSINFO_EHDR));
  // getauxval() gives 0 when the auxiliary vector has no such entry.
  if (base == 0) return nullptr;
  const auto* header = reinterpret_cast<const ElfW(Ehdr)*>(base);
  if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64)
    return nullptr;

  // The object is mapped whole: its dynamic section lies at its file
  // offset, and an address it names lies where its first loaded segment
  // puts it.
  const auto* segments = reinterpret_cast<const ElfW(Phdr)*>(base + header->e_phoff);
  std::uintptr_t load = 0;
  bool loaded = false;
  const ElfW(Dyn)* dynamic = nullptr;
  for (unsigned i = 0; i < header->e_phnum; ++i) {
    if (segments[i].p_type == PT_LOAD && !loaded) {
      // Unsigned wraparound keeps this right even when p_vaddr exceeds base: with base 0x7000,
      // offset 0 and p_vaddr 0x1000, load is 0x6000, and a symbol value of 0x1a00 lands at 0x7a00.
      load = base + segments[i].p_offset - segments[i].p_vaddr;
      loaded = true;
    } else if (segments[i].p_type == PT_DYNAMIC) {
      dynamic = reinterpret_cast<const ElfW(Dyn)*>(base + segments[i].p_offset);
    }
  }
  if (!loaded || dynamic == nullptr) return nullptr;

  const ElfW(Sym)* symbols = nullptr;
  const char* strings = nullptr;
  const ElfW(Word)* hash = nullptr;  // its second word is the number of symbols
  // The tags may come in any order, so all three tables are gathered before the search.
  for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d) {
    if (d->d_tag == DT_SYMTAB) symbols = reinterpret_cast<const ElfW(Sym)*>(load + d->d_un.d_ptr);
    if (d->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(load + d->d_un.d_ptr);
    if (d->d_tag == DT_HASH) hash = reinterpret_cast<const ElfW(Word)*>(load + d->d_un.d_ptr);
  }
  if (symbols == nullptr || strings == nullptr || hash == nullptr) return nullptr;
  for (ElfW(Word) i = 0; i < hash[1]; ++i) {
    const ElfW(Sym)& s = symbols[i];
    // An undefined symbol, such as the reserved entry 0, has no address to return.
    if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || s.st_shndx == SHN_UNDEF) continue;
    if (std::strcmp(strings + s.st_name, name) == 0) return reinterpret_cast<void*>(load + s.st_value);
  }
  return nullptr;
}

}  // namespace jabberix
