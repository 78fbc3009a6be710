/*
 * Reads or writes a compressed or plain stream inside a caller-owned memory block. Create picks
 * the LZW, LZSS or Huffman coder by kind, or a plain copy for any other kind. OpenMemory must come
 * first, then bytes or bits are written or read, and Close, which the destructor also runs,
 * finishes a writer. A coded block starts with an eight-character signature and two little-endian
 * 32-bit counts at offsets 8 and 12: the uncompressed count, then the compressed one. Bytes pass
 * between the block and the coder through a transfer buffer, and single bits through a one-byte
 * rack filled from the most significant bit.
 */
#include "objects/CompressedFile.h"

#include "objects/HuffmanFile.h"
#include "objects/LzssFile.h"
#include "objects/LzwFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace glyph {

namespace {

// Indexed by the signature's kind; "**++UNCO" is recognised but never written.
constexpr char kSignatures[4][CCompressedFile::kSignatureSize + 1] = {
    "**++UNCO", "**++LZW ", "**++LZSS", "**++HUFF"};

// The coded kinds are also indices into kSignatures, so their values have to follow the table's
// order.
bool IsCodedKind(int kind) { return kind >= CCompressedFile::kindLzw && kind <= CCompressedFile::kindHuffman; }

} // namespace

std::unique_ptr<CCompressedFile> CCompressedFile::Create(std::string_view /*name*/, int kind)
{
    switch (kind) {
    case kindLzw:
        return std::make_unique<CLzwFile>();
    case kindLzss:
        return std::make_unique<CLzssFile>();
    case kindHuffman:
        return std::make_unique<CHuffmanFile>();
    default:
        return std::make_unique<CUncompressedFile>(kind);
    }
}

// Closing here still writes out an open writer's pending bits, buffer and header counts.
CCompressedFile::~CCompressedFile()
{
    CCompressedFile::Close();
}

bool CCompressedFile::OpenMemory(std::uint8_t* block, std::size_t size, int mode, int /*reserved*/)
{
    // Reopening closes the previous stream first; a null block is accepted only with a size of 0.
    Close();
    if (block == nullptr && size != 0)
        return false;
    m_pBlock = block;
    m_nBlockSize = size;
    m_nPosition = 0;
    m_nTransferCount = 0;
    m_nTransferIndex = 0;
    m_nSignature = -1;
    m_nRack = 0;
    // 0x80 means an empty rack when writing and a used-up one when reading.
    m_nMask = 0x80;
    m_nCompressed = 0;
    m_nUncompressed = 0;
    m_nDelivered = 0;
    m_bDamaged = false;
    m_bPlainRead = false;
    m_bReading = m_bWriting = false;

    bool ok = false;
    if (mode == modeRead)
        ok = OpenForReading();
    else if (mode == modeWrite || mode == modeWriteAfterSignature)
        ok = OpenForWriting(mode);
    // A failed open forgets the block. The transfer buffer is allocated only on success and left
    // uninitialised, because each fill or put writes a byte before it is read.
    if (!ok) {
        m_pBlock = nullptr;
        m_nBlockSize = 0;
        return false;
    }
    m_transfer = std::make_unique_for_overwrite<std::uint8_t[]>(kTransferSize);
    m_bOpen = true;
    return true;
}

bool CCompressedFile::OpenForReading()
{
    if (m_nBlockSize >= kSignatureSize) {
        for (int i = 0; i < 4; ++i) {
            if (std::memcmp(m_pBlock, kSignatures[i], kSignatureSize) == 0) {
                m_nSignature = i;
                break;
            }
        }
    }
    m_bReading = true;
    // Non-coded kinds compare as kindPlain, so a plain stream refuses any coded header.
    const int coder = IsCodedKind(m_nKind) ? m_nKind : kindPlain;
    // No signature, or the uncompressed one at index 0, reads the whole block as data from offset
    // 0.
    if (m_nSignature <= 0) {
        // No header: the block is the data itself, whatever this stream's kind.
        m_bPlainRead = true;
        m_nCompressed = m_nUncompressed = static_cast<std::int64_t>(m_nBlockSize);
        return true;
    }
    // A header of another kind means the stored kind and the data disagree.
    if (m_nSignature != coder || m_nBlockSize < kHeaderSize)
        return false;

    const auto available = static_cast<std::int64_t>(m_nBlockSize - kHeaderSize);
    // A negative or oversized count marks the stream damaged but still opens it with the count
    // clamped: a claimed -5 leaves 0 bytes to deliver, and a compressed count past the block is
    // cut to what follows the header.
    const std::int64_t claimed = ReadInt32At(8);
    m_nCompressed = std::clamp<std::int64_t>(ReadInt32At(12), 0, available);
    const std::int64_t limit = std::min(kMaxUncompressedSize, MaxExpansion(available));
    if (claimed < 0 || claimed > limit)
        m_bDamaged = true;
    m_nUncompressed = std::clamp<std::int64_t>(claimed, 0, limit);
    m_nPosition = kHeaderSize;
    return true;
}

bool CCompressedFile::OpenForWriting(int mode)
{
    m_bWriting = true;
    if (!IsCodedKind(m_nKind))
        return true; // the plain copy has no header
    if (m_nBlockSize < kHeaderSize)
        return false;
    // modeWriteAfterSignature keeps the first kSignatureSize bytes as the caller wrote them; both
    // modes zero the counts.
    if (mode == modeWrite)
        std::memcpy(m_pBlock, kSignatures[m_nKind], kSignatureSize);
    std::memset(m_pBlock + kSignatureSize, 0, kHeaderSize - kSignatureSize);
    m_nPosition = kHeaderSize;
    return true;
}

bool CCompressedFile::WriteData(const void* data, std::size_t length)
{
    if (!IsWriting())
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Stops at the first byte that no longer fits; the bytes before it stay written and counted.
    for (std::size_t i = 0; i < length; ++i) {
        if (!PutByte(bytes[i]))
            return false;
        CountInput(1);
    }
    return true;
}

std::size_t CCompressedFile::Read(void* buffer, std::size_t length)
{
    if (!IsReading())
        return 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    // Never asks for more than is left to deliver, and a negative remainder counts as 0.
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(length), std::max<std::int64_t>(RemainingToDeliver(), 0)));
    std::size_t n = 0;
    // Copies in runs out of the transfer buffer and refills it from the block; an exhausted block
    // ends the read short.
    while (n < want) {
        if (m_nTransferIndex >= m_nTransferCount && !FillTransfer())
            break;
        const std::size_t run = std::min(want - n, m_nTransferCount - m_nTransferIndex);
        std::memcpy(out + n, m_transfer.get() + m_nTransferIndex, run);
        m_nTransferIndex += run;
        n += run;
    }
    CountDelivered(n);
    return n;
}

void CCompressedFile::Close()
{
    if (!m_bOpen)
        return;
    if (m_bWriting) {
        // The partial bit byte goes into the transfer buffer, so it has to be flushed before the
        // buffer is; the counts exclude the header.
        FlushBits();
        FlushTransfer();
        if (IsCodedKind(m_nKind)) {
            WriteInt32At(8, m_nUncompressed);
            WriteInt32At(12, m_nCompressed);
        }
    }
    m_transfer.reset();
    m_bOpen = false;
}

// Example: with a block of 10, position 8 and one waiting byte, 9 < 10 accepts the byte and fills
// the block, and the next put marks damage.
bool CCompressedFile::PutByte(std::uint8_t byte)
{
    // Never past the block: the byte must fit behind what is already written and waiting.
    if (m_nPosition + m_nTransferCount >= m_nBlockSize) {
        m_bDamaged = true;
        return false;
    }
    if (m_nTransferCount == kTransferSize)
        FlushTransfer();
    m_transfer[m_nTransferCount++] = byte;
    ++m_nCompressed;
    return true;
}

int CCompressedFile::GetByte()
{
    // -1 marks the end of the block.
    if (m_nTransferIndex >= m_nTransferCount && !FillTransfer())
        return -1;
    return m_transfer[m_nTransferIndex++];
}

bool CCompressedFile::FillTransfer()
{
    const std::size_t count = std::min(m_nBlockSize - m_nPosition, kTransferSize);
    if (count == 0)
        return false;
    std::memcpy(m_transfer.get(), m_pBlock + m_nPosition, count);
    m_nPosition += count;
    m_nTransferCount = count;
    m_nTransferIndex = 0;
    return true;
}

void CCompressedFile::FlushTransfer()
{
    if (m_nTransferCount == 0)
        return;
    // PutByte keeps position + waiting bytes inside the block.
    std::memcpy(m_pBlock + m_nPosition, m_transfer.get(), m_nTransferCount);
    m_nPosition += m_nTransferCount;
    m_nTransferCount = 0;
}

void CCompressedFile::PutBit(bool bit)
{
    // Bits go in from the most significant end, and the eighth completes a byte; a byte that no
    // longer fits is dropped, with PutByte setting the damage flag.
    if (bit)
        m_nRack |= m_nMask;
    m_nMask >>= 1;
    if (m_nMask == 0) {
        PutByte(m_nRack);
        m_nRack = 0;
        m_nMask = 0x80;
    }
}

void CCompressedFile::PutBits(std::uint32_t value, int count)
{
    // A value of 5 with a count of 4 writes 0, 1, 0, 1.
    for (int bit = count - 1; bit >= 0; --bit)
        PutBit(((value >> bit) & 1u) != 0);
}

void CCompressedFile::FlushBits()
{
    // Pads the unfinished byte with zero bits.
    if (m_nMask != 0x80) {
        PutByte(m_nRack);
        m_nRack = 0;
        m_nMask = 0x80;
    }
}

int CCompressedFile::GetBit()
{
    // The rack is refilled whenever the mask is back at 0x80; running out of data marks damage and
    // returns -1.
    if (m_nMask == 0x80) {
        const int byte = GetByte();
        if (byte < 0) {
            m_bDamaged = true;
            return -1;
        }
        m_nRack = static_cast<std::uint8_t>(byte);
    }
    const int bit = (m_nRack & m_nMask) != 0 ? 1 : 0;
    m_nMask >>= 1;
    if (m_nMask == 0)
        m_nMask = 0x80;
    return bit;
}

int CCompressedFile::GetBits(int count)
{
    int value = 0;
    // Builds the value most significant bit first; the end of the data returns -1 and drops the
    // bits read so far.
    for (int i = 0; i < count; ++i) {
        const int bit = GetBit();
        if (bit < 0)
            return -1;
        value = (value << 1) | bit;
    }
    return value;
}

void CCompressedFile::WriteInt32At(std::size_t offset, std::int64_t value)
{
    // Counts above the int32 range are saturated and marked as damage; the bytes are stored least
    // significant first.
    if (value > std::numeric_limits<std::int32_t>::max()) {
        m_bDamaged = true;
        value = std::numeric_limits<std::int32_t>::max();
    }
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        m_pBlock[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::int32_t CCompressedFile::ReadInt32At(std::size_t offset) const
{
    std::uint32_t v = 0;
    // Little-endian; a set top bit reads as negative, which OpenForReading treats as damage for
    // the uncompressed count.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | m_pBlock[offset + i];
    return static_cast<std::int32_t>(v);
}

} // namespace glyph
