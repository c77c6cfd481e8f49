// The unlock-flag and equipment routes on the real server: a session is needed, uploads merge (larger flag
// values, added ownership) and are read whole before anything is applied, the flag version moves only when
// a value grew, and what the title refresh then carries.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/crypto/payload_cipher.h"
#include "server/services/progress_texts.h"
#include "tests/support/server_process.h"

namespace {

// A file that can't be opened reads as an empty string, on which the JSON parser in the fixture
// throws.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets its own server with the default settings and one fresh account, whose session key
// the helpers send along.
class ProgressRoutesTest : public ::testing::Test {
protected:
    ProgressRoutesTest() {
        const auto settings = nlohmann::json::parse(ReadFile(test_support::ServerProcess::DefaultConfig()));
        keys_.passphrase = settings.at("cipherPassphrase");
        keys_.marker = settings.at("cipherMarker");
        saveKey_ = settings.at("saveDataKey");
        flagKey_ = settings.at("flagDataKey");
        // The keys must be set before this call, since Cipher uses them. The reply is
        // "id;name;sekey;code": the text after the second semicolon is kept, then cut at the next
        // one, so "7;Tobble;abc;99" leaves "abc". A reply without semicolons is kept whole and
        // fails the later calls as an unknown session.
        const std::string created = Call("player/create", {{"udid", "device-1"}, {"savedata", Cipher("3;0;0;0;0;0;0;", saveKey_)}}).body;
        const auto first = created.find(';');
        sekey_ = created.substr(created.find(';', first + 1) + 1);
        sekey_ = sekey_.substr(0, sekey_.find(';'));
    }

    // The key is a parameter because save data and flags are ciphered under different ones; a test
    // below mixes them up on purpose.
    std::string Cipher(std::string_view text, const std::string& key) const {
        return engine::PayloadCipher(keys_, engine::TextBytes::Utf8).Encode(text, key);
    }
    test_support::ServerProcess::Reply Call(std::string_view route,
                                            std::vector<std::pair<std::string, std::string>> params) const {
        std::string query = "/?r=" + std::string(route);
        for (const auto& [name, value] : params) query += "&" + name + "=" + httplib::detail::encode_query_param(value);
        return server_.Get(query);
    }
    // The reply is the flag version after the merge, or a negative code when the upload is
    // refused.
    std::string AddFlags(std::string_view list) { return Call("flags/add", {{"sekey", sekey_}, {"data", Cipher(list, flagKey_)}}).body; }
    // Asks with version -1, below the 0 that a new account starts at, and gets the version, a line
    // break and the list.
    std::string Flags() { return Call("flags/get", {{"sekey", sekey_}, {"version", "-1"}}).body; }
    // Equipment travels as plain text, unlike the flags.
    std::string AddEquip(std::string_view list) { return Call("equip/add", {{"sekey", sekey_}, {"data", std::string(list)}}).body; }
    std::string Equip() { return Call("equip/get", {{"sekey", sekey_}}).body; }

    test_support::ServerProcess server_;
    engine::PayloadCipherKeys keys_;
    std::string saveKey_, flagKey_, sekey_;
};

TEST_F(ProgressRoutesTest, FlagsMergeToTheLargerValueAndTheVersionMovesOnlyWhenOneGrew) {
    EXPECT_EQ(Flags(), "0\n");
    // Two flags grow but the version rises by one: it counts uploads that changed something, not
    // flags.
    EXPECT_EQ(AddFlags("1,1;1001,2"), "1");
    EXPECT_EQ(Flags(), "1\n1,1;1001,2");
    EXPECT_EQ(AddFlags("1,2;1001,1"), "2");  // 1 grew, 1001 stays
    EXPECT_EQ(Flags(), "2\n1,2;1001,2");
    EXPECT_EQ(AddFlags("1,2;1001,2"), "2") << "nothing grew: the same version";
    EXPECT_EQ(AddFlags(""), "2") << "an empty list is a list";
}

TEST_F(ProgressRoutesTest, EquipmentIsOnlyEverAddedAndReadsAsSixPages) {
    EXPECT_EQ(Equip(), ";;;;;");
    // Six pages stand between five semicolons, so empty pages still hold their place: here the
    // third and fourth.
    EXPECT_EQ(AddEquip("0,3;0;;;0,1;5"), "0");
    EXPECT_EQ(Equip(), "0,3;0;;;0,1;5");
    // Item 2 is sorted in between 0 and 3, and the five empty pages of this upload take nothing
    // away from the stored ones.
    EXPECT_EQ(AddEquip("2;;;;;"), "0");
    EXPECT_EQ(Equip(), "0,2,3;0;;;0,1;5");
}

TEST_F(ProgressRoutesTest, NoSessionMalformedAndForeignDataAreRefusedAndNothingIsApplied) {
    // Something is stored first, so that the final reads can tell "nothing applied" from "nothing
    // there".
    ASSERT_EQ(AddFlags("1,2"), "1");
    ASSERT_EQ(AddEquip("1;;;;;"), "0");
    // The "nobody" rows carry good data, so the missing session decides with "-1". Several bad
    // lists begin with the valid "1001,2", which would show up in Flags() if a list were applied
    // pair by pair. The highest flag number is 9999 and the highest value 2, so 10000 and 3 are
    // each just past the limit.
    const struct {
        std::string route;
        std::vector<std::pair<std::string, std::string>> params;
        std::string reply;
    } cases[] = {
        {"flags/get", {{"sekey", "nobody"}, {"version", "0"}}, "-1"},
        {"flags/add", {{"sekey", "nobody"}, {"data", Cipher("1001,2", flagKey_)}}, "-1"},
        {"equip/get", {{"sekey", "nobody"}}, "-1"},
        {"equip/add", {{"sekey", "nobody"}, {"data", "3;;;;;"}}, "-1"},
        {"flags/add", {{"sekey", sekey_}, {"data", Cipher("1001,2", saveKey_)}}, "-2"},  // another key
        {"flags/add", {{"sekey", sekey_}, {"data", "not ciphered"}}, "-2"},
        {"flags/add", {{"sekey", sekey_}, {"data", Cipher("1001,2;1002,3", flagKey_)}}, "-2"},  // a value out of bounds: none applied
        {"flags/add", {{"sekey", sekey_}, {"data", Cipher("1001,2;10000,1", flagKey_)}}, "-2"},
        {"flags/add", {{"sekey", sekey_}, {"data", Cipher("1001,2;", flagKey_)}}, "-2"},
        {"flags/add", {{"sekey", sekey_}, {"data", Cipher("1001,-2", flagKey_)}}, "-2"},
        {"equip/add", {{"sekey", sekey_}, {"data", "3;;;;"}}, "-2"},  // five pages
        {"equip/add", {{"sekey", sekey_}, {"data", "3;;;;;;"}}, "-2"},
        {"equip/add", {{"sekey", sekey_}, {"data", "3;x;;;;"}}, "-2"},
        {"equip/add", {{"sekey", sekey_}, {"data", "3,256;;;;;"}}, "-2"},
        {"equip/add", {{"sekey", sekey_}, {"data", "3,,4;;;;;"}}, "-2"},
    };
    for (const auto& c : cases) {
        const auto reply = Call(c.route, c.params);
        // These refusals are ordinary replies with status 200; the missing or unreadable
        // parameters further down get 400.
        EXPECT_EQ(reply.status, 200) << c.route;
        EXPECT_EQ(reply.body, c.reply) << c.route << " " << (c.params.size() > 1 ? c.params[1].second : "");
    }
    // A huge text is refused before it is read (the address alone is too long).
    const auto huge = Call("equip/add", {{"sekey", sekey_}, {"data", std::string(9000, '1') + ";;;;;"}});
    // The exact code is left open; the reply just has to be negative, and the stored pages
    // unchanged below.
    EXPECT_NE(huge.body, "0");
    EXPECT_TRUE(huge.body.starts_with("-"));
    EXPECT_EQ(Flags(), "1\n1,2");
    EXPECT_EQ(Equip(), "1;;;;;");
    // Sessions are live wherever one is sent, so the 400 comes from the parameters: one missing,
    // or a version that isn't a number.
    for (const auto& [route, params] : std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>{
             {"flags/get", {{"sekey", sekey_}}},
             {"flags/get", {{"sekey", sekey_}, {"version", "x"}}},
             {"flags/add", {{"sekey", sekey_}}},
             {"equip/get", {}},
             {"equip/add", {{"sekey", sekey_}}}}) {
        const auto reply = Call(route, params);
        EXPECT_EQ(reply.status, 400) << route;
        EXPECT_EQ(reply.body, "-400") << route;
    }
}

TEST_F(ProgressRoutesTest, TheTitleRefreshCarriesTheMergedFlags) {
    ASSERT_EQ(AddFlags("0,2;1001,2"), "1");
    // The title reply is read with the save data key, even though the flags in it were uploaded
    // under the flag key.
    const std::string title = engine::PayloadCipher(keys_, engine::TextBytes::Utf8)
                                  .Decode(Call("player/title", {{"sekey", sekey_}, {"picversion", "0"}, {"flagversion", "0"},
                                                                {"configversion", "1"}}).body, saveKey_);
    // The flags follow the first carriage return in the same form as flags/get gives them. The
    // check looks at the start alone, so more text may come after.
    const auto block = title.substr(title.find('\r') + 1);
    EXPECT_TRUE(block.starts_with("1\n0,2;1001,2")) << block;
}

TEST(ProgressTextsTest, TheTwoTextsReadOnlyWhole) {
    EXPECT_EQ(server::ParseFlagList("0,2;9999,0")->size(), 2u);
    // The empty text is not in this list because it is a valid list of no flags. Numbers must be
    // plain digits of limited length: a sign, a space or eight digits is refused, and so is the
    // value 3.
    for (const char* bad : {";", "1", "1,", ",1", "1,1;", "1,1;;2,2", "+1,1", "1,1 ", "00000001,1", "1,3"})
        EXPECT_FALSE(server::ParseFlagList(bad)) << bad;
    // Repeats and order are accepted on reading and tidied on writing: "3,0,3" comes out as "0,3".
    // 255 is the highest item, as 256 is refused above.
    const auto items = server::ParseOwnedItems("3,0,3;;;;;255");
    ASSERT_TRUE(items);
    EXPECT_EQ(server::FormatOwnedItems(*items), "0,3;;;;;255");
    // Here the empty text is bad, because six pages need exactly five semicolons; ";;;;" has one
    // too few and "0;;;;;;" one too many.
    for (const char* bad : {"", ";;;;", "0;;;;;;", "0,;;;;;", "-1;;;;;", "a;;;;;"})
        EXPECT_FALSE(server::ParseOwnedItems(bad)) << bad;
}

}  // namespace
