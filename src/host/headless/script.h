// The headless input script: one command a line, "#" starts a comment.
//
//   key NAME...        Enter Esc Space Tab Backspace Up Down Left Right PgUp PgDn Home End Ins
//                      Del F1..F12, a single character, or Alt+X
//   type TEXT          the characters of TEXT
//   wait N             let N frames pass
//   idle               run until the program waits for input with an empty keyboard buffer
//                      (Machine::waiting_for_input: a read, or polls under a still picture)
//                      (Machine::waiting_for_input: a read, or polls under a still picture)
//   mouse move DX DY | mouse down|up [left|right|middle]
//   dump FILE | snap FILE
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct ScriptCommand {
    enum class Kind : uint8_t { keys, wait, idle, mouse_move, mouse_button, dump, snap };
    Kind kind;
    std::vector<uint16_t> keys;  // BIOS entries (scan << 8 | ASCII)
    long count = 0;              // frames for wait
    int dx = 0, dy = 0;          // mouse move
    uint8_t button_mask = 0;     // mouse down/up
    bool down = false;
    std::string path;            // dump, snap
    int line = 0;
};

// Parses a script; on error returns false with `error` naming the line.
bool parse_script(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

// The BIOS keyboard entry for a key name, or 0 when the name is unknown.
uint16_t key_entry(const std::string& name);

// Every key name `key` takes, as one line for the error that rejects a name.
std::string key_names();

}  // namespace host
