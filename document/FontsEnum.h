// The font catalogue of one document: the system's outline fonts (TrueType and
// OpenType, with the faces the program's alias file maps to them) followed by the
// fonts built into the document's printer. Objects name fonts by face; the
// catalogue tells system and resident fonts apart and makes the device font that
// draws an object's text on screen, on paper or in a printer bitmap.
#pragma once

#include "document/GMFont.h"
#include "document/DocumentFonts.h"
#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace glyph {

class CDC;
class CLabelFormat;

class CFontsEnum : public IDocumentFonts {
public:
    // The label format gives the printer resolution (not owned; it must outlive the
    // catalogue). Without one, 600 dpi serves.
    explicit CFontsEnum(const CLabelFormat* format = nullptr);

    void SetLabelFormat(const CLabelFormat* format)
    {
        m_format = format;
        Touch();
    }
    const CLabelFormat& GetLabelFormat() const;

    // Fills the catalogue with the system fonts, in face-name order. Every device
    // context draws with the same fonts, so the context is not consulted.
    void Enumerate(const CDC* dc = nullptr);
    // Adds one enumerated face and character set: a new face is appended, a known
    // one gains the set. Mac character sets and sets without a script name are skipped.
    void AddEnumeratedFont(std::string_view face, int type, int pitchAndFamily, int charSet,
                           std::string_view scriptName);
    void AddEnumeratedFont(std::string_view face, int type, int pitchAndFamily, const CFontCharSet& set);
    void AddPrinterFont(const PRINTERFONT& row, std::string_view prefix);

    // IDocumentFonts
    void RemovePrinterFonts() override;
    void AddPrinterFonts(PRINTLANGUAGE language, int dpi, std::string_view brand) override;
    bool IsPrinterFont(std::string_view face) const override;

    int GetCount() const { return static_cast<int>(m_fonts.size()); }
    const std::vector<CGMFont>& GetFonts() const { return m_fonts; }
    // Throws std::out_of_range for an index outside the catalogue.
    const CGMFont& GetAt(int index) const;
    // The first font with exactly that face name (bytes compared); -1 / nullptr when none.
    int FindFontIndex(std::string_view face) const;
    const CGMFont* FindFont(std::string_view face) const;

    // The device font for an object's font record (height = size in 0.01 point,
    // width = width scale in 1/10000, 0 = normal) on a device context at a zoom in
    // percent, or at the label format's resolution without a context. Resident
    // fonts take their display face at their cell size. False when no font results.
    bool CreateObjectFont(CFont& font, const LOGFONT& objectFont, const CDC* dc, int zoom) const;

    // A number no other catalogue or earlier state of this one had: it changes with
    // every change of the entries, so measurements kept under it stay true.
    std::uint64_t GetRevision() const { return m_revision; }

private:
    void Touch();

    const CLabelFormat* m_format = nullptr;
    std::vector<CGMFont> m_fonts;
    std::uint64_t m_revision = 0;
    // Face name -> first index, built for the revision it holds.
    struct FaceHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view face) const { return std::hash<std::string_view>{}(face); }
    };
    mutable std::unordered_map<std::string, int, FaceHash, std::equal_to<>> m_faceIndex;
    mutable std::uint64_t m_indexedRevision = 0;
};

// Makes label objects create and measure their fonts through their document's
// catalogue (a CFontsEnum installed with CGMDoc::SetFontCatalog); objects without
// one use system fonts at their label's resolution. Called once at start-up.
void RegisterCatalogFontService();

} // namespace glyph
