// floebolt-tables as a program, and the built-in copies it made at build time.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/tables/builtin_tables.h"
#include "game/online/common_encrypt_tool.h"
#include "game/online/delivery_text.h"
#include "tests/game/online/online_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

// A status of -1 means that the tool could not be started or did not exit by itself, so it matches
// neither the 0 nor the 2 that the tests expect.
struct Result {
    int status = -1;
    std::string out;
};

// Runs the tool through the shell with standard input from a file; collects standard output.
Result RunTool(const std::string& arguments, const std::filesystem::path& input = "/dev/null") {
    // The shell splits arguments at spaces, which is how one string carries several words; only
    // the input path is quoted. Error output is thrown away, so tests judge by exit status and
    // standard output alone.
    const std::string command = std::string(FLOEBOLT_TABLES_BINARY) + " " + arguments + " < '" + input.string() + "' 2>/dev/null";
    Result result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    // The pipe is read to its end before pclose waits for the tool. Waiting first could hang, with
    // the tool blocked on a full pipe.
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Binary mode keeps line ends as they are, since the result is compared byte by byte. A file that
// cannot be opened reads as an empty string.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class TablesToolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(GameSettings::Instance().LoadForLaunch(FLOEBOLT_CONTENT_DIR, {}), std::nullopt); }
    std::filesystem::path Write(std::string_view name, std::string_view text) {
        // The name may hold a subfolder: "tables/General.csv" first creates tables inside the
        // temporary folder.
        const auto file = folder_ / name;
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the whole text is in
        // the file before a tool run reads it.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    test_support::TempFolder folder_;
};

TEST_F(TablesToolTest, EncodeAndDecodeRoundTripUnderTheTableName) {
    const std::string plain = "key,value\nShare_SC,加我! {link}\n";
    const auto source = Write("General.csv", plain);
    const Result encoded = RunTool("encode General", source);
    ASSERT_EQ(encoded.status, 0);
    EXPECT_EQ(TarnCore::Common::CommonEncryptTool::Decode(encoded.out, "General"), plain);

    // The added newline stands for a text file's usual last line end. Decoding has to ignore it
    // and still return plain exactly.
    const auto ciphered = Write("General.ciphered", encoded.out + "\n");
    const Result decoded = RunTool("decode General", ciphered);
    EXPECT_EQ(decoded.status, 0);
    EXPECT_EQ(decoded.out, plain);
    EXPECT_EQ(RunTool("decode Sound", ciphered).status, 2);  // under another name it does not decipher

    const auto output = folder_ / "out" ;
    // Standard input is /dev/null here, so the right content can only have come through --input,
    // and the result is read from the file instead of the pipe.
    ASSERT_EQ(RunTool("encode General --input " + source.string() + " --output " + output.string()).status, 0);
    EXPECT_EQ(TarnCore::Common::CommonEncryptTool::Decode(ReadText(output), "General"), plain);
}

TEST_F(TablesToolTest, DeliveryHoldsEveryTableOfTheFolder) {
    Write("tables/General.csv", "key,value\nTest_Ads,1\n");
    Write("tables/Sound.csv", "key,kind,file\n");
    Write("tables/notes.txt", "not a table");
    const Result delivery = RunTool("delivery 4 " + (folder_ / "tables").string());
    ASSERT_EQ(delivery.status, 0);
    const auto parsed = DeliveryText::Parse(delivery.out);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->version, 4);
    ASSERT_EQ(parsed->tables.size(), 2u);
    // Tables are checked by position. Directory iteration promises no order, so the delivery
    // itself has to put General before Sound.
    EXPECT_EQ(parsed->tables[0].name, "General");
    EXPECT_EQ(TarnCore::Common::CommonEncryptTool::Decode(parsed->tables[0].content, "General"), "key,value\nTest_Ads,1\n");
    EXPECT_EQ(parsed->tables[1].name, "Sound");
}

TEST_F(TablesToolTest, BadCommandLinesAreClearErrors) {
    EXPECT_EQ(RunTool("--help").status, 0);
    EXPECT_NE(RunTool("--help").out.find("delivery VERSION DIR"), std::string::npos);
    // The list covers a missing or unknown command, too few and too many names, a name with a path
    // in it, versions that are zero or no number, and files or folders that do not exist. Status 2
    // has to come from the tool: a shell that cannot find the program reports 127.
    for (const char* args : {"", "frobnicate", "encode", "encode a b", "encode ../x", "delivery 0 /tmp",
                             "delivery x /tmp", "delivery 3 /no/such/folder", "encode General --config /no/such.json",
                             "encode General --bogus", "decode General --input /no/such/file"})
        EXPECT_EQ(RunTool(args).status, 2) << args;
}

TEST(BuiltinTables, EveryContentTableIsBuiltInAndDeciphersToItsSource) {
    OnlineWorld online;
    const engine::ResourceRegistry& resources = online.world().Get<engine::ResourceRegistry>();
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(FLOEBOLT_CONTENT_DIR) / "tables")) {
        if (entry.path().extension() != ".csv") continue;
        const std::string name = entry.path().stem().string();
        // The resource name is the file name without its extension, so General.csv is looked up as
        // Ver3/General.
        const auto builtIn = resources.LoadText("Ver3/" + name);
        ASSERT_TRUE(builtIn) << name;
        // The name is also what the text is deciphered under, and the result must equal the source
        // file byte for byte.
        EXPECT_EQ(TarnCore::Common::CommonEncryptTool::Decode(*builtIn, name), ReadText(entry.path())) << name;
        ++count;
    }
    // The loop above sees only files that exist, so a table deleted from the folder would go
    // unnoticed there. These names are required whatever the folder holds.
    for (const char* name : {"General", "Sound", "ReleaseItem", "RewardHigh", "RewardTotal", "CustomInterstitial",
                             "Promote", "RollMessage"})
        EXPECT_TRUE(resources.LoadText(std::string("Ver3/") + name)) << name;
    // Without a lower bound, a folder with no tables would pass with nothing compared.
    EXPECT_GE(count, 8);
}

}  // namespace
