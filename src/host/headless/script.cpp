#include "host/headless/script.h"

#include <cctype>
#include <charconv>
#include <map>
#include <sstream>
#include <string_view>

namespace host {

namespace {

uint16_t entry(uint8_t scan, uint8_t ascii)
{
    return static_cast<uint16_t>((scan << 8) | ascii);
}

// Scan codes of the main block, for letters and digits typed as text.
constexpr uint8_t LETTER_SCAN[26] = {0x1e, 0x30, 0x2e, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1f, 0x14, 0x16, 0x2f, 0x11, 0x2d, 0x15, 0x2c};
constexpr uint8_t DIGIT_SCAN[10] = {0x0b, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a};

uint8_t char_scan(char c)
{
    if (std::isalpha(static_cast<unsigned char>(c)))
        return LETTER_SCAN[std::tolower(static_cast<unsigned char>(c)) - 'a'];
    if (std::isdigit(static_cast<unsigned char>(c)))
        return DIGIT_SCAN[c - '0'];
    static const std::map<char, uint8_t> OTHERS = {
        {' ', 0x39}, {'-', 0x0c}, {'_', 0x0c}, {'=', 0x0d}, {'+', 0x0d}, {'[', 0x1a}, {'{', 0x1a},
        {']', 0x1b}, {'}', 0x1b}, {';', 0x27}, {':', 0x27}, {'\'', 0x28}, {'"', 0x28}, {'`', 0x29},
        {'~', 0x29}, {'\\', 0x2b}, {'|', 0x2b}, {',', 0x33}, {'<', 0x33}, {'.', 0x34}, {'>', 0x34},
        {'/', 0x35}, {'?', 0x35}, {'!', 0x02}, {'@', 0x03}, {'#', 0x04}, {'$', 0x05}, {'%', 0x06},
        {'^', 0x07}, {'&', 0x08}, {'*', 0x09}, {'(', 0x0a}, {')', 0x0b}};
    auto it = OTHERS.find(c);
    return it == OTHERS.end() ? 0 : it->second;
}

// The named keys, in the order the error for an unknown name lists them.
struct NamedKey {
    const char* name;
    uint16_t entry;
};
const NamedKey NAMED_KEYS[] = {
    {"Enter", entry(0x1c, 0x0d)}, {"Esc", entry(0x01, 0x1b)},   {"Space", entry(0x39, 0x20)},
    {"Tab", entry(0x0f, 0x09)},   {"Backspace", entry(0x0e, 0x08)},
    {"Up", entry(0x48, 0)},       {"Down", entry(0x50, 0)},     {"Left", entry(0x4b, 0)},
    {"Right", entry(0x4d, 0)},    {"PgUp", entry(0x49, 0)},     {"PgDn", entry(0x51, 0)},
    {"Home", entry(0x47, 0)},     {"End", entry(0x4f, 0)},      {"Ins", entry(0x52, 0)},
    {"Del", entry(0x53, 0)},      {"F11", entry(0x85, 0)},      {"F12", entry(0x86, 0)}};

}  // namespace

std::string key_names()
{
    std::string names;
    for (const NamedKey& key : NAMED_KEYS) {
        if (std::string_view(key.name) == "F11")
            names += "F1-F12 ";
        else if (std::string_view(key.name) != "F12")
            names += std::string(key.name) + " ";
    }
    return names + "(exact case), a single character (M, m, 1, ?), Alt+letter or Alt+digit (Alt+X)";
}

uint16_t key_entry(const std::string& name)
{
    for (const NamedKey& key : NAMED_KEYS)
        if (name == key.name)
            return key.entry;
    if (name.size() >= 2 && name[0] == 'F' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        int n = 0;
        auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), n);
        if (ec == std::errc() && end == name.data() + name.size() && n >= 1 && n <= 10)
            return entry(static_cast<uint8_t>(0x3a + n), 0);
    }
    if (name.size() == 5 && name.compare(0, 4, "Alt+") == 0) {
        char c = name[4];
        uint8_t scan = char_scan(c);
        if (std::isdigit(static_cast<unsigned char>(c)))
            scan = static_cast<uint8_t>(scan + 0x76);  // Alt+1.. give 78h..
        return scan ? entry(scan, 0) : 0;
    }
    if (name.size() == 1) {
        auto c = static_cast<uint8_t>(name[0]);
        return entry(char_scan(name[0]), c);
    }
    return 0;
}

bool parse_script(const std::string& text, std::vector<ScriptCommand>& out, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        auto hash = line.find('#');
        std::string body = line.substr(0, hash);
        std::istringstream words(body);
        std::string verb;
        if (!(words >> verb))
            continue;
        ScriptCommand cmd{};
        cmd.line = number;
        auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (verb == "key") {
            cmd.kind = ScriptCommand::Kind::keys;
            std::string name;
            while (words >> name) {
                uint16_t k = key_entry(name);
                if (!k)
                    return fail("unknown key '" + name + "'; key names: " + key_names());
                cmd.keys.push_back(k);
            }
            if (cmd.keys.empty())
                return fail("key needs a key name");
        } else if (verb == "type") {
            cmd.kind = ScriptCommand::Kind::keys;
            // The rest of the line after one blank, '#' included: text may contain it.
            auto at = line.find("type") + 4;
            std::string rest = at < line.size() ? line.substr(at + 1) : std::string{};
            for (char c : rest)
                cmd.keys.push_back(entry(char_scan(c), static_cast<uint8_t>(c)));
        } else if (verb == "wait") {
            cmd.kind = ScriptCommand::Kind::wait;
            if (!(words >> cmd.count) || cmd.count < 0)
                return fail("wait needs a frame count");
        } else if (verb == "idle") {
            cmd.kind = ScriptCommand::Kind::idle;
        } else if (verb == "mouse") {
            std::string what;
            words >> what;
            if (what == "move") {
                cmd.kind = ScriptCommand::Kind::mouse_move;
                if (!(words >> cmd.dx >> cmd.dy))
                    return fail("mouse move needs DX DY");
            } else if (what == "down" || what == "up") {
                cmd.kind = ScriptCommand::Kind::mouse_button;
                cmd.down = what == "down";
                std::string button = "left";
                words >> button;
                if (button == "left")
                    cmd.button_mask = 1;
                else if (button == "right")
                    cmd.button_mask = 2;
                else if (button == "middle")
                    cmd.button_mask = 4;
                else
                    return fail("unknown mouse button '" + button + "'");
            } else {
                return fail("mouse needs move, down or up");
            }
        } else if (verb == "dump" || verb == "snap") {
            cmd.kind = verb == "dump" ? ScriptCommand::Kind::dump : ScriptCommand::Kind::snap;
            if (!(words >> cmd.path))
                return fail(verb + " needs a file name");
        } else {
            return fail("unknown command '" + verb + "'");
        }
        out.push_back(std::move(cmd));
    }
    return true;
}

}  // namespace host
