#include "dialogs/wx/PrnAdvancedWnd.h"

#include "dialogs/PrnAdvancedSheet.h"
#include "dialogs/wx/PageDialogs.h"
#include "dialogs/wx/PrintHooks.h"

#include <wx/font.h>
#include <wx/fontdlg.h>
#include <wx/settings.h>

#include <cmath>

namespace glyph {

namespace {

constexpr int kWeightBold = 700;

// The standard font dialog with screen fonts and effects.
class CFontDialogChooser : public IPrnAdvancedServices {
public:
    std::optional<PrnFontChoice> ChooseFont(const PrnFontChoice& initial) override
    {
        wxFontData data;
        data.EnableEffects(true);
        data.SetInitialFont(wxFont(wxFontInfo(initial.tenthsOfPoint / 10.0)
                                       .FaceName(wxString::FromUTF8(initial.face))
                                       .Bold(initial.weight == kWeightBold)
                                       .Italic(initial.italic)));
        wxFontDialog dialog(m_parent, data);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        const wxFont font = dialog.GetFontData().GetChosenFont();
        PrnFontChoice chosen;
        chosen.face = font.GetFaceName().utf8_string();
        chosen.tenthsOfPoint = static_cast<int>(std::lround(font.GetFractionalPointSize() * 10));
        chosen.weight = font.GetNumericWeight();
        chosen.italic = font.GetStyle() == wxFONTSTYLE_ITALIC;
        return chosen;
    }

    wxWindow* m_parent = nullptr;
};

} // namespace

bool RunPrnAdvancedSheet(wxWindow* parent, CGMDoc& doc)
{
    CFontDialogChooser fonts;
    const wxString face = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName();
    CPrnAdvancedSheet sheet(doc, fonts, face.utf8_string());
    std::vector<CControlPage*> pages(sheet.Pages().begin(), sheet.Pages().end());
    CPageSheetWnd window(
        parent, sheet.GetCaption(), pages,
        [&pages](int index) {
            pages[index]->Create();
            pages[index]->OnSetActive();
        },
        {});
    fonts.m_parent = &window;
    window.m_onOK = [&sheet] { sheet.OnOK(); };
    window.Start();
    return window.ShowModal() == wxID_OK;
}

} // namespace glyph
