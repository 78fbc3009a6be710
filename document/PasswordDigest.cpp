#include "document/PasswordDigest.h"

#include "platform/CodePage.h"

#include <glib.h>

#include <new>

namespace glyph {

CMD5Encode::CMD5Encode() : m_checksum(g_checksum_new(G_CHECKSUM_MD5))
{
    if (!m_checksum)
        throw std::bad_alloc();
}

CMD5Encode::~CMD5Encode() { g_checksum_free(m_checksum); }

void CMD5Encode::Init() { g_checksum_reset(m_checksum); }

void CMD5Encode::Update(const void* data, std::size_t length)
{
    // GChecksum takes a signed length; feed very large inputs in pieces.
    const auto* bytes = static_cast<const guchar*>(data);
    constexpr std::size_t kPiece = 1u << 30;
    while (length > 0) {
        const std::size_t n = length < kPiece ? length : kPiece;
        g_checksum_update(m_checksum, bytes, static_cast<gssize>(n));
        bytes += n;
        length -= n;
    }
}

CMD5Encode::Digest CMD5Encode::Final()
{
    Digest digest{};
    gsize size = digest.size();
    g_checksum_get_digest(m_checksum, digest.data(), &size);
    g_checksum_reset(m_checksum);
    return digest;
}

std::string CMD5Encode::DigestToText(const Digest& digest)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(32);
    for (auto byte : digest) {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

std::string MakePasswordDigest(std::string_view utf8Password)
{
    if (utf8Password.empty())
        return {};
    const std::string bytes = ToCodePage(utf8Password);
    CMD5Encode md5;
    md5.Update(bytes.data(), bytes.size());
    return CMD5Encode::DigestToText(md5.Final());
}

} // namespace glyph
