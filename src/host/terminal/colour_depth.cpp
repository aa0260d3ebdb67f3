#include "host/terminal/colour_depth.h"

#include <chrono>
#include <cstdlib>
#include <string>

#include "host/terminal/terminal_io.h"

namespace host {

namespace {

bool ends_with(std::string_view s, std::string_view end)
{
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

}  // namespace

ColourDepth colour_depth_from_env(const std::function<const char*(const char*)>& getenv)
{
    auto var = [&](const char* name) {
        const char* v = getenv(name);
        return std::string_view(v ? v : "");
    };
    const std::string_view colorterm = var("COLORTERM");
    if (colorterm == "truecolor" || colorterm == "24bit")
        return ColourDepth::direct;
    const std::string_view term = var("TERM");
    for (std::string_view known : {"xterm-kitty", "alacritty", "wezterm", "foot", "contour",
                                   "xterm-ghostty", "foot-extra"})
        if (term == known)
            return ColourDepth::direct;
    if (ends_with(term, "-direct"))
        return ColourDepth::direct;
    const std::string_view program = var("TERM_PROGRAM");
    for (std::string_view known : {"iTerm.app", "WezTerm", "vscode", "Hyper", "ghostty"})
        if (program == known)
            return ColourDepth::direct;
    // VTE has drawn 24-bit colour since 0.36, which it gives as 3600.
    const std::string vte(var("VTE_VERSION"));
    if (!vte.empty() && std::atoi(vte.c_str()) >= 3600)
        return ColourDepth::direct;
    if (!var("KONSOLE_VERSION").empty())
        return ColourDepth::direct;
    return ColourDepth::indexed256;
}

bool terminal_may_be_asked(const char* term)
{
    const std::string_view t = term ? term : "";
    return !t.empty() && t != "dumb" && t != "linux" && !t.starts_with("vt1") && !t.starts_with("cons");
}

bool parse_colour_answer(std::string_view answer, bool& direct)
{
    // XTGETTCAP's answer for a capability the terminal has: DCS 1 + r NAME(hex)[=VALUE] ST.
    direct = answer.find("\x1bP1+r524742") != std::string_view::npos ||
             answer.find("\x1bP1+r5463") != std::string_view::npos;
    // The device attributes: CSI ? ... c.
    const size_t da = answer.find("\x1b[?");
    if (da == std::string_view::npos)
        return false;
    for (size_t i = da + 3; i < answer.size(); ++i) {
        const char c = answer[i];
        if (c == 'c')
            return true;
        if (!((c >= '0' && c <= '9') || c == ';'))
            return false;
    }
    return false;
}

bool terminal_answers_direct_colour(TerminalIo& io, int timeout_ms)
{
    if (!io.write_all(COLOUR_QUESTION))
        return false;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    std::string answer;
    bool direct = false;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        if (!io.wait(static_cast<int>(left)))
            continue;  // a signal, or the time is up
        char buffer[256];
        const long n = io.read_input(buffer, sizeof buffer);
        if (n == 0)
            return false;
        if (n > 0)
            answer.append(buffer, static_cast<size_t>(n));
        if (parse_colour_answer(answer, direct))
            return direct;
        if (answer.size() > 4096)
            return false;
    }
}

}  // namespace host
