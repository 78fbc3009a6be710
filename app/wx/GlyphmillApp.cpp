// The program's entry point: the wx application object.
#include <wx/app.h>
#include <wx/frame.h>

#include <cstdio>
#include <string_view>

namespace {

class CGMApp : public wxApp {
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Glyphmill"); // wx owns top-level windows
        frame->Show();
        return true;
    }
};

} // namespace

// --version must work without a display, so it is answered before wx starts GTK.
int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") {
            std::printf("Glyphmill %s\n", GLYPH_VERSION);
            return 0;
        }
    }
    wxApp::SetInstance(new CGMApp());
    return wxEntry(argc, argv);
}
