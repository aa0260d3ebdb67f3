// Whether the terminal shows 24-bit colour or only the 256 of xterm's palette: what its
// environment says, and where that says nothing, what the terminal answers when asked.
#pragma once
#include <functional>
#include <string_view>

#include "host/terminal/screen_painter.h"

namespace host {

class TerminalIo;

// The environment's word, through `getenv` (null for an unset variable): COLORTERM of
// "truecolor" or "24bit" (which also forces it), a TERM of a terminal made for 24-bit colour
// (*-direct, xterm-kitty, alacritty, wezterm, foot, contour, xterm-ghostty), TERM_PROGRAM of
// one (iTerm.app, WezTerm, vscode, Hyper, ghostty), VTE_VERSION 3600 or later (GNOME Terminal
// and the other VTE terminals), or KONSOLE_VERSION. Unknown: 256 colours.
ColourDepth colour_depth_from_env(const std::function<const char*(const char*)>& getenv);

// Whether it is worth asking a terminal of this TERM: not the Linux console or a dumb
// terminal, which would show the question as text.
bool terminal_may_be_asked(const char* term);

// The question: XTGETTCAP for the "RGB" and "Tc" capabilities, then the device attributes,
// which every terminal answers, so that the answer's end is known.
constexpr std::string_view COLOUR_QUESTION = "\x1bP+q524742;5463\x1b\\\x1b[c";

// Reads an answer: true once `answer` holds the device attributes (the answer is complete);
// `direct` then says whether the terminal named one of the capabilities as its own.
bool parse_colour_answer(std::string_view answer, bool& direct);

// Asks the terminal and waits up to `timeout_ms` for the answer; true when it offers 24-bit
// colour. What else arrives meanwhile (keys typed ahead) is dropped.
bool terminal_answers_direct_colour(TerminalIo& io, int timeout_ms);

}  // namespace host
