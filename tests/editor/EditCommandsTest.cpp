// Copy, paste, delete and group without a display, on the clipboard in memory: what
// pasting binds and adds, where pasted objects land, clipboard data that cannot be
// read, redo of a paste, and the cases of delete and group that the round-trip table
// (DragCommandsTest.cpp) does not show.
#include "EditorTestSupport.h"

#include "document/UserInteraction.h"
#include "editor/Clipboard.h"
#include "editor/ClipboardArchive.h"
#include "editor/EditActions.h"
#include "editor/EditCommands.h"

#include <algorithm>
#include <set>

namespace glyph::test {
namespace {

// Runs copy, paste, delete, group and ungroup against an in-memory clipboard and a message log
// that the fixture installs. Afterwards it checks objects, variables, selection, history and
// stored bytes. Copy writes an archive to the clipboard; paste reads it back through RunCommand,
// binds the pasted objects to variables and, on success, submits one entry. LateClipboard holds
// paste requests until a test replies, so the deferred path and its failure messages can be driven
// step by step. Stored bytes or snapshots taken before a command are compared afterwards, to show
// that a failing or undone command left no trace.
class MessageLog : public IUserInteraction {
public:
    // Keeps every id in order but only the last call's arguments, and answers ok every time.
    MessageAnswer ShowMessage(int id, const std::vector<MessageArg>& args, MessageButtons, MessageIcon) override
    {
        shown.push_back(id);
        this->args = args;
        return MessageAnswer::ok;
    }
    std::vector<int> shown;
    std::vector<MessageArg> args; // of the last message
};

// A clipboard whose owner answers a request when the test says so, or never.
class LateClipboard : public IClipboard {
public:
    // Writes and the Offers check go straight to the inner memory clipboard; only reads are held
    // back.
    bool Put(std::string_view format, const std::vector<std::uint8_t>& bytes) override
    {
        return memory.Put(format, bytes);
    }
    // The request is only queued; its reply runs when the test calls Reply, or never.
    void Request(std::string_view, const void* asker, ClipboardReplyFn done) override
    {
        asked.push_back({asker, std::move(done)});
    }
    void Withdraw(const void* asker) override
    {
        // Drops every queued request of this asker, so no reply can reach it afterwards.
        std::erase_if(asked, [asker](const auto& request) { return request.first == asker; });
    }
    bool Offers(std::string_view format) override { return memory.Offers(format); }
    // The oldest request out gets its reply.
    void Reply(ClipboardReply reply)
    {
        ASSERT_FALSE(asked.empty());
        // The entry leaves the queue before its callback runs, so a callback that asks again or
        // withdraws sees a queue without it.
        ClipboardReplyFn done = std::move(asked.front().second);
        asked.erase(asked.begin());
        done(std::move(reply));
    }

    CMemoryClipboard memory;
    // Pending requests, oldest first, each with the asker passed to Request.
    std::vector<std::pair<const void*, ClipboardReplyFn>> asked;
};

class EditCommands : public EditorTest {
protected:
    // Installs the test clipboard and message log for the commands. The destructor removes both,
    // so no later test reaches these members once the fixture is gone.
    EditCommands()
    {
        SetClipboard(&clipboard);
        SetUserInteraction(&messages);
    }
    ~EditCommands() override
    {
        SetClipboard(nullptr);
        SetUserInteraction(nullptr);
    }
    // Gives an empty vector when no object data is on the clipboard, so comparisons need no
    // optional.
    std::vector<std::uint8_t> ClipboardBytes() { return clipboard.Get(kObjectClipboardFormat).value_or(std::vector<std::uint8_t>{}); }

    CMemoryClipboard clipboard;
    MessageLog messages;
};

// A group of a text bound to a variable named "Price" and a barcode bound to an
// unnamed one, beside a plain text; all three objects selected.
void GroupWithBoundMembers(CGMDoc& doc, FakeEditView& view)
{
    CDrawText* text = AddText(doc, {1000, 1000}, "9.90");
    // The text's variable is the last in the list right after AddText, and naming it makes it one
    // that a paste binds by name.
    doc.GetVariableList().back()->m_strName = "Price";
    CDrawBarcode* barcode = AddBarcode(doc, {1000, 2500}, "4006381333931");
    auto group = std::make_unique<CDrawGroup>();
    // Both objects leave the document and are owned by the group. Its rectangle is recalculated
    // from them before the group goes back in.
    group->AddMember(doc.RemoveObject(text));
    group->AddMember(doc.RemoveObject(barcode));
    group->RecalcRect();
    // The group comes first in the selection and the plain text second; later tests read them by
    // index.
    view.Select(doc.AddObject(std::move(group)));
    view.Select(AddText(doc, {5000, 1000}, "plain"), true);
}

TEST_F(EditCommands, CopyWithNothingSelectedWritesTwoEmptyListsAndAnEmptyBindingText)
{
    AddRect(doc, {1000, 1000, 2000, 2000});
    // Nothing is selected, yet copy still writes an archive, one with no objects in it.
    EditCopy(view);
    EXPECT_EQ(ClipboardBytes(), (std::vector<std::uint8_t>{0, 0, 0, 0, 0}));
}

TEST_F(EditCommands, PastedNamedVariableJoinsTheTargetsOfThatNameAndAnUnnamedOneIsAlwaysAdded)
{
    CGMDoc source;
    FakeEditView sourceView(source);
    CDrawText* named = AddText(source, {1000, 1000}, "source A");
    source.GetVariableList().back()->m_strName = "A";
    CDrawText* unnamed = AddText(source, {1000, 3000}, "own");
    sourceView.Select(named);
    sourceView.Select(unnamed, true);
    EditCopy(sourceView);

    // The target already has a variable named "A", which pasted copies of the named source text
    // must join.
    AddText(doc, {5000, 5000}, "target A");
    CVariable* targetA = doc.GetVariableList().back();
    targetA->m_strName = "A";
    std::set<const CVariable*> seen{targetA};
    for (std::size_t round = 1; round <= 2; ++round) {
        SCOPED_TRACE("paste " + std::to_string(round));
        // Each round pastes both texts. The named copy binds to targetA, while the unnamed one
        // gets a brand new variable holding "own", so the list grows by one per round: 2, then 3.
        RunCommand(view, ID_EDIT_PASTE);
        ASSERT_EQ(view.GetSelection().size(), 2u);
        EXPECT_EQ(view.GetSelection()[0]->GetVariables(), std::vector<CVariable*>{targetA});
        const std::vector<CVariable*>& own = view.GetSelection()[1]->GetVariables();
        ASSERT_EQ(own.size(), 1u);
        EXPECT_TRUE(seen.insert(own.front()).second) << "a new variable every time";
        EXPECT_EQ(own.front()->m_strValue, "own");
        EXPECT_EQ(doc.GetVariableList().size(), 1 + round);
    }
    // targetA ends bound to its own text and the two named copies.
    EXPECT_EQ(targetA->GetBoundObjects().size(), 3u);
}

TEST_F(EditCommands, PastesLandOneAndTwoMillimetresAlongAndALockedObjectOverItsSource)
{
    CDrawObj* free = AddRect(doc, {1000, 1000, 2000, 2000});
    CDrawObj* locked = AddRect(doc, {3000, 1000, 4000, 2000}, OBJFLAG_LOCKED);
    view.Select(free);
    view.Select(locked, true);
    EditCopy(view);
    RunCommand(view, ID_EDIT_PASTE);
    RunCommand(view, ID_EDIT_PASTE);

    std::vector<CRect> rects;
    for (const CDrawObj* object : doc.GetObjectList())
        rects.push_back(object->m_rect);
    // Each paste appends its objects in selection order. The free copy lands 100 along each axis
    // after the first paste and 200 after the second, while the locked copy lands exactly over its
    // source each time.
    EXPECT_EQ(rects, (std::vector<CRect>{{1000, 1000, 2000, 2000},
                                         {3000, 1000, 4000, 2000},
                                         {1100, 1100, 2100, 2100},
                                         {3000, 1000, 4000, 2000},
                                         {1200, 1200, 2200, 2200},
                                         {3000, 1000, 4000, 2000}}));
}

TEST_F(EditCommands, PasteWaitsForTheClipboardsOwnerAndSaysSoWhenItDoesNotAnswer)
{
    LateClipboard late;
    SetClipboard(&late);
    CDrawObj* source = AddRect(doc, {1000, 1000, 2000, 2000});
    view.Select(source);
    EditCopy(view);
    // Put is not held back, so the copy sits in late.memory; the bytes are kept to send back as a
    // later reply.
    const std::vector<std::uint8_t> bytes = *late.memory.Get(kObjectClipboardFormat);
    const auto before = StoredBytes(doc);

    // The owner never answers: the limit's reply tells the user, nothing changes.
    ASSERT_TRUE(RunCommand(view, ID_EDIT_PASTE));
    // The paste has only asked; nothing happens before a reply.
    EXPECT_EQ(History().GetCount(), 0);
    // The unanswered reply gives one message and leaves history, stored bytes and selection as
    // they were.
    late.Reply({ClipboardReply::Outcome::unanswered, {}});
    EXPECT_EQ(messages.shown, std::vector<int>{MSG_CLIPBOARD_UNANSWERED});
    EXPECT_EQ(messages.args, std::vector<MessageArg>{5});
    EXPECT_EQ(History().GetCount(), 0);
    EXPECT_EQ(StoredBytes(doc), before);
    EXPECT_EQ(view.GetSelection(), std::vector<CDrawObj*>{source});

    // The owner sent more than the objects' limit: the user is told so, in megabytes.
    ASSERT_TRUE(RunCommand(view, ID_EDIT_PASTE));
    // A tooLarge reply gives its own message, and args now hold only that message's value.
    late.Reply({ClipboardReply::Outcome::tooLarge, {}});
    EXPECT_EQ(messages.shown, (std::vector<int>{MSG_CLIPBOARD_UNANSWERED, MSG_CLIPBOARD_TOO_LARGE}));
    EXPECT_EQ(messages.args, std::vector<MessageArg>{64}); // of the last message
    EXPECT_EQ(History().GetCount(), 0);
    EXPECT_EQ(StoredBytes(doc), before);
    EXPECT_EQ(view.GetSelection(), std::vector<CDrawObj*>{source});

    // The owner answers late: the paste happens then, as one step.
    ASSERT_TRUE(RunCommand(view, ID_EDIT_PASTE));
    // Before the reply the document still holds only the source.
    EXPECT_EQ(doc.GetObjectList().size(), 1u);
    // The late reply runs the paste then, as one entry. The copy sits 100 along, the first paste's
    // offset, so the two failed pastes did not advance it.
    late.Reply({ClipboardReply::Outcome::received, bytes});
    EXPECT_EQ(History().GetCount(), 1);
    ASSERT_EQ(doc.GetObjectList().size(), 2u);
    EXPECT_EQ(doc.GetObjectList()[1]->m_rect, CRect(1100, 1100, 2100, 2100));
    // The successful paste adds no message to the two already shown.
    EXPECT_EQ(messages.shown.size(), 2u) << "the paste said something";
    // The fixture's clipboard goes back before late is destroyed, so the installed pointer never
    // outlives it.
    SetClipboard(&clipboard);
}

TEST_F(EditCommands, PastedObjectsTakeFreshIdsAndUndoRemovesExactlyThem)
{
    CDrawText* text = AddText(doc, {1000, 1000}, "kept");
    CDrawObj* rect = AddRect(doc, {3000, 1000, 4000, 2000});
    view.Select(text);
    view.Select(rect, true);
    EditCopy(view);
    const auto before = StoredBytes(doc);
    const std::vector<CDrawObj*> originals = doc.GetObjectList();

    // The paste adds two objects and one variable. The test expects ids unique across objects and
    // variables together: six in all.
    RunCommand(view, ID_EDIT_PASTE);
    std::set<int> ids;
    for (const CVariable* variable : doc.GetVariableList())
        EXPECT_TRUE(ids.insert(variable->m_nId).second) << "variable id " << variable->m_nId;
    for (const CDrawObj* object : doc.GetObjectList())
        EXPECT_TRUE(ids.insert(object->m_nId).second) << "object id " << object->m_nId;
    EXPECT_EQ(ids.size(), 6u);

    ASSERT_TRUE(History().Undo());
    // Undo removes exactly the pasted objects; the originals remain, the same pointers in the same
    // order.
    EXPECT_EQ(doc.GetObjectList(), originals);
    // Only the id counter moved on.
    CGMDoc reread;
    // The stored copy is read back and its next-id counter wound back by the three ids the paste
    // used. Its bytes then equal those from before the paste.
    CArchive in(StoredBytes(doc));
    SerializeDocument(reread, in);
    reread.GetLabelFormat().m_nNextId = doc.GetLabelFormat().m_nNextId - 3;
    EXPECT_EQ(StoredBytes(reread), before);
}

TEST_F(EditCommands, AGroupWithBoundMembersTravelsToAnotherDocumentWithItsBindings)
{
    CGMDoc source;
    FakeEditView sourceView(source);
    // The copy comes from a separate document, so no variable of the target existed beforehand.
    GroupWithBoundMembers(source, sourceView);
    EditCopy(sourceView);

    RunCommand(view, ID_EDIT_PASTE);
    // Stored and read again: the binding text names the pasted ids.
    CGMDoc reread;
    // Storing and rereading the target shows the bindings survive serialisation.
    CArchive in(StoredBytes(doc));
    SerializeDocument(reread, in);
    const std::vector<CDrawObj*> objects = reread.GetObjectList();
    ASSERT_EQ(objects.size(), 2u);
    const auto* group = dynamic_cast<const CDrawGroup*>(objects[0]);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetMembers().size(), 2u);
    std::vector<std::string> values;
    // Each member has its own variable, bound to that member alone. The text's keeps "Price" and
    // the barcode's stays unnamed.
    for (const auto& member : group->GetMembers()) {
        ASSERT_EQ(member->GetVariables().size(), 1u);
        const CVariable* variable = member->GetVariables().front();
        EXPECT_EQ(variable->GetBoundObjects(), std::vector<CDrawObj*>{member.get()});
        values.push_back(variable->m_strName + "=" + variable->m_strValue);
    }
    EXPECT_EQ(values, (std::vector<std::string>{"Price=9.90", "=4006381333931"}));
    // The plain text keeps its own variable too, making three in the document.
    ASSERT_EQ(objects[1]->GetVariables().size(), 1u);
    EXPECT_EQ(objects[1]->GetVariables().front()->m_strValue, "plain");
    EXPECT_EQ(reread.GetVariableList().size(), 3u);
}

// Clipboard data from another program that does not read: nothing is added, nothing
// stays selected or bound, no history entry, one message.
TEST_F(EditCommands, UnreadableClipboardDataChangesNothingAndIsReported)
{
    {
        // The source lives in its own scope, so afterwards only the archive bytes on the clipboard
        // remain.
        CGMDoc source;
        FakeEditView sourceView(source);
        GroupWithBoundMembers(source, sourceView);
        EditCopy(sourceView);
    }
    const std::vector<std::uint8_t> archive = ClipboardBytes();
    CDrawText* target = AddText(doc, {1000, 5000}, "Price stays");
    doc.GetVariableList().back()->m_strName = "Price"; // a pasted member would bind to it
    view.Select(target);
    const auto before = StoredBytes(doc);

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases;
    // Every proper prefix, from empty to one byte short, must fail to read.
    for (std::size_t size = 0; size < archive.size(); ++size)
        cases.emplace_back("prefix of " + std::to_string(size) + " bytes",
                           std::vector<std::uint8_t>(archive.begin(), archive.begin() + static_cast<long>(size)));
    // Each corrupt case starts from a fresh copy of the whole archive and changes one thing.
    auto corrupt = [&](const std::string& name, auto change) {
        std::vector<std::uint8_t> bytes = archive;
        change(bytes);
        cases.emplace_back(name, bytes);
    };
    corrupt("variable count beyond the data", [](auto& b) { b[0] = 0xFE, b[1] = 0xFF; });
    corrupt("unknown class name", [](auto& b) {
        const std::string name = "CDrawBarcode";
        const auto at = std::search(b.begin(), b.end(), name.begin(), name.end());
        // The search is asserted so this case cannot quietly test an unchanged archive; changing
        // the last letter leaves no known class name.
        ASSERT_NE(at, b.end());
        at[name.size() - 1] = 'x';
    });
    // The case relies on the archive ending in the binding text's last id, which a letter makes
    // unreadable.
    corrupt("binding text with an id that is no number", [](auto& b) { b.back() = 'x'; });
    // resize pads with zero bytes to one past the limit.
    corrupt("larger than the limit", [](auto& b) { b.resize(kMaxObjectArchiveBytes + 1); });

    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        clipboard.Put(kObjectClipboardFormat, bytes);
        // The log is cleared so each case is judged on its own messages.
        messages.shown.clear();
        RunCommand(view, ID_EDIT_PASTE);
        EXPECT_EQ(messages.shown, std::vector<int>{MSG_CLIPBOARD_UNREADABLE});
        EXPECT_EQ(History().GetCount(), 0);
        EXPECT_EQ(view.GetSelection(), std::vector<CDrawObj*>{target});
        // The "Price" variable is still bound to the target alone, so no binding made while
        // reading outlived the failure.
        EXPECT_EQ(doc.GetVariableList().back()->GetBoundObjects(), std::vector<CDrawObj*>{target});
        // ASSERT stops at the first case that changed the document, since later comparisons
        // against before would no longer mean anything.
        ASSERT_EQ(StoredBytes(doc), before);
    }
}

TEST_F(EditCommands, RedoPastesWhatTheFirstPasteReadWhateverTheClipboardHoldsNow)
{
    CDrawObj* first = AddRect(doc, {1000, 1000, 2000, 2000});
    CDrawObj* second = AddRect(doc, {5000, 5000, 6000, 6000});
    view.Select(first);
    EditCopy(view);
    RunCommand(view, ID_EDIT_PASTE);
    const auto pasted = Snapshot(doc);
    ASSERT_TRUE(History().Undo());

    // The clipboard now holds the second rectangle, yet redo brings back a copy of the first.
    view.Select(second);
    EditCopy(view);
    ASSERT_TRUE(History().Redo());
    EXPECT_EQ(Snapshot(doc), pasted);
    ASSERT_TRUE(History().Undo());
    // Even with the clipboard empty, redo rebuilds the paste from what the first execution read.
    clipboard.Clear();
    ASSERT_TRUE(History().Redo());
    EXPECT_EQ(Snapshot(doc), pasted);
    // Only the first execution puts the pasted objects on the clipboard.
    EXPECT_FALSE(clipboard.Offers(kObjectClipboardFormat));
}

// An object deleted together with a variable it shares with an object that stays:
// undo shares the variable again, named or not.
TEST_F(EditCommands, DeleteUndoSharesTheVariableAgainNamedOrNot)
{
    // One pass with an unnamed and one with a named variable, each in a fresh document.
    for (const std::string name : {"", "N"}) {
        SCOPED_TRACE("variable named '" + name + "'");
        CGMDoc rowDoc;
        FakeEditView rowView(rowDoc);
        CDrawText* gone = AddText(rowDoc, {1000, 1000}, "shared");
        CVariable* shared = rowDoc.GetVariableList().back();
        shared->m_strName = name;
        CDrawObj* stays = rowDoc.AddObject(std::make_unique<CDrawText>(CRect(1000, 3000, 1000, 3000)));
        // A second text on the same variable, so deleting the first leaves the variable in use.
        stays->AddVariable(shared);
        rowView.Select(gone);
        RunCommand(rowView, ID_EDIT_CLEAR);
        EXPECT_EQ(shared->GetBoundObjects(), std::vector<CDrawObj*>{stays});

        // Undo puts the text back at the front of the list and selects it. It binds the text to
        // the very same variable object, and the list still holds one variable.
        ASSERT_TRUE(CommandProcessorOf(rowDoc).Undo());
        ASSERT_EQ(rowDoc.GetObjectList().size(), 2u);
        CDrawObj* back = rowDoc.GetObjectList().front();
        EXPECT_EQ(rowView.GetSelection(), std::vector<CDrawObj*>{back});
        EXPECT_EQ(stays->GetVariables(), std::vector<CVariable*>{shared});
        EXPECT_EQ(back->GetVariables(), std::vector<CVariable*>{shared});
        EXPECT_EQ(rowDoc.GetVariableList(), std::vector<CVariable*>{shared});

        // Both deleted one after the other (the variable leaves with the second):
        // two undos give both objects back on one variable.
        rowView.Select(back);
        // The variable leaves the document's list only after its last object has been deleted.
        RunCommand(rowView, ID_EDIT_CLEAR);
        rowView.Select(stays);
        RunCommand(rowView, ID_EDIT_CLEAR);
        EXPECT_TRUE(rowDoc.GetVariableList().empty());
        ASSERT_TRUE(CommandProcessorOf(rowDoc).Undo());
        ASSERT_TRUE(CommandProcessorOf(rowDoc).Undo());
        const std::vector<CDrawObj*> objects = rowDoc.GetObjectList();
        ASSERT_EQ(objects.size(), 2u);
        ASSERT_EQ(rowDoc.GetVariableList().size(), 1u);
        // After two undos both objects are back, sharing the single restored variable.
        for (CDrawObj* object : objects)
            EXPECT_EQ(object->GetVariables(), rowDoc.GetVariableList());
    }
}

TEST_F(EditCommands, GroupTakesThePlaceOfItsTopmostMemberAndUnlocksItsMembers)
{
    std::vector<CDrawObj*> objects;
    for (int i = 0; i < 5; ++i)
        objects.push_back(AddRect(doc, {1000 * i, 1000, 1000 * i + 800, 1800}, i == 3 ? OBJFLAG_LOCKED : 0));
    view.Select(objects[1]);
    view.Select(objects[3], true);
    RunCommand(view, ID_ARRANGE_GROUP);

    const std::vector<CDrawObj*> after = doc.GetObjectList();
    // The group replaces its topmost member: objects 1 and 3 leave, and the group sits where 3
    // was, giving [0, 2, group, 4].
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], objects[0]);
    EXPECT_EQ(after[1], objects[2]);
    EXPECT_EQ(after[3], objects[4]);
    const auto* group = dynamic_cast<const CDrawGroup*>(after[2]);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(view.GetSelection(), std::vector<CDrawObj*>{after[2]});
    // The union of (1000,1000,1800,1800) and (3000,1000,3800,1800).
    EXPECT_EQ(group->m_rect, CRect(1000, 1000, 3800, 1800));
    ASSERT_EQ(group->GetMembers().size(), 2u);
    EXPECT_EQ(group->GetMembers()[0].get(), objects[1]);
    EXPECT_EQ(group->GetMembers()[1].get(), objects[3]);
    // Grouping unlocks the member, and members keep their list order inside the group.
    EXPECT_FALSE(objects[3]->IsLocked());
    ASSERT_TRUE(History().Undo());
    // Undo puts the lock back on the rectangle that is again at index 3.
    EXPECT_TRUE(doc.GetObjectList()[3]->IsLocked());
}

TEST_F(EditCommands, UngroupBesideAPlainObjectSelectsItWithTheMembers)
{
    GroupWithBoundMembers(doc, view);
    CDrawObj* plain = view.GetSelection()[1];
    // The group was first in the list, so its two members take the front and the plain text moves
    // to the end.
    RunCommand(view, ID_ARRANGE_UNGROUP);
    const std::vector<CDrawObj*> objects = doc.GetObjectList();
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[2], plain);
    // The plain text stays first in the selection, followed by the freed members, which no longer
    // point back to a group.
    EXPECT_EQ(view.GetSelection(), (std::vector<CDrawObj*>{plain, objects[0], objects[1]}));
    EXPECT_EQ(objects[0]->m_pGroup, nullptr);
}

// Submitted past the view's rules (which keep these disabled): the commands
// themselves answer that they did nothing.
TEST_F(EditCommands, ACommandWithNothingToDoLeavesNoEntry)
{
    AddRect(doc, {1000, 1000, 2000, 2000});
    // With nothing selected, delete and group have nothing to act on. Ungroup with a lone
    // rectangle selected finds no group. Submit returns false each time and records nothing.
    EXPECT_FALSE(History().Submit(std::make_unique<CDeleteCommand>(IDS_CMD_DELETE, OP_DELETE, &view)));
    EXPECT_FALSE(History().Submit(std::make_unique<CGroupCommand>(IDS_CMD_GROUP, OP_GROUP, &view)));
    view.Select(doc.GetObjectList().front());
    EXPECT_FALSE(History().Submit(std::make_unique<CGroupCommand>(IDS_CMD_UNGROUP, OP_UNGROUP, &view)));
    EXPECT_EQ(History().GetCount(), 0);
}

TEST_F(EditCommands, ADropEmptiesTheSelectionAndInsertsNothing)
{
    GroupWithBoundMembers(doc, view);
    const auto before = StoredBytes(doc);
    // The hint list is cleared so only the drop's hints remain.
    view.hints.clear();
    // A drop empties the selection and changes no stored byte. It ends with a full-view hint and
    // adds no history entry.
    DropOnView(view);
    EXPECT_TRUE(view.GetSelection().empty());
    EXPECT_EQ(StoredBytes(doc), before);
    EXPECT_EQ(view.hints.back(), VIEWHINT_ALL);
    EXPECT_EQ(History().GetCount(), 0);
}

} // namespace
} // namespace glyph::test
