// Windows of the editor and the dialogs that the shell opens for the model. The
// application installs them when it starts (InstallWindowHooks); the shell's answer
// without one is given beside each hook.
#pragma once

#include "dialogs/SystemOptions.h"
#include "document/DocumentFile.h"

#include <functional>
#include <optional>
#include <string>

class wxWindow;

namespace glyph {

class CGMDoc;

struct ShellHooks {
    // The label-stock chooser; without one a new document keeps its default stock.
    std::function<StockChoice(wxWindow* parent, CGMDoc& doc, CLabelFormat& stock)> chooseLabelStock;
    // The label setup sheet; without one nothing changes (false).
    std::function<bool(wxWindow* parent, CGMDoc& doc, CLabelFormat& format)> editLabelSetup;
    // The remark dialog; without one the remark stays (nullopt).
    std::function<std::optional<std::string>(wxWindow* parent, const std::string& remark)> editRemark;
    // The template chooser of New (the name list, nullopt on Cancel, empty for a blank
    // label); without one New makes a blank document.
    std::function<std::optional<std::string>(wxWindow* parent, const std::string& names)> chooseTemplate;
    // The options sheet on the options in use; true on OK. Without one the System
    // Options command is disabled.
    std::function<bool(wxWindow* parent, SystemOptions& options)> editSystemOptions;
    // The format bar: made once by the main frame, then bound to the active document.
    std::function<wxWindow*(wxWindow* parent, int id)> makeFormatBar;
    std::function<void(wxWindow* formatBar, CGMDoc* doc)> bindFormatBar;
    // Its texts and size list follow a switch of the interface language (the row).
    std::function<void(wxWindow* formatBar, int language)> setFormatBarLanguage;
};

ShellHooks& GetShellHooks();

} // namespace glyph
