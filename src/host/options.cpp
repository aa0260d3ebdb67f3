#include "host/options.h"

#include "host/start_path.h"

#include <charconv>
#include <string_view>

namespace host {

namespace {

// One word of the command line or of QMORIX_OPTIONS. The variable holds host options only:
// program parameters there would turn a DOS program's switches into settings it never had.
std::string parse_word(std::string_view arg, bool from_environment, Options& out)
{
    if (arg.substr(0, 2) != "--") {
        if (from_environment)
            return "only host options may stand there, not '" + std::string(arg) + "'";
        if (arg.empty() || is_program_parameter(arg))
            out.program_params.emplace_back(arg);
        else
            out.paths.emplace_back(arg);
        return {};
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
    } else if (key == "--filter") {
        if (value != "sharp" && value != "smooth" && value != "nearest")
            return "--filter must be sharp, smooth or nearest";
        out.filter = value;
    } else if (key == "--modern") {
        // "--modern=off" lets the command line undo a --modern kept in QMORIX_OPTIONS.
        if (value.empty() && eq == std::string_view::npos)
            out.profile.modern = true;
        else if (value == "on" || value == "off")
            out.profile.modern = value == "on";
        else
            return "--modern takes no value, or on or off";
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
    return {};
}

}  // namespace

std::string split_option_words(std::string_view text, std::vector<std::string>& words)
{
    std::string word;
    bool in_word = false;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\n')) {
            if (in_word)
                words.push_back(std::move(word));
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (quoted)
        return std::string(OPTIONS_VARIABLE) + " has a quote that is not closed";
    if (in_word)
        words.push_back(std::move(word));
    return {};
}

std::string parse_options(const char* env_text, int argc, char** argv, Options& out)
{
    if (env_text) {
        std::vector<std::string> words;
        if (auto e = split_option_words(env_text, words); !e.empty())
            return e;
        for (const std::string& word : words)
            if (auto e = parse_word(word, true, out); !e.empty())
                return e + " (in " + OPTIONS_VARIABLE + ")";
    }
    for (int i = 1; i < argc; ++i)
        if (auto e = parse_word(argv[i], false, out); !e.empty())
            return e;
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
           "per core); with --modern by modern mode's rules. A ZIP pack gives PACK.ZIP.png\n"
           "(its listing) and PACK.ZIP.MEMBER.png for each member (PACK.ZIP.DIR.X.ANS.png in\n"
           "its folders and packs). When two inputs' PNGs would share a name, the first\n"
           "named keeps it and the later ones fail. Exit code 0 when every file rendered, 1\n"
           "when any failed.\n"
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
           "  --filter=sharp|smooth|nearest     window scaling (default: sharp)\n"
           "  --modern[=on|off]                 today's files as their makers meant them: bare LF\n"
           "                                    line ends, iCE colours, SAUCE fonts and letter\n"
           "                                    spacing, pictures taller than 204 rows\n"
           "  --help, --version                 this help, the version\n"
           "\n"
           "QMORIX_OPTIONS in the environment holds host options, read before these.\n"
           "\n"
           "Program parameters: /NOMUSIC /NOMEM /?  (qmorix /? shows the program's help)\n"
           "A word that begins with \"/\" and holds no other \"/\" is a program parameter:\n"
           "write /tmp/ or ./NAME for a host path that looks like one.\n"
           "\n"
           "Examples:\n"
           "  qmorix ~/art/NIGHTSEA.ANS          view one file, then browse its directory\n"
           "  qmorix --render --out=png ~/art    a PNG of every file in ~/art, into png/\n"
           "\n"
           "The keys of the browser and the viewers, the mouse, and the headless script's\n"
           "commands are in README.md, sections \"Keys\" and \"Headless runs\".\n";
}

}  // namespace host
