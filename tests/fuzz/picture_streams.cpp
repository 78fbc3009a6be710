// Picture streams come from document files. Every decoder reads the input as a stored
// block (it may deliver less, never more than the size it reports, and must not touch
// memory outside the block), and every coder must give the input back unchanged.
#include "objects/CompressedFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using glyph::CCompressedFile;

// Keeps one run short: the decoders themselves allow up to their cap.
constexpr std::size_t kMostToDecode = 1 << 20;

// Streams are opened again for every input, as a stream may be; this keeps their
// tables allocated between runs.
CCompressedFile& Stream(int slot, int kind)
{
    static std::unique_ptr<CCompressedFile> streams[3][4];
    auto& s = streams[slot][kind];
    if (!s)
        s = CCompressedFile::Create("", kind);
    return *s;
}

void DecodeAsStored(int kind, const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> block(data, data + size);
    CCompressedFile* stream = &Stream(0, kind);
    if (!stream->OpenMemory(block.data(), block.size(), CCompressedFile::modeRead))
        return;
    const std::int64_t claimed = stream->GetUncompressedSize();
    if (claimed < 0 || claimed > CCompressedFile::kMaxUncompressedSize)
        std::abort();
    // Odd chunk sizes make reads stop inside strings and matches.
    const std::size_t chunk = size > 0 ? 1 + data[0] % 251 : 1;
    std::vector<std::uint8_t> out(chunk);
    std::size_t total = 0;
    while (total < kMostToDecode) {
        const std::size_t got = stream->Read(out.data(), chunk);
        if (got > chunk)
            std::abort();
        if (got == 0)
            break;
        total += got;
    }
    if (static_cast<std::int64_t>(total) > claimed)
        std::abort();
    stream->Close();
}

void RoundTrip(int kind, const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> work(size * 2 + 64, 0);
    CCompressedFile* writer = &Stream(1, kind);
    if (!writer->OpenMemory(work.data(), work.size(), CCompressedFile::modeWrite))
        std::abort();
    // The first byte splits the input into two calls now and then.
    const std::size_t split = size > 1 && data[0] < 64 ? size / 2 : size;
    if (!writer->WriteData(data, split) || !writer->WriteData(data + split, size - split))
        std::abort();
    writer->Close();
    if (writer->IsDamaged())
        std::abort();
    const bool header = kind >= 1 && kind <= 3;
    work.resize((header ? CCompressedFile::kHeaderSize : 0) + static_cast<std::size_t>(writer->GetCompressedSize()));

    CCompressedFile* reader = &Stream(2, kind);
    if (!reader->OpenMemory(work.data(), work.size(), CCompressedFile::modeRead))
        std::abort();
    std::vector<std::uint8_t> back(size + 1);
    const std::size_t got = reader->Read(back.data(), back.size());
    if (got != size || reader->IsDamaged() || std::memcmp(back.data(), data, size) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (int kind = 0; kind <= 3; ++kind)
        DecodeAsStored(kind, data, size);
    for (int kind = 1; kind <= 3; ++kind)
        RoundTrip(kind, data, size);
    return 0;
}
