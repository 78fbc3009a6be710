// Scales a monochrome bitmap into a white 8-bit luminance buffer with a quiet-zone margin, then
// has zxing-cpp read it using hints built from the options. The read result's fields are copied
// out only when it is valid.
#define ZX_USE_UTF8 1
#include "ZXingDecode.h"

#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>

#include <cstdint>
#include <vector>

namespace glyph::test {

ZXingResult DecodeWithZXing(const CMonoBitmap& bitmap, const ZXingOptions& options)
{
    // A scale below 1 and a negative quiet zone are clamped, so the buffer size is never shrunk or
    // negative.
    const int scale = options.scale < 1 ? 1 : options.scale;
    const int quiet = options.quietZone < 0 ? 0 : options.quietZone;
    // Example: a bitmap 21 dots wide at scale 2 with quiet zone 40 gives 21*2+80 = 122 pixels.
    const int width = bitmap.Width() * scale + 2 * quiet;
    const int height = bitmap.Height() * scale + 2 * quiet;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height, 0xFF);
    // Each output pixel maps back to dot (x/scale, y/scale), and black dots are written as 0,
    // offset by the margin.
    for (int y = 0; y < bitmap.Height() * scale; ++y)
        for (int x = 0; x < bitmap.Width() * scale; ++x)
            if (bitmap.IsBlack(x / scale, y / scale))
                pixels[static_cast<std::size_t>(y + quiet) * width + x + quiet] = 0;

    ZXing::DecodeHints hints;
    hints.setFormats(options.formats);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    hints.setIsPure(options.pure);
    hints.setTryCode39ExtendedMode(options.code39FullAscii);
    hints.setReturnCodabarStartEnd(true);
    hints.setEanAddOnSymbol(options.readAddOn ? ZXing::EanAddOnSymbol::Require
                                              : ZXing::EanAddOnSymbol::Ignore);
    const ZXing::ImageView image(pixels.data(), width, height, ZXing::ImageFormat::Lum);
    const ZXing::Result result = ZXing::ReadBarcode(image, hints);

    ZXingResult decoded;
    decoded.valid = result.isValid();
    // A failed read returns empty text and bytes, and format None.
    if (!decoded.valid)
        return decoded;
    decoded.text = result.text();
    decoded.bytes.assign(result.bytes().begin(), result.bytes().end());
    decoded.symbologyIdentifier = result.symbologyIdentifier();
    decoded.format = result.format();
    return decoded;
}

} // namespace glyph::test
