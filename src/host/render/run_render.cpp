#include "host/render/run_render.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/options.h"
#include "host/png_writer.h"
#include "host/render/render_inputs.h"
#include "host/render/render_picture.h"
#include "pc/dos/pack_tree.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int BAR_WIDTH = 30;
constexpr auto PROGRESS_PERIOD = std::chrono::milliseconds(100);

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Shared by the workers: the next job to take, the counts, and standard error, where failures
// and the progress bar go one line at a time.
struct Batch {
    Batch(const std::vector<RenderJob>& j, const pc::Profile& p) : jobs(j), profile(p) {}

    const std::vector<RenderJob>& jobs;
    const pc::Profile& profile;
    bool progress = false;
    Clock::time_point start = Clock::now();
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    std::atomic<size_t> failed{0};
    std::mutex output;
    Clock::time_point last_bar{};
    bool bar_shown = false;

    void report_failure(const std::string& input, const std::string& reason)
    {
        std::lock_guard lock(output);
        clear_bar();
        std::fprintf(stderr, "%s: %s\n", input.c_str(), reason.c_str());
    }

    void clear_bar()
    {
        if (bar_shown)
            std::fputs("\r\x1b[K", stderr);
        bar_shown = false;
    }

    // The bar: files done of all, files a second, and the time left at that rate.
    void show_progress(bool force)
    {
        if (!progress)
            return;
        std::lock_guard lock(output);
        const auto now = Clock::now();
        if (!force && now - last_bar < PROGRESS_PERIOD)
            return;
        last_bar = now;
        const size_t n = done.load(), total = jobs.size();
        const double elapsed = seconds_since(start);
        const double rate = elapsed > 0 ? static_cast<double>(n) / elapsed : 0;
        const int filled = total ? static_cast<int>(BAR_WIDTH * n / total) : BAR_WIDTH;
        const double left = rate > 0 ? static_cast<double>(total - n) / rate : 0;
        std::string bar(static_cast<size_t>(filled), '#');
        bar.resize(BAR_WIDTH, '.');
        std::fprintf(stderr, "\r[%s] %zu/%zu files  %.1f files/s  %d:%02d left\x1b[K", bar.c_str(), n, total, rate,
                     static_cast<int>(left) / 60, static_cast<int>(left) % 60);
        std::fflush(stderr);
        bar_shown = true;
    }
};

void render_one(Batch& batch, const RenderJob& job, const std::shared_ptr<pc::PackCache>& packs)
{
    std::string reason = job.error;
    if (reason.empty() && access((job.dir + "/" + job.name).c_str(), R_OK) != 0)
        reason = "cannot read the file";
    if (reason.empty()) {
        RenderOutcome outcome = render_picture(job.dir, job.name, batch.profile, job.member, packs);
        if (!outcome.ok)
            reason = outcome.reason;
        else if (!write_png(job.output, outcome.picture))
            reason = "cannot write " + job.output;
    }
    if (!reason.empty()) {
        ++batch.failed;
        batch.report_failure(job.input, reason);
    }
    ++batch.done;
    batch.show_progress(false);
}

void work(Batch& batch)
{
    // The packs this worker has opened: every member of a pack is rendered on a machine of its
    // own, and they all read the pack's directory from here instead of the disk.
    const auto packs = std::make_shared<pc::PackCache>();
    for (size_t i = batch.next++; i < batch.jobs.size(); i = batch.next++)
        render_one(batch, batch.jobs[i], packs);
}

}  // namespace

int run_render(const Options& options)
{
    if (options.paths.empty()) {
        std::fputs("qmorix: --render needs files or directories to render (see --help)\n", stderr);
        return 2;
    }
    if (!options.out_dir.empty() && access(options.out_dir.c_str(), W_OK) != 0) {
        std::fprintf(stderr, "qmorix: cannot write to the directory %s\n", options.out_dir.c_str());
        return 2;
    }
    const std::vector<RenderJob> jobs = collect_render_jobs(options.paths, options.out_dir);
    Batch batch(jobs, options.profile);
    batch.progress = isatty(STDERR_FILENO) != 0;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t workers = std::min<size_t>(options.jobs > 0 ? static_cast<size_t>(options.jobs) : cores,
                                            std::max<size_t>(jobs.size(), 1));
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers; ++i)
        threads.emplace_back(work, std::ref(batch));
    work(batch);
    for (std::thread& t : threads)
        t.join();
    batch.show_progress(true);
    {
        std::lock_guard lock(batch.output);
        batch.clear_bar();
    }
    const size_t failed = batch.failed.load();
    std::printf("rendered %zu, failed %zu, %.2f s\n", jobs.size() - failed, failed, seconds_since(batch.start));
    return failed ? 1 : 0;
}

}  // namespace host
