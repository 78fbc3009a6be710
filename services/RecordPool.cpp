#include "services/RecordPool.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define GLYPH_RECORDS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLYPH_RECORDS_ON_HEAP 1
#endif
#endif

namespace glyph {

// The head of a chunk, in its first bytes; the records follow it. A freed record
// holds the address of the next freed record of its chunk.
struct CRecordPool::Chunk {
    Chunk* prev = nullptr;  // in the available list of its size class
    Chunk* next = nullptr;
    void* freeList = nullptr;
    std::byte* unused = nullptr;  // the first record never given yet
    std::byte* end = nullptr;     // past the last whole record
    std::size_t recordSize = 0;
    std::size_t live = 0;
    bool listed = false;
};

namespace {

constexpr std::size_t kHeadBytes = 64;
static_assert(kHeadBytes % CRecordPool::kGranule == 0);

std::uintptr_t ChunkBase(const void* record)
{
    return reinterpret_cast<std::uintptr_t>(record) & ~(CRecordPool::kChunkBytes - 1);
}

// A fresh mapping of kChunkBytes aligned to kChunkBytes, advised for huge pages;
// null when the system gives none. The kernel usually aligns a mapping this large
// by itself; otherwise a mapping twice as large is trimmed to an aligned chunk.
void* MapAlignedChunk()
{
    constexpr std::size_t size = CRecordPool::kChunkBytes;
    void* chunk = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (chunk == MAP_FAILED)
        return nullptr;
    if (reinterpret_cast<std::uintptr_t>(chunk) % size != 0) {
        ::munmap(chunk, size);
        void* wide = ::mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (wide == MAP_FAILED)
            return nullptr;
        const auto start = reinterpret_cast<std::uintptr_t>(wide);
        const std::uintptr_t aligned = (start + size - 1) & ~(size - 1);
        if (aligned > start)
            ::munmap(wide, aligned - start);
        if (start + 2 * size > aligned + size)
            ::munmap(reinterpret_cast<void*>(aligned + size), start + 2 * size - (aligned + size));
        chunk = reinterpret_cast<void*>(aligned);
    }
    // Without huge pages (switched off, or none free) the chunk works as it is.
    ::madvise(chunk, size, MADV_HUGEPAGE);
    return chunk;
}

} // namespace

CRecordPool::~CRecordPool()
{
    for (const std::uintptr_t base : m_chunks)
        ::munmap(reinterpret_cast<void*>(base), kChunkBytes);
}

CRecordPool& CRecordPool::Records()
{
    static CRecordPool& pool = *new CRecordPool;
    return pool;
}

void* CRecordPool::Allocate(std::size_t size)
{
    if (size > kLargestRecord)
        return ::operator new(size);
    const std::size_t sizeClass = std::max<std::size_t>(1, (size + kGranule - 1) / kGranule);
    {
        const std::lock_guard lock(m_mutex);
        Chunk* chunk = m_available[sizeClass];
        if (chunk == nullptr) {
            chunk = TakeChunk(sizeClass * kGranule);
            if (chunk != nullptr)
                Link(sizeClass, chunk);
        }
        if (chunk != nullptr) {
            void* record = chunk->freeList;
            if (record != nullptr) {
                chunk->freeList = *static_cast<void**>(record);
            } else {
                record = chunk->unused;
                chunk->unused += chunk->recordSize;
            }
            ++chunk->live;
            if (chunk->freeList == nullptr && chunk->unused + chunk->recordSize > chunk->end)
                Unlink(sizeClass, chunk);
            return record;
        }
    }
    return ::operator new(size);
}

void CRecordPool::Free(void* record, std::size_t size) noexcept
{
    if (record == nullptr)
        return;
    if (size <= kLargestRecord) {
        const std::lock_guard lock(m_mutex);
        const std::uintptr_t base = ChunkBase(record);
        if (IsChunk(base)) {
            auto* chunk = reinterpret_cast<Chunk*>(base);
            *static_cast<void**>(record) = chunk->freeList;
            chunk->freeList = record;
            --chunk->live;
            const std::size_t sizeClass = chunk->recordSize / kGranule;
            if (chunk->live == 0) {
                Unlink(sizeClass, chunk);
                if (m_spare == nullptr)
                    m_spare = chunk;
                else
                    Unmap(chunk);
            } else if (!chunk->listed) {
                Link(sizeClass, chunk);
            }
            return;
        }
    }
    ::operator delete(record);
}

CRecordPool::Chunk* CRecordPool::TakeChunk(std::size_t recordSize)
{
    void* memory = m_spare;
    m_spare = nullptr;
    if (memory == nullptr) {
        memory = MapAlignedChunk();
        if (memory == nullptr)
            return nullptr;
        const auto base = reinterpret_cast<std::uintptr_t>(memory);
        m_chunks.insert(std::lower_bound(m_chunks.begin(), m_chunks.end(), base), base);
    }
    static_assert(sizeof(Chunk) <= kHeadBytes);
    auto* chunk = new (memory) Chunk;
    auto* first = static_cast<std::byte*>(memory) + kHeadBytes;
    chunk->unused = first;
    chunk->recordSize = recordSize;
    chunk->end = first + (kChunkBytes - kHeadBytes) / recordSize * recordSize;
    return chunk;
}

void CRecordPool::Link(std::size_t sizeClass, Chunk* chunk)
{
    chunk->prev = nullptr;
    chunk->next = m_available[sizeClass];
    if (chunk->next != nullptr)
        chunk->next->prev = chunk;
    m_available[sizeClass] = chunk;
    chunk->listed = true;
}

void CRecordPool::Unlink(std::size_t sizeClass, Chunk* chunk)
{
    if (!chunk->listed)
        return;
    if (chunk->prev != nullptr)
        chunk->prev->next = chunk->next;
    else
        m_available[sizeClass] = chunk->next;
    if (chunk->next != nullptr)
        chunk->next->prev = chunk->prev;
    chunk->prev = chunk->next = nullptr;
    chunk->listed = false;
}

bool CRecordPool::IsChunk(std::uintptr_t base) const
{
    return std::binary_search(m_chunks.begin(), m_chunks.end(), base);
}

void CRecordPool::Unmap(Chunk* chunk)
{
    const auto base = reinterpret_cast<std::uintptr_t>(chunk);
    m_chunks.erase(std::lower_bound(m_chunks.begin(), m_chunks.end(), base));
    ::munmap(chunk, kChunkBytes);
}

#if defined(GLYPH_RECORDS_ON_HEAP)

void* NewRecord(std::size_t size) { return ::operator new(size); }
void DeleteRecord(void* record, std::size_t) noexcept { ::operator delete(record); }

#else

void* NewRecord(std::size_t size) { return CRecordPool::Records().Allocate(size); }
void DeleteRecord(void* record, std::size_t size) noexcept { CRecordPool::Records().Free(record, size); }

#endif

} // namespace glyph
