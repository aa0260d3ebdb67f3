#include "rip/rip_params.h"

namespace qm {

int32_t mega_value(std::string_view text)
{
    // Wrap-around rather than overflow for groups longer than any command uses.
    uint32_t value = 0;
    uint32_t place = 1;
    for (size_t i = text.size(); i-- > 0;) {
        size_t digit = RIP_DIGITS.find(text[i]);
        int d = digit == std::string_view::npos ? -1 : static_cast<int>(digit);
        value += static_cast<uint32_t>(d) * place;
        place *= 36;
    }
    return static_cast<int32_t>(value);
}

uint16_t rip_param(std::string_view command, int position, int width)
{
    if (position < 1 || width < 0 || static_cast<size_t>(position) > command.size())
        return 0;
    std::string_view group = command.substr(static_cast<size_t>(position - 1), static_cast<size_t>(width));
    return static_cast<uint16_t>(mega_value(group));
}

}  // namespace qm
