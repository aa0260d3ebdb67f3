#include "host/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace host {

QuietStderr::QuietStderr()
{
    std::fflush(stderr);
    m_saved = dup(STDERR_FILENO);
    const int null_fd = ::open("/dev/null", O_WRONLY);
    if (m_saved >= 0 && null_fd >= 0)
        dup2(null_fd, STDERR_FILENO);
    if (null_fd >= 0)
        ::close(null_fd);
}

QuietStderr::~QuietStderr()
{
    std::fflush(stderr);
    if (m_saved >= 0) {
        dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
}

}  // namespace host
