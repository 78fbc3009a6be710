// LZW with codes of 9 to 15 bits (kind 1). Codes 0-255 are bytes, 256 ends the
// stream, 257 widens the codes by one bit, 258 clears the dictionary, 259 is the first
// free code and 32767 the largest.
#pragma once

#include "objects/CompressedFile.h"

#include <vector>

namespace glyph {

class CLzwFile : public CCompressedFile {
public:
    CLzwFile() : CCompressedFile(kindLzw) {}
    ~CLzwFile() override;

    bool OpenMemory(std::uint8_t* block, std::size_t size, int mode, int reserved = 0) override;
    bool WriteData(const void* data, std::size_t length) override;
    std::size_t Read(void* buffer, std::size_t length) override;
    void Close() override;

    static constexpr int kEndOfStream = 256;
    static constexpr int kBumpCode = 257;
    static constexpr int kFlushCode = 258;
    static constexpr int kFirstCode = 259;
    static constexpr int kMaxBits = 15;
    static constexpr int kMaxCode = (1 << kMaxBits) - 1;
    static constexpr int kTableSize = 35023; // a prime above kMaxCode

protected:
    std::int64_t MaxExpansion(std::int64_t bytes) const override;

private:
    // Codes and prefixes fit 16 bits; small entries keep the table at 210 KB.
    struct Entry {
        std::int16_t code = -1; // -1: free
        std::int16_t parent = 0;
        std::uint8_t byte = 0;
    };

    // Empties the coder's hash table and starts the codes again.
    void InitializeDictionary();
    // Starts the codes again at 259, 9 bits wide.
    void ResetCodes();
    // The slot of (prefix, byte): its entry, or the free slot where it belongs.
    int FindChildNode(int parent, int byte) const;
    // Expands a defined code onto the decode stack (last byte first).
    void PushString(int code);
    bool DecodeNext();

    std::vector<Entry> m_dictionary;
    int m_nNextCode = kFirstCode;
    int m_nCodeBits = 9;
    int m_nNextBump = 511;

    // Writer: the code of the string matched so far, -1 before the first byte.
    int m_nStringCode = -1;

    // Reader.
    enum class ReadState { first, codes, ended };
    ReadState m_state = ReadState::first;
    int m_nOldCode = 0;
    int m_nCharacter = 0;
    std::vector<std::uint8_t> m_stack; // bytes of the string being delivered, last first
};

} // namespace glyph
