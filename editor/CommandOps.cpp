#include "editor/CommandOps.h"

#include "services/Resources.h"

#include <algorithm>
#include <array>
#include <utility>

namespace glyph {

namespace {

// Op code, the class that carries it, the string naming it.
constexpr std::array kCommandOps{
    CommandOp{1, "CNewCommand", 20306},
    CommandOp{2, "CNewCommand", 20304},
    CommandOp{3, "CNewCommand", 20305},
    CommandOp{4, "CNewCommand", 20302},
    CommandOp{5, "CNewCommand", 20303},
    CommandOp{6, "CNewCommand", 20305},
    CommandOp{7, "CNewCommand", 20304},
    CommandOp{10, "CGroupCommand", 20308},
    CommandOp{11, "CGroupCommand", 20315},
    CommandOp{12, "CMoveCommand", 20300},
    CommandOp{13, "CSizeCommand", 20301},
    CommandOp{13, "CSizeCommand", 20342},
    CommandOp{14, "CPropetyCommand", 20316},
    CommandOp{17, "CPasteCommand", 20310},
    CommandOp{18, "CDeleteCommand", 20307},
    CommandOp{19, "CDupObjectsCommand", 20357},
    CommandOp{20, "CLockCommand", 20319},
    CommandOp{21, "CLabelSetupCommand", 20309},
    CommandOp{22, "CCloseUniteCommand", 20340},
    CommandOp{25, "CChangeDatabaseCommand", 20334},
    CommandOp{26, "CChangeDatabaseCommand", 20350},
    CommandOp{30, "CInputPromptVarCommand", 20317},
    CommandOp{32, "CChangeDataAfterPrintCommand", 20318},
    CommandOp{33, "CChangeDataCommand", 20349},
    CommandOp{35, "CChangeColorCommand", 20347},
    CommandOp{40, "CChangeFontCommand", 20335},
    CommandOp{41, "CChangeFontCommand", 20336},
    CommandOp{42, "CChangeFontCommand", 20337},
    CommandOp{43, "CChangeFontCommand", 20338},
    CommandOp{44, "CChangeFontCommand", 20339},
    CommandOp{45, "CChangeFontCommand", 20348},
    CommandOp{50, "CTextAlignCommand", 20343},
    CommandOp{51, "CTextAlignCommand", 20344},
    CommandOp{52, "CTextAlignCommand", 20345},
    CommandOp{53, "CTextAlignCommand", 20346},
    CommandOp{60, "CAlignCommand", 20320},
    CommandOp{61, "CAlignCommand", 20324},
    CommandOp{62, "CAlignCommand", 20325},
    CommandOp{63, "CAlignCommand", 20321},
    CommandOp{64, "CAlignCommand", 20322},
    CommandOp{65, "CAlignCommand", 20323},
    CommandOp{67, "CSpaceCommand", 20333},
    CommandOp{68, "CSpaceCommand", 20332},
    CommandOp{71, "CSameSizeCommand", 20330},
    CommandOp{72, "CSameSizeCommand", 20331},
    CommandOp{73, "CSameSizeCommand", 20329},
    CommandOp{75, "CAlignCommand", 20351},
    CommandOp{76, "CAlignCommand", 20352},
    CommandOp{80, "CZOrderCommand", 20313},
    CommandOp{81, "CZOrderCommand", 20314},
    CommandOp{82, "CZOrderCommand", 20312},
    CommandOp{83, "CZOrderCommand", 20311},
    CommandOp{90, "CRotateCommand", 20327},
    CommandOp{91, "CRotateCommand", 20328},
    CommandOp{92, "CRotateCommand", 20326},
    CommandOp{95, "CRotateLabelViewCommand", 20354},
    CommandOp{96, "CRotateLabelViewCommand", 20355},
    CommandOp{97, "CRotateLabelViewCommand", 20356},
    CommandOp{98, "CRotateLabelViewCommand", 20353},
    CommandOp{101, "CAlignCommand", 20358},
    CommandOp{102, "CAlignCommand", 20360},
    CommandOp{103, "CAlignCommand", 20359},
    CommandOp{104, "CAlignCommand", 20361},
    CommandOp{111, "CChangePromptVarOrderCommand", 20362},
};

// The editor's built-in texts: the status panes, the command names, the Undo and
// Redo texts.
constexpr std::array<std::pair<int, std::string_view>, 76> kEditorStrings{{
    {13001, "%s，%s %s"},
    {13032, "X：%s  Y：%s  宽：%s  高：%s  %s"},
    {14030, "撤消(&U)"},
    {14031, "恢复(&R)"},
    {14032, "不能撤消(&U)"},
    {14033, "不能撤消(&U) %s"},
    {14034, "撤消(&U) %s"},
    {14035, "恢复(&R) %s"},
    {14036, "撤消"},
    {14037, "恢复"},
    {14038, "不能撤消"},
    {14039, "不能撤消 %s"},
    {14040, "撤消 %s"},
    {14041, "恢复 %s"},
    {20300, "移动对象"},
    {20301, "改变尺寸"},
    {20302, "新建矩形"},
    {20303, "新建图片"},
    {20304, "新建文字"},
    {20305, "新建直线"},
    {20306, "新建条码"},
    {20307, "删除"},
    {20308, "组合"},
    {20309, "更改标签设置"},
    {20310, "粘贴"},
    {20311, "后移"},
    {20312, "前移"},
    {20313, "移到最前"},
    {20314, "移到最后"},
    {20315, "取消组合"},
    {20316, "修改属性"},
    {20317, "输入提示变量"},
    {20318, "打印后自动变号"},
    {20319, "位置锁定"},
    {20320, "顶部对齐"},
    {20321, "底部对齐"},
    {20322, "水平中齐"},
    {20323, "垂直中齐"},
    {20324, "左齐"},
    {20325, "右齐"},
    {20326, "旋转180度"},
    {20327, "左旋90度"},
    {20328, "右旋90度"},
    {20329, "尺寸相同"},
    {20330, "水平尺寸相同"},
    {20331, "垂直尺寸相同"},
    {20332, "垂直等距"},
    {20333, "水平等距"},
    {20334, "更改数据库设置"},
    {20335, "改变字体"},
    {20336, "改变字体尺寸"},
    {20337, "改为粗体"},
    {20338, "改变斜体"},
    {20339, "改变下划线"},
    {20340, "结束"},
    {20342, "改变条码尺寸"},
    {20343, "文字左齐"},
    {20344, "文字右齐"},
    {20345, "文字居中"},
    {20346, "文字撑满"},
    {20347, "改变颜色"},
    {20348, "黑底白字"},
    {20349, "更改数据"},
    {20350, "删除数据库"},
    {20351, "水平居中"},
    {20352, "垂直居中"},
    {20353, "标签旋转180度"},
    {20354, "标签正常显示"},
    {20355, "标签显示左旋90度"},
    {20356, "标签显示右旋90度"},
    {20357, "复制"},
    {20358, "对齐标签左侧"},
    {20359, "对齐标签右侧"},
    {20360, "对齐标签顶部"},
    {20361, "对齐标签底部"},
    {20362, "调整键盘输入变量顺序"},
}};

} // namespace

std::span<const CommandOp> CommandOps() { return kCommandOps; }

const CommandOp* FindCommandOp(int op)
{
    const auto it = std::find_if(kCommandOps.begin(), kCommandOps.end(), [op](const CommandOp& row) {
        return row.op == op;
    });
    return it != kCommandOps.end() ? &*it : nullptr;
}

std::string LoadEditorString(int id)
{
    std::string text = LoadResourceString(id);
    if (!text.empty())
        return text;
    for (const auto& [builtInId, builtIn] : kEditorStrings)
        if (builtInId == id)
            return std::string(builtIn);
    return {};
}

} // namespace glyph
