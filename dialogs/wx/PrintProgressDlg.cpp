#include "dialogs/wx/PrintProgressDlg.h"

#include "dialogs/ObjectPage.h"
#include "dialogs/wx/OutputFileChooser.h"
#include "dialogs/wx/PrintHooks.h"
#include "platform/ControlCharacters.h"
#include "services/MessageText.h"
#include "services/Resources.h"
#include "services/SchedulerConnection.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace glyph {

namespace {

// Controls of the status dialog: document, printer, port, page.
constexpr int kStatusControls[] = {201, 202, 203, 204};
constexpr int IDC_BUFFER_PORT = 3253;
constexpr int IDC_BUFFER_PERCENT = 3252;
constexpr int IDC_BUFFER_GAUGE = 3251;
constexpr int kMinTextWidth = 280;
// How long a shown window is waited for to be mapped and painted: only a display
// that never maps it takes that long.
constexpr std::chrono::seconds kShowLimit{5};
// How long one wait for the display's next event lasts at most.
constexpr int kDisplayWaitMs = 20;

wxString Text(const std::string& text) { return wxString::FromUTF8(text); }

// A status text, which names the document, the printer and the port: shown on one
// line with its control characters replaced, and an "&" as itself.
wxString StatusText(const std::string& text)
{
    return wxControl::EscapeMnemonics(Text(ReplaceControlCharacters(text, TextLayout::escape)));
}

wxString ResourceText(int id, const char* fallback)
{
    const std::string text = LoadResourceString(id);
    return Text(text.empty() ? std::string(fallback) : text);
}

// Waits until the display has something for the program, at most kDisplayWaitMs.
void WaitForDisplay(GdkDisplay* display)
{
    if (GDK_IS_X11_DISPLAY(display)) {
        pollfd ready{ConnectionNumber(gdk_x11_display_get_xdisplay(display)), POLLIN, 0};
        ::poll(&ready, 1, kDisplayWaitMs);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kDisplayWaitMs));
}

// Shows the window, then lets only input and painting run until the window manager
// has put it on the screen and GTK has painted it there: the job that follows lets
// no event run for a while, and the window must not stand on the screen meanwhile
// with what lay under it.
void ShowDrawn(wxDialog& dialog)
{
    dialog.Show();
    GtkWidget* widget = dialog.GetHandle();
    GdkFrameClock* clock = widget ? gtk_widget_get_frame_clock(widget) : nullptr;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (clock == nullptr || loop == nullptr)
        return;
    struct Watch {
        GtkWidget* widget;
        bool painted = false;
    } watch{widget};
    // A frame painted before the window was viewable went nowhere.
    const gulong handler = g_signal_connect(clock, "after-paint",
                                            G_CALLBACK(+[](GdkFrameClock*, gpointer data) {
                                                auto& seen = *static_cast<Watch*>(data);
                                                GdkWindow* window = gtk_widget_get_window(seen.widget);
                                                if (window && gdk_window_is_viewable(window))
                                                    seen.painted = true;
                                            }),
                                            &watch);
    GdkDisplay* display = gtk_widget_get_display(widget);
    const auto limit = std::chrono::steady_clock::now() + kShowLimit;
    while (!watch.painted && dialog.IsShown() && std::chrono::steady_clock::now() < limit) {
        loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
        if (!watch.painted)
            WaitForDisplay(display);
    }
    g_signal_handler_disconnect(clock, handler);
    // The X server has drawn what GTK painted.
    gdk_display_sync(display);
}

} // namespace

CPrintProgressWindows::CPrintProgressWindows(wxWindow* mainWindow) : m_mainWindow(mainWindow) {}

CPrintProgressWindows::~CPrintProgressWindows()
{
    EndPort();
    EndJob();
}

wxDialog* CPrintProgressWindows::MakeDialog(int dialogId)
{
    auto* dialog = new wxDialog(m_mainWindow, wxID_ANY, ResourceText(PageTitleTextId(dialogId), "Printing"),
                                wxDefaultPosition, wxDefaultSize, wxCAPTION);
    return dialog;
}

void CPrintProgressWindows::BeginJob(const PrintStatusTexts& texts)
{
    EndJob();
    m_bAborted = false;
    m_status = MakeDialog(IDD_PRINT_STATUS);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const std::string* values[] = {&texts.document, &texts.printer, &texts.port, &texts.page};
    for (int i = 0; i < 4; ++i) {
        m_texts[i] = new wxStaticText(m_status, kStatusControls[i], StatusText(*values[i]), wxDefaultPosition,
                                      wxSize(kMinTextWidth, -1), wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
        sizer->Add(m_texts[i], 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    }
    auto* cancel = new wxButton(m_status, wxID_CANCEL, ResourceText(ControlTextId(IDD_PRINT_STATUS, 2), "Cancel"));
    sizer->Add(cancel, 0, wxALIGN_CENTRE | wxALL, 10);
    // Cancel closes the dialog at once; the loop stops after the batch it is writing,
    // and the main window stays disabled until then (EndJob).
    const auto cancelJob = [this] {
        m_bAborted = true;
        m_status->Hide();
    };
    cancel->Bind(wxEVT_BUTTON, [cancelJob](wxCommandEvent&) { cancelJob(); });
    m_status->Bind(wxEVT_CLOSE_WINDOW, [cancelJob](wxCloseEvent&) { cancelJob(); });
    m_status->SetSizerAndFit(sizer);
    m_status->CentreOnParent();
    if (m_mainWindow)
        m_mainWindow->Disable();
    ShowDrawn(*m_status);
    // While the job waits for the print system, the window paints and its Cancel
    // answers; a Cancel ends the waits that may still end (until the job's data go).
    SetSchedulerWaitHook([this] { return !Pump() || m_bAborted; });
    m_waitHookSet = true;
}

void CPrintProgressWindows::SetPageText(const std::string& text)
{
    if (m_status && m_texts[3])
        m_texts[3]->SetLabel(StatusText(text));
}

bool CPrintProgressWindows::Pump()
{
    // Only input and painting run, so that no other command starts inside the job.
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop == nullptr)
        return true;
    loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    return loop->IsRunning();
}

void CPrintProgressWindows::EndJob()
{
    if (m_waitHookSet) {
        SetSchedulerWaitHook(nullptr);
        m_waitHookSet = false;
    }
    if (!m_status)
        return;
    if (m_mainWindow)
        m_mainWindow->Enable();
    m_status->Destroy();
    m_status = nullptr;
    for (auto*& text : m_texts)
        text = nullptr;
}

void CPrintProgressWindows::BeginPort(const std::string& portName, int cancelHandle)
{
    EndPort();
    m_cancelHandle = cancelHandle;
    m_buffer = MakeDialog(IDD_PRINT_BUFFER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(m_buffer, IDC_BUFFER_PORT, Text(portName)), 0, wxALL, 8);
    m_gauge = new wxGauge(m_buffer, IDC_BUFFER_GAUGE, 100, wxDefaultPosition, wxSize(kMinTextWidth, -1));
    m_gauge->SetValue(0);
    sizer->Add(m_gauge, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    m_percent = new wxStaticText(m_buffer, IDC_BUFFER_PERCENT, "0 %");
    sizer->Add(m_percent, 0, wxALL, 8);
    auto* cancel = new wxButton(m_buffer, wxID_CANCEL, ResourceText(ControlTextId(IDD_PRINT_BUFFER, 2), "Cancel"));
    sizer->Add(cancel, 0, wxALIGN_CENTRE | wxALL, 10);
    // Enter does not close the dialog; Cancel signals the port writer and closes it at
    // once, while the transfer ends behind it (EndPort).
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_cancelHandle >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(m_cancelHandle, &one, sizeof one);
        }
        m_buffer->Hide();
    });
    m_buffer->SetSizerAndFit(sizer);
    m_buffer->CentreOnParent();
    if (m_mainWindow)
        m_mainWindow->Disable();
    m_buffer->Show();
    m_buffer->Update();
}

void CPrintProgressWindows::SetPortPercent(int percent)
{
    if (!m_buffer)
        return;
    m_gauge->SetValue(std::clamp(percent, 0, 100));
    m_percent->SetLabel(wxString::Format("%d %%", percent));
}

void CPrintProgressWindows::EndPort()
{
    if (!m_buffer)
        return;
    if (m_mainWindow)
        m_mainWindow->Enable();
    m_buffer->Destroy();
    m_buffer = nullptr;
    m_gauge = nullptr;
    m_percent = nullptr;
    m_cancelHandle = -1;
}

bool CPrintProgressWindows::ChooseOutputFile(std::string& path)
{
    const std::optional<std::string> chosen = glyph::ChooseOutputFile(m_mainWindow, path, ReplaceQuestion::ask);
    if (!chosen)
        return false;
    path = *chosen;
    return true;
}

void CPrintProgressWindows::TellOutput(int messageId, const std::vector<MessageTextArg>& args)
{
    auto* frame = dynamic_cast<wxFrame*>(m_mainWindow);
    if (!frame || !frame->GetStatusBar())
        return;
    const std::string text = LoadMessageText(messageId, args, MessageMedium::window);
    // The message line, where the idle text stands until a prompt or the next job.
    frame->SetStatusText(wxString::FromUTF8(text), std::max(frame->GetStatusBarPane(), 0));
}

} // namespace glyph
