#include "support/headless_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "host/headless/audio_recorder.h"
#include "host/headless/headless_host.h"
#include "host/run_program.h"
#include "pc/machine.h"
#include "shell/program.h"

namespace qmtest {

namespace {

struct Owned {
    std::unique_ptr<host::HeadlessHost> front;
    std::unique_ptr<pc::Machine> machine;
};

}  // namespace

HeadlessRun run_headless(const HeadlessSetup& setup)
{
    HeadlessRun result;
    std::vector<host::ScriptCommand> script;
    std::string error;
    if (!host::parse_script(setup.script, script, error)) {
        ADD_FAILURE() << error;
        return result;
    }
    pc::Profile profile;
    if (auto e = pc::parse_profile(setup.machine, profile); !e.empty()) {
        ADD_FAILURE() << e;
        return result;
    }
    profile.modern = setup.modern;
    auto owned = std::make_shared<Owned>();
    owned->front = std::make_unique<host::HeadlessHost>(
        std::move(script), [&](std::string_view s) { result.console += s; },
        [&](std::string_view s) { result.errors += s; });
    TempDir fallback;
    std::string dir = setup.dir.empty() ? fallback.path().string() : setup.dir.string();
    const std::string root = setup.root.empty() ? "/" : setup.root.string();
    owned->machine = std::make_unique<pc::Machine>(profile, *owned->front, root, dir);
    owned->machine->runtime().set_command_line(setup.params);
    std::unique_ptr<host::AudioRecorder> audio;
    if (!setup.audio.empty()) {
        audio = std::make_unique<host::AudioRecorder>(*owned->machine, setup.audio.string());
        EXPECT_TRUE(audio->ok()) << setup.audio;
        owned->front->on_frame([&audio](pc::Machine& m) { audio->catch_up(m.now_ns()); });
    }
    qm::Program program(*owned->machine);
    host::open_at_start(program, setup.open);
    result.exit_code = host::run_program(*owned->machine, program);
    if (audio) {
        EXPECT_TRUE(audio->finish(owned->machine->now_ns()));
        owned->front->on_frame({});
    }
    result.machine = std::shared_ptr<pc::Machine>(owned, owned->machine.get());
    return result;
}

TempDir::TempDir(const std::filesystem::path& parent)
{
    static std::atomic<int> counter{0};
    // A valid 8.3 name, so DOS shows it as it is: a "~N" alias would depend on what else
    // other tests create beside it at the same moment.
    char name[16];
    std::snprintf(name, sizeof name, "q%07x.%03x", static_cast<unsigned>(getpid()) & 0xfffffffu,
                  static_cast<unsigned>(counter++) & 0xfffu);
    m_path = parent / name;
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path TempDir::write(const std::string& relative, const std::string& bytes) const
{
    auto path = m_path / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace qmtest
