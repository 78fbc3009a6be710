#include "app/wx/AboutBox.h"

#include "app/ShellTexts.h"
#include "dialogs/wx/DesktopOpen.h"
#include "editor/wx/CommandIds.h"
#include "platform/Paths.h"
#include "services/AppOptions.h"
#include "services/Resources.h"
#include "services/StringUtil.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/hyperlink.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

namespace glyph {

namespace {

constexpr int IDD_ABOUTBOX = 100;
constexpr int IDC_LINK = 2100;
constexpr int IDS_ABOUT_CAPTION = 57664;
constexpr const char* kPictureFile = "bitmaps/about.png";

// Places of the texts and controls over the picture.
const wxPoint kVersionAt(150, 200);
const wxPoint kNoticeAt(150, 272);
const wxPoint kAddressAt(150, 290);
const wxPoint kOkAt(425, 293);
const wxPoint kLinkAt(150, 290);

CSplashWnd* g_splash = nullptr;
bool g_splashEnabled = true;

wxString Utf8(const std::string& text) { return wxString::FromUTF8(text); }

// The version line and the legal notice (and the address on the splash window).
void DrawTexts(wxDC& dc, bool withAddress)
{
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(Utf8(VersionLine(AppOptions().IsPrintOnlyMode())), kVersionAt);
    dc.DrawText(Utf8(LoadResourceString(IDS_LEGAL_NOTICE)), kNoticeAt);
    if (withAddress)
        dc.DrawText(Utf8(MakerWebAddress()), kAddressAt);
}

} // namespace

wxBitmap LoadAboutPicture()
{
    wxBitmap bitmap;
    bitmap.LoadFile(Utf8(GetDataFolder() + "/" + kPictureFile), wxBITMAP_TYPE_PNG);
    return bitmap;
}

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, IDD_ABOUTBOX, Utf8(MenuTextAsCaption(LoadResourceString(IDS_ABOUT_CAPTION))), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const std::string address = MakerWebAddress();
    m_link = new wxGenericHyperlinkCtrl(this, IDC_LINK, Utf8(address), Utf8(address)); // owned by the dialog
    m_link->SetNormalColour(wxColour(0, 0, 238));
    m_link->SetVisitedColour(wxColour(85, 26, 139));
    m_link->SetHoverColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    m_link->SetToolTip(Utf8(address));
    m_link->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent&) { OpenLink(); });
    auto* ok = new wxButton(this, wxID_OK); // owned by the dialog
    ok->SetDefault();

    m_bitmap = LoadAboutPicture();
    if (m_bitmap.IsOk()) {
        // The picture's size; the link and OK at their places over it.
        SetClientSize(m_bitmap.GetWidth(), m_bitmap.GetHeight());
        ok->Move(kOkAt);
        m_link->Move(kLinkAt);
    } else {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->AddSpacer(120);
        sizer->Add(m_link, 0, wxALL, 10);
        sizer->Add(ok, 0, wxALIGN_RIGHT | wxALL, 10);
        SetSizerAndFit(sizer);
    }
    CentreOnParent();
    Bind(wxEVT_PAINT, &CAboutDlg::OnPaint, this);
}

void CAboutDlg::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (m_bitmap.IsOk())
        dc.DrawBitmap(m_bitmap, 0, 0);
    DrawTexts(dc, false);
}

void CAboutDlg::OpenLink()
{
    // The opener may wait for the browser it starts to close: the box goes on
    // meanwhile. Once the opener ends, the link shows as visited, or its failure is
    // told over the box (over the main window when the box has gone).
    OpenWithDesktop(m_link->GetURL().utf8_string(),
                    [owner = wxWeakRef<wxWindow>(this), link = wxWeakRef<wxGenericHyperlinkCtrl>(m_link)](
                        const OpenerResult& result) {
                        const std::optional<std::string> trouble = HyperlinkTrouble(result);
                        if (!trouble) {
                            if (link) {
                                link->SetVisited(true);
                                link->Refresh();
                            }
                            return;
                        }
                        wxBell();
                        wxWindow* parent = owner ? owner.get() : wxTheApp->GetTopWindow();
                        wxMessageBox(Utf8(*trouble), Utf8(std::string(kProgramName)), wxOK | wxICON_EXCLAMATION,
                                     parent);
                    });
}

void CSplashWnd::EnableSplashScreen(bool enable) { g_splashEnabled = enable; }

CSplashWnd* CSplashWnd::Current() { return g_splash; }

void CSplashWnd::ShowSplashScreen(wxWindow* parent, std::chrono::milliseconds showFor)
{
    if (!g_splashEnabled || g_splash)
        return;
    const wxBitmap bitmap = LoadAboutPicture();
    if (!bitmap.IsOk())
        return;
    g_splash = new CSplashWnd(parent, bitmap, showFor); // wx owns top-level windows
    // The size goes to the window manager with the window's first map, and again once
    // shown: without a manager GTK takes the size of an undecorated window only then,
    // and a manager that is asked for the size late keeps the window at one pixel.
    // At start the main window shows after the command line's documents are open:
    // over a parent not yet on the screen the splash is centred on the screen.
    const auto centre = [parent] {
        if (parent != nullptr && parent->IsShown())
            g_splash->Centre();
        else
            g_splash->CentreOnScreen();
    };
    g_splash->SetMinClientSize(bitmap.GetSize());
    g_splash->SetClientSize(bitmap.GetSize());
    centre();
    g_splash->Show();
    g_splash->SetClientSize(bitmap.GetSize());
    centre();
    g_splash->Update();
}

CSplashWnd::CSplashWnd(wxWindow* parent, const wxBitmap& bitmap, std::chrono::milliseconds showFor)
    : wxFrame(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, bitmap.GetSize(),
              wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT | wxBORDER_NONE | wxSTAY_ON_TOP),
      m_bitmap(bitmap),
      m_timer(this)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CSplashWnd::OnPaint, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { HideSplashScreen(); });
    m_timer.StartOnce(static_cast<int>(showFor.count()));
}

CSplashWnd::~CSplashWnd()
{
    if (g_splash == this)
        g_splash = nullptr;
}

void CSplashWnd::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.DrawBitmap(m_bitmap, 0, 0);
    DrawTexts(dc, true);
}

void CSplashWnd::HideSplashScreen()
{
    m_timer.Stop();
    if (g_splash == this)
        g_splash = nullptr;
    wxWindow* parent = GetParent();
    Destroy();
    // What the splash covered comes back as exposed parts of the main window, which
    // are painted at once; the rest of the window stays as it is on the screen.
    if (parent)
        parent->Update();
}

bool CSplashWnd::PreTranslateAppMessage(const wxEvent& event)
{
    if (!g_splash)
        return false;
    const wxEventType type = event.GetEventType();
    const bool press = type == wxEVT_KEY_DOWN || type == wxEVT_CHAR_HOOK || type == wxEVT_LEFT_DOWN ||
                       type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN || type == wxEVT_LEFT_DCLICK;
    if (!press)
        return false;
    g_splash->HideSplashScreen();
    return true;
}

} // namespace glyph
