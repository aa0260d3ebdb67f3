// The terminal front end: the machine's clock tied to the wall clock, its display drawn as
// terminal cells on the alternate screen once the program takes the screen over, the
// terminal's keys and mouse turned into the BIOS keyboard buffer and the mouse driver. The
// start-up log and the closing lines are printed on the user's normal screen.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/key_decoder.h"
#include "host/terminal/screen_composer.h"
#include "host/terminal/screen_painter.h"
#include "pc/host.h"
#include "pc/video/vga.h"

namespace host {

class TerminalIo;
class TerminalSound;

class TerminalHost : public pc::Host {
public:
    // The smallest terminal the program's screen fits in.
    static constexpr int MIN_COLUMNS = 80;
    // 24 rows still run: the screen's top row is left out (see compose_text).
    static constexpr int MIN_ROWS = 24;
    // How long after an ESC we wait for the rest of a sequence before it is the Escape key.
    static constexpr int64_t ESCAPE_WAIT_NS = 30'000'000;
    // When the machine falls this far behind the wall clock (a long computation, a slow
    // terminal), its clock slips instead of racing to catch up.
    static constexpr int64_t MAX_LAG_NS = 250'000'000;
    // Frames this far behind the wall clock are not drawn: the terminal cannot keep up.
    static constexpr int64_t SKIP_LAG_NS = 30'000'000;
    // Unsent bytes in the terminal's queue beyond which a frame is skipped.
    static constexpr size_t MAX_OUTPUT_QUEUE = 16 * 1024;
    // Console text kept while the program's screen is shown (the tail is what matters).
    static constexpr size_t MAX_HELD_TEXT = 64 * 1024;
    // Ctrl+C is a key of the program's; pressed again within this time it ends the run.
    static constexpr int64_t CTRL_C_TWICE_NS = 1'000'000'000;
    // The exit code of a run ended by Ctrl+C twice, as shells give a run ended by SIGINT.
    static constexpr int CTRL_C_EXIT_CODE = 130;
    // How long the line that says what a small terminal hides stays (a key ends it sooner).
    static constexpr int64_t CROP_NOTICE_NS = 6'000'000'000;

    TerminalHost(TerminalIo& io, ColourDepth depth);

    // Called once the machine exists and before the program runs: what the screen looks like
    // now is the user's screen, and the clocks start together.
    void attach(pc::Machine& machine);
    // The sound device to run while the machine makes sound (none: silent).
    void set_sound(TerminalSound* sound) { m_sound = sound; }

    void frame(pc::Machine& machine) override;
    int64_t idle(pc::Machine& machine, int64_t until_ns, pc::WaitReason reason) override;
    void console_text(std::string_view cp437) override;

    // The run is over: back to the normal screen, then the console text the program wrote
    // since the user's last key (its closing lines, or the message that ended it).
    void finish();

private:
    bool screen_taken(const pc::Machine& machine) const;
    // True when the display is exactly as at the last drawn frame (and remembers it
    // otherwise).
    bool display_unchanged(const pc::Machine& machine);
    void take_screen(pc::Machine& machine);
    void handle_signals(pc::Machine& machine);
    // Reads and decodes what the terminal sent; true when something reached the machine.
    bool read_input(pc::Machine& machine);
    bool deliver(pc::Machine& machine, const InputEvent& event);
    void feed_keys(pc::Machine& machine);
    // The line on the terminal's bottom row that says what of the screen a small terminal
    // hides: once for each size that hides something, over the composed grid.
    void show_crop_notice(const pc::Vga& vga);
    void stop(const pc::Machine& machine, int exit_code);
    void send(const std::string& bytes);
    static int64_t wall_ns();

    TerminalIo& m_io;
    TerminalSound* m_sound = nullptr;
    ScreenPainter m_painter;
    ScreenComposer m_composer;
    CellGrid m_grid;
    CursorState m_cursor;
    std::string m_out;
    KeyDecoder m_decoder;
    std::vector<InputEvent> m_events;
    std::deque<uint16_t> m_keys;
    int64_t m_epoch_ns = 0;          // wall time of machine time 0
    int64_t m_pending_since_ns = -1;  // wall time the decoder started waiting
    int64_t m_last_ctrl_c_ns = -1;    // wall time of the last Ctrl+C given to the program
    std::string m_crop_notice;        // the notice shown now, or empty
    int64_t m_crop_notice_until_ns = 0;
    int m_crop_noticed_columns = 0;   // the terminal size last told about
    int m_crop_noticed_rows = 0;

    // The user's screen as the machine showed it at start: the program has taken the screen
    // over once any of it changes.
    pc::DisplayKind m_user_kind = pc::DisplayKind::text;
    std::array<uint8_t, 768> m_user_dac{};
    std::array<uint8_t, pc::VgaAttribute::REGISTERS> m_user_attribute{};
    uint16_t m_user_start = 0;
    int m_user_line_compare = 0;

    // The display's state at the last drawn frame.
    bool m_snapshot_valid = false;
    std::array<int, 5> m_snapshot_shape{};
    std::array<uint8_t, pc::TEXT_MEMORY_BYTES> m_snapshot_text{};
    util::ZeroedBytes m_snapshot_memory;
    std::array<uint8_t, 8> m_snapshot_sequencer{};
    std::array<uint8_t, 9> m_snapshot_graphics{};
    std::array<uint8_t, 768> m_snapshot_dac{};
    std::array<uint8_t, pc::VgaCrtc::REGISTERS> m_snapshot_crtc{};
    std::array<uint8_t, pc::VgaAttribute::REGISTERS> m_snapshot_attribute{};

    bool m_alternate = false;
    std::string m_held;
    int m_columns = MIN_COLUMNS;
    int m_rows = MIN_ROWS;
    bool m_mouse_reporting = false;
    int m_mouse_column = -1;
    int m_mouse_row = -1;
    bool m_closed = false;
    bool m_finished = false;
    bool m_stopped = false;
    int m_stop_code = 0;
    int64_t m_stopped_at_ns = 0;
};

}  // namespace host
