#include "host/options.h"

#include "host/start_path.h"

#include <charconv>
#include <string_view>

namespace host {

std::string parse_options(int argc, char** argv, Options& out)
{
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.substr(0, 2) != "--") {
            if (arg.empty() || is_program_parameter(arg))
                out.program_params.emplace_back(arg);
            else
                out.paths.emplace_back(arg);
            continue;
        }
        auto eq = arg.find('=');
        std::string_view key = arg.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? std::string_view{} : arg.substr(eq + 1);
        auto need_value = [&]() -> std::string {
            return value.empty() ? "option " + std::string(key) + " needs a value" : std::string{};
        };
        if (key == "--front") {
            if (value != "window" && value != "terminal" && value != "headless")
                return "--front must be window, terminal or headless";
            out.front = value;
        } else if (key == "--dir") {
            if (auto e = need_value(); !e.empty())
                return e;
            out.dir = value;
        } else if (key == "--script") {
            if (auto e = need_value(); !e.empty())
                return e;
            out.script = value;
        } else if (key == "--audio") {
            if (auto e = need_value(); !e.empty())
                return e;
            out.audio = value;
        } else if (key == "--machine") {
            if (auto e = pc::parse_profile(value, out.profile); !e.empty())
                return e;
        } else if (key == "--scale") {
            int n = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec != std::errc() || end != value.data() + value.size() || n < 1 || n > 16)
                return "--scale must be a number from 1 to 16";
            out.scale = n;
        } else if (key == "--render") {
            out.render = true;
        } else if (key == "--out") {
            if (auto e = need_value(); !e.empty())
                return e;
            out.out_dir = value;
        } else if (key == "--jobs") {
            int n = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec != std::errc() || end != value.data() + value.size() || n < 1 || n > 256)
                return "--jobs must be a number from 1 to 256";
            out.jobs = n;
        } else if (key == "--fullscreen") {
            out.fullscreen = true;
        } else if (key == "--help") {
            out.help = true;
        } else if (key == "--version") {
            out.version = true;
        } else {
            return "unknown option " + std::string(key) + " (see --help)";
        }
    }
    // A rendering run has no program to take parameters: every word is a file to render.
    if (out.render) {
        out.paths.clear();
        out.program_params.clear();
        for (int i = 1; i < argc; ++i)
            if (std::string_view(argv[i]).substr(0, 2) != "--")
                out.paths.emplace_back(argv[i]);
    }
    return {};
}

std::string host_help_text()
{
    return "Usage: qmorix [HOST OPTIONS] [PROGRAM PARAMETERS] [PATH]\n"
           "       qmorix --render [--out=DIR] [--jobs=N] FILE|DIR...\n"
           "\n"
           "PATH, a file or directory: start there; a file is opened in its viewer at once.\n"
           "--render writes FILE.png for every file (a directory: every file in it) of what\n"
           "the viewer shows, beside the file or in --out=DIR, with N workers (default: one\n"
           "per core). Exit code 0 when every file rendered, 1 when any failed.\n"
           "\n"
           "Host options:\n"
           "  --front=window|terminal|headless  where the viewer runs (default: window with a\n"
           "                                    display, else terminal)\n"
           "  --dir=DIR                         start in DIR instead of the current directory\n"
           "  --machine=KEY=VALUE,...           machine profile: heap, cpu, os, osver, mouse,\n"
           "                                    adapter, vesa, drive\n"
           "  --script=FILE                     headless: the input script\n"
           "  --audio=on|off|FILE.wav           sound output (headless default: off)\n"
           "  --scale=N, --fullscreen           window size\n"
           "  --help, --version                 this help, the version\n"
           "\n"
           "Program parameters: /NOMUSIC /NOMEM /?  (qmorix /? shows the program's help)\n"
           "A word that begins with \"/\" and holds no other \"/\" is a program parameter:\n"
           "write /tmp/ or ./NAME for a host path that looks like one.\n"
           "\n"
           "Examples:\n"
           "  qmorix ~/art/NIGHTSEA.ANS          view one file, then browse its directory\n"
           "  qmorix --render --out=png ~/art    a PNG of every file in ~/art, into png/\n";
}

}  // namespace host
