// Adaptive Huffman coding over 258 symbols (kind 3): 0-255 are bytes, 256 ends the
// stream, 257 is the escape that introduces a byte not seen before (its 8 bits follow).
// Both sides keep the same tree of 515 nodes, ordered by falling weight, and halve
// the weights when the root reaches 0x8000.
#pragma once

#include "objects/CompressedFile.h"

#include <array>

namespace glyph {

class CHuffmanFile : public CCompressedFile {
public:
    CHuffmanFile() : CCompressedFile(kindHuffman) {}
    ~CHuffmanFile() override;

    bool OpenMemory(std::uint8_t* block, std::size_t size, int mode, int reserved = 0) override;
    bool WriteData(const void* data, std::size_t length) override;
    std::size_t Read(void* buffer, std::size_t length) override;
    void Close() override;

    static constexpr int kEndOfStream = 256;
    static constexpr int kEscape = 257;
    static constexpr int kSymbolCount = 258;
    static constexpr int kNodeCount = kSymbolCount * 2 - 1;
    static constexpr int kRootNode = 0;
    static constexpr unsigned kMaxWeight = 0x8000;

    // How often the tree was rebuilt since opening (both sides rebuild at the same symbol).
    int GetRebuildCount() const { return m_nRebuilds; }

protected:
    // Every symbol takes at least one bit.
    std::int64_t MaxExpansion(std::int64_t bytes) const override { return bytes * 8; }

private:
    struct Node {
        unsigned weight = 0;
        int parent = -1;
        bool childIsLeaf = false;
        int child = 0; // the symbol of a leaf, else the first of two child nodes
    };

    void InitializeTree();
    void EncodeSymbol(int symbol);
    // The next symbol, -1 at the end of the block or on damage.
    int DecodeSymbol();
    void UpdateModel(int symbol);
    void RebuildTree();
    void SwapNodes(int i, int j);
    void AddNewNode(int symbol);
    void SetParentOfChildren(int node, int parent);

    std::array<Node, kNodeCount> m_nodes{};
    std::array<int, kSymbolCount> m_leaf{};
    int m_nNextFreeNode = 0;
    int m_nRebuilds = 0;
    bool m_bEnded = false;
};

} // namespace glyph
