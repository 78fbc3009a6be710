#include "platform/BuildId.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace glyph {

namespace {

// Note segments larger than this are not read from a file: a build id's segment is
// a few dozen bytes.
constexpr std::size_t kMaxNoteBytes = 64 * 1024;
// Programs have a few dozen program headers; more is no program of ours.
constexpr std::size_t kMaxProgramHeaders = 256;
constexpr char kGnuNoteName[] = "GNU"; // with its NUL, 4 bytes

std::size_t RoundUp(std::size_t value, std::size_t align) { return (value + align - 1) / align * align; }

// The GNU build id among the notes of one note segment, whose entries are aligned to
// `align` (4, or 8 in segments that say so).
std::string BuildIdInNotes(const unsigned char* notes, std::size_t size, std::size_t align)
{
    if (align != 8)
        align = 4;
    std::size_t pos = 0;
    while (size - pos >= sizeof(ElfW(Nhdr))) {
        ElfW(Nhdr) header;
        std::memcpy(&header, notes + pos, sizeof header);
        pos += sizeof header;
        const std::size_t name = RoundUp(header.n_namesz, align);
        const std::size_t desc = RoundUp(header.n_descsz, align);
        if (name > size - pos || desc > size - pos - name)
            break;
        if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == sizeof kGnuNoteName &&
            std::memcmp(notes + pos, kGnuNoteName, sizeof kGnuNoteName) == 0 && header.n_descsz > 0)
            return std::string(reinterpret_cast<const char*>(notes + pos + name), header.n_descsz);
        pos += name + desc;
    }
    return {};
}

bool ReadAt(int fd, void* buffer, std::size_t size, off_t offset)
{
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::pread(fd, bytes, size, offset);
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

int FindMainProgramId(dl_phdr_info* info, std::size_t, void* data)
{
    // The program's own headers are the ones the kernel handed over at start.
    if (reinterpret_cast<unsigned long>(info->dlpi_phdr) != ::getauxval(AT_PHDR))
        return 0;
    auto* id = static_cast<std::string*>(data);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum && id->empty(); ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_NOTE)
            *id = BuildIdInNotes(reinterpret_cast<const unsigned char*>(info->dlpi_addr + segment.p_vaddr),
                                 segment.p_memsz, segment.p_align);
    }
    return 1;
}

} // namespace

std::string RunningProgramBuildId()
{
    std::string id;
    ::dl_iterate_phdr(&FindMainProgramId, &id);
    return id;
}

std::string FileBuildId(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {};
    std::string id;
    struct stat st {};
    ElfW(Ehdr) header{};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadAt(fd, &header, sizeof header, 0) &&
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
        header.e_phentsize == sizeof(ElfW(Phdr)) && header.e_phnum <= kMaxProgramHeaders) {
        std::vector<ElfW(Phdr)> segments(header.e_phnum);
        if (ReadAt(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), static_cast<off_t>(header.e_phoff))) {
            for (const ElfW(Phdr)& segment : segments) {
                if (segment.p_type != PT_NOTE || segment.p_filesz > kMaxNoteBytes ||
                    segment.p_offset > static_cast<std::uint64_t>(st.st_size))
                    continue;
                std::vector<unsigned char> notes(segment.p_filesz);
                if (ReadAt(fd, notes.data(), notes.size(), static_cast<off_t>(segment.p_offset)))
                    id = BuildIdInNotes(notes.data(), notes.size(), segment.p_align);
                if (!id.empty())
                    break;
            }
        }
    }
    ::close(fd);
    return id;
}

bool IsRunningProgramFile(const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return false;
    const std::string running = RunningProgramBuildId();
    return !running.empty() && FileBuildId(path) == running;
}

} // namespace glyph
