#include "dialogs/PictureOutputDlg.h"

#include "document/LabelFormat.h"
#include "platform/Paths.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace glyph {

namespace {

constexpr int kPictureTypeCount = PICTYPE_PNG + 1;
constexpr std::string_view kColons[] = {":", "\uFF1A"}; // ASCII and full-width

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && path.front() == '/' && std::filesystem::is_directory(path, error);
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

CBWPrnSerupDlg::CBWPrnSerupDlg(CLabelFormat& format, ChooseFolder chooseFolder)
    : CControlPage(IDD_PICTURE_OUTPUT), m_pLabelFormat(&format), m_chooseFolder(std::move(chooseFolder))
{
}

std::vector<PageRow> CBWPrnSerupDlg::Layout() const
{
    return {{0, IDC_PIC_FOLDER, IDC_PIC_FOLDER_BROWSE}, {0, IDC_PIC_NAME}, {0, IDC_PIC_TYPE}, {0, IDC_PIC_ADVANCE, 0, 0, true}};
}

void CBWPrnSerupDlg::CreateControls()
{
    Add(IDC_PIC_FOLDER, CtlKind::Edit);
    // A folder reads only whole: its beginning tells where the pictures go.
    Ctl(IDC_PIC_FOLDER).wholeText = true;
    Add(IDC_PIC_FOLDER_BROWSE, CtlKind::Button);
    Add(IDC_PIC_NAME, CtlKind::Edit);
    Add(IDC_PIC_TYPE, CtlKind::DropList);
    Add(IDC_PIC_ADVANCE, CtlKind::Check);
}

void CBWPrnSerupDlg::OnInitDialog()
{
    std::vector<std::string> extensions;
    IMAGEOUTPUTSETTINGS type;
    for (type.m_nType = 0; type.m_nType < kPictureTypeCount; ++type.m_nType)
        extensions.push_back(type.GetExtension());
    Fill(IDC_PIC_TYPE, std::move(extensions));

    m_settings = IMAGEOUTPUTSETTINGS::FromLabelFormat(*m_pLabelFormat);
    SetText(IDC_PIC_FOLDER, m_settings.m_strFolder);
    SetText(IDC_PIC_NAME, m_settings.m_strName);
    Select(IDC_PIC_TYPE, m_settings.m_nType);
    SetChecked(IDC_PIC_ADVANCE, m_settings.m_nAdvance != 0);
}

void CBWPrnSerupDlg::OnCommand(int id, PageEvent event)
{
    if (id != IDC_PIC_FOLDER_BROWSE || event != PageEvent::Clicked || !m_chooseFolder)
        return;
    std::optional<std::string> folder = m_chooseFolder(ChooserStartFolder());
    if (!folder || folder->empty())
        return;
    if (folder->back() != '/')
        *folder += '/';
    SetText(IDC_PIC_FOLDER, *folder);
}

std::string CBWPrnSerupDlg::ChooserStartFolder() const
{
    for (const std::string& folder : {Text(IDC_PIC_FOLDER), GetDocumentsFolder()})
        if (IsFolder(folder))
            return WithoutTrailingSlashes(folder);
    return GetHomeFolder();
}

std::string CBWPrnSerupDlg::ChooserTitle(std::string prompt)
{
    for (const std::string_view colon : kColons)
        if (prompt.ends_with(colon))
            prompt.resize(prompt.size() - colon.size());
    while (!prompt.empty() && prompt.back() == ' ')
        prompt.pop_back();
    return prompt;
}

void CBWPrnSerupDlg::OnOK()
{
    m_settings.m_strFolder = Text(IDC_PIC_FOLDER);
    m_settings.m_strName = Text(IDC_PIC_NAME);
    m_settings.m_nType = Selection(IDC_PIC_TYPE);
    m_settings.m_nAdvance = Checked(IDC_PIC_ADVANCE) ? 1 : 0;
    m_settings.StoreIn(*m_pLabelFormat);
}

} // namespace glyph
