// The entry points of the symbology library: data text and a geometry in device dots
// in, a finished monochrome symbol out.
//
// Conventions shared by every entry:
// - Result: SymbolBitmap (std::optional<CMonoBitmap>): the symbol, bit 1 white, already
//   mirrored and turned, owned by the caller; empty when anything fails. The library
//   shows and logs nothing.
// - Geometry, all ints in dots: narrow / module at least 1; wide (two-width linear
//   symbologies) between 2 x narrow and 3 x narrow; height at least 1; rotation 0, 90,
//   180 or 270 counter-clockwise; mirror 0 none, 1 left-right, 2 top-bottom, applied
//   to the unturned symbol before the rotation. The checks live in SymbolChecks.h.
// - reduction: a bar-width reduction that every caller passes as 0; symbols are drawn
//   as encoded.
// - status: a trailing slot every caller leaves null; failure is reported by the
//   result alone.
// - "text" is a zero-terminated string (null means missing); "data, length" a byte
//   block. Bytes above 127 are the code page's (GB18030) bytes.
// - Measuring twins answer 1 and the size the render entry would return with mirror 0,
//   or 0 with a zero size; they render to find out.
//
// Definitions: the linear family (Code 39 ... ITF-14, Code 128, SymRenderText) in this
// folder's Linear*, Code128*, EanUpc*, Itf14* and SymbolText* files; PDF417, QR Code and
// Data Matrix in Pdf417*, QrCode*, DataMatrix*; DataBar, Maxicode and Han Xin in
// DataBar*, Maxicode*, HanXin*.
#pragma once

#include "barcode/Symbology.h"
#include "platform/Geometry.h"

namespace glyph {

// ---- linear symbologies ---------------------------------------------------------

// Symbologies 1-9 and 12-19. Copies at most 101 characters of the text; completes a
// 12-digit EAN-13, 11-digit UPC-A and 7-digit EAN-8 / UPC-E text with its check digit.
SymbolBitmap SymRenderLinear(int symbology, const char* text, int narrow, int reduction, int wide,
                             int height, int rotation, int mirror, int flags, int* status = nullptr);
int SymMeasureLinear(CSize* size, int symbology, const char* text, int narrow, int reduction,
                     int wide, int height, int rotation, int flags, int* status = nullptr);

// Code 128 / GS1-128: converts the text by mode (CODE128_MODE) and renders the
// annotated result.
SymbolBitmap SymRenderCode128(int mode, const char* text, int narrow, int reduction, int height,
                              int rotation, int mirror, int flags, int* status = nullptr);
int SymMeasureCode128(CSize* size, int mode, const char* text, int narrow, int reduction,
                      int height, int rotation, int flags, int* status = nullptr);

// EAN-13, UPC-A, EAN-8, UPC-E (3, 6, 7, 8) with add-on kind 0 none, 1 two digits,
// 2 five digits at the end of the text.
SymbolBitmap SymRenderEanUpc(int symbology, const char* text, int addOn, int narrow, int reduction,
                             int height, int rotation, int mirror, int flags, int* status = nullptr);
int SymMeasureEanUpc(CSize* size, int symbology, const char* text, int addOn, int narrow,
                     int reduction, int height, int rotation, int flags, int* status = nullptr);

// ITF-14 with bearer kind 0 none, 1 box, 2 bars above and below; bearer width and
// the bearer quiet zone in modules.
SymbolBitmap SymRenderItf14(const char* text, int narrow, int reduction, int wide, int height,
                            int bearerKind, int bearerWidth, int bearerQuiet, int rotation,
                            int mirror, int flags, int* status = nullptr);
int SymMeasureItf14(CSize* size, const char* text, int narrow, int reduction, int wide, int height,
                    int bearerKind, int bearerWidth, int bearerQuiet, int rotation, int flags,
                    int* status = nullptr);

// ---- two-dimensional symbologies and GS1 DataBar --------------------------------

// rows 0 / columns 0 / level -1 leave the choice to the library.
SymbolBitmap SymRenderPdf417(const char* data, int length, int rows, int columns, int level,
                             int rotation, int mirror, int moduleWidth, int rowHeight, int compact,
                             int reduction, int* status = nullptr);
int SymMeasurePdf417(CSize* size, const char* data, int length, int rows, int columns, int level,
                     int rotation, int moduleWidth, int rowHeight, int compact,
                     int* status = nullptr);
// Leaves in rows, columns and level what SymRenderPdf417 would use and answers 1;
// answers 0, leaving them unchanged, when the symbol cannot be made.
int SymQueryPdf417Layout(const char* data, int length, int* rows, int* columns, int* level,
                         int rotation, int moduleWidth, int rowHeight, int compact,
                         int* status = nullptr);

// level 0 L, 1 M, 2 Q, 3 H.
SymbolBitmap SymRenderQrCode(const char* data, int length, int level, int module, int rotation,
                             int mirror, int reduction, int* status = nullptr);
int SymMeasureQrCode(CSize* size, const char* data, int length, int level, int module,
                     int rotation, int* status = nullptr);

SymbolBitmap SymRenderDataMatrix(const char* data, int length, int ignored, int module,
                                 int rotation, int mirror, int reduction, int* status = nullptr);
int SymMeasureDataMatrix(CSize* size, const char* data, int length, int ignored, int module,
                         int rotation, int* status = nullptr);

SymbolBitmap SymRenderMaxicode(const char* data, int length, int ignored, int module, int rotation,
                               int mirror, int ignored2, int* status = nullptr);
int SymMeasureMaxicode(CSize* size, const char* data, int length, int ignored, int module,
                       int rotation, int* status = nullptr);

// level 1-4; kit1-kit3 passed on to the encoder kit; version 0 automatic, 1-84.
SymbolBitmap SymRenderHanXin(const char* data, int length, int level, int kit1, int kit2, int kit3,
                             int version, int module, int rotation, int mirror, int reduction,
                             int* status = nullptr);
int SymMeasureHanXin(CSize* size, const char* data, int length, int level, int kit1, int kit2,
                     int kit3, int version, int module, int rotation, int* status = nullptr);

// options: DATABAR_OPTIONS word (variant + 16 x separator + 4096 x layout option).
SymbolBitmap SymRenderDataBar(const char* text, int module, int reduction, int height, int options,
                              int rotation, int mirror, int flags, int* status = nullptr);
int SymMeasureDataBar(CSize* size, const char* text, int module, int reduction, int height,
                      int options, int rotation, int flags, int* status = nullptr);

// ---- text line -------------------------------------------------------------------

// One line of UTF-8 text, black on white, in the given face. A negative height gives
// the character height, a positive one the cell height; width 0 keeps the face's
// proportions; weight as 100-900 (400 normal). Empty for a missing text or face,
// height 0, or a rotation other than 0, 90, 180 or 270.
SymbolBitmap SymRenderText(const char* text, const char* face, int height, int width, int weight,
                           int rotation);

} // namespace glyph
