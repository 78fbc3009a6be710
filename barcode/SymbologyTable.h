// The one table that dispatches by symbology id: each row names the symbology and
// holds its render entry, its measuring twin and, for the linear family, the rules
// and encoder the linear renderer uses. Code that needs to act per symbology looks
// the row up here instead of switching on the id.
#pragma once

#include "barcode/Symbology.h"
#include "platform/Geometry.h"

namespace glyph {

struct LinearCodec; // barcode/LinearCodec.h

// Every argument any render entry takes, so that one call shape fits every row. Each
// entry reads the fields its own signature has (see SymbolRender.h) and ignores the
// rest.
struct SymbolRequest {
    const char* data = nullptr; // text (zero-terminated) or byte block
    int length = 0;             // byte count of data, for the 2D entries
    int narrow = 1;             // narrow element or module width, dots
    int wide = 0;               // wide element, dots (two-width linear symbologies)
    int height = 0;             // bar height, dots; PDF417 row height
    int rotation = 0;
    int mirror = 0;
    int flags = 0;              // human-readable flags of the linear entries
    int code128Mode = C128_AUTO;
    int addOn = 0;              // EAN/UPC add-on kind 0, 1, 2
    int bearerKind = 0;         // ITF-14
    int bearerWidth = 0;
    int bearerQuiet = 0;
    int rows = 0;               // PDF417
    int columns = 0;
    int level = 0;              // error-correction level (PDF417, QR, Han Xin)
    int compact = 0;            // PDF417
    int version = 0;            // Han Xin
    int dataBarOptions = 0;     // DATABAR_OPTIONS word
};

using RenderEntry = SymbolBitmap (*)(const SymbolRequest&);
using MeasureEntry = int (*)(CSize*, const SymbolRequest&);

struct SymbologyEntry {
    int id;
    const SYMBOLOGYNAME* name; // its row of SymbologyNames; null for ids 14-18,
                               // which the user cannot choose
    RenderEntry render;
    MeasureEntry measure;
    const LinearCodec* linear; // null outside the linear renderer's family
};

// The row of a symbology id, or null for an unknown id.
const SymbologyEntry* FindSymbology(int id);

// Render or measure through the row of the id: empty / 0 for an unknown id.
SymbolBitmap RenderSymbol(int id, const SymbolRequest& request);
int MeasureSymbol(CSize* size, int id, const SymbolRequest& request);

} // namespace glyph
