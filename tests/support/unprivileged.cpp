#include "support/unprivileged.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace qmtest {

namespace fs = std::filesystem;

namespace {

bool give_tree(const fs::path& root, uid_t uid, gid_t gid)
{
    if (lchown(root.c_str(), uid, gid) != 0)
        return false;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (lchown(it->path().c_str(), uid, gid) != 0)
            return false;
    return !ec;
}

}  // namespace

void run_unprivileged(const fs::path& owned, const std::function<void()>& body)
{
    if (geteuid() != 0) {
        body();
        return;
    }
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) {
        ADD_FAILURE() << "no user \"nobody\" to run the check as";
        return;
    }
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    if (!give_tree(owned, uid, gid)) {
        ADD_FAILURE() << "cannot hand " << owned << " to \"nobody\"";
        return;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return;
    }
    if (child == 0) {
        // Groups first, the user last: once the user changes, nothing else may.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 || getuid() == 0)
            _exit(2);
        body();
        std::fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        ADD_FAILURE() << "the unprivileged child ended on signal " << WTERMSIG(status);
    else if (WEXITSTATUS(status) == 2)
        ADD_FAILURE() << "the child could not become \"nobody\"";
    else if (WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "the checks as \"nobody\" failed (their messages are above)";
}

}  // namespace qmtest
