// Decodes our symbol bitmaps with zxing-cpp, the independent judge of the barcode
// tests: the bitmap gets a white quiet zone, becomes an 8-bit luminance image and is
// read for the formats asked.
#pragma once

#include "platform/MonoBitmap.h"

#include <ZXing/BarcodeFormat.h>

#include <string>

namespace glyph::test {

struct ZXingOptions {
    ZXing::BarcodeFormats formats = ZXing::BarcodeFormat::Any;
    int quietZone = 40;    // white dots added on every side
    int scale = 1;         // each bitmap dot becomes scale x scale pixels
    bool readAddOn = false; // EAN/UPC: require a two- or five-digit add-on
    bool pure = false;     // the image holds nothing but the symbol
    bool code39FullAscii = false; // read Code 39 shift pairs as full ASCII
};

struct ZXingResult {
    bool valid = false;
    std::string text;                // decoded text, UTF-8 (Codabar with its start and stop)
    std::string bytes;               // the raw content bytes
    std::string symbologyIdentifier; // "]C1", "]E0", ...
    ZXing::BarcodeFormat format = ZXing::BarcodeFormat::None;
};

ZXingResult DecodeWithZXing(const CMonoBitmap& bitmap, const ZXingOptions& options = {});

} // namespace glyph::test
