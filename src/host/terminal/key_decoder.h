// Turns the bytes a terminal sends for key presses and mouse reports into BIOS keyboard
// entries and mouse events. Knows the sequences of xterm and its descendants, VT220, rxvt and
// the Linux console; anything else it swallows whole, so no stray byte of an unknown sequence
// becomes a key.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// One thing the user did at the terminal.
struct InputEvent {
    enum class Kind : uint8_t { key, mouse };
    Kind kind = Kind::key;
    // A key as interrupt 9 stores it: ASCII (0 for keys without a character) and scan code.
    uint8_t ascii = 0;
    uint8_t scan = 0;
    // An SGR mouse report: the terminal cell (from 1), the button code as the terminal sends
    // it (bits 0-1 button: 0 left, 1 middle, 2 right, 3 none; 32 motion; 64 wheel) and
    // whether it is a release.
    int column = 0;
    int row = 0;
    int code = 0;
    bool release = false;

    static InputEvent key(uint8_t ascii, uint8_t scan)
    {
        InputEvent e;
        e.ascii = ascii;
        e.scan = scan;
        return e;
    }
};

class KeyDecoder {
public:
    // Longest sequence we wait for; longer runs are garbage and are dropped.
    static constexpr size_t MAX_SEQUENCE = 48;

    // Decodes what it can of `bytes` (after what is pending) and appends the events.
    void feed(std::string_view bytes, std::vector<InputEvent>& out);

    // True while the bytes so far could be the start of a longer sequence (a lone Escape, an
    // unfinished CSI, part of a UTF-8 character). The caller waits a short while for more and
    // then calls flush().
    bool pending() const { return !m_pending.empty(); }

    // No more bytes came: a lone Escape is the Escape key, ESC and one byte an Alt key, and an
    // unfinished sequence is dropped.
    void flush(std::vector<InputEvent>& out);

private:
    // Decodes one key or report at the start of `s`; returns the bytes used, or 0 when `s`
    // is an unfinished sequence (never 0 when `final` is set and `s` is not empty).
    size_t decode_one(std::string_view s, bool final, std::vector<InputEvent>& out);
    size_t decode_csi(std::string_view s, bool final, std::vector<InputEvent>& out);
    size_t decode_ss3(std::string_view s, bool final, std::vector<InputEvent>& out);
    size_t decode_utf8(std::string_view s, bool final, std::vector<InputEvent>& out);

    std::string m_pending;
};

// The BIOS entry of a byte typed without Alt: printable ASCII with its US-layout scan code,
// control bytes as Ctrl+letter, Enter, Tab, Backspace, Escape.
InputEvent plain_key(uint8_t byte);

}  // namespace host
