// Helpers of the label-setup tests: a catalogue of an office printer (system driver,
// A4 and Letter, custom sizes up to 216 x 300 mm), a ZPL label printer (custom sizes
// up to 104 x 300 mm) and a ZPL printer whose largest paper is not known; label-stock
// groups with sheet and roll presets; and sheet services with fixed answers.
#pragma once

#include "dialogs/LabelSetupSheet.h"
#include "dialogs/LabelStockChooser.h"
#include "document/Document.h"
#include "printing/PrinterCatalog.h"
#include "services/AppOptions.h"

#include <optional>
#include <string>
#include <vector>

namespace glyph::test {

inline CupsQueueInfo SetupQueue(const std::string& name, const std::string& model, std::vector<std::string> media)
{
    CupsQueueInfo queue;
    queue.name = name;
    queue.makeAndModel = model;
    queue.info = name + " queue";
    queue.dpiX = queue.dpiY = 300;
    queue.media = std::move(media);
    CDevMode devMode;
    devMode.SetDeviceName(name);
    queue.devMode = devMode;
    return queue;
}

inline PREDEFINELABEL Preset(const std::string& name, int roll, float labelWidth, float labelHeight)
{
    PREDEFINELABEL preset;
    preset.m_strName = name;
    preset.m_nRoll = roll;
    preset.m_fLabelWidth = labelWidth;
    preset.m_fLabelHeight = labelHeight;
    preset.m_fPageWidth = roll ? 104.0f : 210.0f;
    preset.m_fPageHeight = roll ? labelHeight : 297.0f;
    preset.m_nRows = roll ? 1 : 7;
    preset.m_nColumns = roll ? 1 : 3;
    return preset;
}

class SetupCatalogue {
public:
    SetupCatalogue()
    {
        AppOptions().m_nUnit = 0;
        printers.AddQueues({SetupQueue("office", "Generic PostScript Printer",
                                       {"iso_a4_210x297mm", "na_letter_8.5x11in", "custom_min_50x50mm",
                                        "custom_max_216x300mm"}),
                            SetupQueue("zpl", "Zebra ZPL Label Printer", {"custom_min_10x10mm", "custom_max_104x300mm"}),
                            SetupQueue("nolimit", "Zebra ZPL Label Printer", {})});
        SetApplicationPrinters(&printers);
        groups.push_back(LABELGROUP{"Sheets only", {Preset("A4 3x7", 0, 63.5f, 38.1f)}, {}});
        groups.push_back(
            LABELGROUP{"Mixed", {Preset("A4 2x4", 0, 99.1f, 67.7f)}, {Preset("Roll 60x40", 1, 60.0f, 40.0f)}});
        groups.push_back(LABELGROUP{"Rolls only", {}, {Preset("Roll 100x150", 1, 100.0f, 150.0f)}});
    }
    ~SetupCatalogue() { SetApplicationPrinters(nullptr); }
    SetupCatalogue(const SetupCatalogue&) = delete;
    SetupCatalogue& operator=(const SetupCatalogue&) = delete;

    CGMPrn& Printer(const std::string& name) { return *printers.FindPrinter(name); }

    CPrinterEnum printers;
    std::vector<LABELGROUP> groups;
};

// Answers of the sheet's dialogs; the stock chooser runs the GUI-free chooser and
// takes the preset at `stockIndex`.
class FixedSetupServices : public ILabelSetupServices {
public:
    explicit FixedSetupServices(SetupCatalogue& catalogue) : m_catalogue(catalogue) {}
    bool AskYesNo(int messageId) override
    {
        questions.push_back(messageId);
        return yes;
    }
    std::optional<std::string> AskLabelName(const std::string& name) override
    {
        shownName = name;
        return labelName;
    }
    int ChooseStock(CLabelFormat& chosen, bool driverMode) override
    {
        CSelectLabel chooser(m_catalogue.printers, m_catalogue.groups);
        chooser.m_labelFormat.Assign(chosen);
        chooser.m_bDriverMode = driverMode;
        chooser.Create();
        listedGroups = chooser.Control(IDC_CHOOSER_GROUPS).items;
        printerFixed = !chooser.Control(IDC_CHOOSER_PRINTERS).enabled;
        if (stockResult == CHOOSER_OK) {
            chooser.SetSelection(IDC_CHOOSER_GROUPS, stockGroup);
            chooser.Handle(IDC_CHOOSER_GROUPS, PageEvent::Changed);
            chooser.SetSelection(IDC_CHOOSER_LABELS, stockIndex);
            chooser.Handle(IDC_CHOOSER_LABELS, PageEvent::Changed);
            chosen.Assign(chooser.m_labelFormat);
        }
        return stockResult;
    }
    bool HasPrinterSettings() const override { return hasSettings; }
    void OpenPrinterSettings(CGMPrn& printer, CLabelFormat& format) override
    {
        settingsFor = printer.GetName();
        if (editSettings)
            editSettings(format);
    }

    bool yes = false;
    std::vector<int> questions;
    std::optional<std::string> labelName;
    std::string shownName;
    int stockResult = CHOOSER_CANCEL;
    int stockGroup = 0;
    int stockIndex = 0;
    std::vector<std::string> listedGroups;
    bool printerFixed = false;
    bool hasSettings = true;
    std::string settingsFor;
    std::function<void(CLabelFormat&)> editSettings;

private:
    SetupCatalogue& m_catalogue;
};

} // namespace glyph::test
