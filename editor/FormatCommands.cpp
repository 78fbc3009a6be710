#include "editor/FormatCommands.h"

#include "document/Document.h"
#include "document/FontsEnum.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawRect.h"
#include "objects/DrawText.h"

#include <algorithm>
#include <utility>

namespace glyph {

namespace {

constexpr int OP_CHANGE_FACE = 40;
constexpr int OP_CHANGE_SIZE = 41;
constexpr int OP_BOLD = 42;
constexpr int OP_ITALIC = 43;
constexpr int OP_UNDERLINE = 44;
constexpr int OP_INVERSE = 45;

ColourChooser& Chooser()
{
    static ColourChooser chooser;
    return chooser;
}

// The font fields of a text or of a barcode's readable line.
struct FontFields {
    std::string& face;
    int& style;
    int& charSet;
    int& size;
    int& widthScale;
    int& underline;
};
template <class T>
FontFields FieldsOf(T& object)
{
    return {object.m_strFaceName, object.m_nFontStyle, object.m_nCharSet,
            object.m_nFontSize,   object.m_nWidthScale, object.m_bUnderline};
}
std::optional<FontFields> FontOf(CDrawObj& object)
{
    if (object.m_nKind == OBJKIND_TEXT)
        return FieldsOf(static_cast<CDrawText&>(object));
    if (object.m_nKind == OBJKIND_BARCODE)
        return FieldsOf(static_cast<CDrawBarcode&>(object));
    return std::nullopt;
}

// The style bit a style op toggles.
int StyleBit(int op)
{
    switch (op) {
    case OP_BOLD: return FONTSTYLE_BOLD;
    case OP_ITALIC: return FONTSTYLE_ITALIC;
    default: return FONTSTYLE_REVERSE;
    }
}

// The colour and fill of the kinds that have one: (colour, fill, filled).
struct Colours {
    COLORREF* color = nullptr;
    COLORREF* fill = nullptr;
    bool filled = false;
};
Colours ColoursOf(CDrawObj& object)
{
    switch (object.m_nKind) {
    case OBJKIND_BARCODE: return {&static_cast<CDrawBarcode&>(object).m_crColor};
    case OBJKIND_TEXT: return {&static_cast<CDrawText&>(object).m_crColor};
    case OBJKIND_LINE: return {&static_cast<CDrawLine&>(object).m_crColor};
    case OBJKIND_RECT: {
        auto& rect = static_cast<CDrawRect&>(object);
        return {&rect.m_crLineColor, &rect.m_crFillColor, rect.m_bFill != 0};
    }
    default: return {};
    }
}

const CGMFont* FindCatalogueFont(const CGMDoc* doc, std::string_view face)
{
    const auto* fonts = doc ? dynamic_cast<const CFontsEnum*>(doc->GetFontCatalog()) : nullptr;
    return fonts ? fonts->FindFont(face) : nullptr;
}

// A size in 0.01 pt as the tenths of a point a resident font's size list takes.
int Tenths(int size) { return (size + 5) / 10; }

} // namespace

bool ShowsReadableLine(const CDrawObj& object)
{
    if (object.m_nKind != OBJKIND_BARCODE)
        return false;
    const int position = static_cast<const CDrawBarcode&>(object).m_nTextPosition;
    return position == BCTEXT_ABOVE || position == BCTEXT_BELOW;
}

void SetColourChooser(ColourChooser chooser) { Chooser() = std::move(chooser); }

// ---- CTextAlignCommand

CTextAlignCommand::CTextAlignCommand(int nameId, int op, IDocumentView* view)
    : CCommand(view, op, CMDTYPE_UNDOABLE, nameId)
{
    for (int position : GetRecordedSelection()) {
        const CDrawObj* object = ObjectAt(position);
        if (object == nullptr)
            continue;
        TextAlignCommandNote note{position};
        if (object->m_nKind == OBJKIND_BARCODE) {
            note.align = static_cast<const CDrawBarcode&>(*object).m_nTextAlign;
        } else if (object->m_nKind == OBJKIND_TEXT) {
            note.align = static_cast<const CDrawText&>(*object).m_nAlign;
            note.rect = object->m_rect;
        }
        m_notes.push_back(note);
    }
}

bool CTextAlignCommand::Execute()
{
    const int value = GetOp() - 50;
    ForEachNotedObjectReversed(m_notes, [&](const auto&, CDrawObj& object) {
        if (ShowsReadableLine(object))
            static_cast<CDrawBarcode&>(object).m_nTextAlign = value;
        else if (object.m_nKind == OBJKIND_TEXT)
            static_cast<CDrawText&>(object).m_nAlign = value;
        object.RecalcRect();
    });
    UpdateAllViews();
    return true;
}

bool CTextAlignCommand::Unexecute()
{
    ForEachNotedObjectReversed(m_notes, [&](auto& note, CDrawObj& object) {
        if (ShowsReadableLine(object)) {
            static_cast<CDrawBarcode&>(object).m_nTextAlign = note.align;
        } else if (object.m_nKind == OBJKIND_TEXT) {
            static_cast<CDrawText&>(object).m_nAlign = note.align;
            object.m_rect = note.rect;
        }
        object.RecalcRect();
    });
    UpdateAllViews();
    return true;
}

// ---- CChangeColorCommand

CChangeColorCommand::CChangeColorCommand(int nameId, int op, IDocumentView* view)
    : CCommand(view, op, CMDTYPE_UNDOABLE, nameId)
{
    for (int position : GetRecordedSelection()) {
        CDrawObj* object = ObjectAt(position);
        if (object == nullptr)
            continue;
        const Colours colours = ColoursOf(*object);
        ChangeColorCommandNote note{position};
        note.oldColor = colours.color ? *colours.color : 0;
        note.oldFill = colours.fill ? *colours.fill : 0;
        m_notes.push_back(note);
    }
}

bool CChangeColorCommand::Execute()
{
    if (m_notes.empty() || !Chooser())
        return false;
    const std::optional<COLORREF> chosen = Chooser()(m_notes.front().oldColor);
    if (!chosen)
        return false;
    for (ChangeColorCommandNote& note : m_notes) {
        note.newColor = *chosen;
        note.newFill = *chosen;
    }
    Apply();
    return true;
}

bool CChangeColorCommand::Reexecute()
{
    Apply();
    return true;
}

void CChangeColorCommand::Apply()
{
    ForEachNotedObjectReversed(m_notes, [&](auto& note, CDrawObj& object) {
        const Colours colours = ColoursOf(object);
        if (colours.color)
            *colours.color = note.newColor;
        if (colours.fill && colours.filled)
            *colours.fill = note.newFill;
        object.UpdateViews();
    });
}

bool CChangeColorCommand::Unexecute()
{
    ForEachNotedObjectReversed(m_notes, [&](auto& note, CDrawObj& object) {
        const Colours colours = ColoursOf(object);
        if (colours.color)
            *colours.color = note.oldColor;
        if (colours.fill)
            *colours.fill = note.oldFill;
        object.UpdateViews();
    });
    return true;
}

// ---- CChangeFontCommand

CChangeFontCommand::CChangeFontCommand(int nameId, int op, IDocumentView* view, const FONTATTRIB* description)
    : CCommand(view, op, CMDTYPE_UNDOABLE, nameId)
{
    if (description)
        m_description = *description;
    for (int position : GetRecordedSelection()) {
        CDrawObj* object = ObjectAt(position);
        if (object == nullptr)
            continue;
        const bool noted = object->m_nKind == OBJKIND_TEXT || ShowsReadableLine(*object) ||
                           (op == OP_INVERSE && object->m_nKind == OBJKIND_BARCODE);
        if (!noted)
            continue;
        const FontFields font = *FontOf(*object);
        m_notes.push_back({position, font.face, font.style, font.charSet, font.size, font.widthScale, font.underline});
    }
}

bool CChangeFontCommand::Execute()
{
    const int op = GetOp();
    const int bit = StyleBit(op);
    bool allHaveBit = true;
    bool allUnderlined = true;
    for (const ChangeFontCommandNote& note : m_notes) {
        CDrawObj* object = ObjectAt(note.position);
        if (object == nullptr)
            continue;
        const FontFields font = *FontOf(*object);
        allHaveBit = allHaveBit && (font.style & bit) != 0;
        allUnderlined = allUnderlined && font.underline != 0;
    }
    CGMDoc* doc = GetDocument();
    ForEachNotedObjectReversed(m_notes, [&](const auto&, CDrawObj& object) {
        FontFields font = *FontOf(object);
        switch (op) {
        case OP_CHANGE_FACE:
            font.face = m_description.faceName;
            if (const CGMFont* found = FindCatalogueFont(doc, font.face)) {
                if (found->GetCharSetName(font.charSet).empty() && found->GetCharSetCount() > 0)
                    font.charSet = found->GetCharSetAt(0).GetCharSet();
                if (!found->IsWindowsFont())
                    font.size = found->MatchSize(Tenths(font.size), doc->GetLabelFormat());
            }
            break;
        case OP_CHANGE_SIZE: {
            const CGMFont* found = FindCatalogueFont(doc, font.face);
            font.size = found && !found->IsWindowsFont()
                            ? found->MatchSize(Tenths(m_description.size), doc->GetLabelFormat())
                            : m_description.size;
            break;
        }
        case OP_UNDERLINE:
            font.underline = allUnderlined ? 0 : 1;
            break;
        default:
            font.style = allHaveBit ? (font.style & ~bit) : (font.style | bit);
            break;
        }
        object.Invalidate();
    });
    return true;
}

bool CChangeFontCommand::Unexecute()
{
    const int op = GetOp();
    ForEachNotedObjectReversed(m_notes, [&](auto& note, CDrawObj& object) {
        FontFields font = *FontOf(object);
        switch (op) {
        case OP_CHANGE_FACE:
            font.face = note.faceName;
            font.charSet = note.charSet;
            [[fallthrough]];
        case OP_CHANGE_SIZE:
            font.size = note.size;
            font.widthScale = note.widthScale;
            break;
        case OP_UNDERLINE:
            font.underline = note.underline;
            break;
        default:
            font.style = note.style;
            break;
        }
        object.Invalidate();
    });
    return true;
}

} // namespace glyph
