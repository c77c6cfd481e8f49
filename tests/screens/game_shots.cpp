/*
 * Launches the game binary as a child process for a given list of arguments, loads the PNG it
 * writes, and answers questions about the colours in it. Take builds the command, runs it, and
 * caches the picture with the printed output as a Shot. Scripts, data folders, logs and pictures
 * share one folder per test program, so DataFolder and ScriptFile have to run before the Take that
 * passes their paths. The measuring methods walk a clipped rectangle through ForEach and read
 * pixels through At.
 */
#include "tests/screens/game_shots.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "backends/sdl/png_file.h"
#include "engine/prefs/prefs.h"

namespace screens {
namespace {

// The shots' private folder, removed with everything in it when the test program ends, unless
// FLOEBOLT_KEEP_SHOTS is set (to open the pictures and look at them afterwards; the folder is printed).
struct ShotFolder {
    std::filesystem::path path;
    bool keep = std::getenv("FLOEBOLT_KEEP_SHOTS") != nullptr;
    // The process id keeps test programs running at the same time out of each other's files.
    ShotFolder() : path(std::filesystem::temp_directory_path() / ("floebolt-screens-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path);
        if (keep) std::printf("screenshots are kept in %s\n", path.c_str());
    }
    ~ShotFolder() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would terminate the program.
        if (!keep) std::filesystem::remove_all(path, ec);
    }
};

const std::filesystem::path& Folder() {
    static const ShotFolder folder;
    return folder.path;
}

// Every argument is ours (fixed options and paths under the shots' folder); quoted for the shell anyway.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    // A quote inside the text closes the string, adds an escaped quote and reopens it: it's
    // becomes 'it'\''s'.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool Near(Rgb p, engine::Color c, int tolerance) {
    // Colour channels are fractions of 1, so they are scaled to 0..255 and rounded before
    // comparing; a difference equal to the tolerance still matches.
    const auto close = [tolerance](int v, float f) { return std::abs(v - static_cast<int>(f * 255 + 0.5f)) <= tolerance; };
    return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
}

// Clips the rectangle to the image, so f gets only readable positions. The far edges are excluded:
// x 495 with width 290 visits 495 to 784.
template <class F>
void ForEach(const engine::Rect& r, int width, int height, F&& f) {
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(height, static_cast<int>(r.yMax())); ++y)
        for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(width, static_cast<int>(r.xMax())); ++x) f(x, y);
}

}  // namespace

Rgb Shot::At(int x, int y) const {
    // Rows are stored from the top while y counts from the bottom: in a 720-pixel-high shot, y 0
    // reads row 719. There is no range check here, so x and y must lie inside the image.
    const std::size_t i = (static_cast<std::size_t>(pixels_.height - 1 - y) * pixels_.width + x) * 4;
    return {pixels_.rgba[i], pixels_.rgba[i + 1], pixels_.rgba[i + 2]};
}

Rgb Shot::Mean(const engine::Rect& r) const {
    long sum[3] = {0, 0, 0};
    long n = 0;
    ForEach(r, width(), height(), [&](int x, int y) {
        const Rgb p = At(x, y);
        sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, ++n;
    });
    // A rectangle wholly outside the image gives black instead of a division by zero.
    if (n == 0) return {};
    return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
}

int Shot::Count(const engine::Rect& r, engine::Color c, int tolerance) const {
    int n = 0;
    ForEach(r, width(), height(), [&](int x, int y) { n += Near(At(x, y), c, tolerance) ? 1 : 0; });
    return n;
}

double Shot::Share(const engine::Rect& r, engine::Color c, int tolerance) const {
    const double area = r.width * r.height;
    // Divides by the whole rectangle, not its clipped part, so whatever lies off the image counts
    // as not matching.
    return area > 0 ? Count(r, c, tolerance) / area : 0;
}

// Clipping uses this shot's size only, so the other shot must be at least as large. A pixel counts
// once, however many channels differ.
int Shot::Differing(const Shot& other, const engine::Rect& r, int tolerance) const {
    int n = 0;
    ForEach(r, width(), height(), [&](int x, int y) {
        const Rgb a = At(x, y), b = other.At(x, y);
        n += std::abs(a.r - b.r) > tolerance || std::abs(a.g - b.g) > tolerance || std::abs(a.b - b.b) > tolerance;
    });
    return n;
}

const Shot& Take(const std::vector<std::string>& arguments) {
    // Map entries never move, so returned references stay good while later shots are added. The
    // key is the argument text alone: rewriting a script under the same name does not cause a new
    // launch.
    static std::map<std::vector<std::string>, Shot> shots;
    if (auto it = shots.find(arguments); it != shots.end()) return it->second;

    const std::string name = "shot-" + std::to_string(shots.size());
    const std::filesystem::path png = Folder() / (name + ".png");
    // A simulated display of 15 frames a second: four logic steps a displayed frame, never waiting on the clock.
    const bool ownData = std::find(arguments.begin(), arguments.end(), "--data-dir") != arguments.end();
    // Without a --data-dir of its own, a launch gets a separate data folder, so progress saved by
    // one scene cannot leak into another.
    std::string command = Quoted(FLOEBOLT_BINARY) +
                          (ownData ? std::string() : " --data-dir " + Quoted((Folder() / (name + "-data")).string())) +
                          " --virtual-display --display-fps 15 --screenshot " + Quoted(png.string());
    for (const std::string& a : arguments) command += " " + Quoted(a);
    // Errors go to the log, leaving only standard output in the pipe and so in output().
    command += " 2>" + Quoted((Folder() / (name + ".log")).string());

    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        // Waits for the game to exit, so the PNG is finished before it is read.
        const int status = ::pclose(pipe);
        EXPECT_EQ(status, 0) << command;
    } else {
        ADD_FAILURE() << "cannot start " << command;
    }
    std::string error;
    auto pixels = backends::sdl::ReadPng(png, error);
    EXPECT_TRUE(pixels) << error << " (" << command << ")";
    // Kept for a person to look at: FLOEBOLT_KEEP_SHOTS=DIR copies every shot there.
    if (const char* keep = std::getenv("FLOEBOLT_KEEP_SHOTS"); keep && *keep && pixels) {
        std::error_code ec;
        std::filesystem::create_directories(keep, ec);
        std::string label;
        for (const std::string& a : arguments) label += (label.empty() ? "" : "_") + a;
        for (char& c : label)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
        std::filesystem::copy_file(png, std::filesystem::path(keep) / (label + ".png"),
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
    // A failed launch or unreadable picture is cached too, as an empty shot whose valid() is
    // false, and is not retried.
    return shots.emplace(arguments, Shot(pixels ? std::move(*pixels) : engine::PixelBuffer{}, output)).first->second;
}

std::string DataFolder(const std::string& name, const std::function<void(engine::Prefs&)>& fill) {
    const std::filesystem::path folder = Folder() / name;
    std::filesystem::create_directories(folder);
    engine::Prefs prefs(folder);
    fill(prefs);
    // The game reads the store from disk in another process, so it must be saved before the path
    // is handed out.
    EXPECT_TRUE(prefs.Save());
    return folder.string();
}

std::string ScriptFile(const std::string& name, const std::string& text) {
    const std::filesystem::path file = Folder() / name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned; an existing file of that name is overwritten.
    std::ofstream(file) << text;
    return file.string();
}

}  // namespace screens
