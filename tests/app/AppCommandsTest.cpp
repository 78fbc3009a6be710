/*
 * Tests how the New command offers templates and how changed system options are applied.
 * ChooseNewDocument scans each template folder for .ldt files, hands the chooser their names
 * sorted and joined with line feeds, and turns the chooser's answer into a blank document,
 * nothing, or a template path. ApplySystemOptions copies the chosen options into the process-wide
 * AppOptions() and the settings store, and reports which changes the caller must act on.
 * AppOptions() is shared state, so the third test saves it first and restores it at the end.
 */
#include "app/AppCommands.h"
#include "platform/Settings.h"
#include "services/AppOptions.h"

#include "platform/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace glyph {
namespace {

TEST(AppCommands, NewOffersTheTemplatesByTheirNamesBeforeTheFirstPoint)
{
    test::TempFolder folder;
    int asked = 0;
    std::string offered;
    std::optional<std::string> answer;
    // Counts its calls, so a test can tell that no dialog was shown, and keeps the names it was
    // offered.
    const TemplateChooser chooser = [&](const std::string& names) {
        ++asked;
        offered = names;
        return answer;
    };
    // No template: a blank document without a dialog; the option off: the same.
    EXPECT_EQ(ChooseNewDocument(true, {folder.Path()}, chooser).kind, NewDocumentAction::Kind::blank);
    EXPECT_EQ(asked, 0);

    // Only regular files ending in .ldt count: "a.b.ldt" is offered as "a", cut at its first
    // point; "notes.txt" and the folder "dir.ldt" are passed over.
    std::ofstream(folder / "shelf.ldt") << "x";
    std::ofstream(folder / "a.b.ldt") << "x";
    std::ofstream(folder / "notes.txt") << "x";
    std::filesystem::create_directory(folder / "dir.ldt");
    EXPECT_EQ(ChooseNewDocument(false, {folder.Path()}, chooser).kind, NewDocumentAction::Kind::blank);
    EXPECT_EQ(asked, 0);

    answer = std::nullopt;
    EXPECT_EQ(ChooseNewDocument(true, {folder.Path()}, chooser).kind, NewDocumentAction::Kind::nothing) << "cancelled";
    // Each name is followed by "\n", sorted, so "a" comes before "shelf".
    EXPECT_EQ(offered, "a\nshelf\n");
    answer = "";
    EXPECT_EQ(ChooseNewDocument(true, {folder.Path()}, chooser).kind, NewDocumentAction::Kind::blank) << "the blank label";
    answer = "a";
    const NewDocumentAction chosen = ChooseNewDocument(true, {folder.Path()}, chooser);
    EXPECT_EQ(chosen.kind, NewDocumentAction::Kind::openTemplate);
    // The path is built from the chosen name in the folder, not from the file actually found
    // ("a.b.ldt").
    EXPECT_EQ(chosen.path, folder / "a.ldt") << "which does not exist: opening it fails";
    // With no chooser there is no one to ask, so a blank document is made.
    EXPECT_EQ(ChooseNewDocument(true, {folder.Path()}, nullptr).kind, NewDocumentAction::Kind::blank);
}

// The user's own templates and the program's are offered together; a name in both
// opens the user's copy, which is looked up first.
TEST(AppCommands, NewOffersTheUsersTemplatesBesideTheProgramsAndPrefersTheirCopy)
{
    test::TempFolder user;
    test::TempFolder shipped;
    std::ofstream(shipped / "shelf.ldt") << "x";
    std::ofstream(shipped / "crate.ldt") << "x";
    std::ofstream(user / "shelf.ldt") << "x";
    std::ofstream(user / "mine.ldt") << "x";
    // The missing folder in the middle is skipped; the order of the list decides which copy a
    // duplicate name opens.
    const std::vector<std::string> folders{user.Path(), shipped / "missing", shipped.Path()};
    std::string offered;
    std::string answer;
    const TemplateChooser chooser = [&](const std::string& names) {
        offered = names;
        return std::optional<std::string>(answer);
    };
    struct Case {
        const char* chosen;
        std::string path;
    };
    const Case cases[] = {
        {"shelf", user / "shelf.ldt"},
        {"mine", user / "mine.ldt"},
        {"crate", shipped / "crate.ldt"},
    };
    for (const Case& c : cases) {
        answer = c.chosen;
        const NewDocumentAction action = ChooseNewDocument(true, folders, chooser);
        // "shelf" appears in both folders but is offered only once.
        EXPECT_EQ(offered, "crate\nmine\nshelf\n") << "each name once, sorted";
        EXPECT_EQ(action.kind, NewDocumentAction::Kind::openTemplate) << c.chosen;
        EXPECT_EQ(action.path, c.path) << c.chosen;
    }

    // The user's folder is where templates are saved: the data home's Glyphmill/Template.
    test::ScopedEnv dataHome("XDG_DATA_HOME", user.Path());
    // ScopedEnv sets XDG_DATA_HOME for the rest of this scope, so the first folder is derived from
    // it.
    ASSERT_FALSE(TemplateFolders().empty());
    EXPECT_EQ(TemplateFolders().front(), user.Path() + "/Glyphmill/Template");
}

TEST(AppCommands, OptionsTakenOverWriteWhatChanged)
{
    test::TempFolder folder;
    CSettingsStore store(folder / "Glyphmill.ini");
    const CAppOptions saved = AppOptions();
    // Starts from the default options so that "changed" is judged against known values.
    AppOptions() = CAppOptions{};

    // Only the unit changed: the views are redrawn, PrintOnly is not written and the
    // title stays.
    SystemOptions chosen = CurrentSystemOptions();
    chosen.unit = 1;
    int switchedTo = -1;
    // The callback is handed the new unit's row; it sees 0 here although the unit was set to 1.
    SystemOptionsOutcome outcome = ApplySystemOptions(chosen, store, [&](int row) {
        switchedTo = row;
        return false;
    });
    EXPECT_TRUE(outcome.unitChanged);
    EXPECT_FALSE(outcome.printOnlyChanged);
    EXPECT_EQ(switchedTo, 0);
    EXPECT_EQ(store.GetInt("Settings", OPT_UNIT, -1), 1);
    EXPECT_FALSE(store.HasValue("Settings", OPT_PRINT_ONLY));
    // EnableScript is already in the store even though it did not change; only PrintOnly is
    // checked as absent.
    EXPECT_TRUE(store.HasValue("Settings", OPT_ENABLE_SCRIPT));

    chosen.printOnly = true;
    chosen.outputNoPrintObjects = true;
    chosen.quickPrintDialog = true;
    // A null callback is accepted when the unit does not change.
    outcome = ApplySystemOptions(chosen, store, nullptr);
    EXPECT_FALSE(outcome.unitChanged);
    EXPECT_TRUE(outcome.printOnlyChanged);
    EXPECT_TRUE(AppOptions().m_bPrintOnly);
    EXPECT_TRUE(AppOptions().m_bOutputNoPrintObjects);
    EXPECT_EQ(store.GetInt("Settings", OPT_PRINT_ONLY, -1), 1);
    EXPECT_EQ(store.GetInt("Settings", OPT_QUICK_PRINT_DIALOG, -1), 1);
    // A fresh store on the same file reads the value, so it was written to disk and not only kept
    // in memory.
    EXPECT_EQ(CSettingsStore(folder / "Glyphmill.ini").GetInt("Settings", OPT_PRINT_ONLY, -1), 1);
    AppOptions() = saved;
}

} // namespace
} // namespace glyph
