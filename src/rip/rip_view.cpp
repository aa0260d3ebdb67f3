#include "rip/rip_view.h"

#include <string>
#include <vector>

#include "console/escape_watch.h"
#include "pc/graph/graph.h"
#include "pc/machine.h"
#include "rip/rip_interpreter.h"
#include "rip/rip_reader.h"
#include "shell/program.h"
#include "textview/text_look.h"

namespace qm {

namespace {

constexpr int RIP_DRIVER = pc::grdriver::VGA;
constexpr int RIP_MODE = pc::grdriver::VGA_HI;
constexpr int MIN_ADAPTER = pc::grdriver::EGA;
constexpr uint8_t TEXT_COLOUR = 15;
// The file is read in blocks of this size; between blocks the viewer looks for Escape.
constexpr size_t READ_BLOCK_BYTES = 8192;
constexpr uint32_t MAX_ICON_BYTES = 0xffff;
constexpr int EXIT_FATAL = 1;
constexpr uint8_t CR = 13;
constexpr uint8_t LF = 10;

// The viewer's file as a sequential text stream: read one character at a time through a
// buffer; the end is reached when no data is left or the next character is Ctrl-Z. Reading at
// the end yields Ctrl-Z. A failing read ends the program with a run-time error. Escape pressed
// while the file is read ends it where it is.
class RipTextFile {
public:
    RipTextFile(pc::Machine& machine, EscapeWatch& escape)
        : m_machine(machine), m_escape(escape), m_buffer(READ_BLOCK_BYTES)
    {
    }
    ~RipTextFile() { close(); }

    void open(std::string_view name)
    {
        uint16_t error = m_machine.dos().open(name, 0, m_handle);
        if (error != pc::dos_error::NONE)
            m_machine.runtime().run_error(error);
        m_open = true;
    }
    void close()
    {
        if (m_open)
            m_machine.dos().close(m_handle);
        m_open = false;
    }
    // Each LF counts as CR LF (modern mode, for a file without any CR).
    void set_lf_as_crlf(bool on) { m_lf_as_crlf = on; }
    uint8_t read_char()
    {
        if (m_lf_owed) {
            m_lf_owed = false;
            return LF;
        }
        if (!fill())
            return CTRL_Z;
        const uint8_t c = m_buffer[m_pos++];
        if (c == LF && m_lf_as_crlf) {
            m_lf_owed = true;
            return CR;
        }
        return c;
    }
    bool eof() { return !m_lf_owed && (!fill() || m_buffer[m_pos] == CTRL_Z); }

private:
    bool fill()
    {
        if (m_pos < m_count)
            return true;
        if (!m_open || m_escape.check())
            return false;
        m_pos = 0;
        m_count = 0;
        uint16_t error = m_machine.dos().read(m_handle, m_buffer, m_count);
        if (error != pc::dos_error::NONE)
            m_machine.runtime().run_error(error);
        return m_count > 0;
    }

    pc::Machine& m_machine;
    EscapeWatch& m_escape;
    uint16_t m_handle = 0;
    bool m_open = false;
    std::vector<uint8_t> m_buffer;
    uint16_t m_pos = 0;
    uint16_t m_count = 0;
    bool m_lf_as_crlf = false;
    bool m_lf_owed = false;  // a CR stood in for an LF, which comes next
};

class ProgramRipFiles : public RipFiles {
public:
    explicit ProgramRipFiles(Program& program) : m_program(program) {}

    bool file_exists(std::string_view name) override { return rip_file_exists(m_program, name); }

    bool read_file(std::string_view name, std::vector<uint8_t>& data) override
    {
        pc::Machine& machine = m_program.machine;
        uint16_t handle = 0;
        uint16_t error = machine.dos().open(name, 0, handle);
        if (error != pc::dos_error::NONE)
            machine.runtime().run_error(error);
        uint32_t size = 0;
        error = machine.dos().size(handle, size);
        if (error == pc::dos_error::NONE && size > MAX_ICON_BYTES) {
            machine.dos().close(handle);
            return false;
        }
        data.assign(size, 0);
        uint16_t count = 0;
        if (error == pc::dos_error::NONE)
            error = machine.dos().read(handle, data, count);
        machine.dos().close(handle);
        if (error != pc::dos_error::NONE)
            machine.runtime().run_error(error);
        data.resize(count);
        return true;
    }

private:
    Program& m_program;
};

class ViewerSink : public RipReaderSink {
public:
    ViewerSink(Program& program, RipTextFile& file, RipFiles& files)
        : m_program(program), m_file(file), m_files(files)
    {
    }
    uint8_t next_char() override { return m_file.read_char(); }
    void execute(const std::string& command) override
    {
        rip_execute(m_program.rip, m_program.graph, m_files, command);
    }
    void text_out(uint8_t ch) override
    {
        char c = static_cast<char>(ch);
        bios_text_out(m_program, std::string_view(&c, 1), TEXT_COLOUR);
    }

private:
    Program& m_program;
    RipTextFile& m_file;
    RipFiles& m_files;
};

[[noreturn]] void fatal(Program& program, std::string_view message)
{
    program.machine.runtime().crt().writeln(message);
    program.music.music_stop();
    program.machine.runtime().halt(EXIT_FATAL);
}

[[noreturn]] void graph_start_failed(Program& program, int result)
{
    pc::ConsoleDriver& crt = program.machine.runtime().crt();
    program.console.clear_text_screen();
    crt.writeln("\xfe init_graph_error:" + program.graph.GraphErrorMsg(result));
    crt.writeln("\xfe qmorix: aborting");
    program.music.music_stop();
    program.machine.runtime().halt(EXIT_FATAL);
}

// Steps up to the open file with graphics on; every failure ends the program.
void rip_open(Program& program, std::string& name, RipTextFile& file, RipReader& reader)
{
    rip_clear_clipboard(program.rip);
    pc::Graph& graph = program.graph;
    int driver = 0, mode = 0;
    graph.DetectGraph(driver, mode);
    graph.GraphResult();
    if (driver < MIN_ADAPTER)
        fatal(program, "EGA not detected!");
    driver = RIP_DRIVER;
    mode = RIP_MODE;
    graph.InitGraph(driver, mode, "");
    if (int result = graph.GraphResult(); result != pc::gr::OK)
        graph_start_failed(program, result);
    if (name.find('.') == std::string::npos)
        name = (name + ".RIP").substr(0, RIP_MAX_COMMAND);
    if (name == ".RIP" || !rip_file_exists(program, name))
        fatal(program, "File not found!");
    graph.ClearDevice();
    rip_reset_reader(reader);
    file.open(name);
}

void wait_for_key(Program& program)
{
    // One key press, whole: a key without a character leaves no scan code behind.
    if (program.console.read_raw_key() == 0)
        program.console.read_raw_key();
}

}  // namespace

void rip_register_driver(Program& program)
{
    pc::Graph& graph = program.graph;
    if (graph.RegisterBGIdriver(pc::egavga_driver_image()) >= 0)
        return;
    pc::ConsoleDriver& crt = program.machine.runtime().crt();
    program.console.clear_text_screen();
    crt.writeln("\xfe init_graph_error: " + graph.GraphErrorMsg(graph.GraphResult()));
    crt.writeln("\xfe qmorix: aborting");
    program.machine.runtime().halt(EXIT_FATAL);
}

bool rip_file_exists(Program& program, std::string_view name)
{
    pc::DosSearch search;
    return program.machine.dos().find_first(name, pc::dos_attr::ANY_FILE, search) ==
           pc::dos_error::NONE;
}

void bios_text_out(Program& program, std::string_view text, uint8_t colour)
{
    for (char c : text) {
        pc::Regs regs;
        regs.ax = pc::make_word(0x0e, static_cast<uint8_t>(c));
        regs.bx = colour;
        program.machine.int86(0x10, regs);
    }
}

void rip_view(Program& program, std::string_view name)
{
    std::string file_name(name.substr(0, RIP_MAX_COMMAND));
    EscapeWatch escape(program.machine);
    RipTextFile file(program.machine, escape);
    RipReader reader;
    rip_open(program, file_name, file, reader);
    file.set_lf_as_crlf(program.machine.profile().modern && !text_has_cr(program.machine.dos(), file_name));
    ProgramRipFiles files(program);
    ViewerSink sink(program, file, files);
    do {
        rip_feed_char(reader, sink, file.read_char());
    } while (!file.eof());
    file.close();
    // A command cut short by Escape is not drawn: only what was read whole.
    if (!reader.command.empty() && !escape.stopped())
        rip_execute(program.rip, program.graph, files, reader.command);
    wait_for_key(program);
    program.graph.CloseGraph();
}

}  // namespace qm
