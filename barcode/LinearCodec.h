// What the linear renderer needs to know of each linear symbology: the text rules,
// the encoder and, for EAN/UPC symbols and their add-ons, where the human-readable
// digits go. One codec per symbology id, referenced from the symbology table.
#pragma once

#include "barcode/BarRow.h"
#include "barcode/Symbology.h"

#include <optional>
#include <string>
#include <string_view>

namespace glyph {

// An encoder's output: the row of every bar, and for EAN/UPC symbols a second row of
// the same width with only the bars drawn longer (guards, UPC-A's outer digits).
struct BarRows {
    BarRow bars;
    std::optional<BarRow> guards;
};

// One group of human-readable digits: `count` characters of the text from `first`,
// drawn at x = xModules modules.
struct DigitGroup {
    int first;
    int count;
    int xModules;
};

inline constexpr int kMaxDigitGroups = 4;

// Where an EAN/UPC symbol's digits go. An add-on centres its whole text above its
// bars instead (groupCount 0).
struct DigitLayout {
    bool addOn;
    int groupCount;
    DigitGroup groups[kMaxDigitGroups];
};

struct LinearCodec {
    int minLength;
    int maxLength;
    bool twoWidths;                    // wide elements, 2n <= w <= 3n
    bool (*validText)(std::string_view);
    // Encodes a validated text (which it may correct in place: check digits, case);
    // empty when the text cannot be encoded.
    std::optional<BarRows> (*encode)(std::string& text, int narrow, int wide);
    const DigitLayout* digits;         // EAN/UPC and add-ons; null otherwise
    // For a codec of one element width: the width in modules of the row `encode`
    // makes of a validated text, or empty where it makes none; measuring a symbol
    // then needs no row. Null: the row is encoded to be measured.
    std::optional<int> (*modules)(std::string_view text);
};

// The codecs of symbologies 1-9 and 12-19 (LinearEncoders.cpp, EanUpc.cpp,
// Code128Codec in LinearEncoders.cpp).
extern const LinearCodec kCode39Codec, kCode39FullCodec, kCode93Codec, kCodabarCodec,
    kItf25Codec, kCode25Codec, kMatrix25Codec, kChinaPostCodec, kCode128Codec,
    kCode128AnnotatedCodec, kEan13Codec, kUpcACodec, kEan8Codec, kUpcECodec, kAddOn2Codec,
    kAddOn5Codec;

// Encoders with the element structure of each symbology (n narrow, w wide dots).
BarRow EncodeCode39(std::string& text, int n, int w);
BarRow EncodeCode39FullAscii(std::string_view text, int n, int w);
BarRow EncodeCode93(std::string_view text, int n);
BarRow EncodeCodabar(std::string_view text, int n, int w);
BarRow EncodeItf25(std::string_view text, int n, int w);
BarRow EncodeCode25(std::string_view text, int n, int w);
BarRow EncodeMatrix25(std::string_view text, int n, int w);
BarRow EncodeChinaPost(std::string_view text, int n, int w);
BarRows EncodeEan13(std::string& text, int n);
BarRows EncodeUpcA(std::string& text, int n);
BarRows EncodeEan8(std::string& text, int n);
BarRows EncodeUpcE(std::string& text, int n);
BarRow EncodeAddon2(std::string_view text, int n);
BarRow EncodeAddon5(std::string_view text, int n);

// The linear renderer behind SymRenderLinear, on its own copy of the text: validates,
// encodes, builds the bitmap with the EAN/UPC digits (flags 3) and turns it.
SymbolBitmap RenderLinearSymbol(int symbology, std::string text, int narrow, int reduction, int wide,
                                int height, int rotation, int mirror, int flags);

// ITF-14's bar row: Interleaved 2 of 5 inside quiet zones of q modules and, for
// bearer kind 1, vertical bearers of b modules; empty when too wide for a symbol.
std::optional<BarRow> EncodeItf14(std::string_view text, int n, int w, int k, int b, int q);

// The ITF-14 renderer behind SymRenderItf14, on its copy of the text.
SymbolBitmap RenderItf14Symbol(std::string_view text, int narrow, int reduction, int wide, int height,
                               int bearerKind, int bearerWidth, int bearerQuiet, int rotation, int mirror);

// The interleaved pairs of Interleaved 2 of 5, shared with ITF-14: start, the digits
// (an even count), stop.
void AppendInterleaved25(BarRow& row, std::string_view evenDigits, int n, int w);

} // namespace glyph
