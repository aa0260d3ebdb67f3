// The software interrupts that take and give registers only. Each answers as the service the
// machine profile describes would: the probes for Windows (2Fh), DESQView (15h) and TopView
// (21h/2Bh), the DOS version, console input, and the BIOS and mouse services.
#include "pc/machine.h"

namespace pc {

namespace {

void dos_version(const Profile& p, Regs& regs)
{
    // OS/2's DOS boxes report ten times the OS/2 major version.
    if (p.os == HostOs::os2) {
        regs.set_al(static_cast<uint8_t>(p.os_major * 10));
        regs.set_ah(p.os_minor);
    } else if (p.os == HostOs::dos) {
        regs.set_al(p.os_major);
        regs.set_ah(p.os_minor);
    } else {
        regs.set_al(6);
        regs.set_ah(22);
    }
    regs.bx = 0xff00;  // OEM: MS-DOS
    regs.cx = 0;
}

}  // namespace

void Machine::int86(uint8_t number, Regs& regs)
{
    const Profile& p = m_profile;
    switch (number) {
    case 0x10:
        m_video_bios.interrupt(regs);
        break;
    case 0x15:
        if (regs.ax == 0x1022 && p.os == HostOs::desqview) {
            uint16_t version = make_word(p.os_major, p.os_minor);
            regs.bx = version ? version : 0x0200;
        }
        break;
    case 0x16:
        if (regs.ah() == 0x00 || regs.ah() == 0x10) {
            while (m_keyboard.empty())
                idle_for_input();
            regs.ax = m_keyboard.pop();
        } else if (regs.ah() == 0x01 || regs.ah() == 0x11) {
            if (m_keyboard.empty())
                idle_for_input();
            regs.ax = m_keyboard.peek();
            regs.carry = m_keyboard.empty();  // stands for ZF: set when no key waits
        }
        break;
    case 0x21:
        switch (regs.ah()) {
        case 0x07:
        case 0x08:
            // Console input without echo: a key without a character gives 0 and leaves its
            // scan code for the next call.
            if (m_pending_scan) {
                regs.set_al(m_pending_scan);
                m_pending_scan = 0;
                break;
            }
            while (m_keyboard.empty())
                idle_for_input();
            {
                uint16_t key = m_keyboard.pop();
                auto ascii = static_cast<uint8_t>(key);
                if (ascii == 0x00 || ascii == 0xe0) {
                    ascii = 0;
                    m_pending_scan = static_cast<uint8_t>(key >> 8);
                }
                regs.set_al(ascii);
            }
            break;
        case 0x19:
            regs.set_al(static_cast<uint8_t>(p.drive - 'A'));
            break;
        case 0x2b:
            // Set date: every probe value forms an invalid date, which DOS refuses with FFh;
            // TopView answers the call itself.
            regs.set_al(p.os == HostOs::topview ? 0x00 : 0xff);
            break;
        case 0x30:
            dos_version(p, regs);
            break;
        default:
            regs.ax = 0x0001;
            regs.carry = true;
            break;
        }
        break;
    case 0x2f:
        if (regs.ax == 0x160a && p.os == HostOs::windows) {
            regs.ax = 0x0000;
            regs.bx = make_word(p.os_major, p.os_minor);
            regs.cx = 0x0003;
        }
        break;
    case 0x33:
        m_mouse.interrupt(regs);
        break;
    default:
        break;
    }
}

}  // namespace pc
