// Every menu and every dialog window gives each access key (the letter after "&")
// once, in both string tables: with two controls on one letter, Alt+letter only moves
// between them and presses neither. The dialogs are read from the string tables,
// where a dialog's texts lie at its id times 100000 plus the control's id (its
// controls' texts, the captions at + 60000, the texts of one of several variants
// shown one at a time at + 70000 + 100 x the variant); the pages whose controls
// change with their state (the barcode page by symbology, the text page by its kind
// of text) are read from the pages themselves in each state. The stock OK, Cancel
// and Help buttons of the sheets and dialogs carry no access key (Enter and Escape
// answer OK and Cancel); the buttons a dialog names itself are among its texts.
#include "SheetTestSupport.h"

#include "dialogs/BarcodePage.h"
#include "dialogs/ControlPage.h"
#include "dialogs/ObjectSheet.h"
#include "dialogs/TextPage.h"
#include "editor/MenuData.h"
#include "editor/ViewInput.h"
#include "objects/DrawBarcode.h"
#include "objects/DrawText.h"
#include "services/ResourcePack.h"
#include "services/Resources.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace glyph {
namespace {

// The OK button text of the dialogs that name it themselves (the label name, the
// remark and the template chooser; the label chooser holds it among its own).
constexpr int IDS_OK_BUTTON_TEXT = 21900001;

// Texts of a dialog that lie outside its id range, shown with its own.
const std::map<int, std::vector<int>> kOtherTexts = {
    {222, {IDS_OK_BUTTON_TEXT}},
    {227, {IDS_OK_BUTTON_TEXT}},
    {228, {IDS_OK_BUTTON_TEXT}},
};
// A control that takes one of several texts by the dialog's state: each is a variant.
const std::map<int, std::vector<std::vector<int>>> kRelabels = {
    {209, {{14089}, {14091}, {14088}}},        // the data-source page's value caption, by kind
    {216, {{19003}, {19004}}},                 // the data source's browse button, by kind
    {242, {{14328, 14329}, {14330, 14331}}},   // the port page: serial or parallel
};
// The pages read in their states below.
const std::set<int> kStatePages = {IDD_BARCODE_PAGE, IDD_TEXT_PAGE};

// The letter after the first single "&", lower-cased (a UTF-8 sequence as it is);
// empty when the text has none.
std::string Mnemonic(const std::string& text)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i + 1]);
        if (c < 0x80)
            return std::string(1, static_cast<char>(std::tolower(c)));
        std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        return text.substr(i + 1, length);
    }
    return {};
}

// Adds a failure for each letter two of the texts share.
void ExpectEachLetterOnce(const std::vector<std::string>& texts, const std::string& where)
{
    std::map<std::string, std::string> seen;
    for (const std::string& text : texts) {
        const std::string letter = Mnemonic(text);
        if (letter.empty())
            continue;
        const auto [at, added] = seen.emplace(letter, text);
        if (!added)
            ADD_FAILURE() << where << ": \"" << at->second << "\" and \"" << text << "\" share Alt+" << letter;
    }
}

std::vector<std::string> Texts(const std::vector<int>& ids)
{
    std::vector<std::string> texts;
    for (const int id : ids)
        texts.push_back(LoadResourceString(id));
    return texts;
}

// The texts a page shows now: its visible labels, boxes and buttons, and the
// captions of its rows whose control is shown.
std::vector<std::string> ShownTexts(const CControlPage& page)
{
    std::vector<std::string> texts;
    for (const auto& [id, control] : page.Controls())
        if (control.visible && (control.kind == CtlKind::Label || control.kind == CtlKind::Check ||
                                control.kind == CtlKind::Radio || control.kind == CtlKind::Button))
            texts.push_back(control.text);
    for (const PageRow& row : page.Layout())
        if (row.captionId == 0 && row.controlId != 0 && page.HasControl(row.controlId) &&
            page.Control(row.controlId).visible)
            texts.push_back(LoadResourceString(CaptionTextId(page.GetDialogId(), row.controlId)));
    return texts;
}

class Mnemonics : public test::SheetTest {
protected:
    // Each language's table from the sources, in turn.
    void ForEachLanguage(const std::function<void(const std::string&)>& check)
    {
        const std::filesystem::path resources =
            std::filesystem::path(GLYPH_TEST_FIXTURES) / ".." / ".." / "resources";
        for (const char* language : {"zh_CN", "en"}) {
            std::string error;
            const std::optional<CResourcePack> pack =
                CResourcePack::FromSourceFolder((resources / language).string(), kPackVersion, error);
            ASSERT_TRUE(pack) << error;
            SetResourceSource(&*pack);
            check(language);
            SetResourceSource(nullptr);
        }
    }
    // The ids of every string of the tables in use.
    static std::set<int> DialogStringIds()
    {
        std::set<int> ids;
        const std::filesystem::path resources =
            std::filesystem::path(GLYPH_TEST_FIXTURES) / ".." / ".." / "resources";
        for (const char* language : {"zh_CN", "en"}) {
            std::ifstream in(resources / language / "strings.txt");
            for (std::string line; std::getline(in, line);)
                if (!line.empty() && line[0] >= '0' && line[0] <= '9' && std::stoll(line) >= 10000000)
                    ids.insert(std::stoi(line));
        }
        return ids;
    }
};

TEST_F(Mnemonics, EachMenuGivesEveryLetterOnce)
{
    ForEachLanguage([](const std::string& language) {
        const std::function<void(const std::vector<MenuEntry>&, const std::string&)> check =
            [&](const std::vector<MenuEntry>& items, const std::string& where) {
                std::vector<std::string> texts;
                for (const MenuEntry& item : items) {
                    if (item.IsPopup()) {
                        texts.push_back(LoadResourceString(item.textId));
                        check(item.items, where + " > " + LoadResourceString(item.textId));
                    } else if (!item.IsSeparator()) {
                        texts.push_back(SplitCommandText(LoadResourceString(item.id)).label);
                    }
                }
                ExpectEachLetterOnce(texts, where);
            };
        for (const auto& [name, bar] : {std::pair{"frame menu", TrimMenuBar(FrameMenuBar())},
                                        std::pair{"document menu", TrimMenuBar(DocumentMenuBar())}}) {
            std::vector<std::string> titles;
            for (const MenuEntry& menu : bar) {
                titles.push_back(LoadResourceString(menu.textId));
                check(menu.items, language + " " + name + " " + LoadResourceString(menu.textId));
            }
            ExpectEachLetterOnce(titles, language + " " + name + " bar");
        }
        check(ContextMenuEntries(false, {}), language + " context menu");
        check(ContextMenuEntries(true, {}), language + " context menu of a template");
    });
}

TEST_F(Mnemonics, EachDialogGivesEveryLetterOnce)
{
    const std::set<int> ids = DialogStringIds();
    std::set<int> dialogs;
    for (const int id : ids)
        dialogs.insert(id / 100000);
    ASSERT_GT(dialogs.size(), 30u);
    ForEachLanguage([&](const std::string& language) {
        for (const int dialog : dialogs) {
            if (kStatePages.count(dialog) != 0)
                continue;
            std::vector<int> own;
            std::vector<int> menu; // a pop-up menu's commands
            std::map<int, std::vector<int>> variants;
            for (const int id : ids) {
                if (id / 100000 != dialog)
                    continue;
                const int offset = id % 100000;
                if (offset == 0 || offset >= 80000)
                    continue; // the title, list entries and messages
                if (offset >= 70000)
                    variants[(offset - 70000) / 100].push_back(id);
                else if (offset >= 32768 && offset < 60000)
                    menu.push_back(id);
                else
                    own.push_back(id);
            }
            if (const auto other = kOtherTexts.find(dialog); other != kOtherTexts.end())
                own.insert(own.end(), other->second.begin(), other->second.end());
            std::vector<std::vector<int>> shown;
            for (const auto& [variant, texts] : variants)
                shown.push_back(texts);
            if (const auto relabel = kRelabels.find(dialog); relabel != kRelabels.end())
                shown.insert(shown.end(), relabel->second.begin(), relabel->second.end());
            if (shown.empty())
                shown.emplace_back();
            const std::string where = language + " dialog " + std::to_string(dialog);
            for (const std::vector<int>& variant : shown) {
                std::vector<int> all = own;
                all.insert(all.end(), variant.begin(), variant.end());
                ExpectEachLetterOnce(Texts(all), where);
            }
            ExpectEachLetterOnce(Texts(menu), where + " menu");
        }
    });
}

// The barcode page in each symbology and the text page in each kind of text, as the
// pages show them.
TEST_F(Mnemonics, PagesGiveEveryLetterOnceInEachState)
{
    ForEachLanguage([&](const std::string& language) {
        CDrawBarcode& barcode = sd.Add(std::make_unique<CDrawBarcode>(CRect(1000, 1000, 3000, 2000)));
        CDrawText& text = sd.Add(std::make_unique<CDrawText>(CRect(0, 0, 2000, 500)));
        {
            CObjectSheet sheet("", choosers);
            sheet.SetObject(&barcode);
            CBarcodePage& page = Show(sheet, sheet.BarcodePage());
            const std::vector<std::string> names = page.Control(IDC_BC_SYMBOLOGY).items;
            ASSERT_GT(names.size(), 10u);
            for (std::size_t i = 0; i < names.size(); ++i) {
                page.SetSelection(IDC_BC_SYMBOLOGY, static_cast<int>(i));
                page.Handle(IDC_BC_SYMBOLOGY, PageEvent::Changed);
                // The options a check box reveals count too.
                page.SetChecked(IDC_BC_OPTION, true);
                page.Handle(IDC_BC_OPTION, PageEvent::Clicked);
                ExpectEachLetterOnce(ShownTexts(page), language + " barcode page, " + names[i]);
            }
        }
        {
            CObjectSheet sheet("", choosers);
            sheet.SetObject(&text);
            CTextPage& page = Show(sheet, sheet.TextPage());
            for (const int kind : {IDC_TEXT_SINGLE, IDC_TEXT_MULTI, IDC_TEXT_CIRCULAR}) {
                for (const int other : {IDC_TEXT_SINGLE, IDC_TEXT_MULTI, IDC_TEXT_CIRCULAR})
                    page.SetChecked(other, other == kind);
                page.Handle(kind, PageEvent::Clicked);
                ExpectEachLetterOnce(ShownTexts(page), language + " text page, kind " + std::to_string(kind));
            }
        }
    });
}

} // namespace
} // namespace glyph
