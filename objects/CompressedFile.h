// Compressed memory streams: embedded pictures are stored in documents through them,
// so the block layout below is part of the document format.
//
//   offset 0   8 bytes   signature "**++LZW " (kind 1), "**++LZSS" (2), "**++HUFF" (3)
//   offset 8   int32     uncompressed size
//   offset 12  int32     compressed size (bytes after the header)
//   offset 16  ...       the coded bits, most significant bit first
//
// "**++UNCO" is recognised but never written; the plain copy (kind 0) writes the bytes
// themselves with no header. A stream is opened once on a block that its caller owns,
// then either written or read, then closed.
//
// Blocks come from files, so a reader trusts nothing in them: it never reads past the
// block, caps the size that the header claims, refuses a header of another kind and
// reports damage (a bad code, a block that ends early) through IsDamaged().
#pragma once

#include "platform/image/PictureBudget.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace glyph {

class CCompressedFile {
public:
    enum Kind { kindPlain = 0, kindLzw = 1, kindLzss = 2, kindHuffman = 3 };
    enum OpenMode {
        modeRead = 0,
        modeWriteAfterSignature = 1, // the first 8 bytes already hold the signature
        modeWrite = 4097,            // write the signature, then the data
    };

    // Bytes move between the block and the coder in runs of this size.
    static constexpr std::size_t kTransferSize = 32000;
    static constexpr std::size_t kSignatureSize = 8;
    static constexpr std::size_t kHeaderSize = 16;
    // The largest uncompressed size a reader accepts from a header (PictureBudget.h):
    // far above any label picture. Readers decode into a buffer that grows with what
    // the bits yield, so a header's claim alone never allocates it.
    static constexpr std::int64_t kMaxUncompressedSize = picture_budget::kMaxStreamBytes;

    // A new stream of the kind's coder; kinds other than 1-3 give the plain copy. The
    // name is not used.
    static std::unique_ptr<CCompressedFile> Create(std::string_view name, int kind);

    CCompressedFile(const CCompressedFile&) = delete;
    CCompressedFile& operator=(const CCompressedFile&) = delete;
    // Closes an open stream.
    virtual ~CCompressedFile();

    // Attaches the block (owned by the caller) in one of the three modes. Reading looks
    // for a signature: a header of this stream's kind is used; no signature, or
    // "**++UNCO", reads the block as plain bytes; a header of another kind fails, so a
    // damaged picture stays empty instead of decoding garbage. Writing with a header
    // needs at least 16 bytes of block. Answers false on failure.
    virtual bool OpenMemory(std::uint8_t* block, std::size_t size, int mode, int reserved = 0);
    // Codes the bytes. Answers false when the stream is not open for writing or the
    // block is full; bytes that no longer fit are dropped, never written past the block.
    virtual bool WriteData(const void* data, std::size_t length);
    // Decodes up to length bytes and answers how many were delivered. Reading stops at
    // the stream's end code, at the uncompressed size and at the end of the block.
    virtual std::size_t Read(void* buffer, std::size_t length);
    // Writers: the end code, the last partial byte, the waiting bytes and the two sizes.
    // Closing a closed stream does nothing.
    virtual void Close();

    int GetKind() const { return m_nKind; }
    // Reading: the signature found (0 "**++UNCO", 1-3), -1 for none.
    int GetSignatureFound() const { return m_nSignature; }
    // Writing: bytes given so far. Reading: the size the header claims, capped by
    // kMaxUncompressedSize and by what the block's bits can hold.
    std::int64_t GetUncompressedSize() const { return m_nUncompressed; }
    // Writing: coded bytes so far (the header not counted). Reading: the header's
    // count, bounded by the bytes the block holds after its header.
    std::int64_t GetCompressedSize() const { return m_nCompressed; }
    // Reading: the data was found damaged (a code that cannot occur, a block that ended
    // before the end code, or a header claiming more than can be decoded).
    // Writing: the block was too small for the output.
    bool IsDamaged() const { return m_bDamaged; }
    bool IsOpen() const { return m_bOpen; }

protected:
    explicit CCompressedFile(int kind) : m_nKind(kind) {}

    bool IsReading() const { return m_bOpen && m_bReading; }
    bool IsWriting() const { return m_bOpen && m_bWriting; }
    // Reading a block without a header: plain bytes whatever the kind.
    bool IsPlainRead() const { return m_bPlainRead; }
    void MarkDamaged() { m_bDamaged = true; }
    // Delivered bytes so far against the uncompressed size (reading).
    std::int64_t RemainingToDeliver() const { return m_nUncompressed - m_nDelivered; }
    void CountDelivered(std::size_t n) { m_nDelivered += static_cast<std::int64_t>(n); }
    void CountInput(std::size_t n) { m_nUncompressed += static_cast<std::int64_t>(n); }

    // The most bytes a coder of this kind can produce from `bytes` coded bytes; the
    // cap on the header's uncompressed size.
    virtual std::int64_t MaxExpansion(std::int64_t bytes) const { return bytes; }

    // Byte transfer through the transfer buffer. PutByte answers false when the
    // block is full; GetByte answers -1 at the end of the block.
    bool PutByte(std::uint8_t byte);
    int GetByte();

    // Bit transfer, most significant bit first. GetBits answers -1 when the block ended
    // (the stream is then marked damaged).
    void PutBits(std::uint32_t value, int count);
    void PutBit(bool bit);
    int GetBits(int count);
    int GetBit();
    // Writes the last partial byte, padded with zero bits.
    void FlushBits();

private:
    bool OpenForReading();
    bool OpenForWriting(int mode);
    bool FillTransfer();
    void FlushTransfer();
    void WriteInt32At(std::size_t offset, std::int64_t value);
    std::int32_t ReadInt32At(std::size_t offset) const;

    // Kind of the coder (from Create).
    int m_nKind;
    int m_nSignature = -1;

    std::unique_ptr<std::uint8_t[]> m_transfer; // while open
    std::size_t m_nTransferCount = 0; // waiting (writing) or left (reading)
    std::size_t m_nTransferIndex = 0;

    std::uint8_t* m_pBlock = nullptr;
    std::size_t m_nBlockSize = 0;
    std::size_t m_nPosition = 0;

    bool m_bOpen = false;
    bool m_bReading = false;
    bool m_bWriting = false;
    bool m_bPlainRead = false;
    bool m_bDamaged = false;

    std::uint8_t m_nRack = 0;
    std::uint8_t m_nMask = 0x80;

    std::int64_t m_nCompressed = 0;
    std::int64_t m_nUncompressed = 0;
    std::int64_t m_nDelivered = 0;
};

// The plain copy: kind 0 and every kind other than 1-3.
class CUncompressedFile : public CCompressedFile {
public:
    explicit CUncompressedFile(int kind = kindPlain) : CCompressedFile(kind) {}
};

} // namespace glyph
