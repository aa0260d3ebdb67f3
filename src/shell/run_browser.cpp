#include "shell/run_browser.h"

#include <algorithm>
#include <array>
#include <string>

#include "browser/browser_screen.h"
#include "browser/scan_directory.h"
#include "pc/dos/pack/unpack.h"
#include "pc/machine.h"
#include "shell/program.h"
#include "shell/viewers.h"
#include "textart/ansi_embedded_codes.h"
#include "textview/text_view.h"

namespace qm {

namespace {

namespace key = browser_key;

constexpr int LIST_ROWS = 11;
// Where the pointer is put on entering; the driver rounds it to its cell grid, and the
// position read back becomes the centre every movement is measured from.
constexpr uint16_t MOUSE_START = 10;
constexpr uint8_t ATTR_PROMPT = 0x3f;
constexpr uint8_t MASK_ECHO_FOREGROUND = 15;
constexpr uint8_t MASK_ECHO_BACKGROUND = 6;
constexpr int MASK_FIELD_COLUMN = 29;
constexpr int PROMPT_ROW = 24;

// GIF result codes that leave the picture on the screen until a key is pressed.
constexpr uint8_t GIF_SHOWN = 0;
constexpr uint8_t GIF_CODE_TOO_WIDE = 9;

// Every code that ends the view before a picture has a message; the codes of damaged image
// data (5, 7, 8), which come after the picture was drawn, have none.
std::string_view gif_message(uint8_t code)
{
    switch (code) {
    case 1: return "Can't Open File!";
    case 2: return "Not a GIF File!";
    case 4: return "Corrupt GIF File!";
    case 6: return "Unexpected End Of File";
    case 9: return "Warning: Bit Size went past 12 bits";
    case 10: return "VESA not installed!";
    case 11: return "No Image In GIF File!";
    default: return {};
    }
}

std::string_view pcx_message(uint8_t code)
{
    switch (code) {
    case 1: return "Not a PCX File!";
    case 2: return "Corrupt Palette";
    default: return {};
    }
}

// The longest DOS name, 8.3 with its dot: room a listed path must leave for any entry in it.
constexpr size_t DOS_NAME_CHARS = 12;

// Why a file cannot be shown, in the manner of the viewers' messages; nothing when it opens and
// its first byte reads. Asked before any viewer starts, so that a file removed since the scan,
// one the user may not read, or a failing disk gets the same message whichever viewer it is for.
std::string_view unreadable_file_message(Program& p, const std::string& name)
{
    pc::Dos& dos = p.machine.dos();
    uint16_t handle = 0;
    switch (dos.open(name, 0, handle)) {
    case pc::dos_error::NONE: break;
    case pc::dos_error::FILE_NOT_FOUND:
    case pc::dos_error::PATH_NOT_FOUND: return "File Not Found!";
    case pc::dos_error::ACCESS_DENIED: return "Access Denied!";
    default: return "Can't Open File!";
    }
    std::array<uint8_t, 1> first{};
    uint16_t count = 0;
    const uint16_t error = dos.read(handle, first, count);
    dos.close(handle);
    return error == pc::dos_error::NONE ? std::string_view{} : "Error Reading File!";
}

// A message on row 25 until a key, as after a viewer's complaint.
void complain(Program& p, std::string_view message)
{
    p.console.show_message(message);
    p.console.read_raw_key();
}

std::string with_backslash(std::string path)
{
    if (path.empty() || path.back() != '\\')
        path += '\\';
    return short_text(std::move(path));
}

void rescan(Program& p)
{
    BrowserState& b = p.browser;
    b.entry_count = scan_directory(p, b.current_path, b.file_mask);
    check_scan_status(p);
}

void rescan_from_top(Program& p)
{
    rescan(p);
    p.browser.selection = 1;
    p.browser.window_top = 1;
}

void enter_browser(Program& p)
{
    BrowserState& b = p.browser;
    Console& console = p.console;
    pc::Runtime& rt = p.machine.runtime();

    b.saved_cursor_column = console.cursor_column();
    b.saved_cursor_row = console.cursor_row();
    p.mouse.hide_mouse();
    console.save_user_screen();
    p.palette.fade_out();
    draw_browser_frame(p);
    console.set_cursor_visible(0);
    // A file named on the command line is shown at once: the browser's palette comes back
    // without the fade, since the browser is seen only after that first view.
    if (b.open_at_start.empty())
        p.palette.fade_in();
    else
        p.palette.dac_write(p.palette.startup_palette(), 0, 256);
    allocate_browser_lists(b, rt);
    b.start_directory = short_text(p.machine.dos().current_directory());
    b.current_path = with_backslash(b.start_directory);
    b.file_mask = "*.*";
    rescan(p);
    p.mouse.move_mouse(MOUSE_START, MOUSE_START);
    uint16_t buttons = 0;
    p.mouse.read_mouse(b.mouse_centre_x, b.mouse_centre_y, buttons);
    b.key_pending = false;
}

void leave_browser(Program& p)
{
    BrowserState& b = p.browser;
    Console& console = p.console;
    pc::ConsoleDriver& crt = p.machine.runtime().crt();

    p.music.music_fade();
    p.palette.fade_out();
    p.music.music_stop();
    release_file_list(p.machine.runtime(), b.file_list);
    p.machine.dos().change_directory(b.start_directory);  // a failure leaves us where we are
    console.set_cursor(b.saved_cursor_column, b.saved_cursor_row);
    console.restore_user_screen();
    crt.text_color(7);
    crt.text_background(0);
    // The browser hid the cursor; the user's prompt gets the usual underline back.
    console.cursor_on();
    p.palette.fade_in();
}

// Waits for one input: a vertical mouse movement is Up or Down, a key overrides it, a held
// button overrides both. Each empty poll of the keyboard lets a frame pass.
void wait_for_input(Program& p)
{
    BrowserState& b = p.browser;
    b.key = key::BLANK;
    while (b.key == key::BLANK) {
        uint16_t x = 0, y = 0, buttons = 0;
        p.mouse.read_mouse(x, y, buttons);
        if (x != b.mouse_centre_x || y != b.mouse_centre_y) {
            if (y < b.mouse_centre_y)
                b.key = key::UP;
            else if (y > b.mouse_centre_y)
                b.key = key::DOWN;
            p.mouse.move_mouse(b.mouse_centre_x, b.mouse_centre_y);
            b.key_pending = true;
        }
        if (p.console.key_waiting()) {
            b.key = p.console.read_raw_key();
            b.key_pending = true;
        }
        if (p.mouse.mouse_button_down())
            b.key = key::ENTER;
    }
}

void ask_for_mask(Program& p)
{
    BrowserState& b = p.browser;
    Console& console = p.console;
    pc::ConsoleDriver& crt = p.machine.runtime().crt();

    console.set_cursor(1, PROMPT_ROW);
    console.current_attr = ATTR_PROMPT;
    console.write_tty(std::string(77, ' '));
    console.set_cursor(1, PROMPT_ROW);
    console.write_at(" Enter New File Mask [*.*]: ", 1, PROMPT_ROW);
    console.set_cursor(MASK_FIELD_COLUMN, PROMPT_ROW);
    crt.text_color(MASK_ECHO_FOREGROUND);
    crt.text_background(MASK_ECHO_BACKGROUND);
    console.cursor_on();
    b.file_mask = crt.read_line(MAX_TEXT);
    console.cursor_off();
    draw_browser_frame(p);
    if (b.file_mask.empty())
        b.file_mask = "*.*";
    rescan_from_top(p);
}

// A directory that cannot be entered says why, and the browser goes on where it was. A path
// must leave room for its backslash and any name within a text's 255 characters: a longer one
// would be cut, and the scan and the viewers would name other files than the listed ones.
void enter_directory(Program& p, const std::string& name)
{
    BrowserState& b = p.browser;
    pc::Dos& dos = p.machine.dos();
    if (name != ".." && b.current_path.size() + name.size() + 1 + DOS_NAME_CHARS > MAX_TEXT) {
        complain(p, "Path Too Long!");
    } else if (const uint16_t error = dos.change_directory(short_text(b.current_path + name))) {
        complain(p, error == pc::dos_error::ACCESS_DENIED ? "Access Denied!" : "Directory Not Found!");
    }
    // Read back, so the path names the directory actually current, in its canonical form.
    b.current_path = with_backslash(dos.current_directory());
    rescan_from_top(p);
}

void show_zip(Program& p, const std::string& name)
{
    Console& console = p.console;
    console.reset_video_mode();
    console.set_cursor(1, 1);
    console.write_tty(" Viewing File: " + name);
    console.set_cursor(1, 3);
    // The listing is written in the console driver's colours, which the mask prompt leaves
    // white on brown.
    pc::ConsoleDriver& crt = p.machine.runtime().crt();
    crt.text_color(7);
    crt.text_background(0);
    p.zip_result = zip_list(p, name);
    console.write_tty("\n\r\n\r");
    console.write_tty(" Press any key to quit... ");
    console.read_raw_key();
    p.browser.file_mask = "*.*";
    rescan(p);
    console.set_cursor_visible(0);
}

// After a picture: back to text mode, and the viewer's complaint, if any, until a key.
void after_picture(Program& p, std::string_view message)
{
    p.machine.runtime().crt().text_mode();
    p.console.cursor_off();
    if (p.viewer_result != 0) {
        if (!message.empty())
            p.console.show_message(message);
        p.console.read_raw_key();
    }
}

void show_gif(Program& p, const std::string& name)
{
    gif_view(p, name);
    if (p.viewer_result == GIF_SHOWN || p.viewer_result == GIF_CODE_TOO_WIDE)
        p.console.read_raw_key();
    after_picture(p, gif_message(p.viewer_result));
}

void show_pcx(Program& p, const std::string& name)
{
    p.console.show_message("Decoding.. Please Wait");
    p.viewer_result = pcx_view(p, name);
    if (p.viewer_result == 0)
        p.console.read_raw_key();
    after_picture(p, pcx_message(p.viewer_result));
}

void show_text(Program& p)
{
    BrowserState& b = p.browser;
    pc::Runtime& rt = p.machine.runtime();
    // The text viewer needs the memory: the list is given up during the view and taken back
    // afterwards, uncleared, for the rescan to rewrite.
    release_file_list(rt, b.file_list);
    p.console.clear_text_screen();
    // In modern mode the PCBoard and Avatar codes an ANSI file may hold show as what they
    // stand for.
    TextSourceFilter filter;
    if (p.machine.profile().modern && file_extension(b.full_file_name) == "ANS")
        filter = [](TextFile::Source raw) {
            return translated_source(std::move(raw), std::make_unique<AnsiEmbeddedCodes>());
        };
    view_text(p, b.full_file_name, filter);
    b.file_list = allocate_file_list(rt);
}

// In modern mode the scene's other text-art formats have a viewer of their own.
void show_text_art(Program& p, TextArtFormat format)
{
    BrowserState& b = p.browser;
    pc::Runtime& rt = p.machine.runtime();
    release_file_list(rt, b.file_list);
    p.console.clear_text_screen();
    view_text_art(p, b.full_file_name, format);
    b.file_list = allocate_file_list(rt);
}

// A member of a pack that will not unpack (a failed CRC, a method the machine lacks,
// encryption) never reaches a viewer: the reason stands on the message line until a key.
// Files of the host disk open as before, so nothing changes outside packs.
bool refuse_unreadable_member(Program& p)
{
    pc::Dos& dos = p.machine.dos();
    uint16_t handle = 0;
    if (dos.open(p.browser.full_file_name, 0, handle) == pc::dos_error::NONE) {
        dos.close(handle);
        return false;
    }
    const pc::PackFault& fault = dos.pack_fault();
    if (fault.error == pc::UnpackError::NONE)
        return false;
    p.console.show_message(pack_fault_message(fault));
    p.console.read_raw_key();
    p.console.clear_message_line();
    return true;
}

}  // namespace

std::string pack_fault_message(const pc::PackFault& fault)
{
    std::string text = "Can't view " + fault.member + ": " + std::string(pc::unpack_error_text(fault.error));
    if (fault.error == pc::UnpackError::UNSUPPORTED)
        text += " (" + std::string(pc::method_name(fault.method)) + ")";
    return text;
}

void open_file(Program& p, const std::string& name)
{
    BrowserState& b = p.browser;
    b.full_file_name = short_text(b.current_path + name);
    const std::string ext = file_extension(name);
    p.machine.host().viewing(name);
    if (refuse_unreadable_member(p)) {
        // The message line was the selection line: the redraw below puts it back.
    } else if (std::string_view why = unreadable_file_message(p, name); !why.empty()) {
        complain(p, why);
    } else if (ext == "ZIP") {
        show_zip(p, name);
    } else if (ext == "GIF") {
        show_gif(p, name);
    } else if (ext == "PCX") {
        show_pcx(p, name);
    } else if (ext == "RIP") {
        rip_view(p, name);
        p.console.cursor_off();
    } else if (auto art = text_art_format_for(name); art && p.machine.profile().modern) {
        show_text_art(p, *art);
    } else {
        show_text(p);
    }
    p.machine.host().viewing({});
    rescan(p);
    keep_selection_in_list(b);
    draw_browser_frame(p);
    draw_file_list(p);
}

void prepare_views(Program& p)
{
    initialise_program(p);
    BrowserState& b = p.browser;
    b.start_directory = short_text(p.machine.dos().current_directory());
    b.current_path = with_backslash(b.start_directory);
    b.file_mask = "*.*";
    p.console.set_cursor_visible(0);
}

std::string_view view_failure_message(std::string_view extension, uint8_t code)
{
    if (extension == "GIF")
        return gif_message(code);
    if (extension == "PCX")
        return pcx_message(code);
    return {};
}

namespace {

void open_selection(Program& p)
{
    BrowserState& b = p.browser;
    const FileEntry& entry = (*b.file_list)[b.selection];
    const std::string name(entry.name.view());
    if (entry.attributes & pc::dos_attr::VOLUME_LABEL)
        return;
    if (entry.attributes & pc::dos_attr::DIRECTORY)
        enter_directory(p, name);
    else
        open_file(p, name);
}

// Selects the file named on the command line, with the window scrolled to show it, and opens
// it as Enter would. A name that is not in the list (it vanished since the start) opens nothing.
void open_at_start(Program& p)
{
    BrowserState& b = p.browser;
    const std::string name = std::move(b.open_at_start);
    b.open_at_start.clear();
    if (name.empty())
        return;
    for (int i = 1; i <= b.entry_count; ++i) {
        if ((*b.file_list)[i].name.view() != name)
            continue;
        const int lowest_top = b.entry_count > LIST_ROWS ? b.entry_count - 10 : 1;
        b.selection = static_cast<uint16_t>(i);
        b.window_top = static_cast<uint16_t>(std::min(i, lowest_top));
        draw_file_list(p);
        open_selection(p);
        return;
    }
}

}  // namespace

void move_selection(BrowserState& b, uint8_t k)
{
    const int count = b.entry_count;
    int top = b.window_top;
    int sel = b.selection;
    switch (k) {
    case key::UP:
        if (sel > 1)
            --sel;
        if (sel < top)
            top = sel;
        break;
    case key::DOWN:
        if (sel < count)
            ++sel;
        if (sel > top + 10)
            ++top;
        break;
    case key::PAGE_UP:
        top = top >= LIST_ROWS + 1 ? top - LIST_ROWS : 1;
        sel = sel >= LIST_ROWS + 1 ? sel - LIST_ROWS : 1;
        break;
    case key::PAGE_DOWN:
        if (count <= LIST_ROWS) {
            top = 1;
            sel = count;
        } else {
            top = top + LIST_ROWS > count - 10 ? count - 10 : top + LIST_ROWS;
            sel = sel + LIST_ROWS > count ? count : sel + LIST_ROWS;
        }
        break;
    case key::HOME:
        top = 1;
        sel = 1;
        break;
    case key::END:
        top = count > LIST_ROWS ? count - 10 : 1;
        sel = count;
        break;
    default:
        break;
    }
    if (count == 0)
        sel = 1;
    b.window_top = static_cast<uint16_t>(top);
    b.selection = static_cast<uint16_t>(sel);
}

// Another program may remove files while a viewer runs: the selection then moves to the last
// entry rather than name a slot past the list, and the window shows no rows past its end.
void keep_selection_in_list(BrowserState& b)
{
    const int count = b.entry_count;
    const int last = count > 0 ? count : 1;
    const int lowest_top = count > LIST_ROWS ? count - 10 : 1;
    if (b.selection > last)
        b.selection = static_cast<uint16_t>(last);
    if (b.window_top > b.selection)
        b.window_top = b.selection;
    if (b.window_top > lowest_top)
        b.window_top = static_cast<uint16_t>(lowest_top);
}

void browser_loop(Program& program)
{
    Program& p = program;
    BrowserState& b = p.browser;
    while (true) {
        draw_file_list(p);
        wait_for_input(p);
        if (b.key == key::MASK || b.key == key::MASK_LOWER)
            ask_for_mask(p);
        if (b.key_pending) {
            if (b.key == 0)
                b.key = p.console.read_raw_key();
            b.key_pending = false;
            move_selection(b, b.key);
        }
        if (b.key == key::ENTER && b.entry_count >= 1)
            open_selection(p);
        if (b.key == key::ESCAPE)
            return;
    }
}

void run_browser(Program& program)
{
    enter_browser(program);
    open_at_start(program);
    browser_loop(program);
    leave_browser(program);
}

}  // namespace qm
