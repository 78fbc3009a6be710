#include "dialogs/wx/OptionsWnd.h"

#include "dialogs/LabelStockChooser.h"
#include "dialogs/Language.h"
#include "dialogs/OptionPages.h"
#include "dialogs/wx/CaptionKeys.h"
#include "dialogs/wx/DialogButtons.h"
#include "dialogs/wx/OutputFileChooser.h"
#include "dialogs/wx/HelpButton.h"
#include "dialogs/wx/PageDialogs.h"
#include "dialogs/wx/ShellHooks.h"
#include "dialogs/wx/StockButtons.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "services/Resources.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stockitem.h>

namespace glyph {

namespace {

constexpr int IDD_TEMPLATE_CHOOSER = 228;
constexpr int IDC_TEMPLATE_LIST = 2600;
constexpr const char* kTemplatePictures = "bitmaps/template_images.png";
constexpr int kTemplateImageWidth = 32;

wxString ToWx(const std::string& text)
{
    return wxString::FromUTF8(text);
}

std::string OkText()
{
    return LoadResourceString(IDS_OK_BUTTON);
}

std::string CancelText()
{
    return PlainStockButtonText(wxID_CANCEL);
}

} // namespace

bool RunOptionsSheet(wxWindow* parent, SystemOptions& options)
{
    COptionGeneralPage general(LanguagePackFolders());
    general.m_nLanguage = options.language;
    general.m_bShowTemplateOnNew = options.showTemplateOnNew;
    general.m_bOutputNoPrintObjects = options.outputNoPrintObjects;
    general.m_bDontSelectNoPrintObjects = options.dontSelectNoPrintObjects;
    general.m_bEnableScript = options.enableScript;
    general.m_nUnit = options.unit;
    wxWindow* owner = parent;
    COptionPrintPage print(CSettingsStore::Global(),
                           [&owner](const std::string& initial) { return ChooseOutputFile(owner, initial, ReplaceQuestion::none); });
    print.m_bPrintOnly = options.printOnly;
    print.m_bQuickPrintDialog = options.quickPrintDialog;
    print.m_bSetOutFileOnPrint = options.setOutFileOnPrint;

    std::vector<CControlPage*> pages{&general, &print};
    CPageSheetWnd sheet(
        parent, LoadResourceString(IDS_OPTIONS_CAPTION), pages,
        [&pages](int index) {
            pages[index]->Create();
            pages[index]->OnSetActive();
        },
        {});
    owner = &sheet;
    sheet.m_onOK = [&] {
        general.OnApply();
        print.OnApply();
    };
    sheet.Start();
    if (sheet.ShowModal() != wxID_OK)
        return false;
    options.language = general.m_nLanguage;
    options.showTemplateOnNew = general.m_bShowTemplateOnNew;
    options.outputNoPrintObjects = general.m_bOutputNoPrintObjects;
    options.dontSelectNoPrintObjects = general.m_bDontSelectNoPrintObjects;
    options.enableScript = general.m_bEnableScript;
    options.unit = general.m_nUnit;
    options.printOnly = print.m_bPrintOnly;
    options.quickPrintDialog = print.m_bQuickPrintDialog;
    options.setOutFileOnPrint = print.m_bSetOutFileOnPrint;
    return true;
}

std::optional<std::string> RunRemarkDialog(wxWindow* parent, const std::string& remark)
{
    CDocRemarkDlg remarkPage;
    remarkPage.m_strRemark = remark;
    CPageDialogWnd dialog(parent, remarkPage.GetTitle(), remarkPage,
                          {{wxID_OK, OkText(), ButtonPlace::affirmative}, {wxID_CANCEL, CancelText(), ButtonPlace::cancel}},
                          [&remarkPage](int id) {
                              if (id == wxID_OK)
                                  remarkPage.OnOK();
                              return true;
                          });
    dialog.SetSize(wxSize(std::max(dialog.GetSize().x, 460), dialog.GetSize().y));
    dialog.Centre();
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return remarkPage.m_strRemark;
}

CSelTemplateDlg::CSelTemplateDlg(wxWindow* parent, const std::string& names)
    : wxDialog(parent, wxID_ANY, ToWx(LoadResourceString(PageTitleTextId(IDD_TEMPLATE_CHOOSER)))),
      m_entries(TemplateEntries(names))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* caption =
        new wxStaticText(this, wxID_ANY, ToWx(LoadResourceString(CaptionTextId(IDD_TEMPLATE_CHOOSER, IDC_TEMPLATE_LIST))));
    sizer->Add(caption, 0, wxALL, 10);
    // Large icons side by side from the list's top left, across its whole width.
    m_list = new wxListCtrl(this, IDC_TEMPLATE_LIST, wxDefaultPosition, wxSize(420, 240),
                            wxLC_ICON | wxLC_ALIGN_LEFT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    wxBitmap strip;
    strip.LoadFile(ToWx(GetDataFolder() + "/" + kTemplatePictures), wxBITMAP_TYPE_PNG);
    auto* images = new wxImageList(kTemplateImageWidth, kTemplateImageWidth, true);
    if (strip.IsOk()) {
        wxImage whole = strip.ConvertToImage();
        for (int x = 0; x + kTemplateImageWidth <= whole.GetWidth(); x += kTemplateImageWidth) {
            wxImage part = whole.GetSubImage(wxRect(x, 0, kTemplateImageWidth, whole.GetHeight()));
            part.SetMaskColour(255, 0, 255);
            images->Add(wxBitmap(part));
        }
    }
    m_list->AssignImageList(images, wxIMAGE_LIST_NORMAL);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_list->InsertItem(static_cast<long>(i), ToWx(m_entries[i]), i == 0 ? 0 : 1);
    LabelControl(*caption, *m_list);
    sizer->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    auto* ok = new wxButton(this, wxID_OK, ToWx(OkText()));
    auto* cancel = new wxButton(this, wxID_CANCEL, ToWx(CancelText()));
    auto* help = new wxButton(this, wxID_HELP, ToWx(PlainStockButtonText(wxID_HELP)));
    sizer->Add(MakeButtonRow({{ok, ButtonPlace::affirmative}, {cancel, ButtonPlace::cancel}, {help, ButtonPlace::help}}),
               0, wxEXPAND | wxALL, 10);
    PlainStockButtons(*this);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowNoHelpBook(this); }, wxID_HELP);
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnOK(); });
    Centre();
}

void CSelTemplateDlg::OnOK()
{
    const long selected = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    m_strTemplate = ChosenTemplate(m_entries, static_cast<int>(selected));
    EndModal(wxID_OK);
}

} // namespace glyph
