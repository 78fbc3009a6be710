// The base of everything placed on a label: identity, kind, flags, position in
// 0.01 mm (y down), rotation, remark, bound variables and a numbered property bag;
// the virtual interface through which the document, the editor and the printing
// engine treat every object alike; the stored form of the common part; copying and
// comparing for the undo commands. Geometry, handles, hit tests and the tracker are
// in ObjectGeometry.cpp.
//
// Ownership: a document owns its objects, a group its members. Objects never own
// their variables or their document. Objects are deleted through Remove, which lets
// every bound variable forget the object first.
#pragma once

#include "document/PrinterCapability.h"
#include "objects/LabelNo.h"
#include "objects/PrintForm.h"
#include "platform/Archive.h"
#include "platform/Geometry.h"
#include "platform/MonoBitmap.h"
#include "platform/gdi/GdiTypes.h"
#include "services/PointerList.h"
#include "services/PropertyBag.h"
#include "services/RecordPool.h"
#include "services/SharedText.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CDC;
class CDrawGroup;
class CGMDoc;
class CVariable;
class IObjectView;

// Kinds (OBJKIND). There is no kind 7; a bare CDrawObj (0) is never on a label.
inline constexpr int OBJKIND_NONE = 0;
inline constexpr int OBJKIND_BARCODE = 1;
inline constexpr int OBJKIND_TEXT = 2;
inline constexpr int OBJKIND_PICTURE = 3;
inline constexpr int OBJKIND_LINE = 4;
inline constexpr int OBJKIND_RECT = 5;
inline constexpr int OBJKIND_GROUP = 6;
inline constexpr int OBJKIND_RFID = 8;

// Flags.
inline constexpr int OBJFLAG_LOCKED = 0x01;  // cannot be moved or sized
inline constexpr int OBJFLAG_NOPRINT = 0x04; // shown in the editor, not printed
inline constexpr int OBJFLAG_STOCK = 0x08;   // a background shape of the label stock
inline constexpr int OBJFLAG_MIRROR = 0x30;  // mirror mode 0-3 in bits 4-5
inline constexpr int OBJFLAG_MIRROR_SHIFT = 4;

// DATAVARIABILITY: how an object's data changes during a job.
inline constexpr int VARIABILITY_FIXED = 0;
inline constexpr int VARIABILITY_PRINTER_SERIAL = 1;
inline constexpr int VARIABILITY_PER_LABEL = 2;
inline constexpr int VARIABILITY_LABEL_COUNT_SERIAL = 4;

// Property ids of the object bag (one numbering with the label format and variables).
inline constexpr int OBJPROP_TEXT_VALIGN = 268;
inline constexpr int OBJPROP_ANCHOR_H = 270;
inline constexpr int OBJPROP_ANCHOR_V = 271;
inline constexpr int OBJPROP_ARC_RADIUS = 272;
inline constexpr int OBJPROP_ARC_HALIGN = 273;
inline constexpr int OBJPROP_ARC_VALIGN = 274;
inline constexpr int OBJPROP_ARC_START = 275;
inline constexpr int OBJPROP_ARC_SPAN = 276;
inline constexpr int OBJPROP_TEXT_DOCK = 289;

// Tracker states of DrawTracker.
inline constexpr int TRACKER_NORMAL = 1;
inline constexpr int TRACKER_SELECTED = 2;
inline constexpr int TRACKER_PRIMARY = 3;
inline constexpr int TRACKER_SELECTED_ALT = 4;

// Stock cursors of the handles (the system's numbering).
inline constexpr int IDC_SIZENWSE = 32642;
inline constexpr int IDC_SIZENESW = 32643;
inline constexpr int IDC_SIZEWE = 32644;
inline constexpr int IDC_SIZENS = 32645;

// Mouse key flag of MoveHandleTo: the Shift key is down.
inline constexpr unsigned MK_SHIFT = 0x0004;

// The longest extent in dots that a text is measured and drawn to: the largest side
// of a picture. A text longer along or across its lines fits no picture and no page.
inline constexpr int kMaxTextExtent = 32767;

class CDrawObj : public CObject {
    GLYPH_DECLARE_SERIAL(CDrawObj)

public:
    CDrawObj() = default;
    explicit CDrawObj(const CRect& rect) : m_rect(rect) {}
    ~CDrawObj() override = default;
    // Copies go through CopyFrom and Clone.
    CDrawObj(const CDrawObj&) = delete;
    CDrawObj& operator=(const CDrawObj&) = delete;
    // Objects of every kind live in the record pool: a large document's objects fill
    // huge pages, and closing it gives their memory back. The virtual destructor
    // hands the delete of any kind its own size.
    static void* operator new(std::size_t size) { return NewRecord(size); }
    static void operator delete(void* object, std::size_t size) noexcept { DeleteRecord(object, size); }

    // Unbinds every bound variable (a variable left without objects leaves its
    // document), then deletes the object. The document and the commands delete
    // objects only this way.
    static void Remove(std::unique_ptr<CDrawObj> object);

    // ---- bound variables and the property bag ----
    const CPointerList<CVariable*>& GetVariables() const { return m_variables; }
    // Appends the variable and registers the object with it (no duplicate check).
    void AddVariable(CVariable* variable);
    // Drops the first occurrence when present, then always unbinds from the variable.
    void RemoveVariable(CVariable* variable);
    // Exactly one variable, and it is asked for at print time.
    bool HasSingleInputVariable() const;

    // The stored text, empty when absent.
    std::string GetProperty(int id) const;
    // Answers the previous text; an empty text removes the id.
    std::string SetProperty(int id, std::string_view text);
    // Stores "%d" and answers the previous text as a number.
    int SetPropertyInt(int id, int value);
    // The bag's entries, copied out.
    PropertyMap Properties() const { return m_properties.ToMap(); }

    // Redraws this object in every view of the document.
    void UpdateViews();
    // A size in label dots as 0.01 mm at the label's resolution.
    CSize DotsToMm(CSize dots) const;
    // The mirror mode 0-3 of the flags.
    int GetMirrorMode() const { return (m_dwFlags & OBJFLAG_MIRROR) >> OBJFLAG_MIRROR_SHIFT; }
    bool IsLocked() const { return (m_dwFlags & OBJFLAG_LOCKED) != 0; }

    // The object enters a document: owner set and a new id from the document's
    // counter. A group hands both on to its members. The document calls it when an
    // object is added or inserted, not when a file is loaded (stored ids stay).
    virtual void AttachToDocument(CGMDoc& doc);

    // ---- the virtual interface ----
    void Serialize(CArchive& ar) override;
    // Loading: the base's part, with the bag's entries of `fieldIds` handed to
    // `fieldTexts` (in the same order, "" for none) instead of the bag, for a kind
    // that keeps them in fields of its own.
    void LoadBase(CArchive& ar, std::span<const int> fieldIds, std::span<std::string> fieldTexts);

    // Character template: each '?' takes the next data character; other template
    // characters are copied; once the data is used up the rest of the template is
    // dropped; data left when the template ends is appended.
    std::string ApplyCharTemplate(std::string_view charTemplate, std::string_view data) const;
    // The printer's clock supplies this object's date or time.
    bool UsesPrinterClock() const;
    // Index of the warning marker shown at the top-left corner, -1 for none.
    virtual int GetWarningIcon() const { return -1; }
    virtual bool IsFormInputField() const { return false; }
    // Sets the rectangle from fields 1-4 of a comma-separated text (field 0 skipped).
    virtual bool SetRectFromString(std::string_view text);
    // The normalised rectangle in units of dc (the label's resolution without one).
    virtual CRect GetDeviceRect(const CDC* dc, const CLabelNo* label = nullptr) const;
    // Turns the object by quarter turns about (cx, cy); see ObjectGeometry.cpp.
    virtual void Rotate(int turns, int cx, int cy, const CRect* label);
    // The data changed: resize, and let the group follow.
    virtual void OnContentChanged();
    // DATAVARIABILITY of the bound data for the current job; sets m_nPrinterRepeat.
    virtual int GetDataVariability();
    // The document's printer changed.
    virtual void OnPrinterChanged(CGMDoc* /*doc*/) {}
    // Extent of a text in 0.01 mm for an object font record and character spacing.
    // A text wider than kMaxTextExtent dots measures just past it: its width beyond
    // that is never shaped.
    CSize MeasureText(std::string_view text, const LOGFONT& objectFont, int charSpacing) const;
    // The same in device units of the label's resolution.
    CSize MeasureTextRaw(std::string_view text, const LOGFONT& objectFont, int charSpacing) const;
    // The object for one label as a new monochrome bitmap in label dots; empty when
    // the kind has no printer bitmap.
    virtual CMonoBitmap CreateMonoBitmap(const CLabelNo* label, int clockMode = 0);
    // Redraws the old and the new area around RecalcRect.
    void Invalidate();
    // The data text in the editor: the bound variables' values in order, or one space.
    virtual std::string GetDisplayText();
    // The data text of one printed label.
    virtual std::string GetPrintText(const CLabelNo* label, int clockMode = 0);
    // Selection marks, warning marker and remark box.
    virtual void DrawTracker(IObjectView* view, CDC& dc, int state);
    virtual void Draw(CDC& /*dc*/, IObjectView* /*view*/) {}
    // Runs the property sheet through the view.
    bool EditProperties(IObjectView* view);
    // Draws the object for one label on a printer or preview context; `origin` is
    // the label's position on the page in device units, `strokeThinLines` draws thin
    // straight lines as pen strokes.
    virtual void DrawForPrint(CDC& /*dc*/, const CLabelNo* /*label*/, CPoint /*origin*/, bool /*strokeThinLines*/,
                              int /*clockMode*/ = 0)
    {
    }
    virtual bool Intersects(const CRect& rect) const;
    // Handle number, 1 for the body, 0 for a miss.
    virtual int HitTest(CPoint point, const IObjectView* view, bool selected) const;
    // Handle n moved outward by dx, dy; numbers outside 1-8 mean handle 1.
    virtual CPoint GetHandle(int n, int dx = 0, int dy = 0) const;
    virtual int GetHandleCount() const { return 8; }
    // The hit rectangle of handle n in 0.01 mm.
    virtual CRect GetHandleRect(int n, const IObjectView* view) const;
    virtual int GetHandleCursor(int n) const;
    virtual void MoveHandleTo(int n, CPoint point, unsigned keyFlags, IObjectView* view);
    // Gives the object a new rectangle; a locked object stays.
    virtual void MoveTo(const CRect& rect, IObjectView* view);
    virtual CRect GetRect() const { return m_rect; }
    virtual void RecalcRect() {}
    // A new object of the same class on the same rectangle, filled by CopyFrom. The
    // caller owns it.
    virtual std::unique_ptr<CDrawObj> Clone() const;
    // The clone joins the document (owner set, new id); the document owns it.
    CDrawObj* Clone(CGMDoc& doc) const;
    // Copies the common fields (not the group, the variables or the print-job fields).
    virtual void CopyFrom(const CDrawObj& source);
    // The same object, or equal common fields (not the id, group, variables or
    // print-job fields).
    virtual bool IsEqual(const CDrawObj& other) const;

    // ---- rectangle tests of the base (not virtual) ----
    // The overlap with the rectangle, the object made at least one unit wide and high.
    CRect IntersectRect(const CRect& rect) const;
    // The object's rectangle lies wholly inside the given one.
    bool IsInsideRect(const CRect& rect) const;
    // Draws warning marker n with its top-left corner at (x, y).
    static void DrawWarningIcon(CDC& dc, int x, int y, int n);

    // ---- fields ----
    int m_nId = 0;
    int m_nKind = OBJKIND_NONE;
    int m_dwFlags = 0;
    CRect m_rect;                 // 0.01 mm; not necessarily normalised
    CGMDoc* m_pDocument = nullptr; // not owned
    CDrawGroup* m_pGroup = nullptr; // not owned, not stored
    int m_nRotation = 0;          // quarter turns 0-3
    int m_bTransparent = 1;
    SharedText m_strRemark;       // most objects have none
    int m_nReserved = 0;
    int m_nPrintForm = 0;         // PRINTFORM of the running job
    int m_nVariability = 0;       // DATAVARIABILITY of the running job
    int m_nPrinterRepeat = 0;     // labels sharing one printer-counted serial value

protected:
    // Lengths in 0.01 mm (x and y) as view units.
    static CSize ViewDistance(const IObjectView& view, CSize length);
    // The rectangle after dragging handle n of the base to the point.
    static CRect MoveHandleEdge(CRect r, int n, CPoint point);
    // Shift-drag: a corner handle (1, 3, 5, 7) moves its vertical edge so that the
    // width is as long as the height.
    static void MakeSquareByHandle(CRect& r, int n);
    // Invalidates the object's area through the view, or all views without one.
    void InvalidateArea(IObjectView* view);
    // What the document's printer answers to a capability question (PRNCAP_*); outside
    // a document, or without a driver, the no-printer answer.
    int PrinterCapability(int what, int argument = 0) const;
    // The document's printer prints colours (objects' own colours and fills).
    bool PrinterHasColours() const;
    // The document's printer draws rounded rectangles and ellipses.
    bool PrinterHasShapes() const;
    // IsEqual of the common fields with the bags compared without the given ids.
    bool IsEqualExceptProperties(const CDrawObj& other, std::span<const int> ids) const;

private:
    // The object's last text measurement: a print job measures an object's fixed text
    // on every label, more texts than the shared cache keeps in a large document. The
    // key is kept only once the same text was measured twice without the shared cache
    // holding it, so that the texts of a document measured once cost no copy each.
    struct LastMeasurement {
        std::size_t hash = 0;
        CSize extent;
        std::unique_ptr<std::string> key; // the key of `extent`, when kept
    };
    mutable LastMeasurement m_lastMeasured;

    CPointerList<CVariable*> m_variables;   // not owned, not stored
    SharedPropertyBag m_properties;  // most objects' bags are empty
};

} // namespace glyph
