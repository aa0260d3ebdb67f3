// Standard error sent to /dev/null for a scope. The libraries under SDL print their own
// diagnostics while they look for a display or a sound device; the user gets our one line
// instead.
#pragma once

namespace host {

class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int m_saved = -1;
};

}  // namespace host
