/*
 * Moves the settings of drawing objects into flat attribute records and back. Each LoadFrom reads
 * an object's fields into a record, and each StoreTo writes a record into an object, rebuilding
 * the rectangle so that the edges that fix its place stay where they are. GENERALATTRIB keeps
 * position and rotation relative to the label's rotation, and the other records turn widths,
 * lengths and sizes into rectangle edges. Some settings are stored as string properties rather
 * than fields; these are read as numbers and written only when their value changes. The last two
 * functions bring a rectangle to normal form and undo that, keeping a line's direction flag in
 * step.
 */
#include "objects/ObjectAttribs.h"

#include "document/Document.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawLine.h"
#include "objects/DrawPicture.h"
#include "objects/DrawRect.h"
#include "objects/DrawRfid.h"
#include "objects/DrawText.h"
#include "services/StringUtil.h"

#include <algorithm>
#include <cmath>

namespace glyph {

namespace {

int Mod4(int value)
{
    // Maps any value, negative ones included, to a quarter-turn count from 0 to 3: -1 gives ((-1 %
    // 4) + 4) % 4 = 3.
    return ((value % 4) + 4) % 4;
}

int PropertyValue(const CDrawObj& object, int id)
{
    return AtoI(object.GetProperty(id));
}

// An absent property reads as 0, so writing "0" where none is stored would change
// the object without changing what it means; the property is written only when the
// value it reads as differs.
void SetPropertyValue(CDrawObj& object, int id, int value)
{
    if (PropertyValue(object, id) != value)
        object.SetPropertyInt(id, value);
}

bool AnchoredRight(const CDrawObj& object)
{
    // For a line along the other diagonal, x is the right edge of the normalized rectangle; for
    // every other object it is the left edge.
    const auto* line = dynamic_cast<const CDrawLine*>(&object);
    return line != nullptr && line->m_nDirection == LINEDIR_OTHER_DIAGONAL;
}

int DisplayRotation(const CDrawObj& object)
{
    // Without a document the label counts as unrotated.
    return object.m_pDocument != nullptr ? object.m_pDocument->GetLabelFormat().GetRotation() : 0;
}

} // namespace

// ---- GENERALATTRIB ----

void GENERALATTRIB::LoadFrom(const CDrawObj& object)
{
    const CRect r = object.m_rect.Normalized();
    x = AnchoredRight(object) ? r.right : r.left;
    y = r.top;
    // Rotation is stored relative to the label's: an object at 1 on a label at 3 reads as Mod4(1 -
    // 3) = 2.
    rotation = Mod4(object.m_nRotation - DisplayRotation(object));
    background = object.m_bTransparent;
    flags = object.m_dwFlags;
    remark = object.m_strRemark;
    anchorH = PropertyValue(object, OBJPROP_ANCHOR_H);
    anchorV = PropertyValue(object, OBJPROP_ANCHOR_V);
}

void GENERALATTRIB::StoreTo(CDrawObj& object) const
{
    object.m_strRemark = remark;
    // Remark and flags are plain copies; the geometry below needs moving and turning.
    object.m_dwFlags = flags;

    // The stored corners move as they are, so a line keeps the order that gives its
    // direction.
    const CRect normal = object.m_rect.Normalized();
    // The offset is measured from the same edge that LoadFrom reports as x, so storing an
    // unchanged x moves nothing.
    const int dx = x - (AnchoredRight(object) ? normal.right : normal.left);
    const int dy = y - normal.top;
    CRect moved = object.m_rect;
    moved.OffsetRect(dx, dy);
    object.MoveTo(moved, nullptr);

    // This is the inverse of LoadFrom: a record value of 2 on a label at 3 gives Mod4(3 + 2) = 1.
    // The object turns by the difference, e.g. from 3 to 1 by Mod4(1 - 3) = 2 quarter turns, about
    // the centre of the rectangle it has after the move.
    const int target = Mod4(DisplayRotation(object) + rotation);
    if (target != object.m_nRotation) {
        const CRect about = object.m_rect.Normalized();
        object.Rotate(Mod4(target - object.m_nRotation), (about.left + about.right) / 2,
                      (about.top + about.bottom) / 2, nullptr);
    }
    object.m_bTransparent = background;
    // Anchors are properties, so they are written only when they differ from what is stored.
    SetPropertyValue(object, OBJPROP_ANCHOR_H, anchorH);
    SetPropertyValue(object, OBJPROP_ANCHOR_V, anchorV);
}

// ---- SHAPEATTRIB ----

int LineLength(const CDrawLine& line)
{
    const CRect r = line.m_rect.Normalized();
    switch (line.m_nDirection) {
    case LINEDIR_VERTICAL:
        return r.Height();
    case LINEDIR_HORIZONTAL:
        return r.Width();
    default:
        // A slanted line's length is the diagonal of its rectangle, cut to an integer: 30 by 40
        // gives 50.
        return static_cast<int>(std::sqrt(static_cast<double>(r.Width()) * r.Width() +
                                          static_cast<double>(r.Height()) * r.Height()));
    }
}

void SHAPEATTRIB::LoadFromLine(const CDrawLine& line)
{
    length = LineLength(line);
    lineWidth = line.m_nLineWidth;
    lineStyle = line.m_nLineStyle;
    lineColor = line.m_crColor;
    // kind records which shape filled the record: 1 for a line, 2 for a rectangle.
    kind = 1;
}

void SHAPEATTRIB::StoreToLine(CDrawLine& line) const
{
    // Length and width are kept at 1 or more, so a zero in the record never gives an empty
    // rectangle.
    const int newLength = std::max(length, 1);
    const int newWidth = std::max(lineWidth, 1);
    CRect& r = line.m_rect;
    switch (line.m_nDirection) {
    case LINEDIR_VERTICAL:
        // For a straight line the width is the extent across it, and the left and top edges stay.
        r.right = r.left + newWidth;
        r.bottom = r.top + newLength;
        break;
    case LINEDIR_HORIZONTAL:
        r.right = r.left + newLength;
        r.bottom = r.top + newWidth;
        break;
    default: {
        // A line of no length has no direction to scale along: it stays as it is.
        const int current = LineLength(line);
        if (newLength == current || current == 0)
            break;
        // Both extents scale by newLength / current: a 30 by 40 line of length 50 set to 100
        // becomes 60 by 80. The first diagonal keeps its left edge, the other keeps its right
        // edge, and both keep their top.
        const int w = MulDiv(r.right - r.left, newLength, current);
        const int h = MulDiv(r.bottom - r.top, newLength, current);
        if (line.m_nDirection == LINEDIR_FIRST_DIAGONAL)
            r.right = r.left + w;
        else
            r.left = r.right - w;
        r.bottom = r.top + h;
        break;
    }
    }
    line.m_nLineWidth = newWidth;
    line.m_nLineStyle = lineStyle;
    line.m_crColor = lineColor;
}

void SHAPEATTRIB::LoadFromRect(const CDrawRect& rect)
{
    lineWidth = rect.m_nLineWidth;
    lineStyle = rect.m_nLineStyle;
    shape = rect.m_nShape;
    rectStyle = rect.m_nShapeOption;
    // Width and height come from the stored corners as they are, without normalizing.
    width = rect.m_rect.right - rect.m_rect.left;
    height = rect.m_rect.bottom - rect.m_rect.top;
    fill = rect.m_bFill;
    lineColor = rect.m_crLineColor;
    fillColor = rect.m_crFillColor;
    cornerX = rect.m_sizeCorner.cx;
    cornerY = rect.m_sizeCorner.cy;
    kind = 2;
}

void SHAPEATTRIB::StoreToRect(CDrawRect& rect) const
{
    rect.m_nLineWidth = std::max(lineWidth, 1);
    rect.m_nLineStyle = lineStyle;
    rect.m_nShape = shape;
    rect.m_nShapeOption = rectStyle;
    // Left and top stay, and each size is at least 1.
    rect.m_rect.right = rect.m_rect.left + std::max(width, 1);
    rect.m_rect.bottom = rect.m_rect.top + std::max(height, 1);
    rect.m_bFill = fill;
    rect.m_crLineColor = lineColor;
    // Corner sizes are written only for rounded shapes and the fill colour only when filling, so
    // in the other cases the object keeps its earlier values.
    if (shape == RECTSHAPE_ROUNDED)
        rect.m_sizeCorner = CSize{cornerX, cornerY};
    if (fill != 0)
        rect.m_crFillColor = fillColor;
}

// ---- BARCODEATTRIB ----

void BARCODEATTRIB::LoadFrom(const CDrawBarcode& b)
{
    // Copies field by field, in the same pairings StoreTo uses; a field added on one side must
    // also be added on the other. The document pointer is only read here: StoreTo leaves the
    // object's own pointer alone.
    symbology = b.m_nSymbology;
    moduleWidth = b.m_nModuleWidth;
    ratio = b.m_nRatio;
    height = b.m_nHeight;
    reduction = b.m_nReduction;
    textPosition = b.m_nTextPosition;
    textAlign = b.m_nTextAlign;
    offsetX = b.m_nTextOffsetX;
    offsetY = b.m_nTextGap;
    useTemplate = b.m_bUseTemplate;
    showStartStop = b.m_bShowStartStop;
    checkDigit = b.m_nCheckOption;
    fullAscii = b.m_nReservedFlag;
    addOn = b.m_nAddOn;
    gs1 = b.m_bGS1;
    codeSet = b.m_nCode128Set;
    codabarStart = b.m_nCodabarStart;
    codabarStop = b.m_nCodabarStop;
    pdfColumns = b.m_nPdfColumns;
    pdfRows = b.m_nPdfRows;
    pdfLevel = b.m_nPdfEcc;
    pdfTruncated = b.m_bPdfCompact;
    qrLevel = b.m_nQrEcc;
    charTemplate = b.m_strTemplate;
    document = b.m_pDocument;
    color = b.m_crColor;
    extra[0] = b.m_nReserved8;
    extra[1] = b.m_nReserved9;
    extra[2] = b.m_nReserved10;
    extra[3] = b.m_nHanXinEcc;
    extra[4] = b.m_nReserved11;
    extraText = b.m_strReserved;
    hanXinVersion = b.m_nHanXinVersion;
    itf14Bearer = b.m_nItf14Bearer;
    itf14BearerWidth = b.m_nItf14BearerWidth;
    itf14QuietZone = b.m_nItf14Option3;
    itf14CheckDigit = b.m_bItf14CheckDigit;
    dataBarType = b.m_nDataBarVariant;
    dataBarSeparator = b.m_nDataBarSegments;
    dataBarSegments = b.m_nDataBarOption3;
    dataBarKeepGs1 = b.m_nDataBarOption4;
}

void BARCODEATTRIB::StoreTo(CDrawBarcode& b) const
{
    b.m_nSymbology = symbology;
    b.m_nModuleWidth = moduleWidth;
    b.m_nRatio = ratio;
    b.m_nHeight = height;
    b.m_nReduction = reduction;
    b.m_nTextPosition = textPosition;
    b.m_nTextAlign = textAlign;
    b.m_nTextOffsetX = offsetX;
    b.m_nTextGap = offsetY;
    b.m_bUseTemplate = useTemplate;
    b.m_bShowStartStop = showStartStop;
    b.m_nCheckOption = checkDigit;
    b.m_nReservedFlag = fullAscii;
    b.m_nAddOn = addOn;
    b.m_bGS1 = gs1;
    b.m_nCode128Set = codeSet;
    b.m_nCodabarStart = codabarStart;
    b.m_nCodabarStop = codabarStop;
    b.m_nPdfColumns = pdfColumns;
    b.m_nPdfRows = pdfRows;
    b.m_nPdfEcc = pdfLevel;
    b.m_bPdfCompact = pdfTruncated;
    b.m_nQrEcc = qrLevel;
    b.m_strTemplate = charTemplate;
    b.m_crColor = color;
    b.m_nReserved8 = extra[0];
    b.m_nReserved9 = extra[1];
    b.m_nReserved10 = extra[2];
    b.m_nHanXinEcc = extra[3];
    b.m_nReserved11 = extra[4];
    b.m_strReserved = extraText;
    b.m_nHanXinVersion = hanXinVersion;
    b.m_nItf14Bearer = itf14Bearer;
    b.m_nItf14BearerWidth = itf14BearerWidth;
    b.m_nItf14Option3 = itf14QuietZone;
    b.m_bItf14CheckDigit = itf14CheckDigit;
    b.m_nDataBarVariant = dataBarType;
    b.m_nDataBarSegments = dataBarSeparator;
    b.m_nDataBarOption3 = dataBarSegments;
    b.m_nDataBarOption4 = dataBarKeepGs1;

    // EAN and UPC draw their digits themselves: they know only "none" and that.
    const bool eanUpc = symbology == SYM_EAN13 || symbology == SYM_UPCA || symbology == SYM_EAN8 ||
                        symbology == SYM_UPCE;
    // For the four EAN and UPC symbologies, any text position other than BCTEXT_NONE becomes
    // BCTEXT_LIBRARY.
    if (eanUpc && b.m_nTextPosition != BCTEXT_NONE)
        b.m_nTextPosition = BCTEXT_LIBRARY;
    // This check runs after the copy and after the EAN/UPC rule, so it also applies when that rule
    // chose BCTEXT_LIBRARY.
    if (b.m_nTextPosition == BCTEXT_LIBRARY)
        b.SetDefaultFont(nullptr);
}

// ---- FONTATTRIB ----

namespace {

// Texts and barcodes name their font fields alike.
template <class Object>
void LoadFont(FONTATTRIB& f, const Object& o)
{
    f.faceName = o.m_strFaceName;
    f.style = o.m_nFontStyle;
    f.charSet = o.m_nCharSet;
    f.size = o.m_nFontSize;
    f.widthScale = o.m_nWidthScale;
    f.strikeOut = o.m_bStrikeOut;
    f.underline = o.m_bUnderline;
    f.pitchAndFamily = o.m_nPitchAndFamily;
    f.charSpacing = o.m_nCharSpacing;
    f.backColor = o.m_crColor2;
    f.textColor = o.m_crColor;
}

template <class Object>
void StoreFont(const FONTATTRIB& f, Object& o)
{
    // Pairs each field exactly as LoadFont does, so a load followed by a store leaves these font
    // fields unchanged.
    o.m_strFaceName = f.faceName;
    o.m_nFontStyle = f.style;
    o.m_nCharSet = f.charSet;
    o.m_nFontSize = f.size;
    o.m_nWidthScale = f.widthScale;
    o.m_bStrikeOut = f.strikeOut;
    o.m_bUnderline = f.underline;
    o.m_nPitchAndFamily = f.pitchAndFamily;
    o.m_nCharSpacing = f.charSpacing;
    o.m_crColor2 = f.backColor;
    o.m_crColor = f.textColor;
}

} // namespace

void FONTATTRIB::LoadFromText(const CDrawText& text)
{
    LoadFont(*this, text);
}

void FONTATTRIB::StoreToText(CDrawText& text) const
{
    StoreFont(*this, text);
}

void FONTATTRIB::LoadFromBarcode(const CDrawBarcode& barcode)
{
    LoadFont(*this, barcode);
}

void FONTATTRIB::StoreToBarcode(CDrawBarcode& barcode) const
{
    StoreFont(*this, barcode);
}

// ---- PICTUREATTRIB ----

void PICTUREATTRIB::LoadFrom(const CDrawPicture& p)
{
    source = p.m_nSource;
    fileName = p.m_strFileName;
    scaling = p.m_nScaling;
    keepAspect = p.m_bKeepAspect;
    naturalWidth = p.m_nImageWidth;
    naturalHeight = p.m_nImageHeight;
    // The size comes from the stored corners; StoreTo rebuilds right and bottom from the left and
    // top.
    width = p.m_rect.right - p.m_rect.left;
    height = p.m_rect.bottom - p.m_rect.top;
    invalidAction = p.m_nInvalidAction;
    processing = p.m_nProcessing;
    align = p.m_nAlign;
}

void PICTUREATTRIB::StoreTo(CDrawPicture& p) const
{
    p.m_nSource = source;
    p.m_strFileName = fileName;
    p.m_nScaling = scaling;
    p.m_bKeepAspect = keepAspect;
    p.m_nImageWidth = naturalWidth;
    p.m_nImageHeight = naturalHeight;
    // Left and top stay, and right and bottom follow from the record's size.
    p.m_rect.right = p.m_rect.left + width;
    p.m_rect.bottom = p.m_rect.top + height;
    p.m_nInvalidAction = invalidAction;
    p.m_nProcessing = processing;
    p.m_nAlign = align;
}

// ---- RFIDATTRIB ----

void RFIDATTRIB::LoadFrom(const CDrawRfid& r)
{
    // A straight copy; StoreTo writes the same pairs back.
    readerType = r.m_nReaderType;
    memoryBank = r.m_nMemoryBank;
    startBlock = r.m_nStartBlock;
    dataType = r.m_nDataType;
    epcLock = r.m_nEpcLock;
    userLock = r.m_nUserLock;
    tidLock = r.m_nTidLock;
    accessPwdLock = r.m_nAccessPwdLock;
    killPwdLock = r.m_nKillPwdLock;
    changeKillPwd = r.m_bModifyKillPwd;
    newAccessPwd = r.m_strNewAccessPwd;
    oldAccessPwd = r.m_strOldAccessPwd;
    newKillPwd = r.m_strKillPwd;
}

void RFIDATTRIB::StoreTo(CDrawRfid& r) const
{
    r.m_nReaderType = readerType;
    r.m_nMemoryBank = memoryBank;
    r.m_nStartBlock = startBlock;
    r.m_nDataType = dataType;
    r.m_nEpcLock = epcLock;
    r.m_nUserLock = userLock;
    r.m_nTidLock = tidLock;
    r.m_nAccessPwdLock = accessPwdLock;
    r.m_nKillPwdLock = killPwdLock;
    r.m_bModifyKillPwd = changeKillPwd;
    r.m_strNewAccessPwd = newAccessPwd;
    r.m_strOldAccessPwd = oldAccessPwd;
    r.m_strKillPwd = newKillPwd;
}

// ---- TEXTATTRIB ----

void TEXTATTRIB::LoadFrom(const CDrawText& t)
{
    const CRect r = t.m_rect.Normalized();
    textType = t.m_nTextMode;
    // The line width is the rectangle's extent along the text: its width at rotations 0 and 2, its
    // height at 1 and 3.
    lineWidth = (t.m_nRotation % 2 == 0) ? r.Width() : r.Height();
    horzAlign = t.m_nAlign;
    clipping = t.m_nClipMode;
    lineSpacing = t.m_nLineSpacing;
    customSpacing = t.m_nLineGap;
    useTemplate = t.m_bUseTemplate;
    charTemplate = t.m_strTemplate;
    // Vertical alignment, docking and the arc settings are stored as properties, and absent ones
    // read as 0.
    vertAlign = PropertyValue(t, OBJPROP_TEXT_VALIGN);
    docking = PropertyValue(t, OBJPROP_TEXT_DOCK);
    radius = PropertyValue(t, OBJPROP_ARC_RADIUS);
    winding = PropertyValue(t, OBJPROP_ARC_HALIGN);
    facing = PropertyValue(t, OBJPROP_ARC_VALIGN);
    startAngle = PropertyValue(t, OBJPROP_ARC_START);
    arc = PropertyValue(t, OBJPROP_ARC_SPAN);
}

void TEXTATTRIB::StoreTo(CDrawText& t) const
{
    t.m_nTextMode = textType;
    t.m_nAlign = horzAlign;
    t.m_nClipMode = clipping;
    t.m_nLineSpacing = lineSpacing;
    t.m_nLineGap = customSpacing;
    t.m_bUseTemplate = useTemplate;
    t.m_strTemplate = charTemplate;
    // The side where the lines start stays.
    CRect& r = t.m_rect;
    // At rotation 0 the left edge stays, at 1 the bottom, at 2 the right and at 3 the top; for
    // example, at 1 with lineWidth 200 and bottom 500, the top becomes 300.
    switch (Mod4(t.m_nRotation)) {
    case 0:
        r.right = r.left + lineWidth;
        break;
    case 1:
        r.top = r.bottom - lineWidth;
        break;
    case 2:
        r.left = r.right - lineWidth;
        break;
    default:
        r.bottom = r.top + lineWidth;
        break;
    }
    SetPropertyValue(t, OBJPROP_TEXT_VALIGN, vertAlign);
    SetPropertyValue(t, OBJPROP_TEXT_DOCK, docking);
    SetPropertyValue(t, OBJPROP_ARC_RADIUS, radius);
    SetPropertyValue(t, OBJPROP_ARC_HALIGN, winding);
    SetPropertyValue(t, OBJPROP_ARC_VALIGN, facing);
    SetPropertyValue(t, OBJPROP_ARC_START, startAngle);
    SetPropertyValue(t, OBJPROP_ARC_SPAN, arc);
    // Recalculated last, once the mode, the size and every property hold their new values.
    t.RecalcRect();
}

// ---- the sheet's normal form ----

void NormalizeObjectRect(CDrawObj& object)
{
    // For a slanted line that IsRising reports as rising, the direction is swapped between the two
    // diagonals before the corners are ordered, so the flag and the rectangle change together.
    if (auto* line = dynamic_cast<CDrawLine*>(&object); line != nullptr && line->IsSlanted() && line->IsRising())
        line->m_nDirection =
            line->m_nDirection == LINEDIR_FIRST_DIAGONAL ? LINEDIR_OTHER_DIAGONAL : LINEDIR_FIRST_DIAGONAL;
    object.m_rect.NormalizeRect();
}

void RestoreObjectRect(CDrawObj& object, const CDrawObj& before)
{
    // Undoes NormalizeObjectRect by restoring the whole rectangle and, when both objects are
    // lines, the direction as well.
    object.m_rect = before.m_rect;
    auto* line = dynamic_cast<CDrawLine*>(&object);
    const auto* old = dynamic_cast<const CDrawLine*>(&before);
    if (line != nullptr && old != nullptr)
        line->m_nDirection = old->m_nDirection;
}

} // namespace glyph
