#include "objects/LzwFile.h"

#include <algorithm>

namespace glyph {

CLzwFile::~CLzwFile()
{
    CLzwFile::Close();
}

bool CLzwFile::OpenMemory(std::uint8_t* block, std::size_t size, int mode, int reserved)
{
    // Only the coder looks entries up by hash; the decoder defines each entry before
    // it reads it, so reading needs no wiped table.
    m_dictionary.resize(kTableSize);
    if (mode == modeRead)
        ResetCodes();
    else
        InitializeDictionary();
    m_nStringCode = -1;
    m_state = ReadState::first;
    m_nOldCode = 0;
    m_nCharacter = 0;
    m_stack.clear();
    m_stack.reserve(kMaxCode + 2);
    return CCompressedFile::OpenMemory(block, size, mode, reserved);
}

void CLzwFile::Close()
{
    if (IsWriting()) {
        if (m_nStringCode >= 0)
            PutBits(static_cast<std::uint32_t>(m_nStringCode), m_nCodeBits);
        PutBits(kEndOfStream, m_nCodeBits);
    }
    CCompressedFile::Close();
}

void CLzwFile::InitializeDictionary()
{
    for (Entry& e : m_dictionary)
        e.code = -1;
    ResetCodes();
}

void CLzwFile::ResetCodes()
{
    m_nNextCode = kFirstCode;
    m_nCodeBits = 9;
    m_nNextBump = 511;
}

int CLzwFile::FindChildNode(int parent, int byte) const
{
    int index = (byte << (kMaxBits - 8)) ^ parent;
    const int offset = index == 0 ? 1 : kTableSize - index;
    for (;;) {
        const Entry& e = m_dictionary[static_cast<std::size_t>(index)];
        if (e.code == -1 || (e.parent == parent && e.byte == byte))
            return index;
        index -= offset;
        if (index < 0)
            index += kTableSize;
    }
}

std::int64_t CLzwFile::MaxExpansion(std::int64_t bytes) const
{
    // Every code takes at least 9 bits, and the k-th code after a clear stands for at
    // most k + 1 bytes.
    const std::int64_t codes = bytes * 8 / 9;
    if (codes > kMaxCode)
        return codes * (kMaxCode + 1);
    return codes * (codes + 1) / 2;
}

bool CLzwFile::WriteData(const void* data, std::size_t length)
{
    if (!IsWriting())
        return false;
    const auto* input = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < length && !IsDamaged(); ++i) {
        const int c = input[i];
        if (m_nStringCode < 0) {
            m_nStringCode = c;
            continue;
        }
        const int index = FindChildNode(m_nStringCode, c);
        Entry& e = m_dictionary[static_cast<std::size_t>(index)];
        if (e.code != -1) {
            m_nStringCode = e.code;
            continue;
        }
        e = Entry{static_cast<std::int16_t>(m_nNextCode++), static_cast<std::int16_t>(m_nStringCode),
                  static_cast<std::uint8_t>(c)};
        PutBits(static_cast<std::uint32_t>(m_nStringCode), m_nCodeBits);
        m_nStringCode = c;
        if (m_nNextCode > kMaxCode) {
            PutBits(kFlushCode, m_nCodeBits);
            InitializeDictionary();
        } else if (m_nNextCode > m_nNextBump) {
            PutBits(kBumpCode, m_nCodeBits);
            ++m_nCodeBits;
            m_nNextBump = m_nNextBump * 2 + 1;
        }
    }
    CountInput(length);
    return !IsDamaged();
}

void CLzwFile::PushString(int code)
{
    // Parents are always smaller than their codes, so the walk ends at a byte.
    while (code > 255) {
        const Entry& e = m_dictionary[static_cast<std::size_t>(code)];
        m_stack.push_back(e.byte);
        code = e.parent;
    }
    m_stack.push_back(static_cast<std::uint8_t>(code));
}

// Puts the next string on the stack; false at the end of the stream or on damage.
bool CLzwFile::DecodeNext()
{
    auto fail = [this] {
        MarkDamaged();
        m_state = ReadState::ended;
        return false;
    };
    while (m_state != ReadState::ended) {
        const int code = GetBits(m_nCodeBits);
        if (code < 0)
            return fail();
        if (code == kEndOfStream) {
            m_state = ReadState::ended;
            return false;
        }
        if (m_state == ReadState::first) {
            // The first code after a clear is a byte.
            if (code > 255)
                return fail();
            m_nOldCode = m_nCharacter = code;
            m_stack.push_back(static_cast<std::uint8_t>(code));
            m_state = ReadState::codes;
            return true;
        }
        if (code == kFlushCode) {
            // Only codes below the next free code are expanded, and each is defined
            // again after the clear before it can be used: the table needs no wiping.
            // (Wiping it here would let a block of clear codes stall the reader.)
            ResetCodes();
            m_state = ReadState::first;
            continue;
        }
        if (code == kBumpCode) {
            if (m_nCodeBits >= kMaxBits)
                return fail();
            ++m_nCodeBits;
            continue;
        }
        // The next free code is the one being defined (its string is the previous
        // string and its own first byte); anything beyond it cannot occur.
        if (code > m_nNextCode || m_nNextCode > kMaxCode)
            return fail();
        if (code == m_nNextCode) {
            m_stack.push_back(static_cast<std::uint8_t>(m_nCharacter));
            PushString(m_nOldCode);
        } else {
            PushString(code);
        }
        m_nCharacter = m_stack.back();
        m_dictionary[static_cast<std::size_t>(m_nNextCode)] =
            Entry{static_cast<std::int16_t>(m_nNextCode), static_cast<std::int16_t>(m_nOldCode),
                  static_cast<std::uint8_t>(m_nCharacter)};
        ++m_nNextCode;
        m_nOldCode = code;
        return true;
    }
    return false;
}

std::size_t CLzwFile::Read(void* buffer, std::size_t length)
{
    if (!IsReading())
        return 0;
    if (IsPlainRead())
        return CCompressedFile::Read(buffer, length);
    auto* out = static_cast<std::uint8_t*>(buffer);
    const auto want = static_cast<std::size_t>(
        std::clamp<std::int64_t>(RemainingToDeliver(), 0, static_cast<std::int64_t>(length)));
    std::size_t n = 0;
    while (n < want) {
        if (m_stack.empty() && !DecodeNext())
            break;
        while (n < want && !m_stack.empty()) {
            out[n++] = m_stack.back();
            m_stack.pop_back();
        }
    }
    CountDelivered(n);
    if (m_state == ReadState::ended && m_stack.empty() && RemainingToDeliver() > 0)
        MarkDamaged();
    return n;
}

} // namespace glyph
