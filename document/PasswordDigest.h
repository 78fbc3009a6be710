// The digest under which a document keeps its password (label-format property 314):
// MD5 (RFC 1321) of the password's code-page bytes, as 32 upper-case hex digits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

typedef struct _GChecksum GChecksum;

namespace glyph {

class CMD5Encode {
public:
    using Digest = std::array<std::uint8_t, 16>;

    CMD5Encode();
    ~CMD5Encode();
    CMD5Encode(const CMD5Encode&) = delete;
    CMD5Encode& operator=(const CMD5Encode&) = delete;

    // Starts a new digest.
    void Init();
    void Update(const void* data, std::size_t length);
    // The digest of everything taken in since Init; the context then starts again,
    // so the same object can hash the next text at once.
    Digest Final();

    // 32 upper-case hex digits, the bytes in order.
    static std::string DigestToText(const Digest& digest);

private:
    GChecksum* m_checksum;
};

// The stored digest text of a password typed by the user (UTF-8). An empty password
// means no password and gives an empty text.
std::string MakePasswordDigest(std::string_view utf8Password);

} // namespace glyph
