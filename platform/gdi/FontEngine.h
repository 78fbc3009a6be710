// Fonts for the device context: LOGFONT requests turned into pango fonts with
// GDI metrics, text shaped into per-character advances in whole device units,
// and glyph runs drawn on a cairo context. Faces are found through fontconfig
// with the program's alias file (fontconfig/glyphmill.conf in the data folder)
// loaded on top of the system configuration before the first lookup.
// The font cache and the pango context are shared and unlocked: one thread draws.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <cairo.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

// A LOGFONT made concrete: the pango description, the horizontal scale that
// lfWidth asks for, and the metrics in whole device units.
struct RealizedFont;

// Text shaped in one font: its characters (code points of the text, invalid
// UTF-8 replaced by U+FFFD) with their natural advances.
class ShapedText {
public:
    ShapedText(const RealizedFont& font, std::string_view utf8);
    ~ShapedText();
    ShapedText(const ShapedText&) = delete;
    ShapedText& operator=(const ShapedText&) = delete;

    int CharCount() const { return static_cast<int>(m_advances.size()); }
    // Advance of each character in device units, scaled and rounded.
    const std::vector<int>& Advances() const { return m_advances; }
    int Width() const;

    // Draws the glyphs with the baseline at user-space y `baseline`, character i
    // given the room from x = starts[i] to starts[i + 1] (device units before the
    // font's horizontal scale, which this applies; one more entry than characters,
    // the last where the text ends). Left-to-right characters stand at the start of
    // their room, and a right-to-left run is laid out from its right end, so that it
    // reads in its own direction. A character no font has is drawn as an empty box.
    // `outlines` fills glyph paths in place of font glyphs.
    void Draw(cairo_t* cr, const std::vector<double>& starts, double baseline, bool outlines) const;
    // True when a run of this text uses a face that must be drawn as outlines in PDF.
    bool NeedsOutlinesInPdf() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::vector<int> m_advances;
};

// The text shaped in the font, shared from a cache keyed by the font and the text:
// a view repaints the same texts again and again, and shaping is the dearest
// step of drawing them. Never null.
std::shared_ptr<const ShapedText> ShapeText(const std::shared_ptr<const RealizedFont>& font, std::string_view utf8);

// The width of the text shaped in the font, as ShapeText(font, text)->Width(). A
// text made only of characters that advance alone as they do in any text (ASCII
// digits, space and punctuation whose glyphs no substitution or advance-changing
// positioning of their face reaches) is summed from its characters' widths, known
// once per font, without shaping it: a print job measures a new serial on every label.
// Any other text is shaped item by item as its layout shapes it (ShapedWidth),
// without building the layout: measuring a document's texts to size them keeps
// no layout of each.
int TextWidth(const std::shared_ptr<const RealizedFont>& font, std::string_view utf8);

// ShapedText(font, text).Width() found by itemizing and shaping the text as its
// one-line layout does, keeping nothing; nullopt for a text the layout does more
// with than shape it (one holding a tab, a line or paragraph break or any other
// control character), which only its layout measures.
std::optional<int> ShapedWidth(const RealizedFont& font, std::string_view utf8);

// The realized font for a request; shared and cached. Never null.
std::shared_ptr<const RealizedFont> RealizeFont(const LOGFONT& lf);
TEXTMETRIC GetRealizedMetrics(const RealizedFont& font);
double GetRealizedScale(const RealizedFont& font);
// Underline and strike-out bars: top offset below the baseline and thickness, device units.
void GetDecorationBars(const RealizedFont& font, double& underlineTop, double& underlineThickness,
                       double& strikeTop, double& strikeThickness);

// The family fontconfig and pango actually use for a face name (after aliases),
// e.g. "Liberation Sans" for "Arial".
std::string ResolveFontFamily(const std::string& face);

} // namespace glyph
