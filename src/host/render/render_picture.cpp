#include "host/render/render_picture.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "browser/scan_directory.h"
#include "host/render/render_host.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "pc/runtime/runtime.h"
#include "shell/program.h"
#include "shell/run_browser.h"
#include "host/render/text_art_picture.h"
#include "textart/code_translator.h"
#include "textart/text_art_decode.h"
#include "textview/text_display.h"
#include "textview/text_look.h"
#include "textview/text_view.h"
#include "textview/vga_registers.h"

namespace host {

namespace {

constexpr int SCREEN_ROWS = 25;
constexpr int COLUMNS = 80;
// A GIF that ran past 12-bit codes is still shown, with a warning after it.
constexpr uint8_t GIF_CODE_TOO_WIDE = 9;

// A picture drawn a screenful at a time: the top `lines` scan lines of `page` put below what
// `out` holds. The first page gives the picture its width and colours and room for `height`
// scan lines, which the pages fill in order, never zeroed first: a tall picture is megabytes.
void add_page(const pc::Frame& page, bool first, int height, int lines, pc::Frame& out)
{
    if (first) {
        out.width = page.width;
        out.height = height;
        out.dac = page.dac;
        out.pixels.clear();
        out.pixels.reserve(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    }
    out.pixels.insert(out.pixels.end(), page.pixels.begin(),
                      page.pixels.begin() + static_cast<ptrdiff_t>(lines) * out.width);
}

// The text memory's first `rows` rows as the monitor shows them, 25 rows at a time through the
// CRTC's display start: the same dots the screen shows when it is scrolled there.
void text_picture(pc::Machine& machine, int rows, pc::Frame& out)
{
    pc::Frame page;
    for (int first = 0; first < rows; first += SCREEN_ROWS) {
        qm::set_start_address(machine, static_cast<uint16_t>(first * COLUMNS));
        pc::render_frame(machine.vga(), STILL_FRAME_NUMBER, page);
        const int row_px = page.height / SCREEN_ROWS;
        const int height = rows * row_px;
        add_page(page, first == 0, height, std::min(page.height, height - first * row_px), out);
    }
    qm::set_start_address(machine, 0);
}

// Our words for the GIF viewer's result codes that the browser shows no text for.
std::string gif_code_text(uint8_t code)
{
    switch (code) {
    case 1: return "cannot open the file";
    case 4: return "no image right after the colour table";
    case 5: return "an empty data block";
    case 7: return "an unusual starting code size";
    case 8: return "a code that is not in the table";
    default: return "result code " + std::to_string(code);
    }
}

// Modern mode's tall screen (80 cells a row) drawn whole: `rows` of its rows put into the text
// memory a screenful at a time and shown from its start, in the display's cells.
void tall_picture(pc::Machine& machine, std::span<const uint8_t> tall, int rows, const qm::TextDisplay& display,
                  pc::Frame& out)
{
    auto& text = machine.vga().text;
    const size_t row_bytes = static_cast<size_t>(COLUMNS) * 2;
    const int row_px = display.cell_height;
    qm::set_start_address(machine, 0);
    pc::Frame page;
    for (int first = 0; first < rows; first += display.rows) {
        const int count = std::min(display.rows, rows - first);
        std::memset(text.data(), 0, text.size());
        std::memcpy(text.data(), tall.data() + static_cast<size_t>(first) * row_bytes,
                    static_cast<size_t>(count) * row_bytes);
        pc::render_frame(machine.vga(), STILL_FRAME_NUMBER, page);
        add_page(page, first == 0, rows * row_px, count * row_px, out);
    }
}

// Enters the pack `pack` (a DOS name of the current directory) and the folders and nested packs
// of `member` before its last name, which goes to `name`; false when the way is shut.
bool enter_pack(pc::Dos& dos, const std::string& pack, const std::string& member, std::string& name)
{
    const size_t cut = member.rfind('\\');
    const std::string folder = cut == std::string::npos ? pack : pack + "\\" + member.substr(0, cut);
    name = cut == std::string::npos ? member : member.substr(cut + 1);
    return !name.empty() && dos.change_directory(folder) == pc::dos_error::NONE;
}

// Why the file cannot be opened, read through DOS as the viewers read it; empty when it can.
std::string open_fault(pc::Dos& dos, const std::string& path)
{
    uint16_t handle = 0;
    if (dos.open(path, 0, handle) == pc::dos_error::NONE) {
        dos.close(handle);
        return {};
    }
    const pc::PackFault& fault = dos.pack_fault();
    return fault.error != pc::UnpackError::NONE ? qm::pack_fault_message(fault) : "cannot open the file";
}

std::string stop_reason(const RenderHost& front, const std::string& fallback)
{
    std::string line = front.last_console_line();
    return line.empty() ? fallback : line;
}

}  // namespace

RenderOutcome render_picture(const std::string& dir, const std::string& name, const pc::Profile& profile,
                             const std::string& member, std::shared_ptr<pc::PackCache> packs)
{
    RenderOutcome result;
    RenderHost front;
    auto machine = std::make_unique<pc::Machine>(profile, front, "/", dir);
    if (packs)
        machine->dos().share_packs(std::move(packs));
    auto program = std::make_unique<qm::Program>(*machine);
    std::string dos_name = machine->dos().short_name_of(name);
    if (dos_name.empty()) {
        result.reason = "no DOS name for it in its directory";
        return result;
    }
    if (!member.empty() && !enter_pack(machine->dos(), std::string(dos_name), member, dos_name)) {
        result.reason = "no such member in the pack";
        return result;
    }
    const std::string extension = qm::file_extension(dos_name);
    const bool text = extension != "ZIP" && extension != "GIF" && extension != "PCX" && extension != "RIP";
    // In modern mode the text-art formats are drawn whole by their own viewer's setup; PCBoard
    // and Avatar go through the text viewer with their translator.
    const auto found_art = profile.modern ? qm::text_art_format_for(dos_name) : std::nullopt;
    const bool is_art = found_art.has_value();
    const qm::TextArtFormat art = found_art.value_or(qm::TextArtFormat{});
    const bool code_stream = is_art && (art == qm::TextArtFormat::pcboard || art == qm::TextArtFormat::avatar);
    qm::TextSourceFilter filter;
    if (code_stream)
        filter = [format = art](qm::TextFile::Source raw) {
            return qm::translated_source(std::move(raw), qm::make_code_translator(format));
        };
    try {
        qm::prepare_views(*program);
        const std::string path = program->browser.current_path + dos_name;
        if (std::string fault = open_fault(machine->dos(), path); !fault.empty()) {
            result.reason = std::move(fault);
            return result;
        }
        if (is_art && !code_stream) {
            result.ok = host::text_art_picture(*program, path, art, result.picture, result.reason);
            return result;
        }
        if (text && profile.modern) {
            // As the viewer does it in modern mode: the screen its SAUCE record asks for, the
            // file drawn into the tall screen by its line rule.
            const qm::TextLook look = qm::probe_text_look(machine->dos(), path);
            program->console.clear_text_screen();
            const qm::TextDisplay display = qm::open_text_display(*machine, look);
            const std::vector<uint8_t> tall = qm::render_tall_file(*program, path, look, display.rows, filter);
            const int rows = std::clamp<int>(program->ansi.max_row, display.rows, qm::TALL_VIEW_MAX_ROWS);
            tall_picture(*machine, tall, rows, display, result.picture);
            result.ok = true;
            return result;
        }
        if (text) {
            // As the browser hands a file to the text viewer: the text memory cleared, then the
            // viewer's render of the whole file.
            program->console.clear_text_screen();
            qm::render_file(*program, program->browser.current_path + dos_name, filter);
            const int rows = std::clamp<int>(program->ansi.max_row, SCREEN_ROWS, qm::TEXT_VIEW_MAX_ROWS);
            text_picture(*machine, rows, result.picture);
            result.ok = true;
            return result;
        }
        qm::open_file(*program, dos_name);
        result.reason = "the viewer returned without waiting for a key";
    } catch (const pc::HostStop& stop) {
        if (stop.exit_code == RenderHost::STOP_TIME_LIMIT) {
            result.reason = "the viewer ran for ten minutes without waiting for a key";
        } else if (program->viewer_result != 0 && program->viewer_result != GIF_CODE_TOO_WIDE) {
            const std::string_view message = qm::view_failure_message(extension, program->viewer_result);
            result.reason = !message.empty()   ? std::string(message)
                            : extension == "GIF" ? "not shown: " + gif_code_text(program->viewer_result)
                                                 : "not shown: result code " + std::to_string(program->viewer_result);
        } else if (extension == "ZIP" && program->zip_result != qm::ZipListResult::listed) {
            // The lister writes its complaint above its key wait and returns to the browser.
            result.reason = std::string(qm::zip_list_error_line(program->zip_result));
        } else {
            result.ok = true;
            result.picture = front.screen();
        }
    } catch (const pc::Halt& halt) {
        result.reason = stop_reason(front, "the viewer ended the program (exit code " +
                                               std::to_string(halt.exit_code) + ")");
    } catch (const pc::RunError& error) {
        result.reason = "run-time error " + std::to_string(error.code);
    }
    return result;
}

}  // namespace host
