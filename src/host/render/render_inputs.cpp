#include "host/render/render_inputs.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <unordered_map>

#include "pc/dos/dos.h"
#include "pc/dos/pack_tree.h"

namespace host {

namespace {

namespace fs = std::filesystem;

bool ends_with_png(const std::string& name)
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

// The members of the pack `pack` (a rendered host file), as the machine's DOS shows them:
// files in each folder by short name, folders and nested packs walked where they come.
class PackWalk {
public:
    PackWalk(const RenderJob& pack, const std::string& out_dir, std::vector<RenderJob>& jobs)
        : m_pack(pack), m_out_dir(out_dir), m_jobs(jobs), m_dos('C', "/", pack.dir)
    {
        m_dos.set_packs_as_directories(true);
    }

    void walk()
    {
        const std::string short_name = m_dos.short_name_of(m_pack.name);
        if (!short_name.empty())
            walk_folder(short_name, "", 1);
    }

private:
    // `dos_dir`: the folder's DOS path from the pack's directory. False when it cannot be
    // entered (a member named like a pack that holds none).
    bool walk_folder(const std::string& dos_dir, const std::string& inside, int depth)
    {
        // The search's listing is the folder as it was when it began; the walk below it runs
        // searches of its own.
        std::vector<pc::DosSearch> entries;
        pc::DosSearch search;
        uint16_t error = m_dos.find_first(dos_dir + "\\*.*", pc::dos_attr::DIRECTORY, search);
        if (error != pc::dos_error::NONE)
            return false;  // even an empty folder holds "." and ".."
        for (; error == pc::dos_error::NONE; error = m_dos.find_next(search))
            if (search.name != "." && search.name != "..")
                entries.push_back(search);
        for (const pc::DosSearch& entry : entries) {
            const std::string path = inside.empty() ? entry.name : inside + "\\" + entry.name;
            // A member that only looks like a pack is rendered as the file it is: its listing
            // says what is wrong with it.
            if ((entry.attributes & pc::dos_attr::DIRECTORY) &&
                (depth >= MAX_PACK_DEPTH || walk_folder(dos_dir + "\\" + entry.name, path, depth + 1)))
                continue;
            if (ends_with_png(entry.name))
                continue;
            add_member(path);
        }
        return true;
    }

    void add_member(const std::string& path)
    {
        RenderJob job = m_pack;
        job.member = path;
        std::string input_tail = path, png_tail = path;
        std::replace(input_tail.begin(), input_tail.end(), '\\', '/');
        std::replace(png_tail.begin(), png_tail.end(), '\\', '.');
        job.input = m_pack.input + "/" + input_tail;
        const std::string png = m_pack.name + "." + png_tail + ".png";
        job.output = m_out_dir.empty() ? (fs::path(m_pack.dir) / png).string() : (fs::path(m_out_dir) / png).string();
        m_jobs.push_back(std::move(job));
    }

    const RenderJob& m_pack;
    const std::string& m_out_dir;
    std::vector<RenderJob>& m_jobs;
    pc::Dos m_dos;
};

// A file named like a pack is walked as one; one that holds no pack cannot be entered, and
// gives no members.
void add_file(const fs::path& path, const std::string& out_dir, std::vector<RenderJob>& jobs)
{
    jobs.push_back(job_for_file(path, out_dir));
    if (jobs.back().error.empty() && pc::has_pack_extension(jobs.back().name)) {
        const RenderJob pack = jobs.back();
        PackWalk(pack, out_dir, jobs).walk();
    }
}

// The first input to claim a PNG keeps it; a later one with another file fails, and the same
// file named again is dropped.
void settle_collisions(std::vector<RenderJob>& jobs)
{
    std::unordered_map<std::string, size_t> owner;
    std::vector<RenderJob> kept;
    kept.reserve(jobs.size());
    for (RenderJob& job : jobs) {
        if (!job.error.empty()) {
            kept.push_back(std::move(job));
            continue;
        }
        const auto [it, fresh] = owner.emplace(job.output, kept.size());
        if (!fresh) {
            const RenderJob& first = kept[it->second];
            if (first.dir == job.dir && first.name == job.name && first.member == job.member)
                continue;
            job.error = job.output + " is already the picture of " + first.input;
        }
        kept.push_back(std::move(job));
    }
    jobs = std::move(kept);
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
            add_file(path, out_dir, jobs);
            continue;
        }
        std::vector<fs::path> files;
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code type_ec;
            if (name.starts_with(".") || ends_with_png(name) || !it->is_regular_file(type_ec))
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
            add_file(file, out_dir, jobs);
    }
    settle_collisions(jobs);
    return jobs;
}

}  // namespace host
