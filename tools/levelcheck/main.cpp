// levelcheck: builds levels on the board model as "Start0" builds them, runs the board's build steps, then
// lets the board bot play each one to the end through picks alone, with no scene (see board/LevelRun.h and
// board/model/BoardPlayer.h).
//
//   levelcheck --all | --level T-N | --demo   [--jobs N] [--seed N] [--resources DIR] [--table FILE] [--quiet]
//
// T-N is theme and level, both from 1 ("3-14"). Levels run in worker processes, one level at a time
// each, so every level has a game of its own. Progress goes to stderr; stdout gets one line per level
// in catalogue order and a summary. --table writes the results as a Markdown table. The exit status is
// 1 when any level fails, 2 on a usage error.
#include "board/LevelRun.h"
#include "catalogue/TableName.h"
#include "engine/Resources.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Plays a list of levels in forked worker processes and reports how each one went. RunAll owns two
// pipes per worker: a job goes down as a line of text, WorkerMain plays it through RunOne and
// sends the Outcome back as one line from Encode, and Decode rebuilds it in the parent. A worker
// holds one job at a time and gets the next when its result arrives, so a worker that dies takes
// one level with it. main parses the arguments, starts big levels first, then sorts the outcomes
// back into the requested order, prints them and derives the exit status.
struct Job {
    int Theme, Level; // theme -1: the tutorial
};

// The defaults matter: for a level whose worker died, or that was never handed out, RunAll fills
// in just Level, Name and Failure. Passed then stays false, which makes it a failure, and the
// counts stay zero, so the totals can still be summed.
struct Outcome {
    Job Level{};
    std::string Name;
    bool Passed = false;
    int Areas = 0, Tiles = 0, Layers = 0, Decorations = 0;
    int Pairs = 0, Reshuffles = 0, Stuck = 0, Switches = 0;
    long long Frames = 0;
    double Millis = 0;
    std::string Failure;
};

// Keeps the protocol intact, since a tab would add a field and a newline would end the record
// early. Each such character becomes one space, so "a\tb" turns into "a b" and the length stays
// the same.
std::string OneLine(std::string s)
{
    for (char& c : s)
        if (c == '\n' || c == '\t' || c == '\r') c = ' ';
    return s;
}

// Worker side: "theme level" per line in, one tab-separated result per line out.
std::string Encode(const Outcome& o)
{
    // The order and number of these fields must match the indexes in Decode, so a new field has to
    // be added in both places. Failure goes through OneLine, but Name is written as it is and must
    // hold no tab or newline. Millis gets the stream's default six significant digits, so
    // 123456.789 travels as 123457.
    std::ostringstream s;
    s << o.Level.Theme << '\t' << o.Level.Level << '\t' << o.Name << '\t' << (o.Passed ? 1 : 0) << '\t' << o.Areas
      << '\t' << o.Tiles << '\t' << o.Layers << '\t' << o.Decorations << '\t' << o.Pairs << '\t' << o.Reshuffles << '\t'
      << o.Stuck << '\t' << o.Switches << '\t' << o.Frames << '\t' << o.Millis << '\t' << OneLine(o.Failure) << '\n';
    return s.str();
}

std::optional<Outcome> Decode(const std::string& line)
{
    // Splits at every tab and keeps empty fields. A passed level with an empty Failure ends in a
    // tab; start then equals the line's length, substr returns an empty string, and the field
    // count still comes to 15.
    std::vector<std::string> f;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    if (f.size() != 15) return std::nullopt;
    Outcome o;
    o.Level = {std::atoi(f[0].c_str()), std::atoi(f[1].c_str())};
    o.Name = f[2];
    o.Passed = f[3] == "1";
    o.Areas = std::atoi(f[4].c_str());
    o.Tiles = std::atoi(f[5].c_str());
    o.Layers = std::atoi(f[6].c_str());
    o.Decorations = std::atoi(f[7].c_str());
    o.Pairs = std::atoi(f[8].c_str());
    o.Reshuffles = std::atoi(f[9].c_str());
    o.Stuck = std::atoi(f[10].c_str());
    o.Switches = std::atoi(f[11].c_str());
    o.Frames = std::atoll(f[12].c_str());
    o.Millis = std::atof(f[13].c_str());
    o.Failure = f[14];
    return o;
}

Outcome RunOne(const Job& job, const mj::LevelRunOptions& options)
{
    // The time is taken inside the worker, so it covers playing the level but not the wait for a
    // job or the trip through the pipes. A steady clock keeps it right when the system time is
    // changed.
    const auto t0 = std::chrono::steady_clock::now();
    const mj::LevelRunResult r = mj::RunLevel(job.Theme, job.Level, options);
    Outcome o;
    o.Level = job;
    o.Name = r.Name;
    o.Passed = r.Passed;
    o.Areas = r.Areas;
    o.Tiles = r.Tiles;
    o.Layers = r.Layers;
    o.Decorations = r.Decorations;
    o.Pairs = r.Play.Pairs;
    o.Reshuffles = r.Play.AutoReshuffles;
    o.Stuck = r.Play.StuckMessages;
    o.Switches = r.Play.AreaSwitches;
    o.Frames = r.Play.Frames;
    o.Millis = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    o.Failure = r.Failure;
    return o;
}

// write may accept just part of the data, so the loop goes on from where it stopped: after 100 of
// 250 bytes the next call offers the remaining 150. A result of zero or less gives false, and part
// of the text may already be out by then.
bool WriteAll(int fd, const std::string& s)
{
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Runs in the child and never returns, so the child can't fall back into the parent's code. It
// leaves through _exit, which skips exit handlers and the stdio buffers copied from the parent.
// The exit codes are for someone tracing the process; RunAll collects the status without looking
// at it and learns of an ended worker from the closed pipe.
[[noreturn]] void WorkerMain(int in, int out, const mj::LevelRunOptions& options)
{
    std::string buffer;
    char chunk[256];
    for (;;) {
        const std::size_t nl = buffer.find('\n');
        if (nl == std::string::npos) {
            const ssize_t n = ::read(in, chunk, sizeof chunk);
            // End of input is the normal way to stop: the parent closes its end of the pipe when
            // no jobs are left.
            if (n <= 0) ::_exit(0);
            buffer.append(chunk, static_cast<std::size_t>(n));
            continue;
        }
        const std::string line = buffer.substr(0, nl);
        // Bytes after the newline stay in the buffer and start the next line.
        buffer.erase(0, nl + 1);
        Job job{};
        if (std::sscanf(line.c_str(), "%d %d", &job.Theme, &job.Level) != 2) ::_exit(3);
        if (!WriteAll(out, Encode(RunOne(job, options)))) ::_exit(4);
    }
}

// State the parent keeps for one child. A descriptor of -1 is closed or not yet opened, a Pid of
// -1 means not yet forked, and a set Busy means a result is still owed for that job.
struct Worker {
    pid_t Pid = -1;
    int ToWorker = -1, FromWorker = -1;
    std::string Pending; // partial line read so far
    std::optional<Job> Busy;
};

// A bar redrawn in place on a terminal; in a log (no terminal) one line at every tenth of the run.
void Progress(int done, int total, const std::string& last)
{
    static const bool terminal = ::isatty(STDERR_FILENO) != 0;
    if (!terminal) {
        // Prints when the tenth reached by done differs from that of done - 1. With 25 levels, 2
        // gives 20/25 = 0 and 3 gives 30/25 = 1, so a line appears at 3. The test of total comes
        // first to keep the divisions from dividing by zero, and done > 0 keeps the opening call
        // with 0 silent.
        if (total > 0 && (done == total || (done * 10 / total) != ((done - 1) * 10 / total)) && done > 0)
            std::fprintf(stderr, "levelcheck: %3d/%d levels done\n", done, total);
        return;
    }
    const int width = 40;
    // Whole cells, rounded down: 51 of 204 levels fill 10 of the 40. An empty run shows a full
    // bar.
    const int filled = total ? done * width / total : width;
    // The carriage return goes back to the line's start without a newline, so the next call
    // overwrites this one. Padding the name to 12 characters wipes the rest of a longer one before
    // it.
    std::fprintf(stderr, "\r[%s%s] %3d/%d %-12s", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(width - filled), '.').c_str(), done, total, last.c_str());
    std::fflush(stderr);
}

// Returns one outcome per job in the order they finish, not the order given; main sorts them
// afterwards. The jobs are a copy because handing them out empties the list.
std::vector<Outcome> RunAll(std::vector<Job> jobs, int workers, const mj::LevelRunOptions& options, bool progress)
{
    std::vector<Outcome> outcomes;
    const int total = static_cast<int>(jobs.size());
    std::reverse(jobs.begin(), jobs.end()); // taken from the back: the first job first
    // No more workers than jobs: 16 asked for with 3 jobs gives 3. The inner max keeps the upper
    // bound at 1 or more when the list is empty, as clamp needs a range that isn't reversed.
    workers = std::clamp(workers, 1, std::max(1, total));
    std::vector<Worker> pool(static_cast<std::size_t>(workers));
    // Text still buffered here would be copied into every child by fork and could come out a
    // second time.
    std::fflush(stdout);
    std::fflush(stderr);
    for (Worker& w : pool) {
        int down[2], up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0) {
            std::perror("levelcheck: pipe");
            std::exit(2);
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            std::perror("levelcheck: fork");
            std::exit(2);
        }
        if (pid == 0) {
            ::close(down[1]);
            ::close(up[0]);
            // The child inherits the parent's ends of the pipes of workers started before it. If
            // it kept a copy of another worker's ToWorker, that worker would see no end of input
            // when the parent closes its own, and the final waitpid would hang. Entries not yet
            // forked, its own among them, still have Pid -1 and are skipped.
            for (const Worker& other : pool)
                if (other.Pid > 0) ::close(other.ToWorker), ::close(other.FromWorker);
            WorkerMain(down[0], up[1], options);
        }
        ::close(down[0]);
        ::close(up[1]);
        // Set after the fork, so that children started later recognise this entry as one whose
        // pipes they must close.
        w.Pid = pid;
        w.ToWorker = down[1];
        w.FromWorker = up[0];
    }
    // Gives a worker its next job or, with none left, closes its job pipe, which ends the loop in
    // WorkerMain. Setting the descriptor to -1 prevents a second close when the worker's end of
    // file is handled later.
    auto feed = [&](Worker& w) {
        if (jobs.empty()) {
            if (w.ToWorker >= 0) ::close(w.ToWorker), w.ToWorker = -1;
            return;
        }
        const Job j = jobs.back();
        jobs.pop_back();
        w.Busy = j;
        // The result isn't checked here. If the worker has died, main's ignored SIGPIPE turns the
        // write into an error, and the end of file on FromWorker then reports the job through
        // Busy.
        WriteAll(w.ToWorker, std::to_string(j.Theme) + " " + std::to_string(j.Level) + "\n");
    };
    for (Worker& w : pool) feed(w);
    if (progress) Progress(0, total, "");
    for (;;) {
        std::vector<pollfd> fds;
        // Runs parallel to fds, so index i leads from a poll result to its worker. The pointers
        // stay valid because the pool isn't resized after it is built.
        std::vector<Worker*> owners;
        for (Worker& w : pool)
            if (w.FromWorker >= 0) {
                fds.push_back({w.FromWorker, POLLIN, 0});
                owners.push_back(&w);
            }
        if (fds.empty()) break;
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // A hang-up must lead to a read too: data the worker sent before it ended comes out
            // first, and the end of file follows in a later round.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = *owners[i];
            char chunk[4096];
            const ssize_t n = ::read(w.FromWorker, chunk, sizeof chunk);
            if (n <= 0) {
                // The worker ended: a level it held did not finish (a crash).
                if (w.Busy) {
                    Outcome o;
                    o.Level = *w.Busy;
                    o.Name = o.Level.Theme < 0 ? "demo"
                                               : std::string(mj::TableName::Name(o.Level.Theme, o.Level.Level));
                    o.Failure = "the checker process ended while playing this level";
                    outcomes.push_back(o);
                    w.Busy.reset();
                }
                ::close(w.FromWorker);
                w.FromWorker = -1;
                if (w.ToWorker >= 0) ::close(w.ToWorker), w.ToWorker = -1;
                continue;
            }
            // A pipe carries bytes, not messages: one read may bring half a result, and the rest
            // is joined to it here. Just complete lines are decoded.
            w.Pending.append(chunk, static_cast<std::size_t>(n));
            std::size_t nl;
            while ((nl = w.Pending.find('\n')) != std::string::npos) {
                const std::string line = w.Pending.substr(0, nl);
                w.Pending.erase(0, nl + 1);
                if (std::optional<Outcome> o = Decode(line)) {
                    outcomes.push_back(*o);
                    // Cleared before feed, which sets it to the next job. The other way round, a
                    // crash in that next job would go unreported.
                    w.Busy.reset();
                    if (progress) Progress(static_cast<int>(outcomes.size()), total, o->Name);
                    feed(w);
                }
            }
        }
    }
    // The outer loop ends once every result pipe is closed, so this collects children that are
    // ending or have ended and leaves no zombies.
    for (Worker& w : pool) {
        int status = 0;
        ::waitpid(w.Pid, &status, 0);
    }
    // Jobs never handed out (every worker died) count as failures too.
    for (const Job& j : jobs) {
        Outcome o;
        o.Level = j;
        o.Name = j.Theme < 0 ? "demo" : std::string(mj::TableName::Name(j.Theme, j.Level));
        o.Failure = "not run: no checker process left";
        outcomes.push_back(o);
    }
    // Ends the line that the bar kept redrawing, so later output starts on a fresh one.
    if (progress && ::isatty(STDERR_FILENO)) std::fprintf(stderr, "\n");
    return outcomes;
}

std::string Row(const Outcome& o)
{
    char buf[512];
    // Back to numbers from 1, as on the command line: theme 2, level 13 becomes "3 | 14". The
    // tutorial has no such pair and shows "-" and "tutorial".
    const std::string theme = o.Level.Theme < 0 ? "-" : std::to_string(o.Level.Theme + 1);
    const std::string level = o.Level.Theme < 0 ? "tutorial" : std::to_string(o.Level.Level + 1);
    // The temporary string built for a failure lives until the end of this whole statement, so its
    // c_str() is valid during the call.
    std::snprintf(buf, sizeof buf, "| %s | %s | %s | %d | %d | %d | %d | %d | %d | %d | %lld | %s |", theme.c_str(),
                  level.c_str(), o.Name.c_str(), o.Areas, o.Tiles, o.Layers, o.Decorations, o.Pairs, o.Reshuffles,
                  o.Stuck, o.Frames, o.Passed ? "won" : ("FAILED: " + o.Failure).c_str());
    return buf;
}

bool WriteTable(const fs::path& file, const std::vector<Outcome>& outcomes)
{
    std::ostringstream s;
    int passed = 0, tiles = 0, stuck = 0, reshuffles = 0;
    // The totals stand above the rows in the text, so they are summed in a pass of their own.
    for (const Outcome& o : outcomes) {
        passed += o.Passed ? 1 : 0;
        tiles += o.Tiles;
        stuck += o.Stuck;
        reshuffles += o.Reshuffles;
    }
    s << "# Levels\n\n"
      << "Written by `levelcheck --all --table docs/levels.md`. Every level is built on the board model as \"Start0\"\n"
      << "builds it, with the board's build steps, then the board bot plays it to the end by picks alone: a free pair "
         "of the\n"
      << "current area each time, another area when the current one is cleared or stuck, no hint and no requested\n"
      << "reshuffle. *Stuck messages* count the times the board raised its no-more-pairs flag (`UnablePairFlag`),\n"
      << "*frames to win* the frames of 1/60 s from \"Start0\" to the win.\n\n"
      << outcomes.size() << " levels, " << passed << " won; " << tiles << " tiles; " << reshuffles
      << " automatic reshuffles; " << stuck << " stuck messages.\n\n"
      << "| theme | level | name | areas | tiles | layers | decorations | pairs | automatic reshuffles | stuck "
         "messages | "
         "frames to win | result |\n"
      << "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const Outcome& o : outcomes) s << Row(o) << "\n";
    std::error_code ec;
    // The error code isn't looked at: if the folder can't be made, opening the file fails and the
    // function returns false. A bare file name has no parent and skips this.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << s.str();
    return static_cast<bool>(out);
}

void Usage(std::FILE* to)
{
    std::fprintf(to, "usage: levelcheck --all | --level T-N | --demo [options]\n"
                     "  --all            every level of the catalogue and the tutorial\n"
                     "  --level T-N      level N of theme T, both from 1 (may be repeated)\n"
                     "  --demo           the tutorial level\n"
                     "  --jobs N         worker processes (default: the number of processors)\n"
                     "  --seed N         random seed mixed into every level's seed (default 0)\n"
                     "  --resources DIR  resource folder (default: the game's)\n"
                     "  --table FILE     write the results as a Markdown table\n"
                     "  --quiet          no progress bar\n");
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<Job> jobs;
    mj::LevelRunOptions options;
    // sysconf returns -1 when it can't tell the number, and max turns that into one worker.
    int workers = static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
    std::optional<fs::path> table;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the current option's value and moves i past it, so the loop
        // doesn't read it as an option. With nothing left it ends the program with status 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "levelcheck: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--all") {
            for (int t = 0; t < mj::TableName::Themes; ++t)
                for (int n = 0; n < mj::TableName::LevelCount(t); ++n) jobs.push_back({t, n});
            jobs.push_back({-1, 0});
        } else if (a == "--level") {
            const std::string v = value();
            int t = 0, n = 0;
            // "3-14" is read as t = 3 and n = 14 and looked up as theme 2, level 13. An empty name
            // is taken to mean that no such level exists.
            if (std::sscanf(v.c_str(), "%d-%d", &t, &n) != 2 || mj::TableName::Name(t - 1, n - 1).empty()) {
                std::fprintf(stderr, "levelcheck: no level %s\n", v.c_str());
                return 2;
            }
            jobs.push_back({t - 1, n - 1});
        } else if (a == "--demo") {
            jobs.push_back({-1, 0});
        } else if (a == "--jobs") {
            // atoi gives 0 for text that isn't a number, so that and negative counts end up as one
            // worker.
            workers = std::max(1, std::atoi(value().c_str()));
        } else if (a == "--seed") {
            options.Seed = static_cast<uint32_t>(std::strtoul(value().c_str(), nullptr, 10));
        } else if (a == "--resources") {
            options.ResourceRoot = value();
        } else if (a == "--table") {
            table = fs::path(value());
        } else if (a == "--quiet") {
            quiet = true;
        } else if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "levelcheck: unknown argument %s\n", a.c_str());
            Usage(stderr);
            return 2;
        }
    }
    if (jobs.empty()) {
        Usage(stderr);
        return 2;
    }
    if (options.ResourceRoot.empty()) options.ResourceRoot = engine::DefaultResourceRoot();
    if (!fs::is_directory(options.ResourceRoot / "LevelTab")) {
        std::fprintf(stderr, "levelcheck: no LevelTab folder in %s\n", options.ResourceRoot.string().c_str());
        return 2;
    }
    ::signal(SIGPIPE, SIG_IGN);

    // The biggest levels first, so that no worker is left with a big one at the end.
    std::vector<Job> order = jobs;
    // The size of the shape text stands in for how long a level takes. When the size can't be read
    // the weight is 0, and the level goes to the end instead of stopping the run.
    auto weight = [&](const Job& j) -> std::uintmax_t {
        const std::string path = j.Theme < 0 ? std::string(mj::TableName::DemoShapeTextPath)
                                             : mj::TableName::ShapeTextPath(j.Theme, j.Level);
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(options.ResourceRoot / (path + ".txt"), ec);
        return ec ? 0 : size;
    };
    std::stable_sort(order.begin(), order.end(), [&](const Job& a, const Job& b) { return weight(a) > weight(b); });

    const auto t0 = std::chrono::steady_clock::now();
    std::vector<Outcome> outcomes = RunAll(order, workers, options, !quiet);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    // Back into the order asked for.
    auto rank = [&](const Outcome& o) {
        for (std::size_t i = 0; i < jobs.size(); ++i)
            if (jobs[i].Theme == o.Level.Theme && jobs[i].Level == o.Level.Level) return i;
        return jobs.size();
    };
    std::stable_sort(outcomes.begin(), outcomes.end(),
                     [&](const Outcome& a, const Outcome& b) { return rank(a) < rank(b); });

    int passed = 0, tiles = 0, pairs = 0, reshuffles = 0, stuck = 0;
    long long frames = 0;
    double cpu = 0, slowest = 0;
    std::string slowestName;
    for (const Outcome& o : outcomes) {
        std::printf("%s %-10s areas %d  tiles %4d  layers %2d  decorations %2d  pairs %3d  reshuffles %3d  stuck %2d  "
                    "frames %6lld  %7.0f ms%s%s\n",
                    o.Passed ? "PASS" : "FAIL", o.Name.c_str(), o.Areas, o.Tiles, o.Layers, o.Decorations, o.Pairs,
                    o.Reshuffles, o.Stuck, o.Frames, o.Millis, o.Passed ? "" : "  ", o.Failure.c_str());
        passed += o.Passed ? 1 : 0;
        tiles += o.Tiles;
        pairs += o.Pairs;
        reshuffles += o.Reshuffles;
        stuck += o.Stuck;
        frames += o.Frames;
        // Adds up the time of all levels across workers, so it can exceed the wall time: four
        // workers busy for 10 s give about 40 s.
        cpu += o.Millis / 1000.0;
        // A level whose worker died has Millis 0 and can't become the slowest. On a tie the
        // earlier one stays.
        if (o.Millis > slowest) slowest = o.Millis, slowestName = o.Name;
    }
    // The process count repeats the limit RunAll applies, since RunAll changes just its own copy
    // of workers.
    std::printf("levelcheck: %zu levels, %d passed, %zu failed; %d tiles, %d pairs, %d automatic reshuffles, %d stuck "
                "messages, %lld frames; %.1f s wall, %.1f s in levels over %d processes (slowest %s, %.0f ms)\n",
                outcomes.size(), passed, outcomes.size() - static_cast<std::size_t>(passed), tiles, pairs, reshuffles,
                stuck, frames, wall, cpu, std::min<int>(workers, static_cast<int>(jobs.size())), slowestName.c_str(),
                slowest);
    // Comes after the printed results, so they are still on stdout when the file can't be written.
    // That failure gives status 1 even if every level passed.
    if (table && !WriteTable(*table, outcomes)) {
        std::fprintf(stderr, "levelcheck: cannot write %s\n", table->string().c_str());
        return 1;
    }
    return passed == static_cast<int>(outcomes.size()) ? 0 : 1;
}
