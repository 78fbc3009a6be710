// The settings of the picture-file printer: the folder the pictures go to, the next
// file name, the picture type and whether the name advances after a job, kept in
// label-format property 307. The window shows the page and asks for a folder through
// the chooser it gives, which opens on the folder the field names, or on the user's
// documents folder when the field names none that is there.
#pragma once

#include "dialogs/ControlPage.h"
#include "printing/ImageOutputSettings.h"

#include <functional>
#include <optional>
#include <string>

namespace glyph {

class CLabelFormat;

inline constexpr int IDD_PICTURE_OUTPUT = 245;
inline constexpr int IDC_PIC_FOLDER_BROWSE = 3351;
inline constexpr int IDC_PIC_FOLDER = 3352;
inline constexpr int IDC_PIC_TYPE = 3353;
inline constexpr int IDC_PIC_NAME = 3355;
inline constexpr int IDC_PIC_ADVANCE = 3356;

class CBWPrnSerupDlg : public CControlPage {
public:
    // `chooseFolder` is the folder browser, opened at a folder; nothing on Cancel.
    using ChooseFolder = std::function<std::optional<std::string>(const std::string& initial)>;
    CBWPrnSerupDlg(CLabelFormat& format, ChooseFolder chooseFolder);

    std::vector<PageRow> Layout() const override;
    // Stores the shown values into property 307.
    void OnOK();
    const IMAGEOUTPUTSETTINGS& Settings() const { return m_settings; }
    // The folder the browser opens on: the folder field's when it is a folder that
    // is there, else the user's documents folder (their home when that is missing).
    std::string ChooserStartFolder() const;
    // The browser's title from the toolkit's prompt for choosing a folder: a title
    // carries no colon at its end ("Choose a directory:", "选择目录：").
    static std::string ChooserTitle(std::string prompt);

protected:
    void CreateControls() override;
    void OnInitDialog() override;
    void OnCommand(int id, PageEvent event) override;

private:
    CLabelFormat* m_pLabelFormat;
    ChooseFolder m_chooseFolder;
    IMAGEOUTPUTSETTINGS m_settings;
};

} // namespace glyph
