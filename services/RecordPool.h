// The memory of the records a document holds by the hundred thousand (its objects
// and variables). Records of one size class are cut from chunks of 2 MB aligned to
// 2 MB that the kernel is asked to back with one huge page each, so that filling a
// large document costs a page fault per chunk rather than one per 4 KB page. A
// chunk goes back to the system when its last record is freed (one empty chunk is
// kept for the next records), so closing a large document returns its memory.
//
// Records may be made and freed on any thread. Sizes above kLargestRecord, and
// every record while the system has no chunk to give, come from the global heap.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace glyph {

class CRecordPool {
public:
    static constexpr std::size_t kChunkBytes = std::size_t{2} << 20;
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kLargestRecord = 1024;

    CRecordPool() = default;
    // Unmaps every chunk: records still in them must not be used afterwards.
    ~CRecordPool();
    CRecordPool(const CRecordPool&) = delete;
    CRecordPool& operator=(const CRecordPool&) = delete;

    // A record of at least `size` bytes, aligned to kGranule. Throws std::bad_alloc
    // as operator new does.
    void* Allocate(std::size_t size);
    // Frees a record this pool gave for that size (null does nothing).
    void Free(void* record, std::size_t size) noexcept;

    // The pool of the program's records. It is never destroyed, so that records
    // freed by static destructors at exit still find it.
    static CRecordPool& Records();

private:
    struct Chunk;
    static constexpr std::size_t kClasses = kLargestRecord / kGranule + 1;

    Chunk* TakeChunk(std::size_t recordSize);
    void Link(std::size_t sizeClass, Chunk* chunk);
    void Unlink(std::size_t sizeClass, Chunk* chunk);
    bool IsChunk(std::uintptr_t base) const;
    void Unmap(Chunk* chunk);

    std::mutex m_mutex;
    // Per size class, the chunks that have a record to give.
    std::array<Chunk*, kClasses> m_available{};
    // An empty chunk kept mapped for the next chunk any class needs.
    Chunk* m_spare = nullptr;
    // The start addresses of the mapped chunks, sorted.
    std::vector<std::uintptr_t> m_chunks;
};

// The allocation of the classes whose records live in the pool (their class-specific
// operator new and delete). Under AddressSanitizer the records come from the global
// heap instead, so that a use of a freed object is still caught.
void* NewRecord(std::size_t size);
void DeleteRecord(void* record, std::size_t size) noexcept;

} // namespace glyph
