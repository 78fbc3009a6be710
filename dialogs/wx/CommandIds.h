// Command and window ids in wx. The program's command ids (the numbers the menus, tool
// bars and views share, 32768 and up for most) and the bars' window ids lie beyond the
// range wx accepts (below 0x7FFF), so every id is shifted into it by one rule: ids from
// 0x8000 up lose 0x8000 (57600 New becomes 24832, 32769 Properties becomes 1, the
// status bar 59393 becomes 26625). Bind menu and tool-bar events and give window ids
// with WxCommandId(id); ids below 0x8000 stay as they are. ProgramCommandId undoes it
// for an id that names one of the program's commands from 0x8000 up.
#pragma once

namespace glyph {

constexpr int WxCommandId(int commandId) { return commandId >= 0x8000 ? commandId - 0x8000 : commandId; }
constexpr int ProgramCommandId(int wxId) { return wxId + 0x8000; }

} // namespace glyph
