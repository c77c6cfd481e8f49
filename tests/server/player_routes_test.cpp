// The account routes over HTTP on the real server: parameter conventions, the picture POST, hostile text in
// every text parameter, and what reaches the logs.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/crypto/payload_cipher.h"
#include "server/store/sqlite_database.h"
#include "tests/game/online/tiny_jpeg.h"
#include "tests/support/mailed_code.h"
#include "tests/support/server_process.h"

namespace {

// Each test starts a server of its own from a config written to a temporary folder, sends it
// requests through Call and compares the replies, which are short codes such as "0" or "-2" or
// fields joined by a separator. Create opens an account and returns the session key that later
// calls pass as "sekey"; GivePassword then takes that account through the mailed codes to a
// password. Savedata going out and title replies coming back are enciphered with keys from the
// default config, which the server's own config keeps. Where a reply cannot show enough, a test
// opens the server's SQLite file or its logs.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Empty pieces are kept, so n separators give n + 1 pieces: "a;;b" gives "a", "" and "b", and an
// empty text gives one empty piece. The tests index fields and compare counts, so dropping an
// empty field would shift both; the result always has an element 0.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return pieces;
        start = at + 1;
    }
}

// A server whose password hashing is cheap and whose limits are small, so the tests stay quick.
test_support::ServerProcess::Options QuickServer(const std::filesystem::path& configFile) {
    // Starting from the default config leaves the cipher passphrase, marker and save key as they
    // are, which the fixture relies on when it reads them from that same default.
    nlohmann::json settings = nlohmann::json::parse(ReadFile(test_support::ServerProcess::DefaultConfig()));
    // This replaces the whole "accounts" object, so a setting not listed here is absent from the
    // written file, not kept from the default. The login tests count on the failure limit of 3,
    // and the reset test asks for a second code for the same address without waiting.
    settings["accounts"] = {{"passwordHashOps", 1},   {"passwordHashMemoryKiB", 8192}, {"loginFailureLimit", 3},
                            {"loginLockSeconds", 60}, {"verifyResendSeconds", 0},
                            {"loginAddressFailureLimit", 1000}};
    settings["trustedProxy"] = "127.0.0.1";  // the tests stand in for a proxy with "X-Forwarded-For"
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the server is started with its path.
    std::ofstream(configFile) << settings.dump(2);
    test_support::ServerProcess::Options options;
    options.extraArgs = {"--config", configFile.string()};
    return options;
}

// GoogleTest builds a new fixture object for each test, so no test sees another's accounts,
// failure counts or mail, and the numbering of default names starts afresh.
class PlayerRoutesTest : public ::testing::Test {
protected:
    PlayerRoutesTest() : server_(QuickServer(folder_ / "server.json")) {
        const auto settings = nlohmann::json::parse(ReadFile(test_support::ServerProcess::DefaultConfig()));
        keys_.passphrase = settings.at("cipherPassphrase");
        keys_.marker = settings.at("cipherMarker");
        saveKey_ = settings.at("saveDataKey");
    }

    static std::string Encode(std::string_view value) { return httplib::detail::encode_query_param(std::string(value)); }
    std::string Cipher(std::string_view text) const {
        return engine::PayloadCipher(keys_, engine::TextBytes::Utf8).Encode(text, saveKey_);
    }
    std::string Decipher(std::string_view text) const {
        return engine::PayloadCipher(keys_, engine::TextBytes::Utf8).Decode(text, saveKey_);
    }
    // GET "?r=route&name=value…" with each value percent-encoded, as the game sends it.
    test_support::ServerProcess::Reply Call(std::string_view route,
                                            std::vector<std::pair<std::string, std::string>> params) const {
        std::string query = "/?r=" + std::string(route);
        // Only the values are encoded; the route and the names go in as written. Without the
        // encoding, a value holding "&" or "=" would break into further parameters and the hostile
        // texts would not arrive whole.
        for (const auto& [name, value] : params) query += "&" + name + "=" + Encode(value);
        return server_.Get(query);
    }
    // The fields stand in the order of the reply to player/create, because Create fills them by
    // position.
    struct Account {
        std::string id, name, sekey, code;
    };
    Account Create() const {
        // No "sekey" is sent, so each call opens a new account even though the device is the same
        // every time.
        const auto f = Split(Call("player/create", {{"udid", "device-1"}, {"savedata", Cipher("3;0;0;0;0;0;0;")}}).body, ';');
        EXPECT_EQ(f.size(), 4u);
        // A reply of any other size is reported and gives an empty Account instead of an index
        // past the end. EXPECT is used because ASSERT can only return from a function without a
        // result.
        return f.size() == 4 ? Account{f[0], f[1], f[2], f[3]} : Account{};
    }
    // The steps depend on each other: the address is claimed for the session, the mailed code
    // confirms it, and the same code is shown again as "verify" to set the password. A failed
    // ASSERT leaves this helper only; the calling test goes on.
    void GivePassword(const Account& a, const std::string& email, const std::string& password) const {
        ASSERT_EQ(Call("player/email-verify", {{"email", email}, {"ischi", "0"}, {"isSet", "1"}, {"sekey", a.sekey}}).body, "0");
        ASSERT_EQ(Call("player/email-verify-confirm", {{"email", email}, {"password", MailedCode(email)}}).body, "0");
        ASSERT_EQ(Call("player/set-password", {{"email", email}, {"password", password}, {"verify", MailedCode(email)},
                                               {"sekey", a.sekey}}).body, "0");
    }
    // The default count of 1 suits an address that has been sent one code. After a second request
    // for the same address the caller passes 2, as the reset test does.
    std::string MailedCode(const std::string& address, std::size_t count = 1) const {
        return test_support::MailedCode(server_.dataDir() / "outbox", address, count);
    }

    // The order of these members matters: the folder must exist when the constructor writes the
    // server's config into it, and, as members are destroyed in reverse, it outlives the server.
    test_support::TempFolder folder_;
    test_support::ServerProcess server_;
    engine::PayloadCipherKeys keys_;
    std::string saveKey_;
};

TEST_F(PlayerRoutesTest, MissingOrMalformedParametersAreBadRequests) {
    const Account a = Create();
    // Four cases leave parameters out. The other two carry a bad value: a "picversion" that is no
    // number and an "isSet" of 2, where the calls elsewhere send 0 or 1. The title and save cases
    // use a real session key, so an unknown key cannot be the cause of the refusal.
    const std::pair<std::string, std::vector<std::pair<std::string, std::string>>> cases[] = {
        {"player/create", {{"udid", "x"}}},
        {"player/login", {{"name", "x"}}},
        {"player/title", {{"sekey", a.sekey}, {"picversion", "0"}, {"flagversion", "0"}}},
        {"player/title", {{"sekey", a.sekey}, {"picversion", "x"}, {"flagversion", "0"}, {"configversion", "1"}}},
        {"player/email-verify", {{"email", "a@b.c"}, {"ischi", "0"}, {"isSet", "2"}}},
        {"player/save", {{"sekey", a.sekey}}},
    };
    for (const auto& [route, params] : cases) {
        const auto reply = Call(route, params);
        EXPECT_EQ(reply.status, 400) << route;
        EXPECT_EQ(reply.body, "-400") << route;
    }
}

TEST_F(PlayerRoutesTest, APictureTravelsAsAPostFormField) {
    const Account a = Create();
    // Call only sends GET requests, so the picture needs a client of its own; the session key
    // stays in the URL and the picture goes in the form body.
    httplib::Client client(server_.host(), server_.port());
    std::string pic(test_pictures::kAvatarJpegBase64);
    // Two Base64 characters are swapped for the ones the route takes: "a+b=" is sent as "a-b~".
    // The slash stays as it is.
    for (char& c : pic) c = c == '+' ? '-' : c == '=' ? '~' : c;
    const auto reply = client.Post(("/?r=player/pic&sekey=" + a.sekey).c_str(), httplib::Params{{"pic", pic}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "1");
    const auto title = Decipher(Call("player/title", {{"sekey", a.sekey}, {"picversion", "0"}, {"flagversion", "0"},
                                                      {"configversion", "1"}}).body);
    // The picture is the sixteenth field of the title's first line, which ends at a carriage
    // return. A JPEG begins with the bytes FF D8 FF, which Base64 writes as "/9j/", so the prefix
    // shows that image data came back.
    EXPECT_TRUE(Split(Split(title, '\r')[0], ';')[15].starts_with("1,/9j/"));
}

TEST_F(PlayerRoutesTest, HostileTextInEveryTextParameterLeavesTheStoreIntact) {
    const Account a = Create();
    // The account gets a confirmed address and a password first, so that the hostile calls meet
    // rows worth damaging and the login at the end has something to prove.
    ASSERT_EQ(Call("player/email-verify", {{"email", "pete@example.org"}, {"ischi", "0"}, {"isSet", "1"}, {"sekey", a.sekey}}).body, "0");
    ASSERT_EQ(Call("player/email-verify-confirm", {{"email", "pete@example.org"}, {"password", MailedCode("pete@example.org")}}).body, "0");
    ASSERT_EQ(Call("player/set-password", {{"email", "pete@example.org"}, {"password", "good-password"},
                                           {"verify", MailedCode("pete@example.org")}, {"sekey", a.sekey}}).body, "0");

    const std::string hostile[] = {
        "'; DROP TABLE players; --",
        "x' OR '1'='1",
        "\" OR \"\"=\"",
        "1; DELETE FROM sessions",
        "Robert'); DROP TABLE sessions;--",
        "%' OR name LIKE '%",
    };
    const std::vector<std::pair<std::string, std::vector<std::string>>> routes = {
        {"player/create", {"udid", "savedata"}},
        {"player/login", {"name", "password", "udid"}},
        {"player/name", {"name", "sekey"}},
        {"player/set-password", {"email", "password", "verify", "sekey"}},
        {"player/change-password", {"old", "password", "sekey"}},
        {"player/forget-change-password", {"password", "email", "verify"}},
        {"player/email-verify-confirm", {"email", "password"}},
        {"player/change-code", {"sekey"}},
        {"player/save", {"sekey", "savedata"}},
        {"player/pic", {"sekey", "pic"}},
        {"player/title", {"sekey"}},
        {"player/email-verify", {"email"}},
    };
    // Each text is tried in each parameter on its own: 26 parameters and 6 texts make 156
    // requests. A new route with text parameters only needs a line in the table above.
    for (const auto& [route, names] : routes) {
        for (std::size_t target = 0; target < names.size(); ++target) {
            for (const std::string& text : hostile) {
                std::vector<std::pair<std::string, std::string>> params;
                for (std::size_t i = 0; i < names.size(); ++i) {
                    // The others carry real values, so the hostile one reaches as deep as it can.
                    std::string value = names[i] == "sekey" ? a.sekey : names[i] == "email" ? "pete@example.org" : "value";
                    if (i == target) value = text;
                    params.emplace_back(names[i], value);
                }
                // The numeric parameters are added with good values, since a title request without
                // them is answered "-400" whatever its text parameter holds.
                if (route == "player/title") params.insert(params.end(), {{"picversion", "0"}, {"flagversion", "0"}, {"configversion", "1"}});
                if (route == "player/email-verify") params.insert(params.end(), {{"ischi", "0"}, {"isSet", "1"}, {"sekey", a.sekey}});
                const auto reply = Call(route, params);
                // Refusals of any kind pass here; only an internal error fails. Whether a text did
                // harm is judged from the store afterwards.
                EXPECT_NE(reply.status, 500) << route << " " << names[target] << " " << text;
            }
        }
    }

    // Every table is there with its rows: still one player (no hostile create got through), whose name is
    // the last hostile text that is a valid name, stored as the very text; the account still logs in with
    // it and its session still works.
    server::SqliteDatabase db(server_.dataDir() / "floebolt.sqlite3");
    // The server is still running, so this second connection reads the store beside it. SQLite
    // answers the check with the single row "ok" when it finds no damage.
    auto check = db.Prepare("PRAGMA integrity_check");
    ASSERT_TRUE(check.Step());
    EXPECT_EQ(check.Text(0), "ok");
    for (const char* table : {"players", "sessions", "email_codes", "login_failures", "player_flags", "avatar_pictures"}) {
        auto exists = db.Prepare("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?1");
        exists.Bind(1, std::string_view(table));
        ASSERT_TRUE(exists.Step());
        EXPECT_EQ(exists.Int(0), 1) << table;
    }
    auto names = db.Prepare("SELECT name, email FROM players ORDER BY id");
    std::vector<std::pair<std::string, std::string>> players;
    while (names.Step()) players.emplace_back(names.Text(0), names.Text(1));
    // The creates above are refused because their savedata is never enciphered: it is either the
    // plain "value" or a hostile text.
    ASSERT_EQ(players.size(), 1u);
    // This is the third of the six texts; the three after it are not accepted as names and so do
    // not replace it. The filler "value" does not replace it either, as player/name sends that
    // only together with a hostile session key.
    const std::string name = "\" OR \"\"=\"";
    EXPECT_EQ(players[0].first, name);
    EXPECT_EQ(players[0].second, "pete@example.org");
    // A successful login answers with five lines, while a refusal is one code and so one piece.
    // Success also shows that none of the password routes above changed the password.
    EXPECT_EQ(Split(Call("player/login", {{"name", name}, {"password", "good-password"}, {"udid", "d"}}).body, '\n').size(), 5u);
    EXPECT_EQ(Call("player/name", {{"name", "Still Here"}, {"sekey", a.sekey}}).body, "0");
}

TEST_F(PlayerRoutesTest, NamesAreComparedAndFilteredInTheirNormalFormAndDefaultNamesStayFree) {
    const Account a = Create();
    const Account b = Create();
    const Account c = Create();
    // The file is written while the server runs, so the test also needs the server to pick up the
    // filter without a restart.
    std::ofstream(server_.dataDir() / "word-filter.txt") << "darn\n";
    const auto rename = [&](const Account& who, const std::string& name) {
        return Call("player/name", {{"name", name}, {"sekey", who.sekey}}).body;
    };
    // These two names are the ones that the "-3" cases below collide with.
    ASSERT_EQ(rename(a, "Pete Pan"), "0");
    ASSERT_EQ(rename(c, "\xC3\x84rger"), "0");  // Ärger
    struct Case {
        const char* what;
        std::string name;
        std::string reply;
    };
    // Here "-2" refuses a name for what it is, "-3" refuses one that another account holds, and
    // "0" accepts it. A filtered word is answered with the word itself: full-width capitals come
    // back as plain "DARN", so the width is folded and the case kept, though the filter file has
    // "darn". Only the last case gives the account a new name.
    const Case cases[] = {
        {"the next default name in lower case", "tobble 0000004", "-2"},
        {"a default name of eight digits", "Tobble 10000000", "-2"},
        {"a default name in full-width letters", "\xEF\xBC\xB4obble 0000004", "-2"},
        {"a default name in other digits", "Tobble \xD9\xA1\xD9\xA2", "-2"},
        {"a zero-width space", "Pe\xE2\x80\x8Bte Pan", "-2"},
        {"a byte-order mark", "\xEF\xBB\xBFPete", "-2"},
        {"a direction override", "Pete\xE2\x80\xAE", "-2"},
        {"a no-break space is a space", "Pete\xC2\xA0Pan", "-3"},
        {"another case of a non-ASCII name", "\xC3\xA4rger", "-3"},
        {"a word split by an invisible character", "Da\xE2\x80\x8Crn", "-2"},
        {"a word in full-width letters", "\xEF\xBC\xA4\xEF\xBC\xA1\xEF\xBC\xB2\xEF\xBC\xAE", "DARN"},
        {"a script that needs combining marks", "\xE0\xB8\xAA\xE0\xB8\xA1\xE0\xB8\xA8\xE0\xB8\xB1\xE0\xB8\x81\xE0\xB8\x94\xE0\xB8\xB4\xE0\xB9\x8C", "0"},
    };
    for (const Case& one : cases) EXPECT_EQ(rename(b, one.name), one.reply) << one.what;

    // Nobody took the next default name, so the next account is made whole.
    const auto reply = Call("player/create", {{"udid", "device-3"}, {"savedata", Cipher("3;0;0;0;0;0;0;")}});
    EXPECT_EQ(reply.status, 200) << reply.body;
    // Three accounts were made above, so the fourth default name is due.
    EXPECT_EQ(Split(reply.body, ';')[1], "Tobble 0000004");
}

TEST_F(PlayerRoutesTest, AWrongPasswordIsRefusedAndRepeatedOnesPauseTheLogins) {
    const Account a = Create();
    ASSERT_EQ(Call("player/email-verify", {{"email", "p@example.org"}, {"ischi", "0"}, {"isSet", "1"}, {"sekey", a.sekey}}).body, "0");
    ASSERT_EQ(Call("player/email-verify-confirm", {{"email", "p@example.org"}, {"password", MailedCode("p@example.org")}}).body, "0");
    ASSERT_EQ(Call("player/set-password", {{"email", "p@example.org"}, {"password", "right-password"},
                                           {"verify", MailedCode("p@example.org")}, {"sekey", a.sekey}}).body, "0");
    const auto login = [&](const char* password) {
        return Call("player/login", {{"name", a.name}, {"password", password}, {"udid", "d"}}).body;
    };
    // Three tries are exactly the failure limit set in QuickServer, so each is still checked and
    // answered "-1". A change of that limit has to change this count too.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(login("wrong-password"), "-1");
    EXPECT_EQ(login("right-password"), "-2");  // paused for a minute, even with the right one
}

TEST_F(PlayerRoutesTest, GuessesFromOneAddressCountEachOneAndNeverLockTheOwnerOut) {
    const Account a = Create();
    GivePassword(a, "p@example.org", "right-password");
    const auto login = [&](const std::string& password, const std::string& from) {
        httplib::Client http(server_.host(), server_.port());
        const std::string query = "/?r=player/login&name=" + Encode(a.name) + "&password=" + Encode(password) + "&udid=d";
        const auto reply = http.Get(query.c_str(), {{"X-Forwarded-For", from}});
        return reply ? reply->body : std::string("no reply");
    };
    // Forty guesses at once from one address: only the limit's three are tried.
    std::vector<std::thread> guesses;
    // A reply that is neither code, such as "no reply", raises neither counter, so the expected 3
    // and 37 also show that all forty requests were answered.
    std::atomic<int> tried{0}, paused{0};
    for (int i = 0; i < 40; ++i)
        guesses.emplace_back([&] {
            const std::string reply = login("wrong-password", "203.0.113.66");
            if (reply == "-1") ++tried;
            else if (reply == "-2") ++paused;
        });
    for (auto& t : guesses) t.join();
    // Requests that overlap are the point: if a failure were counted only after its password had
    // been checked, more than three could pass the limit before the first was recorded.
    EXPECT_EQ(tried.load(), 3);
    EXPECT_EQ(paused.load(), 37);
    // A client cannot borrow another address: the proxy's own entry, the last, is the one that counts.
    EXPECT_EQ(login("right-password", "198.51.100.7, 203.0.113.66"), "-2");
    // The owner at their own address logs in.
    EXPECT_EQ(Split(login("right-password", "198.51.100.7"), '\n').size(), 5u);
}

TEST_F(PlayerRoutesTest, APasswordChangeOrResetEndsTheOtherSessions) {
    const Account a = Create();
    GivePassword(a, "p@example.org", "first-password");
    // The second of the five lines is the new session's key. A refused login gives an empty
    // string, which the caller can test for.
    const auto loginKey = [&](const char* password) {
        const auto lines = Split(Call("player/login", {{"name", a.name}, {"password", password}, {"udid", "d2"}}).body, '\n');
        return lines.size() == 5 ? lines[1] : std::string();
    };
    // A session that has ended is not an HTTP error: the title reply still has to be deciphered
    // and then reads "-1".
    const auto live = [&](const std::string& sekey) {
        return Decipher(Call("player/title", {{"sekey", sekey}, {"picversion", "0"}, {"flagversion", "0"},
                                              {"configversion", "1"}}).body) != "-1";
    };
    const std::string other = loginKey("first-password");
    ASSERT_FALSE(other.empty());
    ASSERT_EQ(Call("player/change-password", {{"old", "first-password"}, {"password", "second-password"}, {"sekey", a.sekey}}).body, "0");
    EXPECT_FALSE(live(other));
    EXPECT_TRUE(live(a.sekey));  // the device that changed it stays logged in

    const std::string again = loginKey("second-password");
    // No session key is sent and "isSet" is 0, unlike when the address was first claimed: this is
    // the path of someone who has only the mailbox.
    ASSERT_EQ(Call("player/email-verify", {{"email", "p@example.org"}, {"ischi", "0"}, {"isSet", "0"}}).body, "0");
    // The first code for this address was mailed in GivePassword, so the reset's code is the
    // second.
    const std::string code = MailedCode("p@example.org", 2);
    ASSERT_EQ(Call("player/email-verify-confirm", {{"email", "p@example.org"}, {"password", code}}).body, "0");
    ASSERT_EQ(Call("player/forget-change-password", {{"password", "third-password"}, {"email", "p@example.org"}, {"verify", code}}).body, "0");
    // The reset carries no session key, so there is no session to spare: even the one that
    // survived the password change ends.
    EXPECT_FALSE(live(again));
    EXPECT_FALSE(live(a.sekey));
}

TEST_F(PlayerRoutesTest, AnExpiredSessionGivesItsDeviceTheSameAccountBack) {
    const Account a = Create();  // on "device-1"
    {
        // The inner scope closes this connection before the next request, so it holds nothing in
        // the store while the server works.
        server::SqliteDatabase db(server_.dataDir() / "floebolt.sqlite3");
        db.Exec("UPDATE sessions SET last_used_at = 0");  // idle for decades
    }
    // The expired key is refused here, yet what it belonged to must remain known, because the
    // device gets its account back with it below.
    EXPECT_EQ(Decipher(Call("player/title", {{"sekey", a.sekey}, {"picversion", "0"}, {"flagversion", "0"},
                                             {"configversion", "1"}}).body), "-1");
    const auto create = [&](const char* udid, const std::string& sekey) {
        return Split(Call("player/create", {{"udid", udid}, {"savedata", Cipher("3;0;0;0;0;0;0;")}, {"sekey", sekey}}).body, ';');
    };
    // Another device showing the key gets an account of its own; the device itself gets its account back.
    EXPECT_NE(create("device-2", a.sekey)[0], a.id);
    const auto back = create("device-1", a.sekey);
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(back[0], a.id);
    EXPECT_EQ(back[1], a.name);
    EXPECT_EQ(back[3], a.code);
    // Field 2 is the session key, the one part of the reply that must be new.
    EXPECT_NE(back[2], a.sekey);
    // The old key is used up.
    EXPECT_NE(create("device-1", a.sekey)[0], a.id);
}

TEST_F(PlayerRoutesTest, TheLogsNameRoutesButNeverAKeyOrAPassword) {
    const Account a = Create();
    // The replies of these calls are not looked at. They are there to put a password and a session
    // key into URLs, which an access log could copy.
    Call("player/login", {{"name", a.name}, {"password", "Secret-Password-123"}, {"udid", "d"}});
    Call("player/name", {{"name", "Logged Name"}, {"sekey", a.sekey}});
    Call("player/title", {{"sekey", a.sekey}, {"picversion", "0"}, {"flagversion", "0"}, {"configversion", "1"}});
    // The server is stopped before its output is read, so whatever it writes while shutting down
    // is searched as well.
    server_.Stop();
    const std::string logs = ReadFile(server_.dataDir() / "access.log") + server_.errorOutput();
    // This must hold for the checks below to mean anything: an empty log would contain no secrets
    // either.
    EXPECT_NE(logs.find("player/title"), std::string::npos);
    EXPECT_EQ(logs.find(a.sekey), std::string::npos);
    // Half-hidden keys count too: the first 16 characters alone must not appear, which catches a
    // log that merely shortens the key.
    EXPECT_EQ(logs.find(a.sekey.substr(0, 16)), std::string::npos);
    EXPECT_EQ(logs.find("Secret-Password-123"), std::string::npos);
    // Only hashes of session keys are kept.
    server::SqliteDatabase db(server_.dataDir() / "floebolt.sqlite3");
    // The raw key is looked up in the hash column, so a match would mean that it had been stored
    // as it is.
    auto rows = db.Prepare("SELECT COUNT(*) FROM sessions WHERE key_hash = ?1");
    rows.Bind(1, std::string_view(a.sekey));
    ASSERT_TRUE(rows.Step());
    EXPECT_EQ(rows.Int(0), 0);
}

}  // namespace
