// A variable: one named source of data text for the text, barcode and RFID objects
// bound to it. It has a kind (constant, serial, database field, date, time, keyboard
// input, script), the settings of that kind, text rules applied to every value it
// gives and a small property bag. A variable in a document lives as long as an object
// is bound to it: unbinding the last object removes it from the document.
#pragma once

#include "platform/Archive.h"
#include "services/PointerList.h"
#include "services/PropertyBag.h"
#include "services/RecordPool.h"
#include "services/SharedText.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace glyph {

class CDrawObj;
class CGMDoc;
class CLabelNo;
class IScriptEngine;

// Kinds.
inline constexpr int VARKIND_CONSTANT = 0;
inline constexpr int VARKIND_SERIAL = 1;
inline constexpr int VARKIND_DATABASE = 2;
inline constexpr int VARKIND_DATE = 3;
inline constexpr int VARKIND_TIME = 4;
inline constexpr int VARKIND_KEYBOARD = 5;
inline constexpr int VARKIND_SCRIPT = 6;

// Bits of m_nTextFlags.
inline constexpr int VARFLAG_MINLENGTH = 0x1;
inline constexpr int VARFLAG_MAXLENGTH = 0x2;
inline constexpr int VARFLAG_TRIMLEFT = 0x4;
inline constexpr int VARFLAG_TRIMRIGHT = 0x8;
inline constexpr int VARFLAG_DROPLEFT = 0x10;
inline constexpr int VARFLAG_DROPRIGHT = 0x20;
inline constexpr int VARFLAG_KEEP = 0x40;
inline constexpr int VARFLAG_PROMPTSTART = 0x1000000;

// Property ids of the variable's bag (one numbering with the label format and objects).
inline constexpr int VARPROP_SCRIPT = 261;        // the script variable's own script
inline constexpr int VARPROP_SERIALRESET = 269;   // "1": a printed-label serial restarts per label
inline constexpr int VARPROP_PRINTERDATE = 315;   // non-zero: the printer's clock may supply the value
inline constexpr int VARPROP_PRINTERTIME = 316;   // the printer-clock format number

// Counting alphabets.
inline constexpr int SERIALBASE_DECIMAL = 0;
inline constexpr int SERIALBASE_LETTERS = 1;
inline constexpr int SERIALBASE_BASE36 = 2;
inline constexpr int SERIALBASE_HEX = 3;
inline constexpr int SERIALBASE_OWN = 4;

// Counting units of a serial.
inline constexpr int SERIALMODE_LABELS = 0;   // one step per distinct label or record
inline constexpr int SERIALMODE_PRINTED = 1;  // one step per printed label

// Clock modes of the date and time values.
inline constexpr int CLOCKMODE_BY_OBJECT = 0;  // the showing object decides on the printer's clock
inline constexpr int CLOCKMODE_BY_DRIVER = 1;  // the driver and the variable decide
inline constexpr int CLOCKMODE_PROGRAM = 2;    // always the program's clock

// String ids.
inline constexpr int IDS_DEFAULT_PROMPT = 14099;  // "输入数据："
inline constexpr int IDS_VARIABLE_KINDS = 14101;  // the seven kind names, one per line

inline constexpr std::string_view kSampleScript =
    "Function OnGetData()\r\n    OnGetData = \"12345678\"\r\nEnd Function";
inline constexpr std::string_view kNewVariableValue = "12345678";

class CVariable : public CObject {
    GLYPH_DECLARE_SERIAL(CVariable)

public:
    // Defaults only; the archive makes variables this way.
    CVariable();
    // A variable of that kind: a date or time holds the current one in its first
    // format; any other kind up to 6 holds "12345678"; an unknown kind an empty value.
    explicit CVariable(int kind);
    // A constant with the value.
    explicit CVariable(std::string_view value);
    ~CVariable() override;
    // Copies go through Assign or Clone.
    CVariable(const CVariable&) = delete;
    CVariable& operator=(const CVariable&) = delete;
    // Variables live in the record pool, beside the objects they feed.
    static void* operator new(std::size_t size) { return NewRecord(size); }
    static void operator delete(void* variable, std::size_t size) noexcept { DeleteRecord(variable, size); }

    void Serialize(CArchive& ar) override;

    // Every field to its default; the bound objects stay.
    void ResetToDefaults();
    // Copies every field but the bound objects (id, kind, owner included) and the bag.
    void Assign(const CVariable& from);
    // Same kind, name, value, owner, settings and bag; id and bound objects aside.
    bool IsEqual(const CVariable& other) const;
    // A new variable equal to this one. Given a document, it joins it (owner set,
    // new id) and the document holds it: the answer then points into the document's
    // list and must not be deleted. Without one, the caller owns the clone.
    std::unique_ptr<CVariable> Clone() const;
    CVariable* Clone(CGMDoc& doc) const;

    // Binding. BindObject appends the object (no duplicate check); the object keeps
    // its own side (CDrawObj::AddVariable). UnbindObject drops the object's first
    // occurrence; when the last object goes, a variable that belongs to a document
    // leaves it and is deleted: the answer is then true and the caller must not
    // touch the variable again. A variable outside a document stays with its owner.
    void BindObject(CDrawObj* object);
    bool UnbindObject(CDrawObj* object);
    bool IsUnbound() const { return m_boundObjects.empty(); }
    const CPointerList<CDrawObj*>& GetBoundObjects() const { return m_boundObjects; }
    // Tells every bound object that its content changed.
    void NotifyBoundObjects() const;

    bool HasSameId(const CVariable& other) const { return m_nId == other.m_nId; }
    // True for keyboard input and for a serial whose start is asked for.
    bool IsPrompted() const;

    std::string GetProperty(int id) const;
    // Answers the previous value; an empty value removes the entry.
    std::string SetProperty(int id, std::string_view value);
    // The bag's entries, copied out.
    PropertyMap Properties() const { return m_properties.ToMap(); }
    // The script text as held (shared with every variable that holds the same).
    const SharedText* ScriptText() const { return m_properties.Find(VARPROP_SCRIPT); }

    CGMDoc* GetDocument() const { return m_pDoc; }
    void SetDocument(CGMDoc* doc) { m_pDoc = doc; }

    // Values (VariableValue.cpp). The editor's value and the value of one printed
    // label, both with the text rules applied.
    std::string GetDisplayValue(CDrawObj* object, int clockMode);
    std::string GetValueAt(const CLabelNo* label, CDrawObj* object, int clockMode);
    // Serial of the label, without text rules; AdvanceSerial makes it the new start.
    std::string GetSerialAt(const CLabelNo* label) const;
    void AdvanceSerial(const CLabelNo* label);
    std::string GetSerialAlphabet() const;
    // The character at that digit value (empty outside the alphabet), and the digit
    // value of a character (-1 when absent). Characters may take several bytes.
    std::string GetAlphabetChar(int position) const;
    int FindAlphabetChar(std::string_view character) const;
    // How a printer that counts this serial itself must count it: labels per value
    // (0: the printer cannot count it) and the increment for n values.
    int GetPrinterRepeat() const;
    int GetPrinterStep(int n) const;
    std::string GetDatabaseValue(const CLabelNo* label) const;
    void RefreshDatabaseValue();
    std::string GetDateValue(CDrawObj* object, int clockMode);
    std::string GetTimeValue(CDrawObj* object, int clockMode);
    // The value of OnGetData in the running job's script engine; empty without one.
    // On a label of a job that runs scripts, the value the label's events gave, one
    // OnGetData call shared by every object and read on that label.
    std::string GetScriptValue(const CLabelNo* label) const;
    // Adds the variable's script to the engine and answers its OnGetData; empty when
    // either fails.
    std::string RunOnGetData(IScriptEngine& engine) const;
    // Evaluates the variable's script outside a print job: given the document's
    // variables, in a fresh engine with their values; without, in the document's own
    // engine. False when no engine runs or the script cannot be added.
    bool EvaluateScript(const std::vector<CVariable*>* variables);
    std::string ApplyTextRules(std::string_view value) const;

    // Fields, in stored order. The texts that most variables leave empty or at their
    // default are SharedText: a pointer each, the defaults shared by every variable.
    int m_nId = 0;
    int m_nKind = VARKIND_CONSTANT;
    std::string m_strName;
    std::string m_strValue;
    int m_nSerialBase = SERIALBASE_DECIMAL;
    int m_nStep = 1;
    int m_nRepeat = 1;
    int m_nSerialMode = SERIALMODE_LABELS;
    SharedText m_strAlphabet;
    SharedText m_strReserved1;
    SharedText m_strReserved2;
    SharedText m_strField;         // "%s\n%d": field name, column index
    int m_nFormat = 0;
    int m_nOffset = 0;             // seconds
    SharedText m_strReserved3;
    SharedText m_strPrompt;
    SharedText m_strReserved4;
    int m_nTextFlags = 0;
    int m_nMinLength = 1;
    int m_nPadSide = 0;            // 0 left, 1 right
    int m_nPadChar = '0';
    int m_nMaxLength = 8;
    int m_nCutSide = 0;            // 0 cut on the right, 1 on the left
    int m_nReserved = 0;
    int m_nDropLeft = 0;
    int m_nDropRight = 0;
    int m_nKeepMode = 0;           // 0 left part, 1 right part, 2 decimals, 3 integer part
    int m_nKeepCount = 1;
    int m_nAllowedSet = 0;
    SharedText m_strAllowedChars;
    int m_nIllegalAction = 0;
    int m_nReplaceChar = '0';

private:
    // The date or time text of the program's clock or the printer's, for either kind.
    std::string ComputeClockValue(CDrawObj* object, int clockMode, bool isDate);
    bool UsesPrinterClock(CDrawObj* object, int clockMode) const;
    // Stores a changed date or time text and lets the bound objects resize.
    void StoreClockValue(const std::string& text);

    CPointerList<CDrawObj*> m_boundObjects;   // not owned, not stored
    CGMDoc* m_pDoc = nullptr;                // not stored
    bool m_bResizingObjects = false;         // StoreClockValue is telling the objects
    SharedPropertyBag m_properties;

    // The last serial computed and what it was computed from: every object that
    // shows the serial asks for it, several times per printed label.
    struct SerialMemo {
        bool valid = false;
        std::int64_t steps = 0;
        int base = 0;
        std::string start;
        std::string alphabet;
        std::string value;
    };
    mutable std::unique_ptr<SerialMemo> m_serialMemo;
};

// Registers the serializable class by name for archive readers; loaders call it.
void RegisterVariableClass();

} // namespace glyph
