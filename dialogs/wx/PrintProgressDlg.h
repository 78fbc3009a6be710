// The two windows of a running print job over the engine's progress interface: the
// status dialog of a label loop (document, printer, port, page, Cancel) and the
// buffer dialog of a port transfer (port, percentage, progress bar, Cancel). Both
// are modeless; the main window is disabled while they are up, and their buttons act
// while the job lets events run (Pump): between batches, and once a tick of every
// wait for the print system while the status is up. The status is on the screen and
// drawn before the job goes on.
#pragma once

#include "printing/PrintProgress.h"

#include <wx/dialog.h>

class wxGauge;
class wxStaticText;

namespace glyph {

inline constexpr int IDD_PRINT_STATUS = 223;
inline constexpr int IDD_PRINT_BUFFER = 244;

class CPrintProgressWindows : public IPrintProgress {
public:
    // `mainWindow`: the window disabled while a job runs; may be null.
    explicit CPrintProgressWindows(wxWindow* mainWindow);
    ~CPrintProgressWindows() override;

    void BeginJob(const PrintStatusTexts& texts) override;
    void SetPageText(const std::string& text) override;
    bool Pump() override;
    bool IsAborted() const override { return m_bAborted; }
    void EndJob() override;
    void BeginPort(const std::string& portName, int cancelHandle) override;
    void SetPortPercent(int percent) override;
    void EndPort() override;
    bool ChooseOutputFile(std::string& path) override;
    // On the message line of the main window's status bar, when it is a frame with one.
    void TellOutput(int messageId, const std::vector<MessageTextArg>& args) override;

    // The status dialog while a job runs; nullptr otherwise (for tests).
    wxDialog* StatusDialog() const { return m_status; }
    wxDialog* BufferDialog() const { return m_buffer; }

private:
    wxDialog* MakeDialog(int dialogId);

    wxWindow* m_mainWindow;
    wxDialog* m_status = nullptr;
    wxStaticText* m_texts[4] = {};
    wxDialog* m_buffer = nullptr;
    wxStaticText* m_percent = nullptr;
    wxGauge* m_gauge = nullptr;
    int m_cancelHandle = -1;
    bool m_bAborted = false;
    bool m_waitHookSet = false; // the scheduler's waits run Pump while the status is up
};

} // namespace glyph
