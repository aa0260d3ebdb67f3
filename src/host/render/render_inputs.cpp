#include "host/render/render_inputs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace host {

namespace {

namespace fs = std::filesystem;

bool is_png_name(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png";
}

RenderJob job_for_file(const fs::path& path, const std::string& out_dir)
{
    RenderJob job;
    job.input = path.string();
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec).lexically_normal();
    const fs::path dir = fs::canonical(absolute.parent_path(), ec);
    job.dir = dir.string();
    job.name = absolute.filename().string();
    const std::string png = job.name + ".png";
    job.output = out_dir.empty() ? (dir / png).string() : (fs::path(out_dir) / png).string();
    if (ec || job.name.empty())
        job.error = "cannot open its directory";
    return job;
}

}  // namespace

std::vector<RenderJob> collect_render_jobs(const std::vector<std::string>& paths, const std::string& out_dir)
{
    std::vector<RenderJob> jobs;
    for (const std::string& path : paths) {
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        if (ec || !fs::exists(status)) {
            RenderJob missing;
            missing.input = path;
            missing.error = "no such file or directory";
            jobs.push_back(std::move(missing));
            continue;
        }
        if (!fs::is_directory(status)) {
            jobs.push_back(job_for_file(path, out_dir));
            continue;
        }
        std::vector<fs::path> files;
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code type_ec;
            if (name.starts_with(".") || is_png_name(name) || !it->is_regular_file(type_ec))
                continue;
            files.push_back(it->path());
        }
        if (ec) {
            RenderJob unreadable;
            unreadable.input = path;
            unreadable.error = "cannot read the directory";
            jobs.push_back(std::move(unreadable));
            continue;
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
            jobs.push_back(job_for_file(file, out_dir));
    }
    return jobs;
}

}  // namespace host
