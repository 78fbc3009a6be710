#include "dialogs/wx/OutputFileChooser.h"

#include "dialogs/OutputFileName.h"
#include "document/DocumentFile.h"
#include "document/UserInteraction.h"
#include "platform/ControlCharacters.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include <filesystem>

namespace glyph {

namespace {

bool NameExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

} // namespace

std::optional<std::string> ChooseOutputFile(wxWindow* parent, const std::string& initial, ReplaceQuestion replace)
{
    std::string proposal = initial;
    for (;;) {
        const wxFileName name(wxString::FromUTF8(proposal));
        long style = wxFD_SAVE;
        if (replace == ReplaceQuestion::ask)
            style |= wxFD_OVERWRITE_PROMPT;
        wxFileDialog dialog(parent, wxString::FromUTF8(OutputFileTitle()), name.GetPath(), name.GetFullName(),
                            wxString::FromUTF8(OutputFileWildcard()), style);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        const std::string typed = dialog.GetPath().utf8_string();
        const std::string chosen = WithOutputFileExtension(typed);
        if (replace == ReplaceQuestion::ask && chosen != typed && NameExists(chosen) &&
            UserInteraction().ShowMessage(MSG_REPLACE_FILE, {MarkedName(chosen)}, MessageButtons::yesNo,
                                          MessageIcon::warning) != MessageAnswer::yes) {
            proposal = chosen;
            continue;
        }
        return chosen;
    }
}

} // namespace glyph
