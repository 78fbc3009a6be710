// Helpers for the printing engine's tests: objects whose variability a test sets, a
// driver that records what the engine asks of it, a progress and a user interaction
// that record and answer as told, and data records with fixed copy counts.
#pragma once

#include "document/DataRecordSource.h"
#include "document/Document.h"
#include "document/UserInteraction.h"
#include "objects/DrawRect.h"
#include "printing/PrintProgress.h"
#include "printing/Printer.h"
#include "printing/PrnProcessor.h"

#include <functional>
#include <string>
#include <vector>

namespace glyph::test {

// A picture-like object (always a graphic) with a set variability; renders a small
// bitmap, or none.
class GraphicObject : public CDrawObj {
public:
    GraphicObject(const CRect& rect, int variability, int repeat = 0) : CDrawObj(rect), m_variability(variability)
    {
        m_nKind = OBJKIND_PICTURE;
        m_repeat = repeat;
    }
    int GetDataVariability() override
    {
        m_nPrinterRepeat = m_repeat;
        return m_variability;
    }
    CMonoBitmap CreateMonoBitmap(const CLabelNo* label, int = 0) override
    {
        rendered.push_back(label ? label->m_nIndex : -1);
        if (noBitmap)
            return {};
        CMonoBitmap bitmap(8, 4);
        bitmap.SetBlack(0, 0);
        return bitmap;
    }

    bool noBitmap = false;
    std::vector<int> rendered; // label index of each rendering

private:
    int m_variability;
    int m_repeat;
};

// A rectangle (always native) with a set variability.
class VaryingRect : public CDrawRect {
public:
    VaryingRect(const CRect& rect, int variability, int repeat = 0) : CDrawRect(rect), m_variability(variability)
    {
        m_repeat = repeat;
    }
    int GetDataVariability() override
    {
        m_nPrinterRepeat = m_repeat;
        return m_variability;
    }

private:
    int m_variability;
    int m_repeat;
};

struct Batch {
    int first;
    int columns;
    int sets;
    int copies;
    int kind;
    friend bool operator==(const Batch&, const Batch&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Batch& b)
{
    return out << "{" << b.first << "," << b.columns << "," << b.sets << "," << b.copies << "," << b.kind << "}";
}

// Records the batches and the calls of the emitters as text lines; fields are
// anchored at the rectangle's top-left corner and columns lie 1000 dots apart.
class RecordingDriver : public CPrnProcessor {
public:
    explicit RecordingDriver(CGMDoc& doc) : CPrnProcessor(doc) {}

    int GetCapability(int what, int argument) const override
    {
        if (auto it = answers.find(what); it != answers.end())
            return it->second;
        return CPrnProcessor::GetCapability(what, argument);
    }
    bool PrintLabels(CPrinter& printer, const CLabelNo& first, int columns, int sets, int copies,
                     int batchKind) override
    {
        batches.push_back({first.m_nIndex, columns, sets, copies, batchKind});
        for (int i = 0; i < columns; ++i) {
            CLabelNo label;
            label.CopyFrom(first);
            label.m_nIndex += i;
            GetLabelNo(&label);
            EmitLabel(printer, label, i, batchKind, copies);
        }
        const std::string command = "P" + std::to_string(sets * copies) + "\n";
        if (onBatch)
            onBatch();
        return printer.WriteString(command);
    }
    bool EmitLabel(CPrinter& printer, const CLabelNo& label, int column, int batchKind, int copies) override
    {
        log.push_back("label " + std::to_string(label.m_nIndex) + " col " + std::to_string(column));
        return CPrnProcessor::EmitLabel(printer, label, column, batchKind, copies);
    }
    bool WriteJobHeader(CPrinter& printer) override { return printer.WriteString("HEADER\n"); }
    bool EndJob(CPrinter& printer) override { return printer.WriteString("END\n"); }
    bool DownloadGraphic(CPrinter&, const std::string& name, const CMonoBitmap&) override
    {
        log.push_back("download " + name);
        return true;
    }
    bool EmitGraphic(CPrinter&, CDrawObj&, int x, int y, const std::string& name) override
    {
        log.push_back("graphic " + name + " " + std::to_string(x) + "," + std::to_string(y));
        return true;
    }
    bool EmitBox(CPrinter&, int x, int y, int width, int height, int border) override
    {
        log.push_back("box " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x"
                      + std::to_string(height) + " " + std::to_string(border));
        return true;
    }
    bool EmitText(CPrinter&, int x, int y, CDrawObj&, const std::string& text, int) override
    {
        log.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + text);
        return true;
    }
    bool EmitBarcode(CPrinter&, CDrawBarcode&, int x, int y, const CLabelNo&, int) override
    {
        log.push_back("barcode " + std::to_string(x) + "," + std::to_string(y));
        return true;
    }
    CPoint GetReferencePoint(const CRect& rect, int) const override { return rect.TopLeft(); }
    void ApplyLabelOrigin(CPoint& point, int column) override { point.x += column * 1000; }

    // Lines of the log that start with the prefix.
    std::vector<std::string> Lines(std::string_view prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& line : log)
            if (line.starts_with(prefix))
                out.push_back(line);
        return out;
    }
    int LabelsInBatches() const
    {
        int total = 0;
        for (const Batch& b : batches)
            total += b.columns * b.sets * b.copies;
        return total;
    }

    std::map<int, int> answers; // capability answers that differ from the base
    std::vector<Batch> batches;
    std::vector<std::string> log;
    std::function<void()> onBatch;
};

// Records what the job shows; aborts when told.
class RecordingProgress : public IPrintProgress {
public:
    void BeginJob(const PrintStatusTexts& shown) override
    {
        ++begun;
        texts = shown;
        aborted = false;
        windowDisabled = true;
    }
    void SetPageText(const std::string& text) override { pages.push_back(text); }
    bool Pump() override
    {
        ++pumps;
        if (abortAtPump > 0 && pumps >= abortAtPump)
            aborted = true;
        return true;
    }
    bool IsAborted() const override { return aborted; }
    void EndJob() override
    {
        ++ended;
        windowDisabled = false;
    }
    void BeginPort(const std::string& portName, int) override { ports.push_back(portName); }
    void SetPortPercent(int percent) override { percents.push_back(percent); }
    void EndPort() override { ++portsEnded; }
    bool ChooseOutputFile(std::string& path) override
    {
        if (chosenFile.empty())
            return false;
        path = chosenFile;
        return true;
    }
    void TellOutput(int messageId, const std::vector<MessageTextArg>& args) override
    {
        told.push_back(LoadMessageText(messageId, args));
    }

    int begun = 0;
    int ended = 0;
    int pumps = 0;
    int abortAtPump = 0; // 0: never
    bool aborted = false;
    bool windowDisabled = false;
    PrintStatusTexts texts;
    std::vector<std::string> pages;
    std::vector<std::string> ports;
    std::vector<int> percents;
    int portsEnded = 0;
    std::string chosenFile;
    std::vector<std::string> told; // where the output went, as the job told it
};

class RecordingInteraction : public IUserInteraction {
public:
    MessageAnswer ShowMessage(int id, const std::vector<MessageArg>& args, MessageButtons, MessageIcon) override
    {
        messages.push_back(id);
        texts.push_back(!args.empty() && std::holds_alternative<std::string>(args.front())
                            ? std::get<std::string>(args.front())
                            : std::string());
        return answer;
    }
    std::vector<int> messages;
    std::vector<std::string> texts; // the first argument of each, when it is a text
    MessageAnswer answer = MessageAnswer::yes;
};

// Records whose copy-count field holds the given texts.
class CopyCountRecords : public IDataRecordSource {
public:
    explicit CopyCountRecords(std::vector<std::string> counts) : m_counts(std::move(counts)) {}
    int GetRecordCount() const override { return static_cast<int>(m_counts.size()); }
    std::string GetFieldValue(int record, std::string_view, int) override
    {
        return m_counts[static_cast<std::size_t>(record - 1)];
    }

private:
    std::vector<std::string> m_counts;
};

// Records of two fields: a name (column 0) and a number of labels (column 1).
class NamedRecords : public IDataRecordSource {
public:
    explicit NamedRecords(std::vector<std::pair<std::string, std::string>> rows) : m_rows(std::move(rows)) {}
    int GetRecordCount() const override { return static_cast<int>(m_rows.size()); }
    std::string GetFieldValue(int record, std::string_view, int column) override
    {
        if (record < 1 || record > GetRecordCount())
            return {};
        const auto& row = m_rows[static_cast<std::size_t>(record - 1)];
        return column == 1 ? row.second : row.first;
    }

private:
    std::vector<std::pair<std::string, std::string>> m_rows;
};

// Installs a progress and an interaction for one test.
class ScopedPrintServices {
public:
    ScopedPrintServices(IPrintProgress& progress, IUserInteraction& interaction)
    {
        SetPrintProgress(&progress);
        SetUserInteraction(&interaction);
    }
    ~ScopedPrintServices()
    {
        SetPrintProgress(nullptr);
        SetUserInteraction(nullptr);
    }
};

} // namespace glyph::test
