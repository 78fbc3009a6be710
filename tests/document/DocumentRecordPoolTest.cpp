// Where a document's objects and variables live, judged by this process's memory
// map: in huge-page chunks of the record pool that closing the document gives back
// (in an ordinary build), or in the global heap, where AddressSanitizer still finds
// a use of a freed object (under the sanitizer).
#include "document/Document.h"
#include "document/Variable.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawObj.h"
#include "services/RecordPool.h"

#include "support/MemoryMap.h"
#include "support/ProcessStatus.h"
#include "support/Sanitizers.h"

#include <gtest/gtest.h>

#include <set>

namespace glyph::test {
namespace {

std::uintptr_t ChunkOf(const void* record)
{
    return reinterpret_cast<std::uintptr_t>(record) & ~(CRecordPool::kChunkBytes - 1);
}

bool ChunkMapped(std::uintptr_t chunk)
{
    const Mapping m = MappingAt(reinterpret_cast<const void*>(chunk));
    return m.mapped && m.hugePagesAdvised;
}

// Every kind a document file can hold, made as a load makes it.
const char* const kRecordClasses[] = {"CDrawText", "CDrawBarcode", "CDrawPicture", "CDrawLine",
                                      "CDrawRect", "CDrawGroup",   "CDrawRfid",    "CVariable"};

TEST(DocumentRecordPool, EveryObjectKindAndVariableLivesInTheRecordPool)
{
    for (const char* name : kRecordClasses) {
        SCOPED_TRACE(name);
        const CRuntimeClass* cls = CRuntimeClass::FromName(name);
        ASSERT_NE(cls, nullptr);
        std::unique_ptr<CObject> record = cls->m_pfnCreateObject();
        // In huge-page memory, or in the sanitizer's heap where it can watch the record.
        EXPECT_EQ(MappingAt(record.get()).hugePagesAdvised, !kUnderAddressSanitizer);
    }
}

TEST(DocumentRecordPool, UnderAddressSanitizerAUseOfADeletedObjectIsCaught)
{
    if (!kUnderAddressSanitizer)
        GTEST_SKIP() << "only the sanitizer's build (make test-asan) watches freed objects";
    EXPECT_DEATH(
        {
            auto object = std::make_unique<CDrawBarcode>(CRect(1, 2, 3, 4));
            const CDrawObj* freed = object.get();
            object.reset();
            volatile int left = freed->m_rect.left;
            (void)left;
        },
        "heap-use-after-free");
}

TEST(DocumentRecordPool, ClosingALargeDocumentGivesItsRecordsMemoryBack)
{
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "the sanitizer keeps freed memory in quarantine; the records are on its heap";
    constexpr int kPairs = 40000;  // a barcode and its variable: about 32 MB
    CGMDoc doc;
    for (int i = 0; i < kPairs; ++i) {
        CVariable* variable = doc.AddVariable(std::make_unique<CVariable>(VARKIND_CONSTANT));
        auto barcode = std::make_unique<CDrawBarcode>(CRect(0, 0, 3000, 1000));
        barcode->AddVariable(variable);
        doc.AddObject(std::move(barcode));
    }
    std::set<std::uintptr_t> chunks;
    for (const CDrawObj* object : doc.GetObjectList())
        chunks.insert(ChunkOf(object));
    for (const CVariable* variable : doc.GetVariableList())
        chunks.insert(ChunkOf(variable));
    const long recordsKb = kPairs * static_cast<long>(sizeof(CDrawBarcode) + sizeof(CVariable)) / 1024;
    ASSERT_GT(chunks.size(), 10u);
    for (const std::uintptr_t chunk : chunks)
        ASSERT_TRUE(ChunkMapped(chunk));
    const long openKb = StatusKb("VmRSS:");

    doc.DeleteContents();
    long stillMapped = 0;
    for (const std::uintptr_t chunk : chunks)
        stillMapped += ChunkMapped(chunk) ? 1 : 0;
    EXPECT_LE(stillMapped, 1) << "of " << chunks.size() << " chunks, one empty one may be kept";
    // The resident size falls by the records' memory, less the kept chunk.
    EXPECT_GE(openKb - StatusKb("VmRSS:"), recordsKb - 2048 - 1024);
}

} // namespace
} // namespace glyph::test
