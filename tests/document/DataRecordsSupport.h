// Shared pieces of the data-record tests: a document with the data layer installed,
// a question interface that answers Retry a given number of times, and a shell whose
// data-source command runs a given change.
#pragma once

#include "DocumentFakes.h"
#include "document/DataRecords.h"
#include "document/DataSourceShell.h"
#include "document/Document.h"
#include "document/UserInteraction.h"

#include <functional>
#include <string>
#include <vector>

namespace glyph::test {

class RetryInteraction : public IUserInteraction {
public:
    RetryInteraction() { SetUserInteraction(this); }
    ~RetryInteraction() override { SetUserInteraction(nullptr); }
    MessageAnswer ShowMessage(int id, const std::vector<MessageArg>& args, MessageButtons buttons, MessageIcon) override
    {
        ids.push_back(id);
        waitAtMessages.push_back(waitDepth);
        for (const auto& arg : args)
            if (const auto* text = std::get_if<std::string>(&arg))
                texts.push_back(*text);
        if (buttons == MessageButtons::retryCancel && retries > 0) {
            --retries;
            return MessageAnswer::retry;
        }
        return MessageAnswer::cancel;
    }
    void ShowWaitCursor(bool on) override
    {
        waitDepth += on ? 1 : -1;
        waitShown += on ? 1 : 0;
    }
    int retries = 0;
    int waitDepth = 0; // the wait cursor's nesting now
    int waitShown = 0; // how often it was shown
    std::vector<int> waitAtMessages;
    std::vector<int> ids;
    std::vector<std::string> texts;
};

class FakeDataShell : public IDataSourceShell {
public:
    FakeDataShell() { SetDataSourceShell(this); }
    ~FakeDataShell() override { SetDataSourceShell(nullptr); }
    bool SubmitChangeDatabase(CGMDoc& doc) override
    {
        ++submits;
        return change ? change(doc) : false;
    }
    bool RunRecordSearch(CGMDoc&) override { return searchAnswer; }
    void RefreshStatusBar() override { ++statusRefreshes; }

    std::function<bool(CGMDoc&)> change;
    bool searchAnswer = false;
    int submits = 0;
    int statusRefreshes = 0;
};

// A document with the data layer installed for the test's lifetime.
struct DataDocument {
    DataDocument() { SetDocumentData(&records); }
    ~DataDocument() { SetDocumentData(nullptr); }
    CLabelFormat& Format() { return doc.GetLabelFormat(); }

    CDataRecords records;
    CGMDoc doc;
};

} // namespace glyph::test
