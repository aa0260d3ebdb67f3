// Placeholder until the full DOS file services land: the current directory only.
#include "pc/dos/dos.h"

namespace pc {

struct Dos::State {
    char drive;
    std::string root;
};

Dos::Dos(char drive, std::string root, const std::string&) : m_state(std::make_unique<State>(State{drive, std::move(root)})) {}
Dos::~Dos() = default;
uint16_t Dos::open(std::string_view, uint8_t, uint16_t&) { return dos_error::FILE_NOT_FOUND; }
uint16_t Dos::read(uint16_t, std::span<uint8_t>, uint16_t& count) { count = 0; return dos_error::INVALID_HANDLE; }
uint16_t Dos::seek(uint16_t, int32_t, uint8_t, uint32_t&) { return dos_error::INVALID_HANDLE; }
uint16_t Dos::size(uint16_t, uint32_t&) { return dos_error::INVALID_HANDLE; }
uint16_t Dos::close(uint16_t) { return dos_error::INVALID_HANDLE; }
uint16_t Dos::find_first(std::string_view, uint8_t, DosSearch&) { return dos_error::NO_MORE_FILES; }
uint16_t Dos::find_next(DosSearch&) { return dos_error::NO_MORE_FILES; }
char Dos::current_drive() const { return m_state->drive; }
std::string Dos::current_directory() const { return std::string(1, m_state->drive) + ":\\"; }
uint16_t Dos::change_directory(std::string_view) { return dos_error::PATH_NOT_FOUND; }

}  // namespace pc
