// The record pool judged by what the kernel shows of this process's memory: the
// chunks its records live in are mapped, advised for huge pages and backed by them
// where the system gives them, and gone once their records are freed, but for one
// empty chunk kept for the next records.
#include "services/RecordPool.h"

#include "support/MemoryMap.h"
#include "support/ProcessStatus.h"
#include "support/Sanitizers.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <numeric>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace glyph::test {
namespace {

constexpr std::size_t kChunk = CRecordPool::kChunkBytes;

std::uintptr_t ChunkOf(const void* record) { return reinterpret_cast<std::uintptr_t>(record) & ~(kChunk - 1); }

// Whether the chunk at that address is still a mapping of the pool's kind.
bool ChunkMapped(std::uintptr_t chunk)
{
    const Mapping m = MappingAt(reinterpret_cast<const void*>(chunk));
    return m.mapped && m.hugePagesAdvised && m.start <= chunk && m.end >= chunk + kChunk;
}

long MappedAmong(const std::set<std::uintptr_t>& chunks)
{
    return std::count_if(chunks.begin(), chunks.end(), ChunkMapped);
}

struct Record {
    void* at;
    std::size_t size;
    unsigned char fill;
};

void Fill(const Record& r) { std::memset(r.at, r.fill, r.size); }

// Every byte still the record's fill: the first one is, and each equals the next.
bool Intact(const Record& r)
{
    const auto* bytes = static_cast<const unsigned char*>(r.at);
    return bytes[0] == r.fill && std::memcmp(bytes, bytes + 1, r.size - 1) == 0;
}

enum class Order { Forward, Reverse, EvenThenOdd, Shuffled };

struct Pattern {
    const char* why;
    std::vector<std::size_t> sizes;
    int perSize;
    Order order;
    bool pooled;  // the records live in chunks of the pool
};

const Pattern kPatterns[] = {
    {"a few records of one size", {288}, 10, Order::Forward, true},
    {"sizes across the classes, the smallest and the largest pooled", {1, 15, 16, 17, 100, 288, 304, 520, 1024}, 500,
     Order::Reverse, true},
    {"one size over several chunks, freed with holes first", {288}, 20000, Order::EvenThenOdd, true},
    {"a document's mix of records over many chunks, freed at random", {288, 304, 520}, 30000, Order::Shuffled, true},
    {"above the largest record: the global heap", {1025, 4096}, 20, Order::Forward, false},
};

TEST(RecordPool, AllocationPatternsLiveInHugePageChunksThatGoBackWhenEmpty)
{
    for (const Pattern& p : kPatterns) {
        SCOPED_TRACE(p.why);
        std::set<std::uintptr_t> chunks;
        {
            CRecordPool pool;
            std::vector<Record> records;
            for (const std::size_t size : p.sizes)
                for (int i = 0; i < p.perSize; ++i)
                    records.push_back({pool.Allocate(size), size, static_cast<unsigned char>(records.size() * 7 + 1)});
            for (const Record& r : records) {
                ASSERT_EQ(reinterpret_cast<std::uintptr_t>(r.at) % 16, 0u) << "size " << r.size;
                Fill(r);
            }
            // No record overlaps another.
            ASSERT_TRUE(std::all_of(records.begin(), records.end(), Intact));
            if (!p.pooled) {
                for (const Record& r : records) {
                    EXPECT_FALSE(MappingAt(r.at).hugePagesAdvised) << "size " << r.size;
                    pool.Free(r.at, r.size);
                }
                continue;
            }
            for (const Record& r : records)
                chunks.insert(ChunkOf(r.at));
            for (const std::uintptr_t chunk : chunks) {
                ASSERT_TRUE(ChunkMapped(chunk));
                const Mapping m = MappingAt(reinterpret_cast<const void*>(chunk));
                EXPECT_GT(m.rssKb, 0);
                if (TransparentHugePagesOn()) {
                    EXPECT_GE(m.anonHugePagesKb, 2048) << "a chunk in use is one huge page";
                }
            }

            std::vector<std::size_t> order(records.size());
            std::iota(order.begin(), order.end(), 0);
            if (p.order == Order::Reverse)
                std::reverse(order.begin(), order.end());
            if (p.order == Order::EvenThenOdd)
                std::stable_partition(order.begin(), order.end(), [](std::size_t i) { return i % 2 == 0; });
            if (p.order == Order::Shuffled)
                std::shuffle(order.begin(), order.end(), std::mt19937(51));
            for (std::size_t n = 0; n < order.size(); ++n) {
                const Record& r = records[order[n]];
                ASSERT_TRUE(Intact(r)) << "record " << order[n] << " changed before it was freed";
                pool.Free(r.at, r.size);
            }
            EXPECT_EQ(MappedAmong(chunks), 1) << "one empty chunk of " << chunks.size() << " is kept";
        }
        EXPECT_EQ(MappedAmong(chunks), 0) << "the pool gone, no chunk is left";
    }
}

// Records of one size until they take four chunks: the records of each chunk, the
// last holding only its first.
std::vector<std::vector<void*>> FillFourChunks(CRecordPool& pool, std::size_t size)
{
    std::vector<std::vector<void*>> byChunk;
    std::vector<std::uintptr_t> seen;
    for (;;) {
        void* record = pool.Allocate(size);
        const std::uintptr_t chunk = ChunkOf(record);
        auto at = std::find(seen.begin(), seen.end(), chunk);
        if (at == seen.end()) {
            seen.push_back(chunk);
            byChunk.emplace_back();
            at = seen.end() - 1;
        }
        byChunk[static_cast<std::size_t>(at - seen.begin())].push_back(record);
        if (seen.size() == 4)
            return byChunk;
    }
}

TEST(RecordPool, AChunkStaysWhileARecordLivesInItAndTheKeptChunkServesTheNextRecords)
{
    CRecordPool pool;
    std::vector<std::vector<void*>> byChunk = FillFourChunks(pool, 304);
    std::set<std::uintptr_t> chunks;
    for (const auto& records : byChunk)
        chunks.insert(ChunkOf(records.front()));
    ASSERT_EQ(chunks.size(), 4u);
    const std::uintptr_t first = ChunkOf(byChunk[0].front());
    const std::uintptr_t second = ChunkOf(byChunk[1].front());
    const std::uintptr_t last = ChunkOf(byChunk[3].front());

    // The second and third chunks emptied; the first keeps one record.
    for (std::size_t i = 1; i < byChunk[0].size(); ++i)
        pool.Free(byChunk[0][i], 304);
    for (std::size_t c = 1; c <= 2; ++c)
        for (void* record : byChunk[c])
            pool.Free(record, 304);
    EXPECT_TRUE(ChunkMapped(first)) << "its last record still lives";
    EXPECT_TRUE(ChunkMapped(second)) << "the first chunk emptied is kept";
    EXPECT_EQ(MappedAmong(chunks), 3) << "the second chunk emptied goes back";

    pool.Free(byChunk[0].front(), 304);
    pool.Free(byChunk[3].front(), 304);
    EXPECT_FALSE(ChunkMapped(first));
    EXPECT_FALSE(ChunkMapped(last));
    EXPECT_EQ(MappedAmong(chunks), 1);

    // A record of another size takes the kept chunk rather than a new one.
    void* record = pool.Allocate(520);
    EXPECT_EQ(ChunkOf(record), second);
    pool.Free(record, 520);
}

TEST(RecordPool, RecordsMadeOnOneThreadAndFreedOnOthers)
{
    std::set<std::uintptr_t> chunks;
    std::mutex chunksMutex;
    {
        CRecordPool pool;
        // A maker hands its records to a freer through a queue.
        std::mutex queueMutex;
        std::condition_variable ready;
        std::deque<Record> queue;
        bool done = false;
        std::thread freer([&] {
            for (;;) {
                std::unique_lock lock(queueMutex);
                ready.wait(lock, [&] { return !queue.empty() || done; });
                if (queue.empty())
                    return;
                const Record r = queue.front();
                queue.pop_front();
                lock.unlock();
                EXPECT_TRUE(Intact(r));
                pool.Free(r.at, r.size);
            }
        });
        // Beside them, threads that make and free records of their own at random.
        std::vector<std::thread> churners;
        for (int t = 0; t < 3; ++t)
            churners.emplace_back([&, t] {
                std::mt19937 random(static_cast<unsigned>(t));
                std::vector<Record> mine;
                for (int step = 0; step < 60000; ++step) {
                    if (mine.empty() || random() % 3 != 0) {
                        const std::size_t size = 16 + random() % 600;
                        mine.push_back({pool.Allocate(size), size, static_cast<unsigned char>(t * 50 + step % 50)});
                        Fill(mine.back());
                        const std::lock_guard lock(chunksMutex);
                        chunks.insert(ChunkOf(mine.back().at));
                    } else {
                        const std::size_t i = random() % mine.size();
                        EXPECT_TRUE(Intact(mine[i]));
                        pool.Free(mine[i].at, mine[i].size);
                        mine[i] = mine.back();
                        mine.pop_back();
                    }
                }
                for (const Record& r : mine) {
                    EXPECT_TRUE(Intact(r));
                    pool.Free(r.at, r.size);
                }
            });
        for (int i = 0; i < 100000; ++i) {
            const std::size_t size = i % 2 == 0 ? 288 : 520;
            const Record r{pool.Allocate(size), size, static_cast<unsigned char>(200 + i % 50)};
            Fill(r);
            {
                const std::lock_guard lock(chunksMutex);
                chunks.insert(ChunkOf(r.at));
            }
            const std::lock_guard lock(queueMutex);
            queue.push_back(r);
            ready.notify_one();
        }
        {
            const std::lock_guard lock(queueMutex);
            done = true;
            ready.notify_one();
        }
        freer.join();
        for (std::thread& t : churners)
            t.join();
        EXPECT_GT(chunks.size(), 10u);
        EXPECT_EQ(MappedAmong(chunks), 1) << "every record freed, one empty chunk is kept";
    }
    EXPECT_EQ(MappedAmong(chunks), 0);
}

TEST(RecordPool, WithoutAddressSpaceForAChunkRecordsComeFromTheHeapAndFreeThere)
{
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
    // In a child of its own: the address space is limited to what the process has
    // and a megabyte, too little for a chunk but enough for the heap to grow.
    EXPECT_EXIT(
        {
            CRecordPool pool;
            rlimit old{};
            ::getrlimit(RLIMIT_AS, &old);
            rlimit tight = old;
            tight.rlim_cur = static_cast<rlim_t>(StatusKb("VmSize:") + 1024) << 10;
            ::setrlimit(RLIMIT_AS, &tight);
            std::vector<Record> records;
            for (int i = 0; i < 100; ++i) {
                records.push_back({pool.Allocate(288), 288, static_cast<unsigned char>(i + 1)});
                Fill(records.back());
            }
            const bool onHeap = !MappingAt(records.front().at).hugePagesAdvised;
            ::setrlimit(RLIMIT_AS, &old);
            // With room again, the next record is in a chunk; the heap's records
            // still free where they came from.
            void* pooled = pool.Allocate(288);
            const bool chunkAgain = ChunkMapped(ChunkOf(pooled));
            bool intact = true;
            for (const Record& r : records) {
                intact = intact && Intact(r);
                pool.Free(r.at, r.size);
            }
            pool.Free(pooled, 288);
            std::exit(onHeap && chunkAgain && intact ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace glyph::test
