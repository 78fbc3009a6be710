// Helpers of the window tests: letting wx run until the screen is up to date, waiting
// for a window to be mapped, and grabbing a window's pixels from the screen into the
// build's test-artefacts folder.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <dlfcn.h>
#include <cstdio>

#include <filesystem>
#include <string>

namespace glyph::test {

// Runs pending events (paints, sizes, idle) for a while.
inline void Settle(int rounds = 10)
{
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->ProcessPendingEvents();
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
        wxMilliSleep(10);
    }
}

// The window's client area as it stands on the screen. GTK 3 cannot copy from a
// window's wx context, so the pixels come from the X root window through GDK, whose
// functions the running program has loaded with wx.
inline wxImage GrabScreen(const wxPoint& origin, const wxSize& size);

inline wxImage Grab(wxWindow* window)
{
    window->Update();
    return GrabScreen(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
}

// True when every pixel of the image has the first pixel's colour.
inline bool OneColour(const wxImage& image)
{
    const unsigned char* p = image.GetData();
    const long count = static_cast<long>(image.GetWidth()) * image.GetHeight();
    for (long i = 1; i < count; ++i)
        if (p[3 * i] != p[0] || p[3 * i + 1] != p[1] || p[3 * i + 2] != p[2])
            return false;
    return true;
}

// The pixels of a top-level window, read from its own drawable: under a window
// manager its place on the screen is the manager's, and other windows may lie over it.
inline wxImage GrabTopLevel(wxWindow* window);

// The whole window with its frame's bars (menu, tool and status bars). A window
// manager maps a new top-level window a moment after the program shows it, so a
// grab that finds the area still one colour waits for the window to appear.
inline wxImage GrabWhole(wxWindow* window)
{
    const auto grab = [window] {
        window->Update();
        return window->IsTopLevel() ? GrabTopLevel(window)
                                    : GrabScreen(window->GetScreenPosition(), window->GetSize());
    };
    wxImage image = grab();
    // Events run while waiting: a window that closes itself meanwhile (a timer, a key)
    // ends the wait with what was grabbed.
    wxWeakRef<wxWindow> alive(window);
    for (int attempt = 0; attempt < 40 && OneColour(image); ++attempt) {
        Settle(1);
        if (!alive)
            break;
        image = grab();
    }
    return image;
}

// Waits until the window manager has put the window on the screen.
inline void WaitUntilMapped(wxWindow* window)
{
    using WidgetWindowFn = void* (*)(void*);
    using ViewableFn = int (*)(void*);
    const auto widgetWindow = reinterpret_cast<WidgetWindowFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    const auto viewable = reinterpret_cast<ViewableFn>(dlsym(RTLD_DEFAULT, "gdk_window_is_viewable"));
    for (int i = 0; i < 200 && widgetWindow && viewable; ++i) {
        void* gdkWindow = window->GetHandle() ? widgetWindow(window->GetHandle()) : nullptr;
        if (gdkWindow && viewable(gdkWindow))
            break;
        Settle(1);
    }
    Settle(5);
}

// The pixels of a rectangle of a GDK window (the screen's root window, or a window's
// own drawable), read through GDK, whose functions the running program has loaded
// with wx.
inline wxImage GrabGdkWindow(void* gdkWindow, const wxPoint& origin, const wxSize& size)
{
    using FromWindowFn = void* (*)(void*, int, int, int, int);
    using PixelsFn = unsigned char* (*)(const void*);
    using IntFn = int (*)(const void*);
    using UnrefFn = void (*)(void*);
    const auto fromWindow = reinterpret_cast<FromWindowFn>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window"));
    const auto pixels = reinterpret_cast<PixelsFn>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_pixels"));
    const auto stride = reinterpret_cast<IntFn>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_rowstride"));
    const auto channels = reinterpret_cast<IntFn>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_n_channels"));
    const auto unref = reinterpret_cast<UnrefFn>(dlsym(RTLD_DEFAULT, "g_object_unref"));
    wxImage image(size.x, size.y);
    if (!gdkWindow || !fromWindow || !pixels || !stride || !channels || !unref)
        return image;
    void* pixbuf = fromWindow(gdkWindow, origin.x, origin.y, size.x, size.y);
    if (!pixbuf)
        return image;
    const unsigned char* data = pixels(pixbuf);
    const int rowBytes = stride(pixbuf);
    const int n = channels(pixbuf);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const unsigned char* p = data + y * rowBytes + x * n;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    unref(pixbuf);
    return image;
}

// The pixels of a rectangle of the screen.
inline wxImage GrabScreen(const wxPoint& origin, const wxSize& size)
{
    using RootFn = void* (*)();
    const auto root = reinterpret_cast<RootFn>(dlsym(RTLD_DEFAULT, "gdk_get_default_root_window"));
    return GrabGdkWindow(root ? root() : nullptr, origin, size);
}

inline wxImage GrabTopLevel(wxWindow* window)
{
    using WidgetWindowFn = void* (*)(void*);
    using SizeFn = int (*)(void*);
    const auto widgetWindow = reinterpret_cast<WidgetWindowFn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    const auto width = reinterpret_cast<SizeFn>(dlsym(RTLD_DEFAULT, "gdk_window_get_width"));
    const auto height = reinterpret_cast<SizeFn>(dlsym(RTLD_DEFAULT, "gdk_window_get_height"));
    void* gdkWindow = widgetWindow && window->GetHandle() ? widgetWindow(window->GetHandle()) : nullptr;
    if (!gdkWindow || !width || !height)
        return GrabScreen(window->GetScreenPosition(), window->GetSize());
    return GrabGdkWindow(gdkWindow, wxPoint(0, 0), wxSize(width(gdkWindow), height(gdkWindow)));
}

inline void SaveArtefact(const wxImage& image, const std::string& name)
{
    const std::filesystem::path folder = GLYPH_BUILD_DIR "/test-artefacts";
    std::filesystem::create_directories(folder);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler); // wx owns its image handlers
    image.SaveFile(wxString::FromUTF8((folder / (name + ".png")).string()), wxBITMAP_TYPE_PNG);
}

// Pixels that differ between two images of one size (all of them when the sizes differ).
inline long DifferentPixels(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize())
        return static_cast<long>(a.GetWidth()) * a.GetHeight() + 1;
    long count = 0;
    const unsigned char* pa = a.GetData();
    const unsigned char* pb = b.GetData();
    for (long i = 0; i < static_cast<long>(a.GetWidth()) * a.GetHeight(); ++i)
        if (pa[3 * i] != pb[3 * i] || pa[3 * i + 1] != pb[3 * i + 1] || pa[3 * i + 2] != pb[3 * i + 2])
            ++count;
    return count;
}

// Makes every wx assertion a failure of the test that raised it (or of the program,
// outside a test) instead of a dialog that waits for a person: an assertion in the
// windows is a fault the user would meet.
inline void FailOnWxAssertions()
{
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg) {
        ADD_FAILURE() << "wx assertion \"" << cond.utf8_string() << "\" in " << func.utf8_string()
                      << " (" << file.utf8_string() << ":" << line << "): " << msg.utf8_string();
    });
}

} // namespace glyph::test
