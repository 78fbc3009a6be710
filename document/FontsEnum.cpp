#include "document/FontsEnum.h"

#include "document/Document.h"
#include "document/LabelFormat.h"
#include "objects/ObjectFonts.h"
#include "platform/BoundedCache.h"
#include "platform/Paths.h"
#include "platform/gdi/DeviceContext.h"
#include "printing/PrinterFonts.h"
#include "services/Resources.h"

#include <fontconfig/fontconfig.h>
#include <pugixml.hpp>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace glyph {

namespace {

// The scripts' names in the string table (Western and Symbol are the resident fonts' too).
enum ScriptNameId : int {
    IDS_SCRIPT_GB2312 = 20940,
    IDS_SCRIPT_BIG5,
    IDS_SCRIPT_JAPANESE,
    IDS_SCRIPT_HANGUL,
    IDS_SCRIPT_HEBREW,
    IDS_SCRIPT_ARABIC,
    IDS_SCRIPT_GREEK,
    IDS_SCRIPT_TURKISH,
    IDS_SCRIPT_BALTIC,
    IDS_SCRIPT_CENTRAL_EUROPEAN,
    IDS_SCRIPT_CYRILLIC,
    IDS_SCRIPT_VIETNAMESE,
    IDS_SCRIPT_THAI,
};

// The character sets a system font offers, derived from the languages fontconfig
// finds covered: a set is listed when the font covers its language. The far-east
// sets come first, so that a Chinese face's first (default) set is its own script.
struct CharSetLanguage {
    int charSet;
    int nameId; // the script's name in the string table
    // fontconfig language tags; covering any of them is enough (fonts with a plain
    // Latin alphabet cover German without covering all of English's letters).
    const char* languages[3];
};
constexpr CharSetLanguage kCharSetLanguages[] = {
    {GB2312_CHARSET, IDS_SCRIPT_GB2312, {"zh-cn"}},
    {CHINESEBIG5_CHARSET, IDS_SCRIPT_BIG5, {"zh-tw"}},
    {SHIFTJIS_CHARSET, IDS_SCRIPT_JAPANESE, {"ja"}},
    {HANGUL_CHARSET, IDS_SCRIPT_HANGUL, {"ko"}},
    {ANSI_CHARSET, IDS_CHARSET_WESTERN, {"en", "de", "fr"}},
    {HEBREW_CHARSET, IDS_SCRIPT_HEBREW, {"he"}},
    {ARABIC_CHARSET, IDS_SCRIPT_ARABIC, {"ar"}},
    {GREEK_CHARSET, IDS_SCRIPT_GREEK, {"el"}},
    {TURKISH_CHARSET, IDS_SCRIPT_TURKISH, {"tr"}},
    {BALTIC_CHARSET, IDS_SCRIPT_BALTIC, {"lt"}},
    {EASTEUROPE_CHARSET, IDS_SCRIPT_CENTRAL_EUROPEAN, {"pl", "cs"}},
    {RUSSIAN_CHARSET, IDS_SCRIPT_CYRILLIC, {"ru"}},
    {VIETNAMESE_CHARSET, IDS_SCRIPT_VIETNAMESE, {"vi"}},
    {THAI_CHARSET, IDS_SCRIPT_THAI, {"th"}},
};
// A font that covers none of those languages holds symbols.

// Font formats that count as system fonts: TrueType outlines, and OpenType with
// PostScript (CFF) outlines. Type 1, bitmap and other formats stay out.
constexpr const char* kTrueTypeFormat = "TrueType";
constexpr const char* kOpenTypeCffFormat = "CFF";

constexpr int kDefaultDpi = 600;

struct SystemFace {
    int type = FONTTYPE_TRUETYPE;
    int pitchAndFamily = VARIABLE_PITCH;
    std::vector<CFontCharSet> charSets;
};

struct LangSetDeleter {
    void operator()(FcLangSet* ls) const { FcLangSetDestroy(ls); }
};
using LangSetPtr = std::unique_ptr<FcLangSet, LangSetDeleter>;

// What the files of one family add up to.
struct FamilyFiles {
    bool trueType = false;
    bool mono = true;
    LangSetPtr langs{FcLangSetCreate()};
};

std::vector<CFontCharSet> CharSetsOf(const FcLangSet* langs)
{
    std::vector<CFontCharSet> sets;
    for (const auto& entry : kCharSetLanguages) {
        for (const char* language : entry.languages) {
            if (language && FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(language)) == FcLangEqual) {
                sets.push_back(CFontCharSet::FromStringTable(entry.charSet, entry.nameId));
                break;
            }
        }
    }
    if (sets.empty())
        sets.push_back(CFontCharSet::FromStringTable(SYMBOL_CHARSET, IDS_CHARSET_SYMBOL));
    return sets;
}

// Every family name of every outline font file in TrueType or CFF form.
std::map<std::string, FamilyFiles> ListFamilies()
{
    std::map<std::string, FamilyFiles> families;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, FC_OUTLINE, FC_LANG, FC_SPACING, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!set)
        return families;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcBool outline = FcFalse;
        FcChar8* format = nullptr;
        if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline)
            continue;
        if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch)
            continue;
        const std::string formatName(reinterpret_cast<const char*>(format));
        if (formatName != kTrueTypeFormat && formatName != kOpenTypeCffFormat)
            continue;
        FcLangSet* langs = nullptr;
        FcPatternGetLangSet(font, FC_LANG, 0, &langs);
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
        FcChar8* family = nullptr;
        for (int n = 0; FcPatternGetString(font, FC_FAMILY, n, &family) == FcResultMatch; ++n) {
            FamilyFiles& files = families[reinterpret_cast<const char*>(family)];
            files.trueType = files.trueType || formatName == kTrueTypeFormat;
            files.mono = files.mono && spacing == FC_MONO;
            if (langs)
                files.langs.reset(FcLangSetUnion(files.langs.get(), langs));
        }
    }
    FcFontSetDestroy(set);
    return families;
}

// The faces the program's alias file maps to an installed family (documents name
// them), as (alias, preferred family) pairs.
std::vector<std::pair<std::string, std::string>> ReadAliases()
{
    std::vector<std::pair<std::string, std::string>> aliases;
    pugi::xml_document doc;
    const std::string path = GetDataFolder() + "/fontconfig/glyphmill.conf";
    if (!doc.load_file(path.c_str()))
        return aliases;
    for (const auto& alias : doc.child("fontconfig").children("alias")) {
        const std::string face = alias.child("family").text().as_string();
        const std::string preferred = alias.child("prefer").child("family").text().as_string();
        if (!face.empty() && !preferred.empty())
            aliases.emplace_back(face, preferred);
    }
    return aliases;
}

// The system faces, read once: the installed fonts do not change while the program runs.
const std::map<std::string, SystemFace>& SystemFaces()
{
    static const std::map<std::string, SystemFace> faces = [] {
        std::map<std::string, SystemFace> result;
        for (const auto& [name, files] : ListFamilies()) {
            SystemFace& face = result[name];
            face.type = files.trueType ? FONTTYPE_TRUETYPE : FONTTYPE_OPENTYPE;
            face.pitchAndFamily = files.mono ? (FIXED_PITCH | FF_MODERN) : VARIABLE_PITCH;
            face.charSets = CharSetsOf(files.langs.get());
        }
        for (const auto& [alias, preferred] : ReadAliases()) {
            const auto target = result.find(preferred);
            if (target != result.end() && !result.contains(alias))
                result.emplace(alias, SystemFace(target->second));
        }
        return result;
    }();
    return faces;
}

// The average character width of a font in its own units (0 when it cannot be made).
int AverageCharWidth(const LOGFONT& lf)
{
    CFont font;
    if (!font.CreateFontIndirect(lf))
        return 0;
    CDC measure;
    measure.SelectObject(font);
    TEXTMETRIC tm;
    measure.GetTextMetrics(tm);
    return tm.tmAveCharWidth;
}

// Rounded, so that a resident font's cell comes back to the dots it started from.
int DeviceUnits(int dpi, int hundredthsOfPoint)
{
    return MulDiv(dpi, hundredthsOfPoint, 7200);
}

// The catalogue of a document, when it has one of ours.
const CFontsEnum* CatalogOf(const CGMDoc* doc)
{
    return doc ? dynamic_cast<const CFontsEnum*>(doc->GetFontCatalog()) : nullptr;
}

class CCatalogFontService final : public IObjectFontService {
public:
    bool CreateObjectFont(const CGMDoc* doc, CFont& font, const LOGFONT& objectFont, const CDC* dc,
                          int zoom) const override
    {
        if (const CFontsEnum* catalog = CatalogOf(doc))
            return catalog->CreateObjectFont(font, objectFont, dc, zoom);
        // No catalogue: every face is a system font at the label's resolution.
        const CFontsEnum empty(doc ? &doc->GetLabelFormat() : nullptr);
        return empty.CreateObjectFont(font, objectFont, dc, zoom);
    }

    std::optional<CSize> GetPrinterFontExtent(const CGMDoc* doc, std::string_view text,
                                              const LOGFONT& objectFont) const override
    {
        const CFontsEnum* catalog = CatalogOf(doc);
        const CGMFont* font = catalog ? catalog->FindFont(objectFont.lfFaceName) : nullptr;
        if (!font || !font->IsPrinterFont())
            return std::nullopt;
        return font->GetTextExtent(objectFont.lfWidth, objectFont.lfHeight, text, catalog->GetLabelFormat());
    }

    bool AppendMeasureKey(const CGMDoc* doc, const LOGFONT& objectFont, std::string& key) const override
    {
        // A system face is measured the same whatever else the catalogue holds; a
        // resident one by its entry, which only this state of the catalogue has.
        const CFontsEnum* catalog = CatalogOf(doc);
        const CLabelFormat* format = doc ? &doc->GetLabelFormat() : nullptr;
        const CLabelFormat* fontsFormat = catalog ? &catalog->GetLabelFormat() : format;
        const CGMFont* font = catalog ? catalog->FindFont(objectFont.lfFaceName) : nullptr;
        const bool resident = font != nullptr && !font->IsWindowsFont();
        AppendKeyInts(key, {format ? format->m_nDpiX : -1, format ? format->m_nDpiY : -1,
                            static_cast<std::int64_t>(resident ? catalog->GetRevision() : 0),
                            fontsFormat ? fontsFormat->m_nDpiX : -1, fontsFormat ? fontsFormat->m_nDpiY : -1});
        return true;
    }
};

} // namespace

void RegisterCatalogFontService()
{
    static const CCatalogFontService service;
    SetObjectFontService(&service);
}

CFontsEnum::CFontsEnum(const CLabelFormat* format) : m_format(format) { Touch(); }

void CFontsEnum::Touch()
{
    static std::atomic<std::uint64_t> last{0};
    m_revision = ++last;
}

const CLabelFormat& CFontsEnum::GetLabelFormat() const
{
    if (m_format)
        return *m_format;
    static const CLabelFormat defaults;
    return defaults;
}

void CFontsEnum::Enumerate(const CDC* /*dc*/)
{
    m_fonts.clear();
    Touch();
    for (const auto& [name, face] : SystemFaces())
        for (const auto& set : face.charSets)
            AddEnumeratedFont(name, face.type, face.pitchAndFamily, set);
}

void CFontsEnum::AddEnumeratedFont(std::string_view face, int type, int pitchAndFamily, int charSet,
                                   std::string_view scriptName)
{
    if (scriptName.empty())
        return;
    AddEnumeratedFont(face, type, pitchAndFamily, CFontCharSet(charSet, std::string(scriptName)));
}

void CFontsEnum::AddEnumeratedFont(std::string_view face, int type, int pitchAndFamily, const CFontCharSet& set)
{
    if (set.GetCharSet() == MAC_CHARSET)
        return;
    Touch();
    for (auto& font : m_fonts) {
        if (font.IsWindowsFont() && font.GetFaceName() == face) {
            font.AddCharSet(set);
            return;
        }
    }
    m_fonts.emplace_back(std::string(face), type, pitchAndFamily, set);
}

void CFontsEnum::AddPrinterFont(const PRINTERFONT& row, std::string_view prefix)
{
    m_fonts.emplace_back(row, prefix);
    Touch();
}

void CFontsEnum::RemovePrinterFonts()
{
    std::erase_if(m_fonts, [](const CGMFont& font) { return !font.IsWindowsFont(); });
    Touch();
}

void CFontsEnum::AddPrinterFonts(PRINTLANGUAGE language, int dpi, std::string_view brand)
{
    glyph::AddPrinterFonts(language, dpi, brand,
                           [&](const PRINTERFONT& row, const std::string&) { AddPrinterFont(row, brand); });
}

bool CFontsEnum::IsPrinterFont(std::string_view face) const
{
    const CGMFont* font = FindFont(face);
    return font && font->IsPrinterFont();
}

const CGMFont& CFontsEnum::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        throw std::out_of_range("font index");
    return m_fonts[static_cast<std::size_t>(index)];
}

int CFontsEnum::FindFontIndex(std::string_view face) const
{
    // Every text measured or drawn looks its face up: by a map, not along the list.
    if (m_indexedRevision != m_revision) {
        m_faceIndex.clear();
        for (std::size_t i = 0; i < m_fonts.size(); ++i)
            m_faceIndex.try_emplace(m_fonts[i].GetFaceName(), static_cast<int>(i));
        m_indexedRevision = m_revision;
    }
    const auto it = m_faceIndex.find(face);
    return it == m_faceIndex.end() ? -1 : it->second;
}

const CGMFont* CFontsEnum::FindFont(std::string_view face) const
{
    const int index = FindFontIndex(face);
    return index < 0 ? nullptr : &m_fonts[static_cast<std::size_t>(index)];
}

bool CFontsEnum::CreateObjectFont(CFont& font, const LOGFONT& objectFont, const CDC* dc, int zoom) const
{
    font.DeleteObject();
    LOGFONT lf = objectFont;
    const int widthScale = objectFont.lfWidth;
    int height = 0;
    int cellWidth = 0;
    const CGMFont* entry = FindFont(objectFont.lfFaceName);
    if (entry && !entry->IsWindowsFont()) {
        // A resident font shows in its display face at its cell size.
        const CPrinterFontInfo& pf = entry->GetPrinterFont();
        const CSize cell = entry->GetCellSizeLogical(widthScale, objectFont.lfHeight, zoom, GetLabelFormat());
        lf.lfFaceName = pf.face;
        lf.lfWeight = pf.weight;
        lf.lfItalic = lf.lfUnderline = lf.lfStrikeOut = 0;
        height = cell.cy;
        cellWidth = cell.cx;
    } else {
        height = MulDiv(objectFont.lfHeight, zoom, 100);
    }

    const int dpiX = dc ? dc->GetDeviceCaps(LOGPIXELSX) : GetLabelFormat().m_nDpiX;
    const int dpiY = dc ? dc->GetDeviceCaps(LOGPIXELSY) : dpiX;
    lf.lfHeight = -std::abs(DeviceUnits(dpiY > 0 ? dpiY : kDefaultDpi, height));
    lf.lfWidth = -std::abs(DeviceUnits(dpiX > 0 ? dpiX : kDefaultDpi, cellWidth));

    if (cellWidth == 0) {
        if (widthScale != 10000)
            lf.lfWidth = -MulDiv(AverageCharWidth(lf), widthScale, 10000);
    } else if (cellWidth < 0) {
        lf.lfWidth = 0;
        lf.lfWidth = -MulDiv(std::abs(cellWidth), AverageCharWidth(lf), 10000);
    }
    return font.CreateFontIndirect(lf);
}

} // namespace glyph
