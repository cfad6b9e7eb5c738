// The built program keeps the code a start runs side by side ahead of the
// rest (app/StartUpOrder.ld): a build that lost the ordering would still
// run, only map several times more of itself at every start.

#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace {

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
        for (const Elf64_Shdr& s : Sections()) {
            if (s.sh_type != SHT_SYMTAB)
                continue;
            const Elf64_Shdr& strings = Sections()[s.sh_link];
            const auto* symbols = reinterpret_cast<const Elf64_Sym*>(m_bytes.data() + s.sh_offset);
            for (size_t i = 0; i < s.sh_size / sizeof(Elf64_Sym); ++i) {
                if (ELF64_ST_TYPE(symbols[i].st_info) == STT_FUNC &&
                    Text(strings.sh_offset + symbols[i].st_name) == name)
                    return symbols[i].st_value;
            }
        }
        return std::nullopt;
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

    std::string_view Text(uint64_t offset) const { return std::string_view(m_bytes.data() + offset); }

    std::string_view SectionName(const Elf64_Shdr& s) const
    {
        return Text(Sections()[Header().e_shstrndx].sh_offset + s.sh_name);
    }

    std::string m_bytes;
};

TEST(StartUpCode, TheFunctionsAStartRunsSitTogetherInASmallPartOfTheCode)
{
    const ElfImage program(KIV_BUILD_DIR "/kiv5400");
    ASSERT_TRUE(program.Valid());
    const std::optional<Range> start = program.Section(".text.start");
    const std::optional<Range> rest = program.Section(".text");
    ASSERT_TRUE(start && rest) << "the program was linked without its start-up order";
    EXPECT_LT(start->size * 4, rest->size);

    struct Case {
        const char* what;
        const char* symbol;
    };
    const Case cases[] = {
        {"main", "main"},
        {"the application's start", "_ZN11CKIV5980App12InitInstanceEv"},
        {"the main window's constructor", "_ZN10CMainFrameC2Ev"},
        {"the status bar's constructor", "_ZN2fw10CStatusBarC2Ev"},
        {"the program's composition", "_Z14ComposeProgramv"},
    };
    for (const Case& c : cases) {
        const std::optional<uint64_t> address = program.Function(c.symbol);
        ASSERT_TRUE(address) << c.what << " (" << c.symbol << ") is not in the program";
        EXPECT_TRUE(start->Holds(*address)) << c.what << " lies outside the start-up code";
    }
}

} // namespace
