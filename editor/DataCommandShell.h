// What the document's data records ask of the shell, answered by the editor: Retry
// after a failed load submits the data-source command (op 25) for the document's
// first view; the record search dialog and the status bar are the window layer's,
// handed in as callbacks.
#pragma once

#include "document/DataSourceShell.h"

#include <functional>

namespace glyph {

class CDataCommandShell : public IDataSourceShell {
public:
    bool SubmitChangeDatabase(CGMDoc& doc) override;
    bool RunRecordSearch(CGMDoc& doc) override { return m_runRecordSearch ? m_runRecordSearch(doc) : false; }
    void RefreshStatusBar() override
    {
        if (m_refreshStatusBar)
            m_refreshStatusBar();
    }

    std::function<bool(CGMDoc&)> m_runRecordSearch;
    std::function<void()> m_refreshStatusBar;
};

} // namespace glyph
