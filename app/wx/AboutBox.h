// The About box with its web link, and the splash window shown at start: both show
// the program's picture with the version line and the legal notice.
#pragma once

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <chrono>

class wxGenericHyperlinkCtrl;
class wxHyperlinkEvent;

namespace glyph {

// The picture (bitmap 158); not ok when it is missing.
wxBitmap LoadAboutPicture();

class CAboutDlg : public wxDialog {
public:
    explicit CAboutDlg(wxWindow* parent);

    wxGenericHyperlinkCtrl* GetLink() const { return m_link; }
    // Opens the link's address; it turns visited only when that succeeded.
    void OpenLink();

private:
    void OnPaint(wxPaintEvent& event);

    wxBitmap m_bitmap;
    wxGenericHyperlinkCtrl* m_link = nullptr;
};

class CSplashWnd : public wxFrame {
public:
    // Allows or forbids the splash window (a start for embedding or automation).
    static void EnableSplashScreen(bool enable);
    // How long the splash window stays when no key or button hides it first.
    static constexpr std::chrono::milliseconds kShowTime{1000};
    // Shows the splash window over the frame when allowed and none is up, for
    // `showFor` at most.
    static void ShowSplashScreen(wxWindow* parent, std::chrono::milliseconds showFor = kShowTime);
    // The splash window that is up, or none.
    static CSplashWnd* Current();
    // While a splash window is up, a key or button press hides it and is eaten.
    static bool PreTranslateAppMessage(const wxEvent& event);

    void HideSplashScreen();

private:
    CSplashWnd(wxWindow* parent, const wxBitmap& bitmap, std::chrono::milliseconds showFor);
    ~CSplashWnd() override;
    void OnPaint(wxPaintEvent& event);

    wxBitmap m_bitmap;
    wxTimer m_timer;
};

} // namespace glyph
