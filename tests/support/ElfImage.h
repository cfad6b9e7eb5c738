#pragma once

// The sections and symbols of a built 64-bit ELF file, read whole: what
// tests of the build itself look at (the start-up order, the exports of
// the transport libraries). Header only, so that tests which link none of
// the project's code can use it.

#include <elf.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace elftest {

struct Range {
    uint64_t begin = 0;
    uint64_t size = 0;
    bool Holds(uint64_t address) const { return address >= begin && address < begin + size; }
};

// The sections and function symbols of a 64-bit ELF file read whole.
class ElfImage {
public:
    explicit ElfImage(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool Valid() const
    {
        return m_bytes.size() >= sizeof(Elf64_Ehdr) && std::memcmp(m_bytes.data(), ELFMAG, SELFMAG) == 0 &&
               m_bytes[EI_CLASS] == ELFCLASS64;
    }

    std::optional<Range> Section(std::string_view name) const
    {
        for (const Elf64_Shdr& s : Sections()) {
            if (SectionName(s) == name)
                return Range{s.sh_addr, s.sh_size};
        }
        return std::nullopt;
    }

    std::optional<uint64_t> Function(std::string_view name) const
    {
        std::optional<uint64_t> found;
        ForEachSymbol(SHT_SYMTAB, [&](const Elf64_Sym& symbol, std::string_view symbolName) {
            if (!found && ELF64_ST_TYPE(symbol.st_info) == STT_FUNC && symbolName == name)
                found = symbol.st_value;
        });
        return found;
    }

    // The names the file defines in its dynamic symbol table.
    std::set<std::string> DefinedDynamicSymbols() const
    {
        std::set<std::string> names;
        if (!Valid())
            return names;
        ForEachSymbol(SHT_DYNSYM, [&](const Elf64_Sym& symbol, std::string_view name) {
            if (symbol.st_shndx != SHN_UNDEF && ELF64_ST_BIND(symbol.st_info) != STB_LOCAL)
                names.emplace(name);
        });
        return names;
    }

private:
    const Elf64_Ehdr& Header() const { return *reinterpret_cast<const Elf64_Ehdr*>(m_bytes.data()); }

    struct SectionList {
        const Elf64_Shdr* first;
        size_t count;
        const Elf64_Shdr* begin() const { return first; }
        const Elf64_Shdr* end() const { return first + count; }
        const Elf64_Shdr& operator[](size_t i) const { return first[i]; }
    };
    SectionList Sections() const
    {
        return {reinterpret_cast<const Elf64_Shdr*>(m_bytes.data() + Header().e_shoff), Header().e_shnum};
    }

    // Calls `visit(symbol, name)` for every symbol of the tables of `type`.
    template <class Visit> void ForEachSymbol(uint32_t type, Visit visit) const
    {
        for (const Elf64_Shdr& s : Sections()) {
            if (s.sh_type != type)
                continue;
            const Elf64_Shdr& strings = Sections()[s.sh_link];
            const auto* symbols = reinterpret_cast<const Elf64_Sym*>(m_bytes.data() + s.sh_offset);
            for (size_t i = 0; i < s.sh_size / sizeof(Elf64_Sym); ++i)
                visit(symbols[i], Text(strings.sh_offset + symbols[i].st_name));
        }
    }

    std::string_view Text(uint64_t offset) const { return std::string_view(m_bytes.data() + offset); }

    std::string_view SectionName(const Elf64_Shdr& s) const
    {
        return Text(Sections()[Header().e_shstrndx].sh_offset + s.sh_name);
    }

    std::string m_bytes;
};

} // namespace elftest
