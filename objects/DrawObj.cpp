#include "objects/DrawObj.h"

#include "services/PropertyBag.h"
#include "services/StringUtil.h"
#include "document/Document.h"
#include "document/DocumentFonts.h"
#include "document/DocumentView.h"
#include "document/Variable.h"
#include "objects/DrawGroup.h"
#include "objects/ObjectFonts.h"
#include "objects/ObjectUnits.h"
#include "objects/ObjectView.h"
#include "platform/BoundedCache.h"
#include "platform/CodePage.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace glyph {

GLYPH_IMPLEMENT_SERIAL(CDrawObj, nullptr, 0)

namespace {

constexpr int kMaxStoredCoordinate = 1000000; // 10 m in 0.01 mm
// Text extents kept for reuse across objects and labels.
constexpr std::size_t kMeasuredTextLimit = 8192;
// A longer text is shaped in pieces of about this many bytes, so that shaping costs
// a piece's worth of memory however long the text is, and stops once the pieces
// measured are wider than any text is drawn.
constexpr std::size_t kMeasuredPieceBytes = 16384;

int ClampStoredCoordinate(int v) { return std::clamp(v, -kMaxStoredCoordinate, kMaxStoredCoordinate); }

// The extent of a text in the device font of the object font record.
CSize MeasureObjectText(const CGMDoc* doc, std::string_view text, const LOGFONT& objectFont, int charSpacing)
{
    const IObjectFontService& fonts = ObjectFontService();
    CFont font;
    if (!fonts.CreateObjectFont(doc, font, objectFont, nullptr, 100))
        return {};
    CDC measure;
    measure.SelectObject(font);
    CSize extent = measure.GetTextExtent(text);
    const IDocumentFonts* catalog = doc != nullptr ? doc->GetFontCatalog() : nullptr;
    if (catalog != nullptr && charSpacing != 0 && catalog->IsPrinterFont(objectFont.lfFaceName)) {
        // A printer-resident font spaces its characters by the object's spacing.
        const int extra = MulDiv(charSpacing, LabelDpi(doc).cx * 10, 25402);
        extent.cx += extra * static_cast<int>(Utf8CharCount(text));
    }
    return extent;
}

// A long text's extent, piece by piece: the widths add up, the height is the
// tallest; past kMaxTextExtent the rest is not measured.
CSize MeasureLongText(const CGMDoc* doc, std::string_view text, const LOGFONT& objectFont, int charSpacing)
{
    CSize extent;
    for (std::size_t pos = 0; pos < text.size() && extent.cx <= kMaxTextExtent;) {
        std::size_t end = std::min(text.size(), pos + kMeasuredPieceBytes);
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end; // a character is never split
        const CSize piece = MeasureObjectText(doc, text.substr(pos, end - pos), objectFont, charSpacing);
        extent.cx += std::max(piece.cx, 0);
        extent.cy = std::max(extent.cy, piece.cy);
        pos = end;
    }
    return extent;
}

} // namespace

// ---- lifetime, variables, properties ----

void CDrawObj::Remove(std::unique_ptr<CDrawObj> object)
{
    if (!object)
        return;
    // Each occurrence in the list matches one on the variable's side.
    const CPointerList<CVariable*> bound = object->m_variables;
    object->m_variables.clear();
    for (CVariable* variable : bound)
        variable->UnbindObject(object.get());
}

void CDrawObj::AddVariable(CVariable* variable)
{
    m_variables.push_back(variable);
    variable->BindObject(this);
}

void CDrawObj::RemoveVariable(CVariable* variable)
{
    const auto it = std::find(m_variables.begin(), m_variables.end(), variable);
    if (it != m_variables.end())
        m_variables.erase(it);
    variable->UnbindObject(this);
}

bool CDrawObj::HasSingleInputVariable() const
{
    return m_variables.size() == 1 && m_variables.front()->IsPrompted();
}

std::string CDrawObj::GetProperty(int id) const { return m_properties.Get(id); }

std::string CDrawObj::SetProperty(int id, std::string_view text) { return m_properties.Set(id, text); }

int CDrawObj::SetPropertyInt(int id, int value)
{
    return AtoI(SetProperty(id, IntToText(value)));
}

void CDrawObj::UpdateViews()
{
    if (m_pDocument != nullptr)
        m_pDocument->UpdateAllViews(nullptr, VIEWHINT_OBJECT, this);
}

CSize CDrawObj::DotsToMm(CSize dots) const
{
    const CSize dpi = LabelDpi(m_pDocument);
    return {glyph::DotsToMm(dots.cx, dpi.cx), glyph::DotsToMm(dots.cy, dpi.cy)};
}

void CDrawObj::AttachToDocument(CGMDoc& doc)
{
    m_pDocument = &doc;
    m_nId = doc.NewObjectId();
}

// ---- stored form ----

void CDrawObj::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteInt(ar, m_nId);
        WriteInt(ar, m_nKind);
        WriteInt(ar, m_dwFlags);
        WriteInt(ar, m_rect.left);
        WriteInt(ar, m_rect.top);
        WriteInt(ar, m_rect.right);
        WriteInt(ar, m_rect.bottom);
        WriteInt(ar, m_nRotation);
        WriteInt(ar, m_bTransparent);
        ar << m_strRemark;
        WriteInt(ar, m_nReserved);
        m_properties.Store(ar);
        return;
    }
    LoadBase(ar, {}, {});
}

void CDrawObj::LoadBase(CArchive& ar, std::span<const int> fieldIds, std::span<std::string> fieldTexts)
{
    m_pDocument = ar.m_pDocument;
    m_nId = ReadInt(ar);
    // The class decides the kind, not the stored field: code that trusts the kind
    // (kind 6 is a group) must never meet an object of another class carrying it.
    ReadInt(ar);
    m_dwFlags = ReadInt(ar);
    // Coordinates from a file are kept within 10 m of the origin, far beyond any
    // label, so that sizes, turns and handle arithmetic never leave the int range.
    m_rect.left = ClampStoredCoordinate(ReadInt(ar));
    m_rect.top = ClampStoredCoordinate(ReadInt(ar));
    m_rect.right = ClampStoredCoordinate(ReadInt(ar));
    m_rect.bottom = ClampStoredCoordinate(ReadInt(ar));
    // Quarter turns are used as an index everywhere: keep them in 0-3.
    m_nRotation = ((ReadInt(ar) % 4) + 4) % 4;
    m_bTransparent = ReadInt(ar);
    ar >> m_strRemark;
    m_nReserved = ReadInt(ar);
    // Items are merged into the bag, as SetProperty would: an empty text ("270=")
    // removes the id, so the bag never holds an empty string.
    m_properties.Merge(ar, fieldIds, fieldTexts);
}

// ---- data text ----

std::string CDrawObj::ApplyCharTemplate(std::string_view charTemplate, std::string_view data) const
{
    if (data.empty())
        return {};
    std::string out;
    std::size_t pos = 0;
    for (char c : charTemplate) {
        if (c == '?') {
            // A whole character of the data, never a part of one.
            const std::size_t length = Utf8CharLength(data, pos);
            out.append(data.substr(pos, length));
            pos += length;
        } else {
            out.push_back(c);
        }
        if (pos >= data.size())
            return out;
    }
    out.append(data.substr(pos));
    return out;
}

std::string CDrawObj::GetDisplayText()
{
    std::string text;
    for (CVariable* variable : m_variables)
        text += variable->GetDisplayValue(this, 0);
    if (text.empty())
        text.push_back(' ');
    return text;
}

std::string CDrawObj::GetPrintText(const CLabelNo* label, int clockMode)
{
    std::string text;
    for (CVariable* variable : m_variables)
        text += variable->GetValueAt(label, this, clockMode);
    return text;
}

bool CDrawObj::UsesPrinterClock() const
{
    if (m_pDocument == nullptr || m_variables.size() != 1)
        return false;
    if (PrinterCapability(PRNCAP_PRINTER_CLOCK) == 0)
        return false;
    const CVariable* variable = m_variables.front();
    return (variable->m_nKind == VARKIND_DATE || variable->m_nKind == VARKIND_TIME) &&
           AtoI(variable->GetProperty(VARPROP_PRINTERDATE)) == 1;
}

int CDrawObj::GetDataVariability()
{
    const int quantity = m_pDocument != nullptr ? m_pDocument->GetLabelFormat().m_nQuantity : 1;
    int result = VARIABILITY_FIXED;
    for (std::size_t i = 0; i < m_variables.size(); ++i) {
        CVariable* variable = m_variables[i];
        switch (variable->m_nKind) {
        case VARKIND_SERIAL: {
            if (variable->m_nSerialMode == SERIALMODE_PRINTED && quantity != 1) {
                result = VARIABILITY_LABEL_COUNT_SERIAL;
                continue;
            }
            // The printer counts only a decimal serial that ends the data alone, and
            // only with a repeat that whole rows of labels can keep.
            if (result != VARIABILITY_FIXED || i + 1 != m_variables.size() ||
                variable->m_nSerialBase != SERIALBASE_DECIMAL) {
                result = VARIABILITY_PER_LABEL;
                continue;
            }
            const int repeat = variable->GetPrinterRepeat();
            if (repeat < 1) {
                result = VARIABILITY_PER_LABEL;
                continue;
            }
            m_nPrinterRepeat = repeat;
            result = VARIABILITY_PRINTER_SERIAL;
            break;
        }
        case VARKIND_DATABASE:
        case VARKIND_SCRIPT:
            result = quantity == 1 ? VARIABILITY_FIXED : VARIABILITY_PER_LABEL;
            break;
        default:
            break;
        }
    }
    return result;
}

// ---- text measurement ----

CSize CDrawObj::MeasureTextRaw(std::string_view text, const LOGFONT& objectFont, int charSpacing) const
{
    const IObjectFontService& fonts = ObjectFontService();
    if (const auto extent = fonts.GetPrinterFontExtent(m_pDocument, text, objectFont);
        extent && extent->cx > 0 && extent->cy > 0)
        return *extent;
    if (text.size() > kMeasuredPieceBytes)
        return MeasureLongText(m_pDocument, text, objectFont, charSpacing);
    // A print job measures the same texts on label after label (fixed texts, the
    // field's rectangle and its layout): each shaped measurement is kept under all it
    // depends on, the font service's state for the document, the font record, the
    // spacing and the text.
    static CBoundedCache<CSize> measured(kMeasuredTextLimit);
    static std::string key;
    key.clear();
    const IObjectFontService* service = &fonts;
    key.append(reinterpret_cast<const char*>(&service), sizeof service);
    if (!fonts.AppendMeasureKey(m_pDocument, objectFont, key))
        return MeasureObjectText(m_pDocument, text, objectFont, charSpacing);
    const std::int32_t record[] = {objectFont.lfHeight,         objectFont.lfWidth,      objectFont.lfEscapement,
                                   objectFont.lfOrientation,    objectFont.lfWeight,     charSpacing,
                                   static_cast<std::int32_t>(objectFont.lfFaceName.size()),
                                   objectFont.lfItalic | objectFont.lfUnderline << 8 | objectFont.lfStrikeOut << 16 |
                                       objectFont.lfCharSet << 24,
                                   objectFont.lfOutPrecision | objectFont.lfClipPrecision << 8 |
                                       objectFont.lfQuality << 16 | objectFont.lfPitchAndFamily << 24};
    key.append(reinterpret_cast<const char*>(record), sizeof record);
    key.append(objectFont.lfFaceName);
    key.append(text);
    LastMeasurement& last = m_lastMeasured;
    if (last.key && *last.key == key)
        return last.extent;
    const std::size_t hash = std::hash<std::string_view>{}(key);
    const bool again = hash == last.hash;
    last.hash = hash;
    if (const CSize* kept = measured.Find(key)) {
        last.extent = *kept;
        last.key.reset();
        return last.extent;
    }
    last.extent = MeasureObjectText(m_pDocument, text, objectFont, charSpacing);
    measured.Insert(key, last.extent);
    // Measured a second time after the shared cache let it go: keep the key.
    if (again) {
        if (!last.key)
            last.key = std::make_unique<std::string>();
        *last.key = key;
    } else {
        last.key.reset();
    }
    return last.extent;
}

CSize CDrawObj::MeasureText(std::string_view text, const LOGFONT& objectFont, int charSpacing) const
{
    const CSize dots = MeasureTextRaw(text, objectFont, charSpacing);
    return DotsToMm(dots);
}

CMonoBitmap CDrawObj::CreateMonoBitmap(const CLabelNo* /*label*/, int /*clockMode*/)
{
    return {};
}

void CDrawObj::Invalidate()
{
    UpdateViews();
    RecalcRect();
    UpdateViews();
}

void CDrawObj::OnContentChanged()
{
    RecalcRect();
    if (m_pGroup != nullptr)
        m_pGroup->OnContentChanged();
}

bool CDrawObj::EditProperties(IObjectView* view)
{
    return view != nullptr && view->EditObjectProperties(this);
}

int CDrawObj::PrinterCapability(int what, int argument) const
{
    return m_pDocument != nullptr ? m_pDocument->GetPrinterCapability(what, argument) : NoPrinterCapability(what);
}

bool CDrawObj::PrinterHasColours() const
{
    return PrinterCapability(PRNCAP_COLOURS) == 1;
}

bool CDrawObj::PrinterHasShapes() const
{
    return PrinterCapability(PRNCAP_SHAPES) == 1;
}

// ---- copies ----

std::unique_ptr<CDrawObj> CDrawObj::Clone() const
{
    auto clone = std::make_unique<CDrawObj>(m_rect);
    clone->CopyFrom(*this);
    return clone;
}

CDrawObj* CDrawObj::Clone(CGMDoc& doc) const
{
    return doc.AddObject(Clone());
}

void CDrawObj::CopyFrom(const CDrawObj& source)
{
    if (&source == this)
        return;
    m_nId = source.m_nId;
    m_nKind = source.m_nKind;
    m_dwFlags = source.m_dwFlags;
    m_rect = source.m_rect;
    m_pDocument = source.m_pDocument;
    m_nRotation = source.m_nRotation;
    m_bTransparent = source.m_bTransparent;
    m_strRemark = source.m_strRemark;
    m_nReserved = source.m_nReserved;
    m_properties = source.m_properties;
}

bool CDrawObj::IsEqual(const CDrawObj& other) const
{
    return IsEqualExceptProperties(other, {});
}

bool CDrawObj::IsEqualExceptProperties(const CDrawObj& other, std::span<const int> ids) const
{
    if (&other == this)
        return true;
    if (!(m_nKind == other.m_nKind && m_dwFlags == other.m_dwFlags && m_rect == other.m_rect &&
          m_pDocument == other.m_pDocument && m_nRotation == other.m_nRotation &&
          m_bTransparent == other.m_bTransparent && m_strRemark == other.m_strRemark &&
          m_nReserved == other.m_nReserved))
        return false;
    if (ids.empty())
        return m_properties == other.m_properties;
    const auto counted = [ids](const std::pair<const int, std::string>& entry) {
        return std::find(ids.begin(), ids.end(), entry.first) == ids.end();
    };
    const PropertyMap mine = m_properties.ToMap(), theirs = other.m_properties.ToMap();
    auto a = mine.begin(), b = theirs.begin();
    for (;;) {
        while (a != mine.end() && !counted(*a))
            ++a;
        while (b != theirs.end() && !counted(*b))
            ++b;
        if (a == mine.end() || b == theirs.end())
            return a == mine.end() && b == theirs.end();
        if (*a != *b)
            return false;
        ++a;
        ++b;
    }
}

} // namespace glyph
