// Helpers of the document file tests: a fixed clock and identity for the stamps, a
// printer catalogue of two queues (no scheduler needed), a message recorder, a shell
// that answers the file dialogs from a script.
#pragma once

#include "FixedClock.h"
#include "platform/TestEnvironment.h"

#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/UserInteraction.h"
#include "printing/PrinterCatalog.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace glyph::test {

struct RecordedMessage {
    int id;
    std::vector<MessageArg> args;
};

class MessageRecorder : public IUserInteraction {
public:
    MessageRecorder() { SetUserInteraction(this); }
    ~MessageRecorder() override { SetUserInteraction(nullptr); }
    MessageAnswer ShowMessage(int id, const std::vector<MessageArg>& args, MessageButtons, MessageIcon) override
    {
        messages.push_back({id, args});
        return MessageAnswer::ok;
    }
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const auto& m : messages)
            ids.push_back(m.id);
        return ids;
    }
    std::vector<RecordedMessage> messages;
};

class ScriptedFileShell : public IDocumentFileShell {
public:
    ScriptedFileShell() { SetDocumentFileShell(this); }
    ~ScriptedFileShell() override { SetDocumentFileShell(nullptr); }
    StockChoice ChooseLabelStock(CGMDoc&, CLabelFormat& chosen) override
    {
        if (stock)
            chosen.Assign(*stock);
        return choice;
    }
    bool EditLabelSetup(CGMDoc&, CLabelFormat& format) override
    {
        ++setupRuns;
        format.m_nRows = 9;
        return true;
    }
    std::optional<SaveFileAnswer> AskSaveFileName(const SaveFileRequest& request) override
    {
        requests.push_back(request);
        if (answers.empty())
            return std::nullopt;
        SaveFileAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    StockChoice choice = StockChoice::ok;
    const CLabelFormat* stock = nullptr;
    int setupRuns = 0;
    std::vector<SaveFileRequest> requests;
    std::deque<SaveFileAnswer> answers;
};

inline std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Two queues: a ZPL printer and an office printer for the system driver (the first
// is the default), with settings blocks that name them.
class DocumentFileEnvironment {
public:
    DocumentFileEnvironment() : m_clock(kSaturday)
    {
        SetDocumentStampIdentity("LABELPC", "clerk");
        m_printers.AddQueues({Queue("zm400", "Zebra ZM400 (203 dpi)", 203), Queue("office", "Office laser", 300)});
        SetApplicationPrinters(&m_printers);
    }
    ~DocumentFileEnvironment()
    {
        SetApplicationPrinters(nullptr);
        SetDocumentStampIdentity({}, {});
    }
    CPrinterEnum& Printers() { return m_printers; }

    static CupsQueueInfo Queue(const std::string& name, const std::string& info, int dpi)
    {
        CupsQueueInfo queue;
        queue.name = name;
        queue.info = info;
        queue.dpiX = queue.dpiY = dpi;
        CDevMode devMode;
        devMode.SetDeviceName(name);
        queue.devMode = devMode;
        return queue;
    }

    // Points the label format at a catalogue printer as opening would leave it.
    void UsePrinter(CLabelFormat& format, const std::string& name)
    {
        CGMPrn* printer = m_printers.FindPrinter(name);
        ASSERT_NE(nullptr, printer);
        format.m_strPrinterName = printer->GetName();
        format.m_nDpiX = printer->GetDpiX();
        format.m_nDpiY = printer->GetDpiY();
        format.m_nPrinterLanguage = printer->GetLanguage();
        format.SetDevMode(printer->GetDevMode() ? &*printer->GetDevMode() : nullptr);
    }

private:
    FixedClock m_clock;
    CPrinterEnum m_printers;
};

} // namespace glyph::test
