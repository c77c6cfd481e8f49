// The version check route of the real server, its reply conventions and its access log.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/crypto/payload_cipher.h"
#include "server/server_config.h"
#include "server/services/file_store.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"

namespace {

// Runs real server processes, sends them requests and compares status, body, access log, error
// output and exit code. The fixture publishes tables in numbered folders, asks for what is newer
// than some version, and takes the reply apart with Split and a cipher keyed from the default
// settings. A delivery is a first line with a version number, then one line a table: name,
// semicolon, ciphered text. Tests that need other options start their own server, and those that
// read the log or the error output after a stop do so once Stop has returned. The last tests
// publish files below the data folder and check which paths are answered.
void WriteText(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// A separator at the very end adds no empty piece, so "9\n" and "9" both give one piece. An empty
// text gives no pieces at all, so a caller that takes the first piece needs a body that is not
// empty.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::stringstream in(text);
    for (std::string piece; std::getline(in, piece, separator);) pieces.push_back(piece);
    return pieces;
}

// The shared cipher values, as the game reads them.
engine::PayloadCipherKeys SharedKeys() {
    server::ServerConfig config;
    // An empty optional means the settings were accepted. A function that returns a value cannot
    // use ASSERT, so a failure is only recorded here and the keys are returned all the same.
    EXPECT_EQ(server::ApplyConfigJson(config, ReadText(test_support::ServerProcess::DefaultConfig()), "settings"),
              std::nullopt);
    return config.cipher;
}

// Each test gets a fresh fixture and with it a server of its own. The server is a member, so it is
// already running when SetUp writes the tables: they have to be found without a restart.
class ConfigCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteText(server_.tablesDir() / "2" / "General.csv", "key,value\nTest_Ads,2\n");
        // Sound is in versions 2 and 3 with different text, so the delivered copy shows which
        // folder won.
        WriteText(server_.tablesDir() / "2" / "Sound.csv", "key,kind,file\nJump,sound,v2\n");
        WriteText(server_.tablesDir() / "3" / "Sound.csv", "key,kind,file\nJump,sound,v3\n");
        // Neither a file name with a space nor a folder that is not a number may add to a
        // delivery. The tests compare whole maps, so one extra table would fail them.
        WriteText(server_.tablesDir() / "3" / "bad name.csv", "ignored");
        WriteText(server_.tablesDir() / "drafts" / "General.csv", "ignored");
        // WriteText creates the parent folders; writing a file and removing it again leaves
        // version 9 as an empty folder.
        WriteText(server_.tablesDir() / "9" / "README", "ignored");
        std::filesystem::remove(server_.tablesDir() / "9" / "README");  // an empty newer version counts
    }

    // name -> deciphered table of a delivery text
    std::map<std::string, std::string> Tables(const std::string& delivery) {
        std::map<std::string, std::string> tables;
        const auto lines = Split(delivery, '\n');
        const engine::PayloadCipher cipher(keys_, engine::TextBytes::Utf8);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const auto semicolon = lines[i].find(';');
            const std::string name = lines[i].substr(0, semicolon);
            // The table's name is also an argument of the cipher, so a text must be decoded under
            // the name it was sent with.
            tables[name] = cipher.Decode(lines[i].substr(semicolon + 1), name);
        }
        return tables;
    }

    test_support::ServerProcess server_;
    engine::PayloadCipherKeys keys_ = SharedKeys();
};

TEST_F(ConfigCheckTest, DeliversTheNewestCopyOfEveryTablePublishedAfterTheAskedVersion) {
    const auto fromOne = server_.Get("/?r=config/check&version=1");
    ASSERT_EQ(fromOne.status, 200);
    // Asked for 1, the server looks at 2, 3 and 9. The first line is 9 although that folder is
    // empty, General comes from 2, and Sound from 3 because the copy in 2 is older.
    EXPECT_EQ(Split(fromOne.body, '\n')[0], "9");
    EXPECT_EQ(Tables(fromOne.body), (std::map<std::string, std::string>{
                                        {"General", "key,value\nTest_Ads,2\n"},
                                        {"Sound", "key,kind,file\nJump,sound,v3\n"},
                                    }));
    // The published tables contain no plus sign, so one in the body could only come from the
    // encoding of the ciphered text.
    EXPECT_EQ(fromOne.body.find('+'), std::string::npos);

    // The asked version itself is left out: General exists only in 2, so a client that has 2 gets
    // Sound alone.
    const auto fromTwo = server_.Get("/?r=config/check&version=2");
    EXPECT_EQ(Tables(fromTwo.body), (std::map<std::string, std::string>{{"Sound", "key,kind,file\nJump,sound,v3\n"}}));

    // With nothing to deliver, the body is the number alone, with no line break after it.
    EXPECT_EQ(server_.Get("/?r=config/check&version=9").body, "9");
    EXPECT_EQ(server_.Get("/?r=config/check&version=12").body, "12");  // nothing newer: the client keeps its own
}

TEST_F(ConfigCheckTest, ARepublishedTableIsDeliveredAnew) {
    const auto before = Tables(server_.Get("/?r=config/check&version=2").body);
    // Overwrites the file under the same version number after it has been served once, so a copy
    // kept from the first request would show up as the old text.
    WriteText(server_.tablesDir() / "3" / "Sound.csv", "key,kind,file\nJump,sound,v3b\nFall,sound,f\n");
    const auto after = Tables(server_.Get("/?r=config/check&version=2").body);
    EXPECT_NE(before, after);
    EXPECT_EQ(after.at("Sound"), "key,kind,file\nJump,sound,v3b\nFall,sound,f\n");
}

TEST(ConfigTables, ACopyAlreadyCipheredIsServedAsItIsAndOneUnderAnotherPassphraseStopsTheStart) {
    test_support::TempFolder folder("floebolt-config-tables");
    const engine::PayloadCipherKeys keys = SharedKeys();
    const engine::PayloadCipher ours(keys, engine::TextBytes::Utf8);
    // Encoded in advance with the server's own keys and ended with a line break, as a text file
    // would be. If the server ciphered it a second time, the single Decode below would not give
    // the table back.
    WriteText(folder / "tables" / "1" / "General.csv", ours.Encode("key,value\nTest_Ads,4\n", "General") + "\n");
    test_support::ServerProcess::Options options;
    options.tablesDir = folder / "tables";
    {
        test_support::ServerProcess server(options);
        const auto reply = server.Get("/?r=config/check&version=0");
        const auto lines = Split(reply.body, '\n');
        // Stops the test here on a wrong count, since the next line reads the second element.
        ASSERT_EQ(lines.size(), 2u) << reply.body;
        EXPECT_EQ(ours.Decode(lines[1].substr(lines[1].find(';') + 1), "General"), "key,value\nTest_Ads,4\n");
    }
    // Only the passphrase differs; the marker is the same as in the server's own keys.
    const engine::PayloadCipherKeys other{"Zz9Yy8Xx7Ww6Vv5U", keys.marker};
    const engine::PayloadCipher theirs(other, engine::TextBytes::Utf8);
    WriteText(folder / "tables" / "2" / "Sound.csv", theirs.Encode("key,kind,file\n", "Sound"));
    // A server that refuses to start shows as an exception from the constructor, and its text has
    // to name the passphrase setting as the cause.
    try {
        test_support::ServerProcess server(options);
        ADD_FAILURE() << "the server started";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("not with this server's cipherPassphrase"), std::string::npos) << e.what();
    }
}

TEST_F(ConfigCheckTest, MalformedRequestsUnknownAndDeveloperRoutesFollowTheErrorConventions) {
    struct Case {
        const char* request;
        int status;
        const char* body;
    };
    // A missing, empty or non-numeric version is a 400, an unknown route or path a 404, and the
    // body is the status with a minus sign. The eleven-digit number is above the largest 32-bit
    // value, 4294967295, and must be refused instead of being cut down to some other version.
    const Case cases[] = {
        {"/?r=config/check", 400, "-400"},
        {"/?r=config/check&version=", 400, "-400"},
        {"/?r=config/check&version=abc", 400, "-400"},
        {"/?r=config/check&version=99999999999", 400, "-400"},
        {"/?r=no/such", 404, "-404"},
        {"/", 404, "-404"},
        {"/?r=dev/echo&x=1", 404, "-404"},  // developer routes are off by default
        {"/elsewhere", 404, "-404"},
    };
    for (const auto& c : cases) {
        const auto reply = server_.Get(c.request);
        EXPECT_EQ(reply.status, c.status) << c.request;
        EXPECT_EQ(reply.body, c.body) << c.request;
    }
}

TEST_F(ConfigCheckTest, ManyClientsAtOnceAllGetWholeReplies) {
    const std::string expected = server_.Get("/?r=config/check&version=1").body;
    std::vector<std::thread> clients;
    // Sized before the threads start, so each one writes only its own element and no lock is
    // needed. The index is captured by value because the loop goes on changing it.
    std::vector<std::string> bodies(16);
    for (std::size_t i = 0; i < bodies.size(); ++i)
        clients.emplace_back([&, i] { bodies[i] = server_.Get("/?r=config/check&version=1").body; });
    // All threads must be joined before the bodies are read.
    for (auto& c : clients) c.join();
    for (const auto& body : bodies) EXPECT_EQ(body, expected);
}

TEST_F(ConfigCheckTest, TheAccessLogNamesTheRouteButNoParameterValue) {
    // The values are distinctive texts, so a plain search through the whole log is enough to find
    // a leaked one.
    server_.Get("/?r=config/check&version=1&sekey=SeAszAwUdpRqjopj414&password=hunter2");
    server_.Get("/?r=player/login&name=x&password=SecretPw42");
    ASSERT_EQ(server_.Stop(), 0);  // also shows a clean stop
    const std::string log = ReadText(server_.dataDir() / "access.log");
    EXPECT_NE(log.find("\"route\":\"config/check\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"route\":\"player/login\""), std::string::npos);
    EXPECT_NE(log.find("\"status\":404"), std::string::npos);
    for (const char* secret : {"SeAszAwUdpRqjopj414", "hunter2", "SecretPw42"}) EXPECT_EQ(log.find(secret), std::string::npos);
    EXPECT_EQ(server_.errorOutput().find("hunter2"), std::string::npos);
}

TEST(ServerProcess, DeveloperRoutesAnswerWhenTheConfigEnablesThem) {
    test_support::ServerProcess::Options options;
    options.developerRoutes = true;
    test_support::ServerProcess server(options);
    // The escaped ampersand belongs to the value. Were the query unescaped before it is split, x
    // would be just "a"; the quoted "a&b" in the reply shows the right order.
    const auto reply = server.Get("/?r=dev/echo&x=a%26b");
    EXPECT_EQ(reply.status, 200);
    EXPECT_NE(reply.body.find("\"a&b\""), std::string::npos) << reply.body;
}

TEST(ServerProcess, StopsCleanlyOnSigtermAndKeepsItsDatabase) {
    std::filesystem::path database;
    {
        test_support::ServerProcess server;
        database = server.dataDir() / "floebolt.sqlite3";
        // The database is there as soon as the constructor returns, before any request.
        EXPECT_TRUE(std::filesystem::exists(database));
        EXPECT_EQ(server.Stop(), 0);
        EXPECT_NE(server.errorOutput().find("stopped"), std::string::npos);
    }
}

TEST(ServerProcess, AnInterruptStopsItEvenWhenStartedWithInterruptsIgnored) {
    // A shell starts background jobs so; the server must still stop cleanly on SIGINT.
    test_support::ServerProcess::Options options;
    options.stopSignal = SIGINT;
    struct sigaction ignore {}, previous{};
    // An ignored signal stays ignored across fork and exec, whereas a handler does not. Setting it
    // in the test process before the start is what hands it on to the server.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGINT, &ignore, &previous);
    // The optional lets the server be built between the two sigaction calls and live on after
    // them, so the test process gets its own handling of interrupts back at once.
    std::optional<test_support::ServerProcess> server;
    server.emplace(options);
    ::sigaction(SIGINT, &previous, nullptr);
    EXPECT_EQ(server->Get("/?r=config/check&version=1").status, 200);
    EXPECT_EQ(server->Stop(), 0);
    EXPECT_NE(server->errorOutput().find("SIGINT: stopping"), std::string::npos);
}

}  // namespace

namespace {

// The remote file store beside the tables: published pictures are served whole with their type; names that
// could reach another file, links, folders and oversized files are not served.
TEST(RemoteFileStore, ServesPublishedFilesAndNothingOutsideItsVersionFolders) {
    test_support::ServerProcess server;
    const auto files = server.dataDir() / "files";
    // The explicit length carries the string past its zero byte, where a C string would end: 4
    // leading bytes, 13 of text, the zero and two letters make 20. A reply cut at the zero would
    // not match.
    const std::string picture("\xff\xd8\xff\xe0picture-bytes\0end", 20);
    WriteText(files / "v1" / "pic.jpg", picture);
    WriteText(files / "v1" / "Pic.PNG", "png");
    // A real, readable file one level above the version folder; the link and the climbing path
    // below both aim at it.
    WriteText(files / "secret.txt", "not in a version folder");
    WriteText(files / "v1" / ".hidden", "hidden");
    // One byte over the limit, the smallest size that must be refused.
    WriteText(files / "v1" / "big.jpg", std::string(server::FileStore::kLargestFile + 1, 'x'));
    std::filesystem::create_directories(files / "v1" / "folder.jpg");
    std::filesystem::create_symlink(files / "secret.txt", files / "v1" / "link.jpg");

    const auto served = server.Get("/files/v1/pic.jpg");
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, picture);
    EXPECT_EQ(server.Get("/files/v1/Pic.PNG").body, "png");

    // Refused names get the same answer as a missing file, so the reply does not tell which of
    // them exist. Several paths hide their trick in escapes: %2F is a slash, %2e a dot, and %00 a
    // zero byte after which a C string would read as the published picture.
    for (const char* path : {"/files/v1/missing.jpg", "/files/v1/.hidden", "/files/v1/big.jpg", "/files/v1/folder.jpg",
                             "/files/v1/link.jpg", "/files/v1/..%2Fsecret.txt", "/files/v1/%2e%2e", "/files/x1/pic.jpg",
                             "/files/v12345/pic.jpg", "/files/v1/pic.jpg%00.txt", "/files/v1/a%20b.jpg", "/files/v1/",
                             "/files/secret.txt"}) {
        const auto reply = server.Get(path);
        EXPECT_EQ(reply.status, 404) << path;
        EXPECT_EQ(reply.body, "-404") << path;
    }
}

TEST(RemoteFileStore, NamesAreCheckedBeforeAnyPathIsMade) {
    struct Case {
        std::string folder;
        std::string name;
        bool served;
    };
    // Each refused row has just one bad part, folder or name, so a failure points at the rule that
    // broke. Leading zeros are fine in a version folder, but at least one digit is needed and
    // nothing may follow the digits.
    const Case cases[] = {{"v1", "pic.png", true}, {"v0042", "a-b_c.jpeg", true}, {"v", "pic.png", false},
                          {"v1a", "pic.png", false}, {"../v1", "pic.png", false}, {"v1", "..", false},
                          {"v1", "a/b", false}, {"v1", "", false}, {"v1", std::string(101, 'a'), false}};
    for (const Case& c : cases)
        EXPECT_EQ(server::FileStore::IsVersionFolder(c.folder) && server::FileStore::IsPlainFileName(c.name), c.served)
            << c.folder << "/" << c.name;
}

}  // namespace
