// Checks that file permissions hold, where the tests run as root (as CI does): permissions
// bind root in nothing, so the checks run in a child process that has become the user
// "nobody".
#pragma once
#include <filesystem>
#include <functional>

namespace qmtest {

// Runs `body` as an unprivileged user. As root: `owned` (each tree whole) is handed to
// "nobody" first, so that the owner's permission bits are the ones that count, and `body`
// runs in a child process with that user's ids; its failed assertions print there and fail
// the test here. Otherwise `body` runs in this process.
void run_unprivileged(const std::filesystem::path& owned, const std::function<void()>& body);

}  // namespace qmtest
