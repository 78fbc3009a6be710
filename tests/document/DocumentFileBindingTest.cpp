#include "document/BindingText.h"
#include "document/Variable.h"
#include "objects/DrawGroup.h"
#include "objects/DrawRect.h"
#include "objects/DrawRfid.h"
#include "platform/Archive.h"

#include <gtest/gtest.h>

#include <map>

namespace glyph {
namespace {

// Objects and variables outside a document, with the ids the texts name.
class Scene {
public:
    ~Scene()
    {
        for (auto& object : m_objects)
            CDrawObj::Remove(std::move(object));
    }
    CVariable* Variable(int id)
    {
        auto variable = std::make_unique<CVariable>(std::string_view("v"));
        variable->m_nId = id;
        m_byId[id] = variable.get();
        m_variables.push_back(std::move(variable));
        return m_variables.back().get();
    }
    template <class T>
    T* Object(int id, CDrawGroup* group = nullptr)
    {
        auto object = std::make_unique<T>();
        object->m_nId = id;
        T* raw = object.get();
        if (group)
            group->AddMember(std::move(object));
        else
            m_objects.push_back(std::move(object));
        return raw;
    }
    std::vector<CDrawObj*> List() const
    {
        std::vector<CDrawObj*> list;
        for (const auto& object : m_objects)
            list.push_back(object.get());
        return list;
    }
    const std::map<int, CVariable*>& Variables() const { return m_byId; }

private:
    std::vector<std::unique_ptr<CVariable>> m_variables;
    std::vector<std::unique_ptr<CDrawObj>> m_objects;
    std::map<int, CVariable*> m_byId;
};

std::vector<int> VariableIds(const CDrawObj* object)
{
    std::vector<int> ids;
    for (const CVariable* variable : object->GetVariables())
        ids.push_back(variable->m_nId);
    return ids;
}

TEST(BindingText, BuildsEntriesInListOrder)
{
    Scene scene;
    CVariable* one = scene.Variable(1);
    CVariable* four = scene.Variable(4);
    CDrawObj* three = scene.Object<CDrawRfid>(3);
    three->AddVariable(one);
    three->AddVariable(four);
    auto* group = scene.Object<CDrawGroup>(9);
    scene.Object<CDrawRfid>(7, group)->AddVariable(one);
    scene.Object<CDrawRect>(8, group);
    EXPECT_EQ(":3,1,4:;9:7,1:8;9", BuildBindingText(scene.List()));
}

// Groups 5 and 57 nest; a closing marker that merely begins with the same digits
// does not close the outer group.
TEST(BindingText, NestedGroupsReadBackIntoTheRightGroups)
{
    Scene scene;
    CVariable* variable = scene.Variable(2);
    auto* outer = scene.Object<CDrawGroup>(5);
    auto* inner = scene.Object<CDrawGroup>(57, outer);
    CDrawObj* deep = scene.Object<CDrawRfid>(58, inner);
    CDrawObj* shallow = scene.Object<CDrawRfid>(59, outer);
    deep->AddVariable(variable);
    shallow->AddVariable(variable);
    const std::string text = BuildBindingText(scene.List());
    EXPECT_EQ(":;5:;57:58,2;57:59,2;5", text);

    deep->RemoveVariable(variable);
    shallow->RemoveVariable(variable);
    ParseBindingText(text, scene.List(), scene.Variables());
    EXPECT_EQ(std::vector<int>{2}, VariableIds(deep));
    EXPECT_EQ(std::vector<int>{2}, VariableIds(shallow));
}

// Unknown ids are skipped, and so are the members of an id that is no group; the
// rest binds. Texts that cannot be read raise an archive error.
TEST(BindingText, TolerantAndStrictReading)
{
    struct Case {
        const char* text;
        bool readable;
        std::vector<int> bound3; // variables of object 3 afterwards
        std::vector<int> bound7;
    } cases[] = {
        {"", true, {}, {}},
        {"3,1", true, {}, {}}, // does not begin with ':'
        {":3,1,99,4", true, {1, 4}, {}},
        {":42,1:3,4", true, {4}, {}},
        {":;3:7,1;3:7,4", true, {}, {4}},      // 3 is no group: its "members" bind nothing
        {":;77:3,1;77:7,1", true, {}, {1}},    // no such group
        {":3,1:3,4", true, {1, 4}, {}},
        {":3,x", false, {}, {}},
        {":3,", false, {}, {}},
        {":,1", false, {}, {}},
        {":;9:7,1", false, {}, {}},           // the group is never closed
        {":;9:7,1;95", false, {}, {}},        // ";95" does not close group 9
        {":3,1;", false, {1}, {}},
        {":3,99999999999", false, {}, {}},
        {":;:3,1;", false, {}, {}},
        {":;9:;9:70,1;9:7,4;9:3,1", true, {1}, {}}, // two groups of one id, nested
        {":;9:;9:70,1;9:7,4", false, {}, {}},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.Variable(1);
        scene.Variable(4);
        CDrawObj* three = scene.Object<CDrawRect>(3);
        CDrawObj* seven = scene.Object<CDrawRfid>(7);
        auto* group = scene.Object<CDrawGroup>(9);
        scene.Object<CDrawRfid>(70, group);
        if (c.readable) {
            EXPECT_NO_THROW(ParseBindingText(c.text, scene.List(), scene.Variables())) << c.text;
            EXPECT_EQ(c.bound3, VariableIds(three)) << c.text;
            EXPECT_EQ(c.bound7, VariableIds(seven)) << c.text;
        } else {
            EXPECT_THROW(ParseBindingText(c.text, scene.List(), scene.Variables()), CArchiveException) << c.text;
        }
    }
}

// A list out of id order, and two objects or variables sharing an id (a damaged
// file): each id finds the first of its objects or variables in the list.
TEST(BindingText, ListsOutOfIdOrderAndSharedIds)
{
    Scene scene;
    CDrawObj* seven = scene.Object<CDrawRect>(7);
    CDrawObj* firstThree = scene.Object<CDrawRect>(3);
    CDrawObj* secondThree = scene.Object<CDrawRfid>(3);
    CDrawObj* five = scene.Object<CDrawRect>(5);
    CVariable* four = scene.Variable(4);
    CVariable* one = scene.Variable(1);
    auto otherFour = std::make_unique<CVariable>(std::string_view("w"));
    otherFour->m_nId = 4;
    const VariableIndex variables(std::vector<std::pair<int, CVariable*>>{{4, four}, {1, one}, {4, otherFour.get()}});
    EXPECT_EQ(variables.Find(4), four);
    EXPECT_EQ(variables.Find(2), nullptr);

    ParseBindingText(":3,1:7,4:5,1,4", scene.List(), variables);
    EXPECT_EQ(VariableIds(firstThree), std::vector<int>{1});
    EXPECT_TRUE(VariableIds(secondThree).empty());
    EXPECT_EQ(VariableIds(seven), std::vector<int>{4});
    EXPECT_EQ(VariableIds(five), (std::vector<int>{1, 4}));
    EXPECT_EQ(five->GetVariables().back(), four);
}

} // namespace
} // namespace glyph
