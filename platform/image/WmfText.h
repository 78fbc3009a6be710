// The text of a WMF text record: bytes in the character set of the font selected,
// one advance a byte. The device context takes UTF-8 with one advance a character,
// so the decoder keeps how many bytes each character came from.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace glyph {

// Character sets a WMF font names (its lfCharSet).
inline constexpr int kAnsiCharset = 0;
inline constexpr int kDefaultCharset = 1;
inline constexpr int kSymbolCharset = 2;

struct WmfText {
    std::string utf8;
    // For each character of utf8 in order, the bytes of the record it came from (0
    // for a second character made from the same bytes).
    std::vector<int> bytes;
};

// Decodes WMF text through iconv, one converter a character set kept for the
// decoder's life. Symbol fonts keep their bytes in the Private Use Area (U+F000 +
// byte), where symbol fonts place their glyphs; bytes that form no character in
// the set become U+FFFD. A set iconv lacks, and an unknown one, is read as CP1252.
class CWmfTextDecoder {
public:
    CWmfTextDecoder();
    ~CWmfTextDecoder();
    CWmfTextDecoder(const CWmfTextDecoder&) = delete;
    CWmfTextDecoder& operator=(const CWmfTextDecoder&) = delete;

    WmfText Decode(std::span<const std::uint8_t> bytes, int charset);

private:
    struct Converter;
    Converter& ConverterFor(int charset);

    std::map<int, std::unique_ptr<Converter>> m_converters;
};

} // namespace glyph
