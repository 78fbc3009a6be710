// The op codes of the editor's undoable commands, with the class that carries each
// and the string that names it in the Undo and Redo texts, and the editor's own
// built-in texts for those strings.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace glyph {

// Op codes of the creation and drag commands.
inline constexpr int OP_NEW_BARCODE = 1;
inline constexpr int OP_NEW_TEXT = 2;
inline constexpr int OP_NEW_LINE = 3;
inline constexpr int OP_NEW_RECT = 4;
inline constexpr int OP_NEW_PICTURE = 5;
inline constexpr int OP_NEW_SLANTED_LINE = 6;
inline constexpr int OP_NEW_RFID = 7;
inline constexpr int OP_MOVE = 12;
inline constexpr int OP_SIZE = 13;
inline constexpr int OP_DUPLICATE = 19;
inline constexpr int OP_CLOSE_UNITE = 22;

// Name strings of those commands.
inline constexpr int IDS_CMD_MOVE = 20300;
inline constexpr int IDS_CMD_SIZE = 20301;
inline constexpr int IDS_CMD_NEW_RECT = 20302;
inline constexpr int IDS_CMD_NEW_PICTURE = 20303;
inline constexpr int IDS_CMD_NEW_TEXT = 20304;
inline constexpr int IDS_CMD_NEW_LINE = 20305;
inline constexpr int IDS_CMD_NEW_BARCODE = 20306;
inline constexpr int IDS_CMD_CLOSE_UNITE = 20340;
inline constexpr int IDS_CMD_SIZE_BARCODE = 20342;
inline constexpr int IDS_CMD_DUPLICATE = 20357;

// Undo and Redo texts: menu items, then their tool-tip twins.
inline constexpr int IDS_UNDO = 14030;
inline constexpr int IDS_REDO = 14031;
inline constexpr int IDS_CANT_UNDO = 14032;
inline constexpr int IDS_CANT_UNDO_NAMED = 14033;
inline constexpr int IDS_UNDO_NAMED = 14034;
inline constexpr int IDS_REDO_NAMED = 14035;
inline constexpr int IDS_TIP_OFFSET = 6; // 14036-14041 follow 14030-14035 in order

struct CommandOp {
    int op;
    std::string_view className;
    int nameId;
};

// Every op code of the program, in op order (several ops share a class; op 13 has
// two names).
std::span<const CommandOp> CommandOps();
// The op's first row; nullptr for an op no command has.
const CommandOp* FindCommandOp(int op);

// The string from the loaded language, else the editor's built-in text; empty when
// neither holds it.
std::string LoadEditorString(int id);

} // namespace glyph
