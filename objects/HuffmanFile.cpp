/*
 * Compresses and decompresses a byte stream with an adaptive Huffman code kept in a node array.
 * The array holds the nodes in order of falling weight, and the second child of an internal node
 * always sits right after its first. An encoder and a decoder start from the same two-leaf tree
 * and make the same updates after each byte, so their trees stay equal without the tree ever being
 * sent. A byte not seen before is sent as the escape code followed by its 8 raw bits, and the
 * writer ends the stream with the end code when it closes.
 */
#include "objects/HuffmanFile.h"

#include <algorithm>

namespace glyph {

CHuffmanFile::~CHuffmanFile()
{
    CHuffmanFile::Close();
}

bool CHuffmanFile::OpenMemory(std::uint8_t* block, std::size_t size, int mode, int reserved)
{
    // Both sides must start from the same tree, so the model is reset on every open, before the
    // stream is read or written.
    InitializeTree();
    m_nRebuilds = 0;
    m_bEnded = false;
    return CCompressedFile::OpenMemory(block, size, mode, reserved);
}

void CHuffmanFile::Close()
{
    // The end code must be written before the base class closes the stream, so that a reader stops
    // at it and not at padding bits.
    if (IsWriting())
        EncodeSymbol(kEndOfStream);
    CCompressedFile::Close();
}

// The root with the leaves of the end code and the escape as its children.
void CHuffmanFile::InitializeTree()
{
    m_nodes.fill(Node{});
    m_nodes[kRootNode] = Node{2, -1, false, kRootNode + 1};
    m_nodes[kRootNode + 1] = Node{1, kRootNode, true, kEndOfStream};
    m_nodes[kRootNode + 2] = Node{1, kRootNode, true, kEscape};
    m_leaf.fill(-1);
    m_leaf[kEndOfStream] = kRootNode + 1;
    m_leaf[kEscape] = kRootNode + 2;
    m_nNextFreeNode = kRootNode + 3;
}

void CHuffmanFile::SetParentOfChildren(int node, int parent)
{
    const int child = m_nodes[node].child;
    m_nodes[child].parent = parent;
    m_nodes[child + 1].parent = parent;
}

void CHuffmanFile::EncodeSymbol(int symbol)
{
    // A byte without a leaf is sent by the escape's path, and its raw 8 bits follow.
    int node = m_leaf[symbol] >= 0 ? m_leaf[symbol] : m_leaf[kEscape];
    // One bit per node on the way up: 1 for an even index (the second child).
    std::array<bool, kNodeCount> bits;
    int count = 0;
    while (node != kRootNode) {
        bits[count++] = (node & 1) == 0;
        node = m_nodes[node].parent;
    }
    // The bits were gathered from the leaf upward, so they are sent in reverse, root first, which
    // is the order DecodeSymbol follows them in.
    while (count > 0)
        PutBit(bits[--count]);
    if (m_leaf[symbol] < 0) {
        PutBits(static_cast<std::uint32_t>(symbol), 8);
        AddNewNode(symbol);
    }
}

int CHuffmanFile::DecodeSymbol()
{
    int node = kRootNode;
    while (!m_nodes[node].childIsLeaf) {
        const int bit = GetBit();
        if (bit < 0)
            return -1;
        // A bit of 0 takes the first child and a bit of 1 takes the one after it.
        node = m_nodes[node].child + bit;
    }
    int symbol = m_nodes[node].child;
    if (symbol == kEscape) {
        symbol = GetBits(8);
        if (symbol < 0)
            return -1;
        // An escape introduces a byte not seen before; a second leaf for a byte would
        // overrun the node table.
        if (m_leaf[symbol] >= 0) {
            MarkDamaged();
            return -1;
        }
        // The new leaf is added here and counted later in UpdateModel, in the same order as on the
        // writing side.
        AddNewNode(symbol);
    }
    return symbol;
}

// The lightest leaf (the last node) splits into itself and a new leaf of weight 0.
void CHuffmanFile::AddNewNode(int symbol)
{
    const int lightest = m_nNextFreeNode - 1;
    const int moved = m_nNextFreeNode;
    const int zeroWeight = m_nNextFreeNode + 1;
    m_nNextFreeNode += 2;

    m_nodes[moved] = m_nodes[lightest];
    m_nodes[moved].parent = lightest;
    if (m_nodes[moved].childIsLeaf)
        m_leaf[m_nodes[moved].child] = moved;
    else
        SetParentOfChildren(moved, moved);
    m_nodes[lightest].child = moved;
    m_nodes[lightest].childIsLeaf = false;

    // The parent keeps its old weight, because the new leaf adds 0 to it.
    m_nodes[zeroWeight] = Node{0, lightest, true, symbol};
    m_leaf[symbol] = zeroWeight;
}

void CHuffmanFile::UpdateModel(int symbol)
{
    if (m_nodes[kRootNode].weight == kMaxWeight)
        RebuildTree();
    int node = m_leaf[symbol];
    while (node != -1) {
        ++m_nodes[node].weight;
        int target = node;
        // The node moves to the first place of its block of lighter nodes so the order stays
        // sorted. For example, with weights 4, 3, 3 at 5, 6 and 7, node 7 rising to 4 moves to 6.
        while (target > kRootNode && m_nodes[target - 1].weight < m_nodes[node].weight)
            --target;
        if (target != node) {
            SwapNodes(node, target);
            node = target;
        }
        node = m_nodes[node].parent;
    }
}

// The two records exchange places; each keeps the parent of the place it moves to.
void CHuffmanFile::SwapNodes(int i, int j)
{
    // The children's links are repointed before the records move, so that each record's children
    // follow it to its new index.
    if (m_nodes[i].childIsLeaf)
        m_leaf[m_nodes[i].child] = j;
    else
        SetParentOfChildren(i, j);
    if (m_nodes[j].childIsLeaf)
        m_leaf[m_nodes[j].child] = i;
    else
        SetParentOfChildren(j, i);
    Node temp = m_nodes[i];
    m_nodes[i] = m_nodes[j];
    m_nodes[i].parent = temp.parent;
    temp.parent = m_nodes[j].parent;
    m_nodes[j] = temp;
}

// Halves the leaf weights and builds the internal nodes again from the bottom up.
void CHuffmanFile::RebuildTree()
{
    ++m_nRebuilds;
    const int last = m_nNextFreeNode - 1;
    int j = last;
    for (int i = last; i >= kRootNode; --i) {
        if (m_nodes[i].childIsLeaf) {
            m_nodes[j] = m_nodes[i];
            // Weights round up, so 5 becomes 3 and 1 stays 1.
            m_nodes[j].weight = (m_nodes[j].weight + 1) / 2;
            --j;
        }
    }
    // Leaves are paired from the bottom. Each sum goes in after the last node that outweighs it,
    // and the nodes in between shift up one place.
    for (int i = last - 1; j >= kRootNode; i -= 2, --j) {
        const unsigned weight = m_nodes[i].weight + m_nodes[i + 1].weight;
        // Stops at i at the latest: neither child outweighs the pair.
        int k = j + 1;
        while (weight < m_nodes[k].weight)
            ++k;
        --k;
        std::move(m_nodes.begin() + j + 1, m_nodes.begin() + k + 1, m_nodes.begin() + j);
        m_nodes[k].weight = weight;
        m_nodes[k].child = i;
        m_nodes[k].childIsLeaf = false;
    }
    // Every index may have changed, so all leaf entries and parent links are set again.
    for (int i = last; i >= kRootNode; --i) {
        if (m_nodes[i].childIsLeaf)
            m_leaf[m_nodes[i].child] = i;
        else
            SetParentOfChildren(i, i);
    }
    m_nodes[kRootNode].parent = -1;
}

bool CHuffmanFile::WriteData(const void* data, std::size_t length)
{
    if (!IsWriting())
        return false;
    const auto* input = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < length && !IsDamaged(); ++i) {
        EncodeSymbol(input[i]);
        UpdateModel(input[i]);
    }
    CountInput(length);
    return !IsDamaged();
}

std::size_t CHuffmanFile::Read(void* buffer, std::size_t length)
{
    if (!IsReading())
        return 0;
    if (IsPlainRead())
        return CCompressedFile::Read(buffer, length);
    auto* out = static_cast<std::uint8_t*>(buffer);
    const auto want = static_cast<std::size_t>(
        std::clamp<std::int64_t>(RemainingToDeliver(), 0, static_cast<std::int64_t>(length)));
    std::size_t n = 0;
    // m_bEnded stays set, so reads that follow an end code or a failed decode deliver nothing.
    while (n < want && !m_bEnded) {
        const int symbol = DecodeSymbol();
        if (symbol < 0 || symbol == kEndOfStream) {
            m_bEnded = true;
            break;
        }
        out[n++] = static_cast<std::uint8_t>(symbol);
        UpdateModel(symbol);
    }
    CountDelivered(n);
    // Reaching an end before the expected size has been delivered marks the stream as damaged.
    if (m_bEnded && RemainingToDeliver() > 0)
        MarkDamaged();
    return n;
}

} // namespace glyph
