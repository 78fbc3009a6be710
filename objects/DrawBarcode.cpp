// CDrawBarcode: stored form, copies, data texts, and adapting to a printer (module
// width in whole dots, the printer's largest module, the default readable font).
#include "objects/DrawBarcode.h"

#include "document/FontsEnum.h"
#include "services/StringUtil.h"
#include "document/Document.h"
#include "document/PrintLanguage.h"
#include "objects/ObjectUnits.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <array>
#include <initializer_list>

namespace glyph {

GLYPH_IMPLEMENT_SERIAL(CDrawBarcode, &CDrawObj::classRecord, 0)

void RegisterDrawBarcodeClass() { CRuntimeClass::Register(&CDrawBarcode::classRecord); }

namespace {

constexpr int kDefaultModule = 1000;

// The bag ids that carry the newer fields in the stored form. The fields hold the
// values; a loaded object keeps no second copy of them in its bag.
constexpr int kFieldPropertyIds[] = {OBJPROP_BC_EXTRA1,          OBJPROP_BC_EXTRA2,        OBJPROP_BC_EXTRA3,
                                     OBJPROP_HANXIN_ECC,         OBJPROP_BC_EXTRA5,        OBJPROP_BC_TEXT,
                                     OBJPROP_HANXIN_VERSION,     OBJPROP_ITF14_BEARER,     OBJPROP_ITF14_BEARER_WIDTH,
                                     OBJPROP_ITF14_OPTION3,      OBJPROP_ITF14_CHECKDIGIT, OBJPROP_DATABAR_VARIANT,
                                     OBJPROP_DATABAR_SEGMENTS,   OBJPROP_DATABAR_OPTION3,  OBJPROP_DATABAR_OPTION4};

// ---- default readable fonts by printer language ----

enum class SizeRule {
    FromModule,  // size in 0.01 point = module (0.00001 inch) x 8 / 10
    ModuleDots,  // value x module in dots
    Dots,        // value dots
    Hundredths,  // value in 0.01 point
};

struct DefaultFontRow {
    std::array<int, 5> languages; // -1 fills
    const char* face;
    SizeRule rule;
    int value;
    int align;
    int showStartStop;
    int gap;
};

constexpr DefaultFontRow kDefaultFonts[] = {
    {{PL_WINDOWS, PL_RASTER, PL_IMAGE, PL_PICTURE_FILES, 202}, "Arial", SizeRule::FromModule, 0, 2, 1, 100},
    {{PL_PPL, -1, -1, -1, -1}, "Arial", SizeRule::FromModule, 0, 2, 0, 100},
    {{PL_ZPL, -1, -1, -1, -1}, "Zebra Font A", SizeRule::ModuleDots, 9, 2, 1, 100},
    {{PL_SATO, -1, -1, -1, -1}, "SATO Font U", SizeRule::ModuleDots, 9, 2, 1, 100},
    {{PL_TEC, -1, -1, -1, -1}, "TEC Font A", SizeRule::ModuleDots, 9, 2, 1, 100},
    {{PL_FASA, -1, -1, -1, -1}, "FARSUN Font U", SizeRule::ModuleDots, 9, 2, 1, 100},
    {{PL_DPL, -1, -1, -1, -1}, "Datamax Font 1", SizeRule::Dots, 13, 2, 0, 70},
    {{PL_DPL4, PL_DPL16, -1, -1, -1}, "Datamax Font 1", SizeRule::Dots, 13, 2, 0, 0},
    {{PL_PPLA, -1, -1, -1, -1}, "Argox Font 1", SizeRule::Dots, 13, 2, 0, 0},
    {{PL_BPLA, -1, -1, -1, -1}, "BY Font 1", SizeRule::Dots, 13, 2, 0, 0},
    {{PL_TSPL, PL_TSC, -1, -1, -1}, "Tsc Font 3", SizeRule::Dots, 24, 0, 0, 100},
    {{PL_IPL, -1, -1, -1, -1}, "Intermec Font 2", SizeRule::Dots, 20, 0, 0, 100},
    {{PL_EPL, -1, -1, -1, -1}, "Intermec Font 3", SizeRule::Dots, 20, 0, 0, 100},
    {{PL_PPLB, -1, -1, -1, -1}, "Argox Font 3", SizeRule::Dots, 20, 0, 0, 100},
    {{PL_EZPL, -1, -1, -1, -1}, "EZ CG Triumvirate", SizeRule::Hundredths, 800, 0, 1, 100},
};

const DefaultFontRow* FindDefaultFont(int language)
{
    for (const DefaultFontRow& row : kDefaultFonts)
        if (std::find(row.languages.begin(), row.languages.end(), language) != row.languages.end())
            return &row;
    return nullptr;
}

// The symbologies whose readable digits, if any, the library draws itself.
bool HasLibraryText(int symbology)
{
    switch (symbology) {
    case SYM_EAN13: case SYM_UPCA: case SYM_EAN8: case SYM_UPCE:
    case SYM_PDF417: case SYM_QRCODE: case SYM_DATAMATRIX: case SYM_MAXICODE: case SYM_HANXIN:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- stored form ----

void CDrawBarcode::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The newer fields travel in the property bag, always present.
        for (const auto& [id, value] : {std::pair{OBJPROP_BC_EXTRA1, m_nReserved8}, {OBJPROP_BC_EXTRA2, m_nReserved9},
                                        {OBJPROP_BC_EXTRA3, m_nReserved10}, {OBJPROP_HANXIN_ECC, m_nHanXinEcc},
                                        {OBJPROP_BC_EXTRA5, m_nReserved11}, {OBJPROP_HANXIN_VERSION, m_nHanXinVersion},
                                        {OBJPROP_ITF14_BEARER, m_nItf14Bearer},
                                        {OBJPROP_ITF14_BEARER_WIDTH, m_nItf14BearerWidth},
                                        {OBJPROP_ITF14_OPTION3, m_nItf14Option3},
                                        {OBJPROP_ITF14_CHECKDIGIT, m_bItf14CheckDigit},
                                        {OBJPROP_DATABAR_VARIANT, m_nDataBarVariant},
                                        {OBJPROP_DATABAR_SEGMENTS, m_nDataBarSegments},
                                        {OBJPROP_DATABAR_OPTION3, m_nDataBarOption3},
                                        {OBJPROP_DATABAR_OPTION4, m_nDataBarOption4}})
            SetPropertyInt(id, value);
        SetProperty(OBJPROP_BC_TEXT, m_strReserved);
        CDrawObj::Serialize(ar);
        for (int v : {m_nSymbology, m_nModuleWidth, m_nCharSpacing, m_nReserved1, m_nReserved2, m_nRatio, m_nReduction,
                      m_nHeight, m_nTextPosition, m_nTextAlign, m_nReserved3, m_nTextGap, m_nTextOffsetX,
                      m_bUseTemplate})
            WriteInt(ar, v);
        ar << m_strTemplate << m_strFaceName;
        for (int v : {m_nFontStyle, m_nCharSet, m_nFontSize, m_nWidthScale, m_nReserved5, m_bStrikeOut, m_bUnderline,
                      m_nPitchAndFamily, static_cast<int>(m_crColor), static_cast<int>(m_crColor2), m_nCheckOption,
                      m_bShowStartStop, m_nReservedFlag, m_nCode128Set, m_bGS1, m_nCodabarStart, m_nCodabarStop,
                      m_nPdfColumns, m_nPdfRows, m_nPdfEcc, m_bPdfCompact, m_nQrEcc, m_nReserved6, m_nReserved7,
                      m_nAddOn})
            WriteInt(ar, v);
        return;
    }

    // The newer fields' items go straight to their fields, not through the bag.
    std::array<std::string, std::size(kFieldPropertyIds)> fieldTexts;
    LoadBase(ar, kFieldPropertyIds, fieldTexts);
    for (int* field : {&m_nSymbology, &m_nModuleWidth, &m_nCharSpacing, &m_nReserved1, &m_nReserved2, &m_nRatio,
                       &m_nReduction, &m_nHeight, &m_nTextPosition, &m_nTextAlign, &m_nReserved3, &m_nTextGap,
                       &m_nTextOffsetX, &m_bUseTemplate})
        *field = ReadInt(ar);
    ar >> m_strTemplate >> m_strFaceName;
    for (int* field : {&m_nFontStyle, &m_nCharSet, &m_nFontSize, &m_nWidthScale, &m_nReserved5, &m_bStrikeOut,
                       &m_bUnderline, &m_nPitchAndFamily})
        *field = ReadInt(ar);
    m_crColor = static_cast<COLORREF>(ReadInt(ar));
    m_crColor2 = static_cast<COLORREF>(ReadInt(ar));
    for (int* field : {&m_nCheckOption, &m_bShowStartStop, &m_nReservedFlag, &m_nCode128Set, &m_bGS1,
                       &m_nCodabarStart, &m_nCodabarStop, &m_nPdfColumns, &m_nPdfRows, &m_nPdfEcc, &m_bPdfCompact,
                       &m_nQrEcc, &m_nReserved6, &m_nReserved7, &m_nAddOn})
        *field = ReadInt(ar);

    // An absent property reads as 0; files older than a field get working values.
    const auto text = [&fieldTexts](int id) -> const std::string& {
        const auto at = std::find(std::begin(kFieldPropertyIds), std::end(kFieldPropertyIds), id);
        return fieldTexts[static_cast<std::size_t>(at - std::begin(kFieldPropertyIds))];
    };
    const auto prop = [&text](int id) { return AtoI(text(id)); };
    const auto atLeastOne = [&](int id, int fallback) {
        const int v = prop(id);
        return v < 1 ? fallback : v;
    };
    m_nReserved8 = prop(OBJPROP_BC_EXTRA1);
    m_nReserved9 = prop(OBJPROP_BC_EXTRA2);
    m_nReserved10 = prop(OBJPROP_BC_EXTRA3);
    m_nHanXinEcc = prop(OBJPROP_HANXIN_ECC);
    m_nReserved11 = prop(OBJPROP_BC_EXTRA5);
    m_strReserved = text(OBJPROP_BC_TEXT);
    m_nHanXinVersion = prop(OBJPROP_HANXIN_VERSION);
    m_nItf14Bearer = prop(OBJPROP_ITF14_BEARER);
    m_nItf14BearerWidth = atLeastOne(OBJPROP_ITF14_BEARER_WIDTH, 4);
    m_nItf14Option3 = atLeastOne(OBJPROP_ITF14_OPTION3, 10);
    m_bItf14CheckDigit = prop(OBJPROP_ITF14_CHECKDIGIT);
    m_nDataBarVariant = prop(OBJPROP_DATABAR_VARIANT);
    m_nDataBarSegments = atLeastOne(OBJPROP_DATABAR_SEGMENTS, 1);
    m_nDataBarOption3 = atLeastOne(OBJPROP_DATABAR_OPTION3, 11);
    m_nDataBarOption4 = prop(OBJPROP_DATABAR_OPTION4);
}

// ---- copies ----

std::unique_ptr<CDrawObj> CDrawBarcode::Clone() const
{
    auto clone = std::make_unique<CDrawBarcode>(m_rect);
    clone->CopyFrom(*this);
    return clone;
}

void CDrawBarcode::CopyFrom(const CDrawObj& source)
{
    CDrawObj::CopyFrom(source);
    if (const auto* barcode = dynamic_cast<const CDrawBarcode*>(&source); barcode != nullptr && barcode != this) {
        static_cast<CBarcodeSettings&>(*this) = *barcode;
        // Each object owns its own display bitmap.
        m_hDisplayBitmap = barcode->m_hDisplayBitmap.Clone();
        m_sizeDisplay = barcode->m_sizeDisplay;
        m_pendingDisplay = barcode->m_pendingDisplay;
        m_bDataReplaced = barcode->m_bDataReplaced;
        m_bDataUnencodable = barcode->m_bDataUnencodable;
    }
}

bool CDrawBarcode::IsEqual(const CDrawObj& other) const
{
    if (&other == this)
        return true;
    const auto* barcode = dynamic_cast<const CDrawBarcode*>(&other);
    // The bags are compared without the ids of the newer fields: storing writes them
    // into the bag and loading takes them out, and the fields themselves are compared.
    return barcode != nullptr && IsEqualExceptProperties(other, kFieldPropertyIds) &&
           static_cast<const CBarcodeSettings&>(*this) == static_cast<const CBarcodeSettings&>(*barcode);
}

// ---- data ----

std::string CDrawBarcode::GetDisplayText()
{
    std::string prepared = PrepareData(CDrawObj::GetDisplayText(), &m_bDataReplaced);
    m_bDataUnencodable = HasUnencodableData(prepared);
    return prepared;
}

std::string CDrawBarcode::GetPrintText(const CLabelNo* label, int clockMode)
{
    return PrepareData(CDrawObj::GetPrintText(label, clockMode));
}

std::string CDrawBarcode::GetDisplayReadableText() { return MakeReadableText(GetDisplayText()); }

std::string CDrawBarcode::GetPrintReadableText(const CLabelNo* label, int clockMode)
{
    return MakeReadableText(GetPrintText(label, clockMode));
}

std::string CDrawBarcode::MakeReadableText(std::string_view prepared) const
{
    std::string readable = MakeReadableBase(prepared);
    if (m_bUseTemplate != 0)
        readable = ApplyCharTemplate(m_strTemplate, readable);
    return readable;
}

// ---- printer and font ----

CSize CDrawBarcode::SafeLabelDpi() const
{
    const CSize dpi = LabelDpi(m_pDocument);
    return {std::max(dpi.cx, 1), std::max(dpi.cy, 1)};
}

void CDrawBarcode::OnPrinterChanged(CGMDoc* doc)
{
    if (doc != nullptr)
        m_pDocument = doc;
    const int dpiX = SafeLabelDpi().cx;

    // A whole number of dots, within what the printer allows, and never below one
    // dot: later steps divide by it.
    int dots = std::max(MulDiv(m_nModuleWidth, dpiX, kModuleUnitsPerInch), 1);
    dots = std::max(std::min(dots, PrinterCapability(PRNCAP_MAX_MODULE, GetPrinterSymbology())), 1);
    m_nModuleWidth = MulDiv(dots, kModuleUnitsPerInch, dpiX);
    m_nRatio = MulDiv(MulDiv(dots, m_nRatio, 100), 100, dots);

    if (m_nTextPosition == BCTEXT_LIBRARY) {
        SetDefaultFont(nullptr);
    } else if ((m_nTextPosition == BCTEXT_ABOVE || m_nTextPosition == BCTEXT_BELOW) && m_pDocument != nullptr) {
        if (const auto* fonts = dynamic_cast<const CFontsEnum*>(m_pDocument->GetFontCatalog())) {
            const CGMFont* font = fonts->FindFont(m_strFaceName);
            if (font == nullptr)
                m_nWidthScale = 0;
            else if (font->IsPrinterFont())
                m_nFontSize = font->MatchSizeHundredths(m_nFontSize, m_pDocument->GetLabelFormat());
        }
    }
    RecalcRect();
}

void CDrawBarcode::SetDefaultFont(CGMDoc* doc)
{
    if (doc != nullptr) {
        m_pDocument = doc;
        const int dpiX = SafeLabelDpi().cx;
        const int dots = std::max(MulDiv(kDefaultModule, dpiX, kModuleUnitsPerInch), 1);
        m_nModuleWidth = MulDiv(dots, kModuleUnitsPerInch, dpiX);
    }
    int language = PL_WINDOWS;
    if (m_pDocument != nullptr && !m_pDocument->GetLabelFormat().IsDriverMode())
        language = m_pDocument->GetLabelFormat().m_nPrinterLanguage;

    if (HasLibraryText(m_nSymbology)) {
        m_strFaceName.clear();
        return;
    }
    const DefaultFontRow* row = FindDefaultFont(language);
    if (row == nullptr)
        return;

    const CSize dpi = SafeLabelDpi();
    const int moduleDots = MulDiv(m_nModuleWidth, dpi.cx, kModuleUnitsPerInch);
    const auto dotsToSize = [&](int d) { return MulDiv(d, 7200, dpi.cy); };
    switch (row->rule) {
    case SizeRule::FromModule:
        m_nFontSize = MulDiv(m_nModuleWidth, 8, 10);
        break;
    case SizeRule::ModuleDots:
        m_nFontSize = dotsToSize(static_cast<int>(std::min<std::int64_t>(std::int64_t{row->value} * moduleDots, INT_MAX)));
        break;
    case SizeRule::Dots:
        m_nFontSize = dotsToSize(row->value);
        break;
    case SizeRule::Hundredths:
        m_nFontSize = row->value;
        break;
    }
    const std::string_view face = row->face;
    m_strFaceName = face == "Arial" ? std::string(face) : MapPrinterFontFace(face);
    m_nCharSet = 0;
    m_nWidthScale = 0;
    m_nTextAlign = row->align;
    m_bShowStartStop = row->showStartStop;
    m_nTextGap = row->gap;
}

std::string CDrawBarcode::MapPrinterFontFace(std::string_view face) const
{
    const std::string brand = m_pDocument != nullptr ? m_pDocument->GetPrinterBrand() : std::string();
    if (brand.empty() || face.empty())
        return std::string(face);
    const std::size_t space = face.find(' ', 1);
    if (space == std::string_view::npos)
        return std::string(face);
    return brand + std::string(face.substr(space));
}

LOGFONT CDrawBarcode::GetObjectFont() const
{
    LOGFONT lf;
    lf.lfHeight = m_nFontSize;
    lf.lfWidth = m_nWidthScale;
    lf.lfEscapement = m_nRotation * 900;
    lf.lfOrientation = lf.lfEscapement;
    lf.lfWeight = (m_nFontStyle & BCSTYLE_BOLD) != 0 ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (m_nFontStyle & BCSTYLE_ITALIC) != 0 ? 1 : 0;
    lf.lfUnderline = m_bUnderline != 0 ? 1 : 0;
    lf.lfStrikeOut = m_bStrikeOut != 0 ? 1 : 0;
    lf.lfCharSet = static_cast<std::uint8_t>(m_nCharSet);
    lf.lfPitchAndFamily = static_cast<std::uint8_t>(m_nPitchAndFamily);
    lf.lfFaceName = m_strFaceName;
    return lf;
}

} // namespace glyph
