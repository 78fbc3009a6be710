/*
 * Codes bytes as LZSS tokens into the base class's bit stream and decodes them back. The writer
 * keeps the last 4096 bytes in a ring window and indexes each window position in a binary search
 * tree keyed by the 17 bytes that start there. AddString inserts the current position and reports
 * the longest match, and DeleteString removes a position before its bytes are overwritten. The
 * reader needs no tree: it writes every delivered byte into its own window at the same position,
 * starting at 1 like the writer, so match positions name the same bytes on both sides. OpenMemory
 * resets all of this state and must come before any coding.
 */
#include "objects/LzssFile.h"

#include <algorithm>

namespace glyph {

CLzssFile::~CLzssFile()
{
    CLzssFile::Close();
}

bool CLzssFile::OpenMemory(std::uint8_t* block, std::size_t size, int mode, int reserved)
{
    // The window and tree are wiped before the base opens the block, so a reused object starts
    // both sides from the same window and from position 1.
    ResetCoder();
    return CCompressedFile::OpenMemory(block, size, mode, reserved);
}

void CLzssFile::ResetCoder()
{
    m_window.fill(0);
    m_tree.fill(Node{});
    m_nCurrent = 1;
    m_bStarted = false;
    m_nMatchPosition = 0;
    m_nMatchLeft = 0;
    m_bEnded = false;
}

void CLzssFile::Close()
{
    // Only the writer emits the end token: flag 0 followed by position 0 in 12 bits, with no
    // length bits after it.
    if (IsWriting()) {
        PutBit(false);
        PutBits(kEndOfStream, kIndexBits);
    }
    CCompressedFile::Close();
}

// ---- search tree ----

void CLzssFile::InitTree(int r)
{
    // The top node hangs from the extra entry kRoot as its larger child, so every node in the tree
    // has a non-zero parent; DeleteString relies on parent 0 meaning the position is not in the
    // tree.
    m_tree[kRoot].larger = r;
    m_tree[r] = Node{kRoot, kUnused, kUnused};
}

// Puts newNode (a child of oldNode, or none) in oldNode's place.
void CLzssFile::ContractNode(int oldNode, int newNode)
{
    const int parent = m_tree[oldNode].parent;
    if (newNode != kUnused)
        m_tree[newNode].parent = parent;
    if (m_tree[parent].larger == oldNode)
        m_tree[parent].larger = newNode;
    else
        m_tree[parent].smaller = newNode;
    // Clearing the node sets its parent to 0, which marks it as out of the tree.
    m_tree[oldNode] = Node{};
}

// Puts newNode (not in the tree) in oldNode's place, taking over its children.
void CLzssFile::ReplaceNode(int oldNode, int newNode)
{
    const int parent = m_tree[oldNode].parent;
    if (m_tree[parent].smaller == oldNode)
        m_tree[parent].smaller = newNode;
    else
        m_tree[parent].larger = newNode;
    // The new node copies the old one's parent and both children, and the children are then
    // pointed back at it.
    m_tree[newNode] = m_tree[oldNode];
    if (m_tree[newNode].smaller != kUnused)
        m_tree[m_tree[newNode].smaller].parent = newNode;
    if (m_tree[newNode].larger != kUnused)
        m_tree[m_tree[newNode].larger].parent = newNode;
    m_tree[oldNode] = Node{};
}

// The largest node of the smaller subtree.
int CLzssFile::FindNextNode(int node) const
{
    // Called only when node has both children, so the smaller child exists and the walk down its
    // larger links ends at node's predecessor in key order.
    int next = m_tree[node].smaller;
    while (m_tree[next].larger != kUnused)
        next = m_tree[next].larger;
    return next;
}

void CLzssFile::DeleteString(int p)
{
    // Position 0 is never inserted, and a node whose parent is 0 is not in the tree, so both cases
    // return without change.
    if (p == kUnused || m_tree[p].parent == kUnused)
        return;
    if (m_tree[p].larger == kUnused) {
        ContractNode(p, m_tree[p].smaller);
    } else if (m_tree[p].smaller == kUnused) {
        ContractNode(p, m_tree[p].larger);
    } else {
        // With two children, the predecessor is unlinked first, which is a contraction because it
        // has no larger child, and then takes p's place, so the key order is kept.
        const int replacement = FindNextNode(p);
        DeleteString(replacement);
        ReplaceNode(p, replacement);
    }
}

int CLzssFile::AddString(int p, int& matchPosition)
{
    // Position 0 is the end code, so it is never a match.
    if (p == kEndOfStream)
        return 0;
    int test = m_tree[kRoot].larger;
    // In an empty tree p becomes the top node and has no match.
    if (test == kUnused) {
        InitTree(p);
        return 0;
    }
    int matchLength = 0;
    for (;;) {
        int i = 0;
        int delta = 0;
        // Compares up to 17 bytes; delta keeps the sign of the first difference, and that sign
        // picks the branch below.
        for (; i < kLookAhead; ++i) {
            delta = m_window[Mod(p + i)] - m_window[Mod(test + i)];
            if (delta != 0)
                break;
        }
        // The last visited of equally long matches wins.
        if (i >= matchLength) {
            matchLength = i;
            matchPosition = test;
            if (matchLength >= kLookAhead) {
                // A full 17-byte match has the same key as p, so p takes the older position's
                // place and the older position drops out of the tree.
                ReplaceNode(test, p);
                return matchLength;
            }
        }
        int& child = delta >= 0 ? m_tree[test].larger : m_tree[test].smaller;
        if (child == kUnused) {
            // p becomes a leaf at the point where the search left the tree.
            child = p;
            m_tree[p] = Node{test, kUnused, kUnused};
            return matchLength;
        }
        test = child;
    }
}

// ---- coding ----

bool CLzssFile::WriteData(const void* data, std::size_t length)
{
    if (!IsWriting())
        return false;
    if (length == 0)
        return true;
    const auto* input = static_cast<const std::uint8_t*>(data);
    std::size_t next = 0;
    int lookAhead = 0;
    int matchLength = 0;
    int matchPosition = 0;
    // On the first call the tree holds only position 1 and no match is known, so the first token
    // is always a literal.
    if (!m_bStarted) {
        // The first bytes go to window positions 1-17; the tree starts with position 1.
        while (lookAhead < kLookAhead && next < length)
            m_window[1 + lookAhead++] = input[next++];
        m_nCurrent = 1;
        InitTree(1);
        m_bStarted = true;
    } else {
        // An earlier call emptied the look-ahead: refill it at the current position.
        while (lookAhead < kLookAhead && next < length) {
            // These positions may still hold strings from an earlier call, so they leave the tree
            // before their bytes change.
            const int q = Mod(m_nCurrent + lookAhead++);
            DeleteString(q);
            m_window[q] = input[next++];
        }
        // The current position enters the tree again with its new bytes, and this gives the first
        // match.
        matchLength = AddString(m_nCurrent, matchPosition);
    }
    EncodeLookAhead(input, length, next, lookAhead, matchLength, matchPosition);
    CountInput(length);
    return !IsDamaged();
}

// Codes until the look-ahead is empty; `next` is the first input byte not yet in the
// window.
void CLzssFile::EncodeLookAhead(const std::uint8_t* input, std::size_t length, std::size_t next,
                                int lookAhead, int matchLength, int matchPosition)
{
    while (lookAhead > 0 && !IsDamaged()) {
        // A match can run past the look-ahead into bytes that are not input, so it is cut to what
        // is there; for example, a 17-byte match with 5 bytes left codes as 5.
        matchLength = std::min(matchLength, lookAhead);
        int replace = 1;
        // Lengths start at 2, so a single byte goes out as a 9-bit literal.
        if (matchLength <= 1) {
            PutBit(true);
            PutBits(m_window[m_nCurrent], 8);
        } else {
            PutBit(false);
            PutBits(static_cast<std::uint32_t>(matchPosition), kIndexBits);
            PutBits(static_cast<std::uint32_t>(matchLength - 2), kLengthBits);
            replace = matchLength;
        }
        // The window slides once per coded byte. The slot 17 ahead of the current position holds
        // the oldest history byte, so it drops from the tree and takes the next input byte; when
        // no input is left, the look-ahead shrinks instead.
        for (int i = 0; i < replace; ++i) {
            const int q = Mod(m_nCurrent + kLookAhead);
            DeleteString(q);
            if (next < length)
                m_window[q] = input[next++];
            else
                --lookAhead;
            m_nCurrent = Mod(m_nCurrent + 1);
            // The new current position is added only while bytes remain, and its match feeds the
            // next token.
            if (lookAhead > 0)
                matchLength = AddString(m_nCurrent, matchPosition);
        }
    }
}

std::size_t CLzssFile::Read(void* buffer, std::size_t length)
{
    if (!IsReading())
        return 0;
    if (IsPlainRead())
        return CCompressedFile::Read(buffer, length);
    auto* out = static_cast<std::uint8_t*>(buffer);
    // Delivers at most the bytes still owed and at most the buffer's length.
    const auto want = static_cast<std::size_t>(
        std::clamp<std::int64_t>(RemainingToDeliver(), 0, static_cast<std::int64_t>(length)));
    std::size_t n = 0;
    // Each delivered byte also goes into the window at the current position, mirroring the writer,
    // so later match positions point at the same bytes.
    auto deliver = [&](std::uint8_t c) {
        out[n++] = c;
        m_window[m_nCurrent] = c;
        m_nCurrent = Mod(m_nCurrent + 1);
    };
    while (n < want) {
        if (m_nMatchLeft > 0) {
            // Byte by byte, so an overlapping match repeats the bytes it just wrote.
            deliver(m_window[Mod(m_nMatchPosition++)]);
            --m_nMatchLeft;
            continue;
        }
        // Once the end is seen no more bits are read; only a pending match can still deliver
        // bytes.
        if (m_bEnded)
            break;
        const int flag = GetBit();
        // A negative result means no bits are left; whether that counts as damage is decided by
        // the size check below.
        if (flag < 0) {
            m_bEnded = true;
        } else if (flag == 1) {
            const int c = GetBits(8);
            if (c < 0)
                m_bEnded = true;
            else
                deliver(static_cast<std::uint8_t>(c));
        } else {
            const int position = GetBits(kIndexBits);
            // Position 0 is the end token, which carries no length bits.
            const int lengthCode = position > 0 ? GetBits(kLengthBits) : 0;
            if (position <= 0 || lengthCode < 0) {
                m_bEnded = true;
            } else {
                m_nMatchPosition = position;
                // Length codes 0-15 give 2-17 bytes; a match that outlasts this call is kept for
                // the next one.
                m_nMatchLeft = lengthCode + 2;
            }
        }
    }
    CountDelivered(n);
    // An end before the size the header promised means the data is cut short.
    if (m_bEnded && m_nMatchLeft == 0 && RemainingToDeliver() > 0)
        MarkDamaged();
    return n;
}

} // namespace glyph
