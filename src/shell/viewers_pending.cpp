// Viewers that are not part of the program yet. Each returns at once, so the browser's own
// steps around a view (the screen, the rescan, the messages) still run. A viewer's own source
// replaces its line here when it joins the program; the linker names any one left behind.
#include "shell/program.h"
#include "shell/viewers.h"

namespace qm {

void zip_list(Program&, std::string_view) {}
void gif_view(Program&, std::string_view) {}
uint8_t pcx_view(Program&, std::string_view) { return 0; }

}  // namespace qm
