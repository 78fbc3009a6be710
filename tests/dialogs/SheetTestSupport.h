// Helpers of the property sheet tests: a document at a resolution with a driver that
// answers the capability questions the pages ask, choosers with fixed answers, and
// a message recorder.
#pragma once

#include "dialogs/ObjectSheet.h"
#include "document/Document.h"
#include "document/UserInteraction.h"
#include "printing/PrnProcessor.h"
#include "services/AppOptions.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyph::test {

class PageDriver : public CPrnProcessor {
public:
    using CPrnProcessor::CPrnProcessor;
    int GetCapability(int what, int argument) const override
    {
        if (what == PRNCAP_MAX_MODULE)
            return maxModule;
        const auto it = answers.find(what);
        (void)argument;
        return it == answers.end() ? 0 : it->second;
    }
    std::map<int, int> answers{{PRNCAP_COLOURS, 1}, {PRNCAP_SHAPES, 1}, {PRNCAP_REVERSE_TEXT, 1}};
    int maxModule = 10;
};

struct SheetDoc {
    explicit SheetDoc(int dpi = 203)
    {
        doc.GetLabelFormat().m_nDpiX = dpi;
        doc.GetLabelFormat().m_nDpiY = dpi;
        SetPrinterDriverFactory([](CGMDoc& owner, PRINTLANGUAGE) { return std::make_unique<PageDriver>(owner); });
        doc.CreatePrinterDriver();
        SetPrinterDriverFactory(nullptr);
    }
    PageDriver& Driver() { return dynamic_cast<PageDriver&>(*doc.GetPrinterDriver()); }
    template <class T>
    T& Add(std::unique_ptr<T> object)
    {
        return static_cast<T&>(*doc.AddObject(std::move(object)));
    }

    CGMDoc doc;
};

class FixedChoosers : public IPageServices {
public:
    std::optional<COLORREF> ChooseColour(COLORREF) override { return colour; }
    std::optional<std::string> ChoosePictureFile(const std::string&) override { return file; }
    std::optional<COLORREF> colour;
    std::optional<std::string> file;
};

class MessageRecorder : public IUserInteraction {
public:
    MessageRecorder() { SetUserInteraction(this); }
    ~MessageRecorder() override { SetUserInteraction(nullptr); }
    MessageAnswer ShowMessage(int, const std::vector<MessageArg>& args, MessageButtons, MessageIcon) override
    {
        texts.push_back(args.empty() ? std::string() : std::get<std::string>(args.front()));
        return MessageAnswer::ok;
    }
    std::vector<std::string> texts;
};

// Each test starts with no page remembered, millimetres and the Chinese interface.
class SheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_nLastObjectPageId = 0;
        AppOptions().m_nUnit = 0;
        AppOptions().m_nLanguage = 0;
    }
    void TearDown() override
    {
        g_nLastObjectPageId = 0;
        AppOptions().m_nLanguage = 0;
    }
    std::vector<int> PageIds(const CObjectSheet& sheet) const
    {
        std::vector<int> ids;
        for (const CObjectPage* page : sheet.Pages())
            ids.push_back(page->GetDialogId());
        return ids;
    }
    // Opens the page of that dialog id in the sheet.
    template <class Page>
    Page& Show(CObjectSheet& sheet, Page& page)
    {
        sheet.SetActivePage(sheet.IndexOf(page));
        return page;
    }

    SheetDoc sd;
    FixedChoosers choosers;
};

} // namespace glyph::test
