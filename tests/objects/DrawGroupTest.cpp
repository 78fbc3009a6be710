#include "ObjectTestSupport.h"

#include "document/Document.h"
#include "document/Variable.h"
#include "objects/DrawGroup.h"
#include "objects/DrawLine.h"
#include "objects/DrawRect.h"
#include "objects/ObjectClasses.h"

#include <gtest/gtest.h>

#include <set>

namespace glyph {
namespace {

using test::Bytes;
using test::FakeView;

// A group of a line (0,0)-(1000,30) and a rectangle (2000,1000)-(3000,2000).
std::unique_ptr<CDrawGroup> MakeGroup()
{
    auto group = std::make_unique<CDrawGroup>();
    auto line = std::make_unique<CDrawLine>(CRect(0, 0, 1000, 30));
    line->m_nId = 11;
    group->AddMember(std::move(line));
    auto rect = std::make_unique<CDrawRect>(CRect(2000, 1000, 3000, 2000));
    rect->m_nId = 12;
    group->AddMember(std::move(rect));
    group->RecalcRect();
    return group;
}

TEST(DrawGroup, ItsRectangleIsTheUnionOfItsMembers)
{
    const auto group = MakeGroup();
    EXPECT_EQ(CRect(0, 0, 3000, 2000), group->m_rect);
    for (const auto& member : group->GetMembers())
        EXPECT_EQ(group.get(), member->m_pGroup);
    EXPECT_EQ(OBJKIND_GROUP, group->m_nKind);
    EXPECT_EQ(0, group->HitTest({10, 10}, nullptr, false)) << "found by its area only";
    EXPECT_TRUE(group->Intersects(CRect(1500, 500, 1501, 501)));
}

// Lines keep their direction in the order of their corners: a rising drag leaves
// the rectangle with one axis reversed.
TEST(DrawGroup, MembersWithReversedCornersCountForItsArea)
{
    CDrawGroup lines;
    auto rising = std::make_unique<CDrawLine>(CRect(0, 2000, 1000, 1000));
    rising->m_nDirection = LINEDIR_FIRST_DIAGONAL;
    lines.AddMember(std::move(rising));
    auto back = std::make_unique<CDrawLine>(CRect(3000, 500, 2000, 1500));
    back->m_nDirection = LINEDIR_OTHER_DIAGONAL;
    lines.AddMember(std::move(back));
    lines.RecalcRect();
    EXPECT_EQ(CRect(0, 500, 3000, 2000), lines.m_rect);
    EXPECT_TRUE(lines.Intersects(CRect(2500, 1000, 2501, 1001)));

    lines.AddMember(std::make_unique<CDrawRect>(CRect(5000, 5000, 6000, 6000)));
    lines.RecalcRect();
    EXPECT_EQ(CRect(0, 500, 6000, 6000), lines.m_rect);
}

TEST(DrawGroup, HandlesOnlyMoveItByTheTopLeftCorner)
{
    auto group = MakeGroup();
    FakeView view;
    group->MoveHandleTo(5, {5000, 5000}, 0, &view);
    EXPECT_EQ(CRect(0, 0, 3000, 2000), group->m_rect);
    EXPECT_EQ(CRect(0, 0, 1000, 30), group->GetMembers()[0]->m_rect);

    group->MoveHandleTo(1, {500, 500}, 0, &view);
    EXPECT_EQ(CRect(500, 500, 3500, 2500), group->m_rect);
    EXPECT_EQ(CRect(500, 500, 1500, 530), group->GetMembers()[0]->m_rect);
    EXPECT_EQ(CRect(2500, 1500, 3500, 2500), group->GetMembers()[1]->m_rect);
}

TEST(DrawGroup, LockedMembersAndLockedGroupsStay)
{
    auto group = MakeGroup();
    group->GetMembers()[1]->m_dwFlags = OBJFLAG_LOCKED;
    group->MoveTo(CRect(100, 100, 0, 0), nullptr);
    EXPECT_EQ(CRect(100, 100, 1100, 130), group->GetMembers()[0]->m_rect);
    EXPECT_EQ(CRect(2000, 1000, 3000, 2000), group->GetMembers()[1]->m_rect);

    group->m_dwFlags = OBJFLAG_LOCKED;
    group->MoveTo(CRect(900, 900, 0, 0), nullptr);
    EXPECT_EQ(CRect(100, 100, 1100, 130), group->GetMembers()[0]->m_rect);
}

TEST(DrawGroup, NestedGroupsMoveTurnAndReportTheirSize)
{
    auto outer = std::make_unique<CDrawGroup>();
    CDrawObj* inner = outer->AddMember(MakeGroup());
    outer->AddMember(std::make_unique<CDrawRect>(CRect(-1000, -1000, -500, -500)));
    outer->RecalcRect();
    EXPECT_EQ(CRect(-1000, -1000, 3000, 2000), outer->m_rect);

    outer->MoveTo(CRect(0, 0, 0, 0), nullptr);
    auto* innerGroup = static_cast<CDrawGroup*>(inner);
    EXPECT_EQ(CRect(1000, 1000, 2000, 1030), innerGroup->GetMembers()[0]->m_rect);

    // A member's content change reaches the outer group.
    innerGroup->GetMembers()[1]->m_rect = CRect(1000, 1000, 9000, 9000);
    innerGroup->GetMembers()[1]->OnContentChanged();
    EXPECT_EQ(CRect(0, 0, 9000, 9000), outer->m_rect);

    outer->Rotate(2, 0, 0, nullptr);
    EXPECT_EQ(CRect(-9000, -9000, 0, 0), outer->m_rect);
    EXPECT_EQ(CRect(-2000, -1030, -1000, -1000), innerGroup->GetMembers()[0]->m_rect);
    EXPECT_EQ(2, innerGroup->GetMembers()[0]->m_nRotation);
}

TEST(DrawGroup, StoredFormWithMembers)
{
    RegisterObjectClasses();
    const auto group = MakeGroup();
    Bytes expected;
    expected.Base(0, OBJKIND_GROUP, 0, CRect(0, 0, 3000, 2000), 0, 1, "").U16(2);
    expected.NewClass("CDrawLine").Base(11, OBJKIND_LINE, 0, CRect(0, 0, 1000, 30), 0, 1, "");
    expected.I32(LINEDIR_HORIZONTAL).I32(30).I32(0).U32(0);
    expected.NewClass("CDrawRect").Base(12, OBJKIND_RECT, 0, CRect(2000, 1000, 3000, 2000), 0, 1, "");
    expected.I32(0).I32(30).I32(0).I32(0).U32(0).I32(0).I32(0).I32(0).U32(0xFFFFFF).I32(200).I32(200);
    EXPECT_EQ(expected.Get(), test::Stored(*group));

    std::size_t left = 1;
    const auto loaded = test::Loaded<CDrawGroup>(expected.Get(), &left);
    EXPECT_EQ(0u, left);
    EXPECT_TRUE(loaded->CDrawObj::IsEqual(*group));
    ASSERT_EQ(2u, loaded->GetMembers().size());
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(loaded->GetMembers()[i]->IsEqual(*group->GetMembers()[i])) << i;
        EXPECT_EQ(loaded.get(), loaded->GetMembers()[i]->m_pGroup) << i;
    }
}

// A stored group (new class tag, class index 1, object index 2) whose one member
// is written by `member`.
std::vector<std::uint8_t> GroupWithMember(const std::function<void(Bytes&)>& member)
{
    Bytes bytes;
    bytes.NewClass("CDrawGroup").Base(0, OBJKIND_GROUP, 0, CRect(0, 0, 10, 10), 0, 1, "").U16(1);
    member(bytes);
    return bytes.Get();
}

TEST(DrawGroup, MembersMustBeNewLabelObjects)
{
    RegisterObjectClasses();
    RegisterVariableClass();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        CArchiveException::Cause cause;
    } cases[] = {
        {"the group itself", GroupWithMember([](Bytes& b) { b.U16(2); }), CArchiveException::badIndex},
        {"a bare object", GroupWithMember([](Bytes& b) { b.NewClass("CDrawObj").Base(1, 6, 0, CRect(), 0, 1, ""); }),
         CArchiveException::badClass},
        {"a variable", GroupWithMember([](Bytes& b) { b.NewClass("CVariable"); }), CArchiveException::badClass},
        {"an unknown class", GroupWithMember([](Bytes& b) { b.NewClass("CDrawNothing"); }),
         CArchiveException::badClass},
    };
    for (const Case& c : cases) {
        CArchive ar(c.bytes);
        try {
            ar.ReadObject(&CDrawObj::classRecord);
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(c.cause, e.GetCause()) << c.name;
        }
    }
}

TEST(DrawGroup, ClonesAreDeepAndNeverEqual)
{
    const auto group = MakeGroup();
    const auto a = group->Clone();
    const auto b = group->Clone();
    EXPECT_FALSE(a->IsEqual(*b)) << "members are different objects";
    EXPECT_TRUE(a->IsEqual(*a));
    const auto& members = static_cast<const CDrawGroup&>(*a).GetMembers();
    ASSERT_EQ(2u, members.size());
    EXPECT_EQ(11, members[0]->m_nId) << "a clone keeps the members' ids";
    EXPECT_NE(group->GetMembers()[0].get(), members[0].get());
    EXPECT_TRUE(members[1]->IsEqual(*group->GetMembers()[1]));
    EXPECT_EQ(a.get(), members[0]->m_pGroup);
}

TEST(DrawGroup, CopyFromRebuildsMembersThatDoNotMatch)
{
    const auto source = MakeGroup();
    // Same classes in the same places: copied member by member, members kept.
    auto same = MakeGroup();
    const CDrawObj* kept = same->GetMembers()[0].get();
    source->GetMembers()[0]->m_rect = CRect(5, 5, 6, 6);
    same->CopyFrom(*source);
    EXPECT_EQ(kept, same->GetMembers()[0].get());
    EXPECT_EQ(CRect(5, 5, 6, 6), kept->m_rect);

    // Another count or other classes: built again from the source.
    CDrawGroup fewer;
    fewer.AddMember(std::make_unique<CDrawRect>(CRect(0, 0, 1, 1)));
    fewer.CopyFrom(*source);
    ASSERT_EQ(2u, fewer.GetMembers().size());
    EXPECT_NE(nullptr, dynamic_cast<CDrawLine*>(fewer.GetMembers()[0].get()));
    EXPECT_TRUE(fewer.GetMembers()[0]->IsEqual(*source->GetMembers()[0]));
    EXPECT_EQ(&fewer, fewer.GetMembers()[1]->m_pGroup);

    CDrawGroup swapped;
    swapped.AddMember(std::make_unique<CDrawRect>(CRect(0, 0, 1, 1)));
    swapped.AddMember(std::make_unique<CDrawLine>(CRect(0, 0, 1, 1)));
    swapped.CopyFrom(*source);
    EXPECT_NE(nullptr, dynamic_cast<CDrawLine*>(swapped.GetMembers()[0].get()));
    EXPECT_TRUE(swapped.GetMembers()[1]->IsEqual(*source->GetMembers()[1]));
}

TEST(DrawGroup, JoiningADocumentGivesEveryMemberAFreshId)
{
    CGMDoc doc;
    auto outer = std::make_unique<CDrawGroup>();
    outer->AddMember(MakeGroup());
    outer->AddMember(std::make_unique<CDrawLine>(CRect(0, 0, 10, 10)));
    CDrawObj* original = doc.AddObject(std::move(outer));
    CDrawObj* pasted = original->Clone(doc); // a duplicate: members copied with their ids

    std::set<int> ids;
    int count = 0;
    std::function<void(const CDrawObj&)> collect = [&](const CDrawObj& object) {
        ids.insert(object.m_nId);
        ++count;
        EXPECT_EQ(&doc, object.m_pDocument);
        if (const auto* group = dynamic_cast<const CDrawGroup*>(&object))
            for (const auto& member : group->GetMembers())
                collect(*member);
    };
    collect(*original);
    collect(*pasted);
    EXPECT_EQ(10, count);
    EXPECT_EQ(10u, ids.size()) << "ids repeat";
    EXPECT_EQ(2u, doc.GetObjectList().size()) << "members stay out of the document's list";
}

TEST(DrawGroup, DeletingAGroupUnbindsItsMembers)
{
    CGMDoc doc;
    auto group = MakeGroup();
    CVariable* variable = doc.AddVariable(std::make_unique<CVariable>(VARKIND_CONSTANT));
    group->GetMembers()[0]->AddVariable(variable);
    CDrawObj::Remove(std::move(group));
    EXPECT_TRUE(doc.GetVariableList().empty());
}

} // namespace
} // namespace glyph
