// The value records of the object property pages: plain copies of the values one
// page edits, loaded from an object when the page first shows and stored back into
// it when the sheet is confirmed. FONTATTRIB is also the font description that the
// format bar and the font command pass around.
//
// A constructed record holds markers for values not yet loaded (ATTRIB_UNSET for
// lengths and positions, -1 for choices, empty texts); pages always load a record
// before they show it. Lengths are 0.01 mm unless noted.
#pragma once

#include "platform/Geometry.h"
#include "platform/gdi/GdiTypes.h"

#include <string>

namespace glyph {

class CDrawBarcode;
class CDrawLine;
class CDrawObj;
class CDrawPicture;
class CDrawRect;
class CDrawRfid;
class CDrawText;
class CGMDoc;

inline constexpr int ATTRIB_UNSET = 0x7FFFFFFF;

// Position, rotation relative to the label, background, flags, remark and anchors.
struct GENERALATTRIB {
    int x = ATTRIB_UNSET;       // left edge; the right edge of a rising-anchored line (direction 3)
    int y = ATTRIB_UNSET;       // top edge
    int rotation = -1;          // quarter turns relative to the label's display rotation
    int background = -1;        // 0 opaque, 1 transparent
    int flags = 0;              // OBJFLAG_* word
    std::string remark;
    int anchorH = 0;            // object property 270: 0 left, 1 right, 2 centre
    int anchorV = 0;            // object property 271: 0 top, 1 middle, 2 bottom

    void LoadFrom(const CDrawObj& object);
    void StoreTo(CDrawObj& object) const;
};

// Lines and rectangles share one record.
struct SHAPEATTRIB {
    int length = 1;             // of a line
    int lineWidth = 1;
    int lineStyle = -1;         // 0 solid
    int shape = -1;             // RECTSHAPE_*
    int rectStyle = -1;         // the rectangle's second style word, carried unchanged
    int width = 1;
    int height = 1;
    int fill = -1;
    int kind = 0;               // 1 loaded from a line, 2 from a rectangle
    COLORREF lineColor = 0;
    COLORREF fillColor = 0;
    int cornerX = 0;
    int cornerY = 0;

    void LoadFromLine(const CDrawLine& line);
    void LoadFromRect(const CDrawRect& rect);
    void StoreToLine(CDrawLine& line) const;
    void StoreToRect(CDrawRect& rect) const;
};

// The straight length of a line: its extent along its direction, or the diagonal
// of its rectangle (cut to an integer) for a slanted line.
int LineLength(const CDrawLine& line);

struct BARCODEATTRIB {
    int symbology = 0;
    int moduleWidth = 0;        // 0.00001 inch
    int ratio = 0;              // x 100; PDF417: the row-height ratio
    int height = 0;
    int reduction = -1;
    int textPosition = -1;      // BCTEXT_*
    int textAlign = -1;         // BCALIGN_*
    int offsetX = ATTRIB_UNSET;
    int offsetY = ATTRIB_UNSET;
    int useTemplate = ATTRIB_UNSET;
    int showStartStop = 0;
    int checkDigit = 0;
    int fullAscii = 0;
    int addOn = 0;
    int gs1 = 0;
    int codeSet = 0;
    int codabarStart = 0;
    int codabarStop = 0;
    int pdfColumns = 0;
    int pdfRows = 0;
    int pdfLevel = 0;           // level + 1, 0 automatic
    int pdfTruncated = 0;
    int qrLevel = 0;
    std::string charTemplate;
    CGMDoc* document = nullptr; // not owned; asked for the driver's capabilities
    COLORREF color = 0;
    int extra[5] = {};          // object properties 279-283; extra[3] is the Han Xin level - 1
    std::string extraText;      // object property 284
    int hanXinVersion = 0;
    int itf14Bearer = 0;
    int itf14BearerWidth = 0;
    int itf14QuietZone = 0;
    int itf14CheckDigit = 0;
    int dataBarType = 0;
    int dataBarSeparator = 0;
    int dataBarSegments = 0;
    int dataBarKeepGs1 = 0;

    void LoadFrom(const CDrawBarcode& barcode);
    void StoreTo(CDrawBarcode& barcode) const;
};

// The font of a text object or of a barcode's readable line.
struct FONTATTRIB {
    std::string faceName;
    int style = 0;              // bit 0 bold, bit 1 italic, bit 2 white on black
    int charSet = 0;
    int size = 0;               // 0.01 pt
    int widthScale = 0;         // 1/10000; 0 natural
    int strikeOut = 0;
    int underline = 0;
    int pitchAndFamily = 0;
    int charSpacing = 0;
    COLORREF backColor = 0;
    COLORREF textColor = 0;

    void LoadFromText(const CDrawText& text);
    void LoadFromBarcode(const CDrawBarcode& barcode);
    void StoreToText(CDrawText& text) const;
    void StoreToBarcode(CDrawBarcode& barcode) const;
    void Copy(const FONTATTRIB& other) { *this = other; }

    friend bool operator==(const FONTATTRIB&, const FONTATTRIB&) = default;
};

struct PICTUREATTRIB {
    int source = -1;            // PICSOURCE_*
    std::string fileName;
    int scaling = -1;           // PICSCALE_*
    int keepAspect = -1;
    int naturalWidth = 0;       // the picture's own size
    int naturalHeight = 0;
    int width = 0;              // the object's rectangle
    int height = 0;
    int invalidAction = -1;     // PICINVALID_*
    int processing = 0;         // carried unchanged
    int align = 0;              // PICALIGN_*

    void LoadFrom(const CDrawPicture& picture);
    void StoreTo(CDrawPicture& picture) const;
};

struct RFIDATTRIB {
    int readerType = 0;
    int memoryBank = 0;
    int startBlock = 0;
    int dataType = 0;
    int epcLock = 0;
    int userLock = 0;
    int tidLock = 0;
    int accessPwdLock = 0;
    int killPwdLock = 0;
    int changeKillPwd = 0;
    std::string newAccessPwd;
    std::string oldAccessPwd;
    std::string newKillPwd;

    void LoadFrom(const CDrawRfid& rfid);
    void StoreTo(CDrawRfid& rfid) const;
};

struct TEXTATTRIB {
    int textType = -1;          // TEXTMODE_*
    int lineWidth = ATTRIB_UNSET; // the rectangle's extent along the text direction
    int horzAlign = -1;         // TEXTALIGN_*
    int vertAlign = 0;          // object property 268
    int docking = 0;            // object property 289
    int clipping = -1;
    int lineSpacing = -1;       // LINESPACING_*
    int customSpacing = ATTRIB_UNSET;
    int useTemplate = -1;
    std::string charTemplate;
    int radius = 0;             // object property 272
    int winding = 0;            // 273: 0 clockwise, 1 counter-clockwise
    int facing = 0;             // 274: 0 outward, 1 inward
    int startAngle = 0;         // 275, degrees
    int arc = 0;                // 276, degrees 0-360

    void LoadFrom(const CDrawText& text);
    void StoreTo(CDrawText& text) const;
};

// Puts the object's rectangle in order (left <= right, top <= bottom) as the
// property sheet expects it. A slanted line whose stored corners had exactly one
// axis reversed switches between directions 2 and 3, so it is drawn as before.
void NormalizeObjectRect(CDrawObj& object);
// Undoes NormalizeObjectRect from a copy taken before it: the object takes back the
// copy's rectangle and, for a line, its direction. An edit found to change nothing
// thus leaves the object exactly as it was stored.
void RestoreObjectRect(CDrawObj& object, const CDrawObj& before);

} // namespace glyph
