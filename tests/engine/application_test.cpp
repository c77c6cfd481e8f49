// Application services: folders, the device identifier, reachability, web addresses, and links that reach
// a running game from a second launch.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/platform/application.h"
#include "engine/platform/content_lookup.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/deep_link.h"
#include "engine/platform/deep_link_listener.h"
#include "engine/platform/device_id.h"
#include "engine/platform/platform_services.h"
#include "engine/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;
using engine::Application;
using engine::ApplicationConfig;
using engine::DeepLinkListener;
using engine::LinkHandOff;
using engine::NetworkReachability;

// Runs the application services against real folders, environment variables, sockets and child
// processes. The fixture gives a test its own temporary folder and counts log messages above Info,
// while the plain tests check parsing alone. For links, a game world with the platform services
// listens on a socket in its data folder, and a forked child plays the second launch. The listener
// is served by world steps, so the parent has to keep stepping while a sender waits. Several tests
// end one object's scope before opening another on the same folder, so that what the second one
// sees must come from disk.
mode_t ModeOf(const fs::path& p) {
    struct stat info {};
    // lstat looks at the entry itself and does not follow a symbolic link. A failed lookup gives
    // 0, which matches neither 0700 nor 0600, so a missing path fails the mode checks.
    return ::lstat(p.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied into a string before the change, because setenv may invalidate the
    // pointer getenv returned. A null value removes the variable for the scope. setenv copies its
    // argument, so callers may pass the c_str() of a temporary path.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // A variable that was unset is removed again, while one that was set but empty comes back as
    // empty; the optional keeps the two apart. Nested scopes on one name unwind in reverse order,
    // so each restores what the one outside it had set.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive this object.
    const char* name_;
    std::optional<std::string> old_;
};

// The folder is made and the log sink installed before a test body, and both are taken away after
// it.
struct Platform : ::testing::Test {
    fs::path root;
    // Counts messages whose level is not Info, so errors are included as well as warnings.
    int warnings = 0;

    void SetUp() override {
        // mkdtemp replaces the six X characters in place, which is why it gets the string's own
        // writable buffer and why root is read from the same string afterwards.
        std::string pattern = (fs::temp_directory_path() / "app-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // The sink captures this fixture, so it must not stay installed after the fixture is gone.
        // The comparison adds 1 or 0 to the count.
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view) { warnings += level != engine::LogLevel::Info; });
    }
    void TearDown() override {
        // The sink goes first, so nothing logged from here on reaches the fixture.
        engine::Log::SetSink({});
        fs::remove_all(root);
    }
    // Leaves serverRoot and launchLink at their defaults; tests that need them set them on the
    // returned copy. An empty data path asks Application for the default folder.
    ApplicationConfig Config(const fs::path& data) const {
        ApplicationConfig config;
        config.dataFolder = data;
        config.contentFolder = root / "content";
        config.version = "1.2.3";
        return config;
    }
};

TEST_F(Platform, DataFolderIsCreatedPrivateOnDemand) {
    // Neither parent exists yet, so the whole chain has to be created and not just the last
    // folder.
    const fs::path data = root / "deep" / "er" / "floebolt";
    Application app(Config(data));
    EXPECT_EQ(app.dataFolder(), data);
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_EQ(ModeOf(data), 0700u);
    EXPECT_EQ(app.version(), "1.2.3");
    EXPECT_FALSE(app.isAndroid());
}

TEST_F(Platform, DefaultDataFolderFollowsXdgDataHomeElseHome) {
    // HOME stays redirected for the whole test, which also keeps the Application below from
    // creating its folder in the real home.
    ScopedEnv home("HOME", (root / "home").c_str());
    {
        ScopedEnv xdg("XDG_DATA_HOME", (root / "xdg").c_str());
        EXPECT_EQ(engine::DefaultDataFolder(), root / "xdg" / "floebolt");
    }
    {
        // The XDG base directory rules call for absolute paths, so a relative value counts as
        // unset and HOME decides.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
        EXPECT_EQ(engine::DefaultDataFolder(), root / "home" / ".local" / "share" / "floebolt");
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    // The empty data folder makes Application take the default, and unlike the DefaultDataFolder()
    // calls above, opening it also creates the folder.
    ApplicationConfig config = Config({});
    Application app(config);
    EXPECT_EQ(app.dataFolder(), root / "home" / ".local" / "share" / "floebolt");
    EXPECT_TRUE(fs::is_directory(app.dataFolder()));
}

// Two layouts are recognised from the executable's folder: an installed prefix, where bin sits
// next to share, and a source tree, found by climbing from the build folder. The content folders
// stay empty here, which FindContentFolder accepts although ContentLookup does not.
TEST_F(Platform, ContentFolderIsFoundBesideTheExecutableOrInTheSourceTree) {
    fs::create_directories(root / "install" / "bin");
    fs::create_directories(root / "install" / "share" / "floebolt" / "content");
    EXPECT_EQ(engine::FindContentFolder(root / "install" / "bin"), root / "install" / "share" / "floebolt" / "content");

    fs::create_directories(root / "tree" / "content");
    fs::create_directories(root / "tree" / "build" / "app");
    // Goes with the content folder to make this look like a source tree; the search has to climb
    // two levels, from build/app to tree.
    std::ofstream(root / "tree" / "CMakeLists.txt") << "project(x)\n";
    EXPECT_EQ(engine::FindContentFolder(root / "tree" / "build" / "app"), root / "tree" / "content");

    fs::create_directories(root / "elsewhere" / "bin");
    // With neither layout around it, the answer is an empty path and not a guess.
    EXPECT_EQ(engine::FindContentFolder(root / "elsewhere" / "bin"), fs::path());
}

TEST_F(Platform, DeviceIdIsMadeOnceAndStaysAcrossOpens) {
    const fs::path data = root / "data";
    std::string first;
    {
        // This Application ends with the block, so the next one on the folder has to read the
        // identifier back from disk.
        Application app(Config(data));
        first = app.deviceId();
    }
    EXPECT_TRUE(engine::IsUuidV4(first)) << first;
    EXPECT_EQ(Application(Config(data)).deviceId(), first);
    // The identifier belongs to the data folder, so another folder on the same machine gets a
    // different one.
    EXPECT_NE(Application(Config(root / "other")).deviceId(), first);
}

TEST_F(Platform, DamagedDeviceIdIsReplacedAndKeptAside) {
    fs::create_directories(root / "data");
    // Text that is not a version 4 UUID counts as damage. The file is kept under a .corrupt name,
    // and a new identifier takes its place.
    std::ofstream(root / "data" / "device-id") << "not-a-uuid\n";
    const std::string id = Application(Config(root / "data")).deviceId();
    EXPECT_TRUE(engine::IsUuidV4(id));
    EXPECT_TRUE(fs::exists(root / "data" / "device-id.corrupt"));
    // A second open gives the same identifier, which shows that the replacement was written and
    // not just made up for one run.
    EXPECT_EQ(Application(Config(root / "data")).deviceId(), id);
    EXPECT_GT(warnings, 0);
}

TEST_F(Platform, NewUuidsAreVersionFourAndDistinct) {
    std::vector<std::string> ids;
    for (int i = 0; i < 64; ++i) ids.push_back(engine::NewUuidV4());
    for (const std::string& id : ids) EXPECT_TRUE(engine::IsUuidV4(id)) << id;
    // unique only drops neighbours that are equal, so the list must be sorted first for a repeat
    // anywhere to be noticed.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    EXPECT_FALSE(engine::IsUuidV4("123e4567-e89b-12d3-a456-426614174000"));  // version 1
    // The third group starts with 4 and the fourth with A, as version 4 allows, so the capitals
    // alone cause the refusal.
    EXPECT_FALSE(engine::IsUuidV4("123E4567-E89B-42D3-A456-426614174000"));  // upper case
}

TEST(ServerRoot, HostAndPortAreTakenFromTheRoot) {
    struct Case {
        const char* root;
        const char* host;  // null: no host to probe
        const char* port;
    };
    // Without a port the scheme decides: 80 for http, 443 for https. The scheme may be in
    // capitals, while the host keeps its spelling. User details and the brackets of an IPv6
    // address are stripped. Refused are an unsupported or absent scheme, an empty host, port 0,
    // port 65536 (one above the highest) and a port that is not all digits.
    const Case cases[] = {
        {"http://127.0.0.1:8080/floebolt/", "127.0.0.1", "8080"},
        {"https://game.example/api?x=1", "game.example", "443"},
        {"HTTP://Example.org", "Example.org", "80"},
        {"http://user:pw@host:81/", "host", "81"},
        {"http://[::1]:9000/", "::1", "9000"},
        {"http://[::1]/", "::1", "80"},
        {"ftp://files.example/", nullptr, nullptr},
        {"ws://host:5/", "host", "5"},
        {"http://:80/", nullptr, nullptr},
        {"http://host:0/", nullptr, nullptr},
        {"http://host:65536/", nullptr, nullptr},
        {"http://host:8x/", nullptr, nullptr},
        {"127.0.0.1:8080", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const auto parsed = engine::ParseServerRoot(c.root);
        if (!c.host) {
            EXPECT_FALSE(parsed.has_value()) << c.root;
            continue;
        }
        // Stops the test here, because the next two lines read through the optional and it must
        // hold a value.
        ASSERT_TRUE(parsed.has_value()) << c.root;
        EXPECT_EQ(parsed->host, c.host) << c.root;
        EXPECT_EQ(parsed->port, c.port) << c.root;
    }
}

// A loopback TCP listener on a free port; closing it leaves the port refusing connections.
class LoopbackServer {
public:
    // The port is left at zero, so the kernel picks a free one on bind and getsockname reads it
    // back. Connections are never accepted by the code; the listen backlog alone lets a client's
    // connect succeed.
    LoopbackServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 4);
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackServer() { Close(); }
    // May be called twice, as the destructor calls it again. Resetting the descriptor stops a
    // second close from hitting a number that has since been given to something else.
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    // Keeps naming the same port after Close(), which is how the test gets an address that refuses
    // connections.
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_) + "/floebolt/"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(Platform, ReachabilityIsARealConnectionCheckUnlessOverridden) {
    LoopbackServer server;
    ApplicationConfig config = Config(root / "data");
    config.serverRoot = server.root();
    Application up(config);
    // Asked while the server still listens, and this answer is the one the last check relies on.
    EXPECT_EQ(up.internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);

    const std::string closedRoot = server.root();
    server.Close();
    config.serverRoot = closedRoot;
    Application down(config);
    EXPECT_EQ(down.internetReachability(), NetworkReachability::NotReachable);

    // With no server root there is nothing to connect to, which counts as not reachable.
    config.serverRoot.clear();
    Application unset(config);
    EXPECT_EQ(unset.internetReachability(), NetworkReachability::NotReachable);

    // An override wins in both directions, over a failed check here and over a successful one
    // below.
    down.SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(down.internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    up.SetReachabilityOverride(NetworkReachability::NotReachable);
    EXPECT_EQ(up.internetReachability(), NetworkReachability::NotReachable);
    // Taking the override away brings back the earlier result. The server has been closed by now,
    // so a new connection attempt would have failed.
    up.SetReachabilityOverride(std::nullopt);
    EXPECT_EQ(up.internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);  // cached answer
}

TEST_F(Platform, OnlyWebAddressesAreOpened) {
    Application app(Config(root / "data"));
    std::vector<std::string> opened;
    // With no opener set, the call still succeeds and the address can be read back from
    // lastOpenedURL().
    EXPECT_TRUE(app.OpenURL("https://floebolt.example/news?id=3"));  // headless: recorded only
    EXPECT_EQ(app.lastOpenedURL(), "https://floebolt.example/news?id=3");

    app.SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // Covers other schemes, the game's own link scheme among them, web addresses with no host, a
    // space or line break inside the address, a plain path, and the empty string.
    const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "floebolt:///?code=1", "http://",
                             "https:///path", "http://host/a b", "http://host/\nx", "/usr/bin/xterm", ""};
    for (const char* address : refused) EXPECT_FALSE(app.OpenURL(address)) << address;
    // The refusals happen before the opener is called, so it has seen none of them.
    EXPECT_TRUE(opened.empty());
    // The scheme is compared without regard to case, and the opener gets the address exactly as
    // given.
    EXPECT_TRUE(app.OpenURL("HTTP://Store.Example/app"));
    EXPECT_EQ(opened, (std::vector<std::string>{"HTTP://Store.Example/app"}));
}

TEST_F(Platform, ShareAndQuitAreRecordedForTheBackend) {
    Application app(Config(root / "data"));
    std::string shared;
    app.SetShareHandler([&](const std::string& text) { shared = text; });
    app.ShareText("Add me! http://127.0.0.1/friend.php?code=AB12");
    EXPECT_EQ(shared, "Add me! http://127.0.0.1/friend.php?code=AB12");
    EXPECT_EQ(app.lastSharedText(), shared);
    EXPECT_FALSE(app.quitRequested());
    // Quit only raises a flag for the caller to act on; the process goes on, which lets the test
    // look at it.
    app.Quit();
    EXPECT_TRUE(app.quitRequested());
}

TEST(LaunchLink, OnlyGameLinksAreTakenFromTheCommandLine) {
    // The count passed below includes the program name. Arguments that are not game links are
    // passed over, and the first of the two links wins.
    const char* withLink[] = {"floebolt", "--data-dir", "/tmp/x", "floebolt:///?code=AB12", "floebolt:///?code=ZZ"};
    EXPECT_EQ(engine::LaunchLinkFromArguments(5, withLink), "floebolt:///?code=AB12");
    // A web address, a link with a space in it and an option are all passed over, which leaves an
    // empty string.
    const char* without[] = {"floebolt", "https://evil.example/", "floebolt:///?code=A B", "--headless"};
    EXPECT_EQ(engine::LaunchLinkFromArguments(4, without), "");
    EXPECT_TRUE(engine::IsGameLink("FloeBolt:///?code=x"));
    // The prefix is 18 characters, so this link has 3018 and is over the length limit.
    EXPECT_FALSE(engine::IsGameLink("floebolt:///?code=" + std::string(3000, 'a')));
    // Line breaks are refused; otherwise the part after them could pass for a log line of its own.
    EXPECT_FALSE(engine::IsGameLink("floebolt:///?code=x\r\nLog: fake"));
}

// A world with the platform services on a data folder, as the game runs it.
struct RunningGame {
    engine::World world;
    // Points at the Application that AddPlatformServices returned; this struct does not own it.
    Application* app = nullptr;
    std::vector<std::string> links;

    explicit RunningGame(const ApplicationConfig& config) {
        world.MakeCurrent();
        app = &engine::AddPlatformServices(world, config);
        // The handler captures this object, so a RunningGame must stay where it was built. Links
        // are kept in order of arrival.
        app->OnDeepLinkActivated.Subscribe([this](const std::string& link) { links.push_back(link); });
    }
    DeepLinkListener& listener() { return world.Get<DeepLinkListener>(); }
};

// Runs a second launch in a child process that hands the link over, while the game keeps stepping frames.
LinkHandOff SecondLaunch(RunningGame& game, const fs::path& data, const std::string& link) {
    const pid_t child = ::fork();
    // _exit ends the child without running the destructors and exit handlers it inherited from the
    // test process. The exit status carries the hand-off result back to the parent.
    if (child == 0) ::_exit(static_cast<int>(engine::SendLinkToRunningGame(data, link)));
    int status = 0;
    // At least 1 ms passes per round, so the child gets about five seconds before it is killed and
    // reaped.
    for (int i = 0; i < 5000; ++i) {
        // The child waits for the game's answer, which is only produced while the world steps.
        game.world.Step();
        // WNOHANG returns 0 while the child still runs, so the loop goes on; once the child has
        // ended, its status is turned back into the enum.
        if (::waitpid(child, &status, WNOHANG) == child) return static_cast<LinkHandOff>(WEXITSTATUS(status));
        ::usleep(1000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    ADD_FAILURE() << "the second launch did not finish";
    return LinkHandOff::Failed;
}

TEST_F(Platform, LinkFromASecondLaunchReachesTheRunningGame) {
    const fs::path data = root / "data";
    ApplicationConfig config = Config(data);
    config.launchLink = "floebolt:///?code=FIRST";
    RunningGame game(config);
    ASSERT_EQ(game.listener().state(), DeepLinkListener::State::Listening);
    EXPECT_EQ(ModeOf(data / "link.sock"), 0600u);
    // The link given at start is found here, yet it is absent from game.links, which holds just
    // the two that arrive later.
    EXPECT_EQ(game.app->launchLink(), "floebolt:///?code=FIRST");

    EXPECT_EQ(SecondLaunch(game, data, "floebolt:///?code=AB12"), LinkHandOff::Delivered);
    EXPECT_EQ(SecondLaunch(game, data, "floebolt:///?code=CD34"), LinkHandOff::Delivered);
    EXPECT_EQ(game.links, (std::vector<std::string>{"floebolt:///?code=AB12", "floebolt:///?code=CD34"}));
    // A delivered link also replaces the stored launch link, so the latest one is kept.
    EXPECT_EQ(game.app->launchLink(), "floebolt:///?code=CD34");

    // A second game on the same folder does not steal the socket.
    ApplicationConfig second = config;
    second.launchLink.clear();
    // Both games are alive at once in this process, so the second finds the socket already
    // answered by the first.
    RunningGame other(second);
    EXPECT_EQ(other.listener().state(), DeepLinkListener::State::AnotherGameListens);
}

TEST_F(Platform, WithoutARunningGameTheLinkStaysWithTheNewLaunch) {
    const fs::path data = root / "data";
    fs::create_directories(data);
    EXPECT_EQ(engine::SendLinkToRunningGame(data, "floebolt:///?code=AB12"), LinkHandOff::NoRunningGame);
    {
        // The block ends the game, and its destruction is what removes the socket file checked
        // below.
        RunningGame game(Config(data));
        ASSERT_EQ(game.listener().state(), DeepLinkListener::State::Listening);
    }
    // The game that ended removed its socket.
    EXPECT_FALSE(fs::exists(data / "link.sock"));
    EXPECT_EQ(engine::SendLinkToRunningGame(data, "floebolt:///?code=AB12"), LinkHandOff::NoRunningGame);
}

TEST_F(Platform, SocketLeftByACrashedGameIsTakenOver) {
    const fs::path data = root / "data";
    fs::create_directories(data);
    // A socket file with nobody behind it, as a killed game leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (data / "link.sock").string();
    // sun_path is a small fixed array, so the path must be shorter than it to leave room for the
    // closing zero copied below.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // bind creates the file, and closing the descriptor does not delete it, so the path stays
    // behind with no listener.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);

    // Connecting to such a leftover is refused, which the sender reports in the same way as a
    // missing socket.
    EXPECT_EQ(engine::SendLinkToRunningGame(data, "floebolt:///?code=AB12"), LinkHandOff::NoRunningGame);
    RunningGame game(Config(data));
    EXPECT_EQ(game.listener().state(), DeepLinkListener::State::Listening);
    EXPECT_EQ(SecondLaunch(game, data, "floebolt:///?code=AB12"), LinkHandOff::Delivered);
}

TEST_F(Platform, SomethingElseAtTheSocketPathIsLeftAlone) {
    const fs::path data = root / "data";
    fs::create_directories(data);
    // An ordinary file is not a leftover socket, so the listener gives up and leaves it in place
    // instead of deleting it.
    std::ofstream(data / "link.sock") << "not a socket";
    RunningGame game(Config(data));
    EXPECT_EQ(game.listener().state(), DeepLinkListener::State::Unavailable);
    EXPECT_TRUE(fs::is_regular_file(data / "link.sock"));
    EXPECT_EQ(engine::SendLinkToRunningGame(data, "floebolt:///?code=AB12"), LinkHandOff::NoRunningGame);
}

TEST_F(Platform, MessagesThatAreNotGameLinksAreRefused) {
    const fs::path data = root / "data";
    RunningGame game(Config(data));
    ASSERT_EQ(game.listener().state(), DeepLinkListener::State::Listening);
    // These are written straight to the socket, because the point is what the listener does with
    // them. The last is 4000 bytes with no line end, so it is both too long and unfinished.
    const std::string messages[] = {"https://evil.example/\n", "floebolt:///?code=A B\n", std::string(4000, 'f')};
    for (const std::string& message : messages) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (data / "link.sock").string();
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        // recv below blocks and nothing steps the world meanwhile, so the listener has to accept,
        // read and answer within these steps.
        for (int i = 0; i < 3; ++i) game.world.Step();
        // One byte is held back from recv, so the reply stays zero-terminated for the string
        // comparison.
        char reply[8] = {};
        EXPECT_GT(::recv(fd, reply, sizeof reply - 1, 0), 0);
        EXPECT_STREQ(reply, "bad\n");
        ::close(fd);
    }
    EXPECT_TRUE(game.links.empty());
}

TEST_F(Platform, LongDataFolderPathsStillCarryLinks) {
    // The path grows to at least 150 characters, more than the 108 bytes Linux gives sun_path, so
    // it cannot go into a socket address as it stands; links must get through all the same.
    fs::path data = root;
    while (data.string().size() < 150) data /= "a-rather-long-folder-name";
    ApplicationConfig config = Config(data);
    RunningGame game(config);
    ASSERT_EQ(game.listener().state(), DeepLinkListener::State::Listening);
    EXPECT_EQ(SecondLaunch(game, data, "floebolt:///?code=LONG"), LinkHandOff::Delivered);
    EXPECT_EQ(game.links, (std::vector<std::string>{"floebolt:///?code=LONG"}));
}

TEST_F(Platform, PlatformServicesShareTheDataFolder) {
    const fs::path data = root / "data";
    {
        RunningGame game(Config(data));
        engine::PlayerPrefs().SetInt("Life", 5);
        ASSERT_TRUE(engine::PlayerPrefs().Save());
        EXPECT_EQ(&engine::App(), game.app);
    }
    // A fresh Prefs on the same folder, opened after the game has ended, reads the value from
    // disk.
    EXPECT_EQ(engine::Prefs(data).GetInt("Life"), 5);
}

}  // namespace

TEST_F(Platform, ContentIsLookedForInOrderAndEveryPlaceIsNamedWhenNoneHoldsIt) {
    // Builds what counts as content here: a themes folder, settings.json and levels.json.
    const auto content = [&](const fs::path& folder) {
        fs::create_directories(folder / "themes");
        std::ofstream(folder / "settings.json") << "{}";
        std::ofstream(folder / "levels.json") << "{}";
        return folder;
    };
    // Clears the variable in case the machine running the tests has it set, since it would win
    // over the three folders below.
    ScopedEnv none(engine::ContentLookup::kEnvironmentVariable, nullptr);
    engine::ContentLookup lookup;
    lookup.executableFolder = root / "prefix" / "bin";
    lookup.installFolder = root / "built-prefix" / "share" / "floebolt" / "content";
    lookup.sourceFolder = root / "checkout" / "content";
    fs::create_directories(lookup.executableFolder);

    // When nothing is found, the folder is empty and the error lists the places that were tried.
    engine::ContentLookup::Result nothing = lookup.Find();
    EXPECT_TRUE(nothing.folder.empty());
    for (const fs::path& place : {root / "prefix" / "share" / "floebolt" / "content", lookup.installFolder, lookup.sourceFolder})
        EXPECT_NE(nothing.error.find(place.string()), std::string::npos) << nothing.error;
    EXPECT_NE(nothing.error.find("--content"), std::string::npos) << "the error says how to name one";

    fs::create_directories(lookup.sourceFolder);
    EXPECT_TRUE(lookup.Find().folder.empty()) << "an empty folder is not content";
    // The places are filled from the lowest rank to the highest, so each new one has to displace
    // the answer before it.
    content(lookup.sourceFolder);
    EXPECT_EQ(lookup.Find().folder, lookup.sourceFolder) << "beside the checkout, last";
    content(lookup.installFolder);
    EXPECT_EQ(lookup.Find().folder, lookup.installFolder);
    const fs::path relocated = content(root / "prefix" / "share" / "floebolt" / "content");
    EXPECT_EQ(lookup.Find().folder, relocated) << "the prefix the program runs from wins over the one it was built for";

    const fs::path fromEnvironment = content(root / "env-content");
    {
        ScopedEnv env(engine::ContentLookup::kEnvironmentVariable, fromEnvironment.c_str());
        EXPECT_EQ(lookup.Find().folder, fromEnvironment);
        lookup.option = content(root / "option-content");
        EXPECT_EQ(lookup.Find().folder, lookup.option) << "--content wins over the variable";
        // The variable and the three usual places all hold content at this point, yet a wrong
        // option gives an error and not a fallback.
        lookup.option = root / "no-such-folder";
        const auto wrong = lookup.Find();
        EXPECT_TRUE(wrong.folder.empty()) << "a folder named on purpose is not replaced by another";
        EXPECT_NE(wrong.error.find("no-such-folder"), std::string::npos) << wrong.error;
        lookup.option.clear();
    }
    // The same strictness holds for the variable, and its error names the variable so the user
    // knows what to correct.
    ScopedEnv wrongEnv(engine::ContentLookup::kEnvironmentVariable, (root / "missing").c_str());
    EXPECT_TRUE(lookup.Find().folder.empty());
    EXPECT_NE(lookup.Find().error.find(engine::ContentLookup::kEnvironmentVariable), std::string::npos);
}
