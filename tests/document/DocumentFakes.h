// Stand-ins for what the document and its variables reach through interfaces:
// objects that record what they are told, a view, a driver, a font catalogue, a
// record source and a script engine.
#pragma once

#include "document/DataRecordSource.h"
#include "document/DocumentFonts.h"
#include "document/DocumentView.h"
#include "document/ScriptHost.h"
#include "objects/DrawObj.h"
#include "printing/PrnProcessor.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace glyph::test {

// An object that counts its resizes and records turns and tracker states.
class RecordingObject : public CDrawObj {
public:
    explicit RecordingObject(const CRect& rect = {}, int kind = OBJKIND_RECT) : CDrawObj(rect) { m_nKind = kind; }

    void RecalcRect() override { ++recalcs; }
    void Rotate(int turns, int cx, int cy, const CRect* label) override
    {
        rotations.push_back({turns, cx, cy, label ? *label : CRect()});
    }
    void DrawTracker(IObjectView*, CDC&, int state) override { trackerStates.push_back(state); }
    void OnPrinterChanged(CGMDoc*) override { ++printerChanges; }

    struct Turn {
        int turns, cx, cy;
        CRect label;
        friend bool operator==(const Turn&, const Turn&) = default;
    };
    int recalcs = 0;
    int printerChanges = 0;
    std::vector<Turn> rotations;
    std::vector<int> trackerStates;
};

// A text object drawn in one font face.
class FaceTextObject : public RecordingObject, public IObjectFontFace {
public:
    explicit FaceTextObject(std::string face) : RecordingObject({}, OBJKIND_TEXT), m_face(std::move(face)) {}
    std::string GetFontFace() const override { return m_face; }

private:
    std::string m_face;
};

class FakeView : public IDocumentView {
public:
    CSize ClientToDocSize(CSize pixels) const override { return pixels; }
    CPoint DocToLogical(CPoint point) const override { return point; }
    CRect DocToLogicalRect(const CRect& rect) const override { return rect; }
    void InvalObj(CDrawObj*) override {}
    bool EditObjectProperties(CDrawObj*) override { return false; }
    int GetCurrentToolShape() const override { return SHAPE_SELECT; }

    bool IsActiveView() const override { return active; }
    bool IsSelected(const CDrawObj* object) const override
    {
        return std::find(selection.begin(), selection.end(), object) != selection.end();
    }
    bool IsPrimarySelection(const CDrawObj* object) const override
    {
        return !selection.empty() && selection.front() == object;
    }
    void RemoveFromSelection(CDrawObj* object) override { std::erase(selection, object); }
    void OnUpdate(IDocumentView*, int hint, CDrawObj*) override { hints.push_back(hint); }

    bool active = true;
    std::vector<const CDrawObj*> selection;
    std::vector<int> hints;
};

class FakeDriver : public CPrnProcessor {
public:
    explicit FakeDriver(CGMDoc& doc, PRINTLANGUAGE language = 0, bool printerClock = false)
        : CPrnProcessor(doc), language(language), printerClock(printerClock) {}
    std::string GetClockTimeText(int format, std::time_t) const override { return "PT" + std::to_string(format); }
    std::string GetClockDateText(int format, std::time_t) const override { return "PD" + std::to_string(format); }
    int GetCapability(int what, int) const override { return what == PRNCAP_PRINTER_CLOCK && printerClock ? 1 : 0; }
    IScriptEngine* GetScriptEngine() override { return engine; }

    PRINTLANGUAGE language;
    bool printerClock;
    IScriptEngine* engine = nullptr;
};

class FakeFonts : public IDocumentFonts {
public:
    void RemovePrinterFonts() override { calls.push_back("remove"); }
    void AddPrinterFonts(PRINTLANGUAGE language, int dpi, std::string_view brand) override
    {
        calls.push_back("add " + std::to_string(language) + " " + std::to_string(dpi) + " " + std::string(brand));
    }
    bool IsPrinterFont(std::string_view face) const override { return face == "Printer Font"; }

    std::vector<std::string> calls;
};

// Records as rows of fields; a field is found by its column.
class FakeRecords : public IDataRecordSource {
public:
    explicit FakeRecords(std::vector<std::vector<std::string>> rows) : rows(std::move(rows)) {}
    int GetRecordCount() const override { return static_cast<int>(rows.size()); }
    std::string GetFieldValue(int record, std::string_view, int column) override
    {
        const auto& row = rows.at(static_cast<std::size_t>(record - 1));
        return column >= 0 && static_cast<std::size_t>(column) < row.size() ? row[static_cast<std::size_t>(column)]
                                                                            : std::string();
    }

    std::vector<std::vector<std::string>> rows;
};

// What a script engine was given: its job values and every call in order.
struct ScriptRecord {
    ScriptJobValues values;
    std::vector<std::string> log;
};

// A script engine that records the program it is given, into its own record or a
// shared one that outlives it. A block "name := value" defines a function that
// answers the value; "fail" does not parse.
class FakeScriptEngine : public IScriptEngine {
public:
    explicit FakeScriptEngine(ScriptRecord* shared = nullptr) : record(shared ? shared : &own) {}

    bool Start() override
    {
        record->log.push_back("start");
        functions.clear();
        return enabled;
    }
    bool AddCode(std::string_view code) override
    {
        record->log.push_back("code " + std::string(code));
        if (code == "fail")
            return false;
        if (const auto pos = code.find(" := "); pos != std::string_view::npos)
            functions[std::string(code.substr(0, pos))] = std::string(code.substr(pos + 4));
        return true;
    }
    void SetJobValues(const ScriptJobValues& v) override { record->values = v; }
    bool DefineValueVariables() override
    {
        record->log.push_back("values");
        return true;
    }
    bool Invoke(std::string_view name, std::string& result, int argument) override
    {
        record->log.push_back("invoke " + std::string(name) + " " + std::to_string(argument));
        const auto it = functions.find(std::string(name));
        if (it == functions.end())
            return false;
        result = it->second;
        return true;
    }
    bool Close() override
    {
        record->log.push_back("close");
        return true;
    }
    bool SetStringGlobal(std::string_view name, std::string_view value) override
    {
        record->log.push_back("global " + std::string(name) + "=" + std::string(value));
        return true;
    }

    bool enabled = true;
    std::map<std::string, std::string> functions;
    ScriptRecord own;
    ScriptRecord* record;
};

} // namespace glyph::test
