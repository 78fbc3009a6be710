// A barcode on a label (kind 1): one symbol of the symbology library, optionally
// with a human-readable line in a font of its own. The settings and the data
// preparation are in BarcodeData.h; this class adds the stored form, adapting to a
// printer (DrawBarcode.cpp), layout and rendering for screen, printer and export
// (BarcodeLayout.cpp), and the editor's drawing and handle sizing
// (BarcodeEditing.cpp).
//
// Bitmaps are in device dots; the object keeps one symbol of the editor text at the
// label's resolution for the editor, rebuilt on layout and never while painting.
#pragma once

#include "objects/BarcodeData.h"
#include "objects/BarcodeLayout.h"
#include "objects/DrawObj.h"

#include <optional>
#include <string>

namespace glyph {

// Property ids that carry the newer barcode fields.
inline constexpr int OBJPROP_BC_EXTRA1 = 279;
inline constexpr int OBJPROP_BC_EXTRA2 = 280;
inline constexpr int OBJPROP_BC_EXTRA3 = 281;
inline constexpr int OBJPROP_HANXIN_ECC = 282;
inline constexpr int OBJPROP_BC_EXTRA5 = 283;
inline constexpr int OBJPROP_BC_TEXT = 284;
inline constexpr int OBJPROP_HANXIN_VERSION = 288;
inline constexpr int OBJPROP_ITF14_BEARER = 303;
inline constexpr int OBJPROP_ITF14_BEARER_WIDTH = 304;
inline constexpr int OBJPROP_ITF14_OPTION3 = 305;
inline constexpr int OBJPROP_ITF14_CHECKDIGIT = 306;
inline constexpr int OBJPROP_DATABAR_VARIANT = 308;
inline constexpr int OBJPROP_DATABAR_SEGMENTS = 309;
inline constexpr int OBJPROP_DATABAR_OPTION3 = 310;
inline constexpr int OBJPROP_DATABAR_OPTION4 = 311;

// The warning marker of a barcode: its line cannot be spread by the printer's font,
// or its data held characters the symbology cannot encode.
inline constexpr int BARCODE_WARNING_MARKER = 2;

class CDrawBarcode : public CDrawObj, public CBarcodeSettings {
    GLYPH_DECLARE_SERIAL(CDrawBarcode)

public:
    CDrawBarcode() { m_nKind = OBJKIND_BARCODE; }
    explicit CDrawBarcode(const CRect& rect) : CDrawObj(rect) { m_nKind = OBJKIND_BARCODE; }

    // ---- stored form and copies (DrawBarcode.cpp) ----
    void Serialize(CArchive& ar) override;
    using CDrawObj::Clone;
    std::unique_ptr<CDrawObj> Clone() const override;
    void CopyFrom(const CDrawObj& source) override;
    bool IsEqual(const CDrawObj& other) const override;

    // ---- data ----
    // The bound variables' text, prepared for the symbology. The editor text also
    // records whether preparation replaced characters (the warning marker shows it).
    std::string GetDisplayText() override;
    std::string GetPrintText(const CLabelNo* label, int clockMode = 0) override;
    std::string GetDisplayReadableText();
    std::string GetPrintReadableText(const CLabelNo* label, int clockMode = 0);
    // The readable line of a prepared text, with the character template applied.
    std::string MakeReadableText(std::string_view prepared) const;
    // The editor text lost characters its symbology cannot encode.
    bool HasReplacedData() const { return m_bDataReplaced; }
    // The editor text holds characters that no symbol of it can carry
    // (HasUnencodableData of the prepared text).
    bool HasUnencodableEditorData() const { return m_bDataUnencodable; }

    // ---- printer and font ----
    // Whole-dot module and ratio for the document's printer, its largest module, and
    // the readable font for the printer's fonts; then the rectangle.
    void OnPrinterChanged(CGMDoc* doc) override;
    // The readable font a new barcode gets for the label's printer language; with a
    // document, the module becomes 10 mil in whole dots and the document the owner.
    void SetDefaultFont(CGMDoc* doc);
    // The resident face named for the brand of the label's printer.
    std::string MapPrinterFontFace(std::string_view face) const;
    // The object font record of the readable line (rotation in the escapement).
    LOGFONT GetObjectFont() const;

    // ---- layout and rendering (BarcodeLayout.cpp) ----
    // The symbol of a prepared text. dpi 0: the label's resolution (x across, y for
    // heights), else both; rotation in quarter turns, height in 0.01 mm, module in
    // 0.00001 inch, each -1 for the object's own. Empty when nothing can be encoded.
    CMonoBitmap EncodeBitmap(std::string_view prepared, int dpi, int rotation, int height, int module) const;
    // The size EncodeBitmap's symbol has (mirror aside); (0, 0) when none.
    CSize EncodeGeometry(std::string_view prepared, int dpi, int rotation, int height, int module) const;
    // Encodes the editor text into the display bitmap. A linear symbol, whose size
    // is known without drawing it, is drawn at the bitmap's first use: opening a
    // large document sizes every object but draws only what is shown.
    void RebuildSymbolBitmap();
    const CMonoBitmap& GetDisplayBitmap() const;
    // The display bitmap's size in dots; (0, 0) when there is none.
    CSize GetDisplaySize() const { return m_sizeDisplay; }
    // The rectangle from the symbol and the readable line, kept at its anchor.
    void RecalcRect() override;
    // Whole, symbol and text rectangles of one label in units of dc (label dots
    // without one).
    virtual BarcodeRects CalcLayout(const CDC* dc, const CLabelNo* label, int clockMode = 0);
    void DrawForPrint(CDC& dc, const CLabelNo* label, CPoint origin, bool strokeThinLines,
                      int clockMode = 0) override;
    // By print form: 1 the whole barcode, 2 the readable line, 3 the symbol.
    CMonoBitmap CreateMonoBitmap(const CLabelNo* label, int clockMode = 0) override;
    // The readable line as a monochrome bitmap of the rectangle's size at dpi (0:
    // the label's horizontal resolution).
    CMonoBitmap CreateTextBitmap(std::string_view text, const LOGFONT& objectFont, const CRect& rect,
                                 int dpi = 0) const;
    // Symbol and readable line for the image export, and the symbol's size.
    CMonoBitmap CreateSymbolBitmap(int dpi, int module, int height, int rotation);
    CSize GetSymbolSize(int dpi, int module, int height, int rotation);

    // ---- editor (BarcodeEditing.cpp) ----
    void Draw(CDC& dc, IObjectView* view) override;
    void DrawTracker(IObjectView* view, CDC& dc, int state) override;
    int GetWarningIcon() const override;
    // Sizing changes the module width, the bar height or both, then the content
    // decides the rectangle.
    void MoveHandleTo(int n, CPoint point, unsigned keyFlags, IObjectView* view) override;
    void Rotate(int turns, int cx, int cy, const CRect* label) override;
    // The smallest bar height that sizing allows for a module width.
    int GetMinimumHeight(int module) const;
    // Re-encodes the display bitmap where the symbol's look depends on its height.
    void RebuildAfterHeightChange();

private:
    // The layout of one label from its symbol's size in label dots (in the device's
    // dots with `deviceSymbol`) and its readable line.
    BarcodeRects LayoutTexts(const CDC* dc, CSize symbolDots, std::string_view readable, bool deviceSymbol = false);
    // Label resolution, never below 1.
    CSize SafeLabelDpi() const;

    mutable CMonoBitmap m_hDisplayBitmap;  // the editor text's symbol; empty when none
    CSize m_sizeDisplay;                   // its size in dots
    // The editor text whose symbol is still to be drawn into the display bitmap.
    mutable std::optional<std::string> m_pendingDisplay;
    bool m_bDataReplaced = false;  // not stored: follows the editor text
    bool m_bDataUnencodable = false; // not stored: follows the editor text
};

// Registers the serializable class by name for archive readers; loaders call it.
void RegisterDrawBarcodeClass();

} // namespace glyph
