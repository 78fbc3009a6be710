/*
 * Builds the one table that turns a symbology id into calls on the library. Each row holds a name
 * from SymbologyNames, a pair of small adapters and, for symbologies drawn by SymRenderLinear, the
 * codec that renderer uses. The adapters unpack a SymbolRequest into each entry's own argument
 * list, passing 0 for reduction and leaving status null. kSymbologies is stored by id - 1, and a
 * compile-time check keeps that order. FindSymbology checks the id's range first; RenderSymbol and
 * MeasureSymbol then call through the row.
 */
#include "barcode/SymbologyTable.h"

#include "barcode/LinearCodec.h"
#include "barcode/SymbolChecks.h"
#include "barcode/SymbolRender.h"

#include <iterator>

namespace glyph {

// Rows follow the property page's order, not id order. NameOf scans them up to the id -1 row, so
// that row must stay last.
constexpr SYMBOLOGYNAME SymbologyNames[] = {
    {"Code 39", "Code 39", SYM_CODE39},
    {"Code 128", "Code 128", SYM_CODE128},
    {"EAN-13", "EAN-13", SYM_EAN13},
    {"Interleaved 25", "Interleaved 25", SYM_ITF25},
    {"ITF 14", "ITF 14", SYM_ITF14},
    {"GS1 DataBar(RSS)", "RSS 条码", SYM_DATABAR},
    {"Code 93", "Code 93", SYM_CODE93},
    {"UPC-A", "UPC-A", SYM_UPCA},
    {"EAN-8", "EAN-8", SYM_EAN8},
    {"UPC-E", "UPC-E", SYM_UPCE},
    {"CodaBar", "CodaBar", SYM_CODABAR},
    {"PDF 417", "PDF 417", SYM_PDF417},
    {"QR Code", "QR Code", SYM_QRCODE},
    {"Code 25", "Code 25", SYM_CODE25},
    {"Matrix 25", "Matrix 25", SYM_MATRIX25},
    {"China Post", "China Post", SYM_CHINAPOST},
    {"Data Matrix", "Data Matrix", SYM_DATAMATRIX},
    {"Maxi Code", "Maxi Code", SYM_MAXICODE},
    {"Chinese-Sensible Code", "汉信码", SYM_HANXIN},
    {nullptr, nullptr, -1},
};

namespace {

// Each render entry called with the fields of its own signature.

SymbolBitmap RenderLinear(int id, const SymbolRequest& r)
{
    // Every linear symbology shares this call and differs only in id; reduction is always 0.
    return SymRenderLinear(id, r.data, r.narrow, 0, r.wide, r.height, r.rotation, r.mirror, r.flags);
}

// Fixing the id as a template argument gives each symbology its own function with the RenderEntry
// signature, so it can sit in the table as a plain function pointer.
template <int Id>
SymbolBitmap LinearEntry(const SymbolRequest& r) { return RenderLinear(Id, r); }
template <int Id>
int LinearMeasure(CSize* size, const SymbolRequest& r)
{
    return SymMeasureLinear(size, Id, r.data, r.narrow, 0, r.wide, r.height, r.rotation, r.flags);
}

SymbolBitmap Code128Entry(const SymbolRequest& r)
{
    return SymRenderCode128(r.code128Mode, r.data, r.narrow, 0, r.height, r.rotation, r.mirror, r.flags);
}
int Code128Measure(CSize* size, const SymbolRequest& r)
{
    return SymMeasureCode128(size, r.code128Mode, r.data, r.narrow, 0, r.height, r.rotation, r.flags);
}

template <int Id>
SymbolBitmap EanUpcEntry(const SymbolRequest& r)
{
    return SymRenderEanUpc(Id, r.data, r.addOn, r.narrow, 0, r.height, r.rotation, r.mirror, r.flags);
}
template <int Id>
int EanUpcMeasure(CSize* size, const SymbolRequest& r)
{
    return SymMeasureEanUpc(size, Id, r.data, r.addOn, r.narrow, 0, r.height, r.rotation, r.flags);
}

SymbolBitmap Itf14Entry(const SymbolRequest& r)
{
    return SymRenderItf14(r.data, r.narrow, 0, r.wide, r.height, r.bearerKind, r.bearerWidth,
                          r.bearerQuiet, r.rotation, r.mirror, r.flags);
}
int Itf14Measure(CSize* size, const SymbolRequest& r)
{
    return SymMeasureItf14(size, r.data, r.narrow, 0, r.wide, r.height, r.bearerKind, r.bearerWidth,
                           r.bearerQuiet, r.rotation, r.flags);
}

// PDF417 reads narrow as its module width and height as its row height.
SymbolBitmap Pdf417Entry(const SymbolRequest& r)
{
    return SymRenderPdf417(r.data, r.length, r.rows, r.columns, r.level, r.rotation, r.mirror, r.narrow,
                           r.height, r.compact, 0);
}
int Pdf417Measure(CSize* size, const SymbolRequest& r)
{
    return SymMeasurePdf417(size, r.data, r.length, r.rows, r.columns, r.level, r.rotation, r.narrow,
                            r.height, r.compact);
}

SymbolBitmap QrCodeEntry(const SymbolRequest& r)
{
    // The 2D entries take narrow as the module size and length as the byte count of data.
    return SymRenderQrCode(r.data, r.length, r.level, r.narrow, r.rotation, r.mirror, 0);
}
int QrCodeMeasure(CSize* size, const SymbolRequest& r)
{
    return SymMeasureQrCode(size, r.data, r.length, r.level, r.narrow, r.rotation);
}

SymbolBitmap DataMatrixEntry(const SymbolRequest& r)
{
    return SymRenderDataMatrix(r.data, r.length, 0, r.narrow, r.rotation, r.mirror, 0);
}
int DataMatrixMeasure(CSize* size, const SymbolRequest& r)
{
    return SymMeasureDataMatrix(size, r.data, r.length, 0, r.narrow, r.rotation);
}

SymbolBitmap MaxicodeEntry(const SymbolRequest& r)
{
    return SymRenderMaxicode(r.data, r.length, 0, r.narrow, r.rotation, r.mirror, 0);
}
int MaxicodeMeasure(CSize* size, const SymbolRequest& r)
{
    return SymMeasureMaxicode(size, r.data, r.length, 0, r.narrow, r.rotation);
}

SymbolBitmap HanXinEntry(const SymbolRequest& r)
{
    // The three kit arguments are always passed as 0.
    return SymRenderHanXin(r.data, r.length, r.level, 0, 0, 0, r.version, r.narrow, r.rotation, r.mirror, 0);
}
int HanXinMeasure(CSize* size, const SymbolRequest& r)
{
    return SymMeasureHanXin(size, r.data, r.length, r.level, 0, 0, 0, r.version, r.narrow, r.rotation);
}

SymbolBitmap DataBarEntry(const SymbolRequest& r)
{
    return SymRenderDataBar(r.data, r.narrow, 0, r.height, r.dataBarOptions, r.rotation, r.mirror, r.flags);
}
int DataBarMeasure(CSize* size, const SymbolRequest& r)
{
    return SymMeasureDataBar(size, r.data, r.narrow, 0, r.height, r.dataBarOptions, r.rotation, r.flags);
}

// Runs at compile time while kSymbologies is built. Ids 14 to 18 have no row and get null. For
// example, NameOf(SYM_ITF14) walks four rows and returns the fifth.
constexpr const SYMBOLOGYNAME* NameOf(int id)
{
    for (const SYMBOLOGYNAME* row = SymbologyNames; row->id != -1; ++row)
        if (row->id == id)
            return row;
    return nullptr;
}

// The row of a symbology drawn by SymRenderLinear: its fixed-id adapters plus the codec given.
template <int Id>
constexpr SymbologyEntry Linear(const LinearCodec* codec)
{
    return {Id, NameOf(Id), LinearEntry<Id>, LinearMeasure<Id>, codec};
}
// Same as Linear, but through the EAN/UPC entries, which also read addOn.
template <int Id>
constexpr SymbologyEntry EanUpc(const LinearCodec* codec)
{
    return {Id, NameOf(Id), EanUpcEntry<Id>, EanUpcMeasure<Id>, codec};
}

// Indexed by id - 1.
constexpr SymbologyEntry kSymbologies[] = {
    Linear<SYM_CODE39>(&kCode39Codec),
    {SYM_CODE128, NameOf(SYM_CODE128), Code128Entry, Code128Measure, &kCode128Codec},
    EanUpc<SYM_EAN13>(&kEan13Codec),
    Linear<SYM_ITF25>(&kItf25Codec),
    Linear<SYM_CODE93>(&kCode93Codec),
    EanUpc<SYM_UPCA>(&kUpcACodec),
    EanUpc<SYM_EAN8>(&kEan8Codec),
    EanUpc<SYM_UPCE>(&kUpcECodec),
    Linear<SYM_CODABAR>(&kCodabarCodec),
    {SYM_PDF417, NameOf(SYM_PDF417), Pdf417Entry, Pdf417Measure, nullptr},
    {SYM_QRCODE, NameOf(SYM_QRCODE), QrCodeEntry, QrCodeMeasure, nullptr},
    Linear<SYM_CODE25>(&kCode25Codec),
    Linear<SYM_MATRIX25>(&kMatrix25Codec),
    Linear<SYM_CODE39_FULL>(&kCode39FullCodec),
    Linear<SYM_EAN128>(&kCode128Codec),
    Linear<SYM_CODE128_ANNOTATED>(&kCode128AnnotatedCodec),
    Linear<SYM_ADDON2>(&kAddOn2Codec),
    Linear<SYM_ADDON5>(&kAddOn5Codec),
    Linear<SYM_CHINAPOST>(&kChinaPostCodec),
    {SYM_DATAMATRIX, NameOf(SYM_DATAMATRIX), DataMatrixEntry, DataMatrixMeasure, nullptr},
    {SYM_MAXICODE, NameOf(SYM_MAXICODE), MaxicodeEntry, MaxicodeMeasure, nullptr},
    {SYM_HANXIN, NameOf(SYM_HANXIN), HanXinEntry, HanXinMeasure, nullptr},
    {SYM_ITF14, NameOf(SYM_ITF14), Itf14Entry, Itf14Measure, nullptr},
    {SYM_DATABAR, NameOf(SYM_DATABAR), DataBarEntry, DataBarMeasure, nullptr},
};

// Fails the build if any position i holds an id other than i + 1. A gap or a misplaced row would
// otherwise make FindSymbology return the wrong symbology.
constexpr bool RowsInIdOrder()
{
    for (std::size_t i = 0; i < std::size(kSymbologies); ++i)
        if (kSymbologies[i].id != static_cast<int>(i) + 1)
            return false;
    return true;
}
static_assert(RowsInIdOrder(), "the symbology table is indexed by id - 1");

} // namespace

const SymbologyEntry* FindSymbology(int id)
{
    // Only ids 1 to 24 have rows. Id 0, negative ids and ids past the table's end get null instead
    // of reading outside the array. Id 23, for example, maps to kSymbologies[22], ITF-14.
    if (id < 1 || id > static_cast<int>(std::size(kSymbologies)))
        return nullptr;
    return &kSymbologies[id - 1];
}

SymbolBitmap RenderSymbol(int id, const SymbolRequest& request)
{
    const SymbologyEntry* entry = FindSymbology(id);
    // An unknown id, or a row without a render entry, gives an empty result rather than a call
    // through null.
    if (entry == nullptr || entry->render == nullptr)
        return std::nullopt;
    return entry->render(request);
}

int MeasureSymbol(CSize* size, int id, const SymbolRequest& request)
{
    const SymbologyEntry* entry = FindSymbology(id);
    if (entry == nullptr || entry->measure == nullptr)
        return MeasureResult(size, std::nullopt);
    return entry->measure(size, request);
}

} // namespace glyph
