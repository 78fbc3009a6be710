// The application's New and System Options commands without their windows: which
// document New makes (a blank one, or one from a template the user chose), and how
// the options chosen in the options sheet are taken over and stored.
#pragma once

#include "dialogs/SystemOptions.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyph {

class CSettingsStore;

// The folders of label templates offered by New, in the order a name is looked up:
// the user's own (where Save as template proposes to save), then "Template" in the
// read-only data folder.
std::vector<std::string> TemplateFolders();
// The names of the "*.ldt" files of a folder (directories skipped), each the part of
// the file name before its first ".", each followed by a line feed; sorted.
std::string TemplateNameList(const std::string& folder);

struct NewDocumentAction {
    enum class Kind { blank, openTemplate, nothing };
    Kind kind = Kind::blank;
    std::string path; // openTemplate: the template file
};
// The chooser gets the name list; nullopt when cancelled, an empty name for a blank
// label, else the chosen name.
using TemplateChooser = std::function<std::optional<std::string>(const std::string& names)>;
// The chooser is offered the names of all the folders, sorted, each once; a chosen
// name opens from the first folder that lists it. Without the option, or with no
// template, or without a chooser: a blank document.
NewDocumentAction ChooseNewDocument(bool showTemplates, const std::vector<std::string>& folders,
                                    const TemplateChooser& choose);

// The options in use.
SystemOptions CurrentSystemOptions();

struct SystemOptionsOutcome {
    bool unitChanged = false;      // every view is to be redrawn
    bool printOnlyChanged = false; // the title is to be rebuilt
};
// Takes over the options chosen (after OK), in this order: the language through
// `switchLanguage`; ShowTemplateOnNewDocument, DontSelectNoprintObject and
// EnableScript stored and written; Unit and PrintOnly only when they changed; the
// print-hidden-objects flag stored, never written; SPrintDlg and SetOutFileOnPrint.
SystemOptionsOutcome ApplySystemOptions(const SystemOptions& chosen, CSettingsStore& store,
                                        const std::function<bool(int row)>& switchLanguage);

} // namespace glyph
