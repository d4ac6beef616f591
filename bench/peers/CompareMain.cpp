// The comparison driver: runs every scene through every engine built in,
// each case in a fresh process of this program so that peak memory belongs
// to that case alone, and prints two Markdown tables: the dynamics-only
// scenes (joints, no collision) and the whole-pipeline cases (shapes,
// contacts, materials).
//
//   brakan_compare [--runs N] [--scene ID]... [--engine NAME]...
//   brakan_compare --case ENGINE SCENE THREADS RUNS            (one dynamics case; used by the driver)
//   brakan_compare --pipeline-case ENGINE SCENE THREADS RUNS   (one whole-pipeline case)

#include "CompareRunner.h"
#include "PipelineRunner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace compare;

namespace {

// Returns the first match, or null. The pointer leads into the caller's vector, which must outlive
// it and stay unchanged.
const Engine* findEngine(const std::vector<Engine>& all, const std::string& name)
{
    for (const Engine& e : all)
        if (e.name == name)
            return &e;
    return nullptr;
}

// The child side of a dynamics case: measures one engine on one scene and prints a single RESULT
// line for runChild to read. A nonzero exit status tells the parent that the case failed.
int runCase(int argc, char** argv)
{
    // Six counts the program name, the mode and its four values.
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s --case ENGINE SCENE THREADS RUNS\n", argv[0]);
        return 2;
    }
    // Needs a name of its own, because engine points into it until the measurement is done.
    const std::vector<Engine> all = engines();
    const Engine* engine = findEngine(all, argv[2]);
    Scene scene;
    const int threads = std::atoi(argv[4]);
    const int runs = std::atoi(argv[5]);
    // atoi gives 0 for text that is no number, so the checks below 1 also turn away malformed
    // counts.
    if (!engine || !makeScene(argv[3], &scene) || threads < 1 || runs < 1) {
        std::fprintf(stderr, "unknown case\n");
        return 2;
    }
    const Measurement m = measure(*engine, scene, threads, runs);
    // Seventeen significant digits carry a double through text unchanged. The order and number of
    // fields must match the sscanf in runChild.
    std::printf("RESULT %.17g %.17g %.17g %.17g %.17g %.17g %.17g %ld\n", m.msPerStep, m.meanGap, m.largestGap,
                m.softenedShare, m.unconvergedShare, m.largestViolation, m.allocationsPerStep, m.peakKiB);
    return 0;
}

// The same child side for a whole-pipeline case, with its own engine list, scene type and shorter
// RESULT line.
int runPipelineCase(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s --pipeline-case ENGINE SCENE THREADS RUNS\n", argv[0]);
        return 2;
    }
    const std::vector<PipelineEngine> all = pipelineEngines();
    const PipelineEngine* engine = nullptr;
    for (const PipelineEngine& e : all)
        if (e.name == argv[2])
            engine = &e;
    PipelineScene scene;
    const int threads = std::atoi(argv[4]);
    const int runs = std::atoi(argv[5]);
    if (!engine || !makePipelineScene(argv[3], &scene) || threads < 1 || runs < 1) {
        std::fprintf(stderr, "unknown case\n");
        return 2;
    }
    const PipelineMeasurement m = measurePipeline(*engine, scene, threads, runs);
    // Four fields, in the order runPipelineChild scans them.
    std::printf("RESULT %.17g %.17g %.17g %ld\n", m.msPerStep, m.quality, m.allocationsPerStep, m.peakKiB);
    return 0;
}

// Runs one case in a child process of this same program (mode "--case" or
// "--pipeline-case") and returns its output; false when it failed.
bool runChildOutput(const char* mode, const std::string& engine, const std::string& scene, int threads, int runs,
                    std::string* output)
{
    // Must exist before the fork, so that both processes hold its ends: the child writes to fds[1]
    // and the parent reads from fds[0].
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // Makes the pipe the child's standard output. Standard error is left as it was, so
        // messages still reach the user and don't mix with the result.
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        const std::string t = std::to_string(threads), r = std::to_string(runs);
        const char* args[] = {"brakan_compare", mode, engine.c_str(), scene.c_str(), t.c_str(), r.c_str(), nullptr};
        // Starts the running executable again whatever its name or directory, so args[0] is only a
        // label. The path is specific to Linux.
        execv("/proc/self/exe", const_cast<char* const*>(args));
        // Reached only when execv fails. _exit skips the flushing of stdio, which would otherwise
        // print the parent's buffered, half-written table row a second time.
        _exit(127);
    }
    // The parent has to give up its copy of the write end, or read would not see the end of the
    // data after the child exits and the loop below would hang.
    close(fds[1]);
    std::string out;
    char buffer[256];
    ssize_t n;
    // Reads to the end before waiting: a child with more output than the pipe holds would block in
    // its write while the parent blocked in waitpid.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    *output = out;
    // A child ended by a signal has not exited normally and counts as failed too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The parent side of a dynamics case; false when the child failed or its result can't be read in
// full.
bool runChild(const std::string& engine, const std::string& scene, int threads, int runs, Measurement* m)
{
    std::string out;
    if (!runChildOutput("--case", engine, scene, threads, runs, &out))
        return false;
    // Searching for the marker skips whatever an engine library may have printed before it.
    const size_t at = out.find("RESULT ");
    return at != std::string::npos &&
           std::sscanf(out.c_str() + at, "RESULT %lg %lg %lg %lg %lg %lg %lg %ld", &m->msPerStep, &m->meanGap,
                       &m->largestGap, &m->softenedShare, &m->unconvergedShare, &m->largestViolation,
                       &m->allocationsPerStep, &m->peakKiB) == 8;
}

// The counterpart of runChild for whole-pipeline cases, reading four fields instead of eight.
bool runPipelineChild(const std::string& engine, const std::string& scene, int threads, int runs,
                      PipelineMeasurement* m)
{
    std::string out;
    if (!runChildOutput("--pipeline-case", engine, scene, threads, runs, &out))
        return false;
    const size_t at = out.find("RESULT ");
    return at != std::string::npos && std::sscanf(out.c_str() + at, "RESULT %lg %lg %lg %ld", &m->msPerStep,
                                                  &m->quality, &m->allocationsPerStep, &m->peakKiB) == 4;
}

// A non-negative figure with two decimals; empty for the -1 of a figure not counted.
std::string figure(double value)
{
    // Starts empty, so a negative value or a NaN, which fails the comparison, yields an empty
    // cell.
    char text[32] = "";
    if (value >= 0)
        std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// "5.8 % / 0.2 % / 1.0e-03": the shares of LCP solves re-solved softer and of those still
// unconverged after it, and the largest bound violation, each left out when the engine
// does not give it.
std::string healthText(const Measurement& m)
{
    // Both texts start empty, and an empty one marks a figure the engine did not give. With both
    // empty the cell is blank; with one, a dash takes its place, as in "- / 1.0e-03". The shares
    // are fractions: 0.058 prints as 5.8 %.
    char share[48] = "", violation[32] = "";
    if (m.unconvergedShare >= 0)
        std::snprintf(share, sizeof share, "%.1f %% / %.1f %%", 100 * m.softenedShare, 100 * m.unconvergedShare);
    if (m.largestViolation >= 0)
        std::snprintf(violation, sizeof violation, "%.1e", m.largestViolation);
    if (!*share && !*violation)
        return "";
    return std::string(*share ? share : "-") + " / " + (*violation ? violation : "-");
}

bool wanted(const std::vector<std::string>& list, const std::string& name)
{
    // An empty list means that no filter was given, so everything is wanted.
    if (list.empty())
        return true;
    for (const std::string& s : list)
        if (s == name)
            return true;
    return false;
}

// The dynamics-only table: joints and bodies without collision.
void dynamicsTable(int runs, const std::vector<std::string>& onlyScenes, const std::vector<std::string>& onlyEngines)
{
    // Prints nothing unless a chosen scene belongs to this table, so asking only for a pipeline
    // scene gives no empty dynamics table. An id known to neither table leaves both out.
    bool any = false;
    for (const std::string& id : sceneIds())
        any = any || wanted(onlyScenes, id);
    if (!any)
        return;
    const std::vector<Engine> all = engines();
    std::printf("| Scene | Engine | Threads | ms/step | Speed-up | Mean joint gap (m) | Largest joint gap (m) | "
                "LCP softened / unconverged / largest violation | Allocations/step | Peak memory (MiB) |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    // The distinct step lengths of the scenes shown, gathered for the error reduction list under
    // the table.
    std::vector<double> timeSteps;
    for (const std::string& id : sceneIds()) {
        if (!wanted(onlyScenes, id))
            continue;
        Scene scene;
        makeScene(id, &scene);
        if (std::find(timeSteps.begin(), timeSteps.end(), scene.timeStep) == timeSteps.end())
            timeSteps.push_back(scene.timeStep);
        for (const Engine& e : all) {
            // Dense engines are left out of scenes not marked for them.
            if (!wanted(onlyEngines, e.name) || (e.dense && !scene.dense))
                continue;
            // A scene not meant for threads runs once, on one thread, whatever counts the engine
            // offers.
            const std::vector<int> counts = scene.threaded ? e.threads : std::vector<int>{1};
            // The time on one thread, against which the others are set, so 1 has to come first in
            // the engine's counts. With 8 ms on one thread and 2.5 ms on four, the speed-up prints
            // as 3.20.
            double single = 0;
            for (int t : counts) {
                Measurement m{};
                // The first three cells are printed before the case runs, so the engine at work is
                // known; the rest of the row follows from the result.
                std::printf("| %s | %s | %d | ", id.c_str(), e.name.c_str(), t);
                if (!runChild(e.name, id, t, runs, &m)) {
                    // Fills the other seven of the ten columns so that the table stays well
                    // formed, and the remaining cases still run.
                    std::printf("failed | | | | | | |\n");
                    std::fflush(stdout);
                    continue;
                }
                if (t == 1)
                    single = m.msPerStep;
                const std::string speedUp = counts.size() > 1 ? figure(single / m.msPerStep) : "";
                const std::string allocs = figure(m.allocationsPerStep);
                std::printf("%.3f | %s | %.2e | %.2e | %s | %s | %.1f |\n", m.msPerStep, speedUp.c_str(), m.meanGap,
                            m.largestGap, healthText(m).c_str(), allocs.c_str(), m.peakKiB / 1024.0);
                // Shows each finished row at once, also when the output goes to a file or a pipe.
                std::fflush(stdout);
            }
        }
    }
    std::printf("\nEngines and their joint softness and error reduction per step (each engine's defaults):\n\n");
    for (const Engine& e : all) {
        if (!wanted(onlyEngines, e.name))
            continue;
        std::printf("- %s: %s; %s; error reduction per step", e.name.c_str(), e.solver.c_str(), e.parameters().c_str());
        // Asks for the reduction at each step length, since it may depend on it. A step of 0.01
        // prints as h = 1/100 s.
        for (size_t i = 0; i < timeSteps.size(); ++i)
            std::printf("%s %s at h = 1/%.0f s", i ? "," : "", e.errorReduction(timeSteps[i]).c_str(),
                        1 / timeSteps[i]);
        std::printf(".\n");
    }
    std::printf(
        "\nThe peers run single-threaded: Debian's Bullet is built without threads and ODE's threading is not used.\n");
}

// The whole-pipeline table: shaped bodies meeting through contacts.
void pipelineTable(int runs, const std::vector<std::string>& onlyScenes, const std::vector<std::string>& onlyEngines)
{
    // The same test as in dynamicsTable, against the pipeline scenes.
    bool any = false;
    for (const std::string& id : pipelineSceneIds())
        any = any || wanted(onlyScenes, id);
    if (!any)
        return;
    const std::vector<PipelineEngine> all = pipelineEngines();
    std::printf(
        "\n| Case | Engine | Threads | ms/step | Speed-up | Quality | Allocations/step | Peak memory (MiB) |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|\n");
    for (const std::string& id : pipelineSceneIds()) {
        if (!wanted(onlyScenes, id))
            continue;
        PipelineScene scene;
        makePipelineScene(id, &scene);
        for (const PipelineEngine& e : all) {
            // A scene that needs continuous collision skips the engines that don't offer it.
            if (!wanted(onlyEngines, e.name) || (scene.continuous && !e.continuous))
                continue;
            const std::vector<int> counts = scene.threaded ? e.threads : std::vector<int>{1};
            double single = 0;
            for (int t : counts) {
                PipelineMeasurement m{};
                std::printf("| %s | %s | %d | ", id.c_str(), e.name.c_str(), t);
                if (!runPipelineChild(e.name, id, t, runs, &m)) {
                    // Five cells complete the eight columns of this table.
                    std::printf("failed | | | | |\n");
                    std::fflush(stdout);
                    continue;
                }
                if (t == 1)
                    single = m.msPerStep;
                const std::string speedUp = counts.size() > 1 ? figure(single / m.msPerStep) : "";
                const std::string allocs = figure(m.allocationsPerStep);
                char quality[48];
                // A count of bodies prints as a whole number, the other measures in scientific
                // notation; the name in front tells which one applies to the case.
                if (scene.quality == Quality::TunnelledCount)
                    std::snprintf(quality, sizeof quality, "%s %.0f", qualityName(scene.quality), m.quality);
                else
                    std::snprintf(quality, sizeof quality, "%s %.2e", qualityName(scene.quality), m.quality);
                std::printf("%.3f | %s | %s | %s | %.1f |\n", m.msPerStep, speedUp.c_str(), quality, allocs.c_str(),
                            m.peakKiB / 1024.0);
                std::fflush(stdout);
            }
        }
    }
    std::printf("\nWhole-pipeline engines:\n\n");
    for (const PipelineEngine& e : all)
        if (wanted(onlyEngines, e.name))
            std::printf("- %s: %s.\n", e.name.c_str(), e.settings.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    // The child modes are tested first and only as the first argument, because the option loop
    // below would refuse them.
    if (argc > 1 && std::strcmp(argv[1], "--case") == 0)
        return runCase(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--pipeline-case") == 0)
        return runPipelineCase(argc, argv);

    int runs = 5;
    std::vector<std::string> onlyScenes, onlyEngines;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last, without its value, fails this test and ends in the usage message.
        // --scene and --engine add to their lists when repeated, while the last --runs wins.
        if (a == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (a == "--scene" && i + 1 < argc)
            onlyScenes.push_back(argv[++i]);
        else if (a == "--engine" && i + 1 < argc)
            onlyEngines.push_back(argv[++i]);
        else {
            std::fprintf(stderr, "usage: %s [--runs N] [--scene ID]... [--engine NAME]...\n", argv[0]);
            return 2;
        }
    }
    // Zero, negative or unreadable counts become 1; passed on as they are, they would make every
    // child refuse its case.
    if (runs < 1)
        runs = 1;

    std::printf("Machine: %u cores; %d timed runs per case after one warm-up; median shown.\n\n",
                std::thread::hardware_concurrency(), runs);
    dynamicsTable(runs, onlyScenes, onlyEngines);
    pipelineTable(runs, onlyScenes, onlyEngines);
    return 0;
}
