// LZSS over a 4096-byte window (kind 2, the kind new documents use).
// Tokens: literal = bit 1 + the byte; match = bit 0 + window position (12 bits, never
// 0) + length - 2 (4 bits, lengths 2-17); end = bit 0 + 12 zero bits.
#pragma once

#include "objects/CompressedFile.h"

#include <array>

namespace glyph {

class CLzssFile : public CCompressedFile {
public:
    CLzssFile() : CCompressedFile(kindLzss) {}
    ~CLzssFile() override;

    bool OpenMemory(std::uint8_t* block, std::size_t size, int mode, int reserved = 0) override;
    // Each call codes all of its bytes: the end of a call's bytes is the end of the
    // look-ahead. A later call goes on with the same window.
    bool WriteData(const void* data, std::size_t length) override;
    std::size_t Read(void* buffer, std::size_t length) override;
    void Close() override;

    static constexpr int kIndexBits = 12;
    static constexpr int kLengthBits = 4;
    static constexpr int kWindowSize = 1 << kIndexBits;
    static constexpr int kLookAhead = (1 << kLengthBits) + 1; // 17: lengths 2-17
    static constexpr int kEndOfStream = 0;                     // window position 0

protected:
    // A match of 17 bits yields at most 17 bytes, so no byte costs less than a bit.
    std::int64_t MaxExpansion(std::int64_t bytes) const override { return bytes * 8; }

private:
    // Search tree of window positions, ordered by the 17 bytes starting there.
    struct Node {
        int parent = 0;
        int smaller = 0;
        int larger = 0;
    };
    static constexpr int kRoot = kWindowSize; // extra entry; its larger child is the top
    static constexpr int kUnused = 0;

    static int Mod(int i) { return i & (kWindowSize - 1); }
    void ResetCoder();
    void InitTree(int r);
    void ContractNode(int oldNode, int newNode);
    void ReplaceNode(int oldNode, int newNode);
    int FindNextNode(int node) const;
    void DeleteString(int p);
    // Adds position p; answers the longest match and sets its position.
    int AddString(int p, int& matchPosition);

    void EncodeLookAhead(const std::uint8_t* input, std::size_t length, std::size_t next,
                         int lookAhead, int matchLength, int matchPosition);

    std::array<std::uint8_t, kWindowSize> m_window{};
    std::array<Node, kWindowSize + 1> m_tree{};
    int m_nCurrent = 1;

    // Writer: whether the first bytes have been placed.
    bool m_bStarted = false;

    // Reader: the rest of a match that did not fit the caller's buffer.
    int m_nMatchPosition = 0;
    int m_nMatchLeft = 0;
    bool m_bEnded = false;
};

} // namespace glyph
