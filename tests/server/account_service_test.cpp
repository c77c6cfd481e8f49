// The account service on a real store with a clock the test moves: e-mail codes, password pauses, session
// expiry, names, pictures and the server copy of the save.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/crypto/base64.h"
#include "engine/crypto/payload_cipher.h"
#include "server/server_config.h"
#include "server/services/account_service.h"
#include "server/services/jpeg_check.h"
#include "server/services/save_records.h"
#include "tests/server/test_store.h"
#include "tests/game/online/tiny_jpeg.h"
#include "tests/support/server_process.h"
#include "tests/support/temp_folder.h"

namespace {

using server::AccountService;

// Unlike a bare getline loop, this keeps an empty last piece, so "3;0;" gives "3", "0" and "",
// while an empty text gives no pieces at all. The tests compare piece counts and index into the
// result, so a dropped piece would go unnoticed or shift what they check.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, separator)) pieces.push_back(piece);
    // getline ends without yielding the empty piece behind a final separator, so it is added by
    // hand.
    if (!text.empty() && text.back() == separator) pieces.emplace_back();
    return pieces;
}

// GoogleTest builds a new fixture object for each test, so each starts with its own folder, store
// and clock. That is why a test can expect the first account's number or an outbox without older
// mail.
class AccountServiceTest : public ::testing::Test {
protected:
    // The settings are all in place before the services are built from them, and the data folder
    // exists before the store is opened in it. A failed parse is reported with EXPECT because
    // ASSERT returns from the function, which a constructor does not allow.
    AccountServiceTest() {
        const std::string config = test_support::ServerProcess::DefaultConfig().string();
        const std::string data = (folder_ / "data").string();
        std::vector<std::string_view> args = {"--config", config, "--data-dir", data};
        const auto parsed = server::ParseCommandLine(args);
        EXPECT_EQ(parsed.action, server::CommandLineResult::Action::Run) << parsed.message;
        config_ = parsed.config;
        // Password hashing is set to one pass over 8 MiB, since the login tests make many password
        // checks in a row.
        config_.accounts.passwordHashOps = 1;
        config_.accounts.passwordHashMemoryKiB = 8192;
        config_.accounts.loginFailureLimit = 3;
        config_.accounts.loginAddressFailureLimit = 100;
        // With a first pause of 10 seconds and a cap of 25, doubling gives 10, 20 and then 25
        // instead of 40. The pause test counts on exactly these numbers and on the limit of three
        // failures.
        config_.accounts.loginLockSeconds = 10;
        config_.accounts.loginLockMaxSeconds = 25;
        config_.accounts.verifyCodeSeconds = 600;
        config_.accounts.verifyAttemptLimit = 3;
        config_.accounts.verifyResendSeconds = 30;
        config_.accounts.sessionIdleDays = 2;
        std::filesystem::create_directories(config_.dataDir);
        store_ = test_support::OpenTestStore(config_.databasePath());
        configService_ = std::make_unique<server::ConfigService>(config_.tablesDir, config_.cipher);
        // The clock is read through this at each call, so a test that changes now_ moves the
        // service's time without any waiting. accounts_ is declared after the store and the config
        // service it is given, and so is destroyed before them.
        accounts_ = std::make_unique<AccountService>(config_, *store_, *configService_, [this] { return now_; });
    }

    std::string Decipher(const std::string& text) const {
        return engine::PayloadCipher(config_.cipher, engine::TextBytes::Utf8).Decode(text, config_.saveDataKey);
    }
    std::string Cipher(const std::string& text) const {
        return engine::PayloadCipher(config_.cipher, engine::TextBytes::Utf8).Encode(text, config_.saveDataKey);
    }

    struct Account {
        std::string id, name, sekey, code;
    };
    // The reply holds four fields: id, name, session key and code. Any other shape is recorded as
    // a failure and gives an Account with empty fields, so the indexing cannot run past the end.
    Account Create() {
        const auto f = Split(accounts_->Create("device-1", Cipher("3;0;0;0;0;0;0;")), ';');
        EXPECT_EQ(f.size(), 4u);
        return f.size() == 4 ? Account{f[0], f[1], f[2], f[3]} : Account{};
    }
    // The save record block of a refresh.
    std::vector<std::string> Record(const std::string& sekey, int picversion = 0) {
        // Blocks are divided by '\r' and fields by ';'. Callers index the fields unchecked, so the
        // session must be live: a refused refresh has the single field "-1". The call also counts
        // as a use of the session and restarts its idle time.
        const auto blocks = Split(Decipher(accounts_->Title(sekey, picversion, 0, 1)), '\r');
        return Split(blocks.at(0), ';');
    }
    // The newest code mailed to an address (read from the outbox, as the player reads the mail).
    std::string MailedCode(const std::string& address) {
        // Mail has to be flushed before the outbox is read, or a code just requested might not be
        // there yet. With no matching mail the result is an empty string.
        accounts_->FlushMail();
        std::string code;
        auto newest = std::filesystem::file_time_type::min();
        if (!std::filesystem::exists(config_.mailOutbox)) return code;
        for (const auto& entry : std::filesystem::directory_iterator(config_.mailOutbox)) {
            if (entry.path().extension() != ".eml") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            // The To line is compared letter for letter, so callers pass the address in the
            // spelling used when the code was requested.
            if (text.str().find("To: " + address + "\n") == std::string::npos || entry.last_write_time() < newest) continue;
            std::smatch match;
            // match keeps iterators into the searched string, so it needs a named copy that
            // outlives it; searching the temporary from text.str() would not compile.
            const std::string body = text.str();
            if (std::regex_search(body, match, std::regex("([0-9]{6})"))) {
                code = match[1];
                newest = entry.last_write_time();
            }
        }
        return code;
    }
    std::size_t MailCount() const {
        accounts_->FlushMail();
        if (!std::filesystem::exists(config_.mailOutbox)) return 0;
        std::size_t n = 0;
        // The comparison adds 1 for a mail file and 0 for anything else in the folder.
        for (const auto& entry : std::filesystem::directory_iterator(config_.mailOutbox)) n += entry.path().extension() == ".eml";
        return n;
    }
    // A password set through the e-mail verification.
    void GivePassword(const Account& a, const std::string& email, const std::string& password) {
        // The order is fixed: a code is sent, confirmed, and only then accepted for a password. An
        // ASSERT that fails here ends this helper but not the test that called it. The code is
        // sent at the current now_, so a test that wants another one for the same address must
        // first move the clock past the 30-second wait.
        ASSERT_EQ(accounts_->SendEmailCode(email, 0, true), "0");
        ASSERT_EQ(accounts_->ConfirmEmailCode(email, MailedCode(email)), "0");
        ASSERT_EQ(accounts_->SetPassword(a.sekey, email, password, MailedCode(email)), "0");
    }

    test_support::TempFolder folder_;
    server::ServerConfig config_;
    std::unique_ptr<server::Store> store_;
    std::unique_ptr<server::ConfigService> configService_;
    std::unique_ptr<AccountService> accounts_;
    // Seconds, moved only by the tests; it stands still between two calls unless a test changes
    // it.
    std::int64_t now_ = 1'700'000'000;
};

TEST_F(AccountServiceTest, ANewAccountGetsANumberedNameAKeyAndACodeAndItsRefreshCarriesTheWholeRecord) {
    const Account a = Create();
    EXPECT_EQ(a.name, "Tobble 0000001");
    EXPECT_EQ(a.sekey.size(), 64u);
    // The alphabet leaves out I, O, 0 and 1, which are easily mistaken for one another.
    EXPECT_TRUE(std::regex_match(a.code, std::regex("[A-HJ-NP-Z2-9]{8}")));
    EXPECT_NE(Create().sekey, a.sekey);

    const auto blocks = Split(Decipher(accounts_->Title(a.sekey, 0, 0, 1)), '\r');
    ASSERT_EQ(blocks.size(), 2u);  // no tables newer than version 1 are published
    // Other tests index into this record, counting from 0: the id is field 0, the password flag
    // 10, the name 14 and the picture 15, written as version, comma, picture.
    EXPECT_EQ(blocks[0], "1;0;0;0;0;0;0;0;0;0;0;0;99999999;99999999;Tobble 0000001;0,0");
    EXPECT_EQ(blocks[1], "0\n");
    // A refused refresh is ciphered like a successful one, whereas the other calls here answer
    // with plain codes.
    EXPECT_EQ(Decipher(accounts_->Title("not-a-session", 0, 0, 1)), "-1");
    EXPECT_EQ(accounts_->Create("", Cipher("3;")), "-1");
    EXPECT_EQ(accounts_->Create("device", "not ciphered"), "-1");
}

TEST_F(AccountServiceTest, NamesFollowTheRulesAndTheOperatorsWordList) {
    const Account a = Create();
    const Account b = Create();
    // The temporary stream is closed at the end of the statement, so the list is on disk before
    // the first rename.
    std::ofstream(config_.wordFilterFile) << "# words no name may hold\ndarn\n\n";
    struct Case {
        std::string name;
        std::string reply;
    };
    // The order matters: "Penguin Pete" has to be taken before the lower-case spelling is tried.
    // "seventeen letters" is itself 17 characters long, and the "Tobble" names have the form of
    // the generated ones.
    const Case cases[] = {
        {"Penguin Pete", "0"},     {"penguin pete", "-3"},  // taken, in any letter case
        {"", "-2"},                {"a;b", "-2"},          {"a,b", "-2"},  {"line\nbreak", "-2"},
        {" spaced", "-2"},         {"seventeen letters", "-2"}, {"Tobble 0000009", "-2"}, {"Tobble ???????", "-2"},
        {"企鹅小子", "0"},          {"MyDarnName", "Darn"},  // the word as the name spells it
        {"\xff\xfe", "-2"},
    };
    for (const Case& c : cases) {
        // Only the exact "Penguin Pete" goes to the first account; all other names are tried by
        // the second, so the lower-case one meets a name held by someone else.
        const std::string& sekey = c.name == "Penguin Pete" ? a.sekey : b.sekey;
        EXPECT_EQ(accounts_->Rename(sekey, c.name), c.reply) << c.name;
    }
    // The operator edits the list while the server runs.
    std::ofstream(config_.wordFilterFile) << "darn\nheck\n";
    // Both writes may fall within one tick of the file system's clock. Moving the time two seconds
    // on makes the edit visible to a check that goes by modification time.
    std::filesystem::last_write_time(config_.wordFilterFile,
                                     std::filesystem::last_write_time(config_.wordFilterFile) + std::chrono::seconds(2));
    EXPECT_EQ(accounts_->Rename(b.sekey, "Heckler"), "Heck");
    EXPECT_EQ(accounts_->Rename("no-session", "Someone"), "-1");
    // The refused names that came after it have left the last accepted name in place.
    EXPECT_EQ(Record(b.sekey)[14], "企鹅小子");
}

TEST_F(AccountServiceTest, AFirstPasswordNeedsAVerifiedCodeWhichWorksOnceAndExpires) {
    const Account a = Create();
    const std::string email = "pete@example.org";
    EXPECT_EQ(accounts_->SendEmailCode("not an address", 0, true), "-2");
    ASSERT_EQ(accounts_->SendEmailCode(email, 2, true), "0");
    EXPECT_EQ(accounts_->SendEmailCode(email, 2, true), "-3");  // again within the resend wait
    const std::string code = MailedCode(email);
    ASSERT_EQ(code.size(), 6u);

    EXPECT_EQ(accounts_->SetPassword(a.sekey, email, "secret-pass", code), "-2");  // not confirmed yet
    // The guess is chosen to differ from the real code whatever that is. It uses one of the three
    // attempts, so the right code still works on the next line.
    EXPECT_EQ(accounts_->ConfirmEmailCode(email, code == "000000" ? "111111" : "000000"), "-1");
    EXPECT_EQ(accounts_->ConfirmEmailCode(email, code), "0");
    // A password refused for its length does not use up the confirmed code, which the next line
    // spends.
    EXPECT_EQ(accounts_->SetPassword(a.sekey, email, "short", code), "-3");
    EXPECT_EQ(accounts_->SetPassword(a.sekey, email, "secret-pass", code), "0");
    EXPECT_EQ(accounts_->SetPassword(a.sekey, email, "secret-pass", code), "-2");  // used
    EXPECT_EQ(Record(a.sekey)[10], "1");

    // Another account cannot take the address; a code expires.
    const Account b = Create();
    // Sixty seconds take the clock past the 30-second resend wait for this address.
    now_ += 60;
    ASSERT_EQ(accounts_->SendEmailCode(email, 0, true), "0");
    ASSERT_EQ(accounts_->ConfirmEmailCode(email, MailedCode(email)), "0");
    EXPECT_EQ(accounts_->SetPassword(b.sekey, email, "another-pass", MailedCode(email)), "-4");
    now_ += 60;
    ASSERT_EQ(accounts_->SendEmailCode("b@example.org", 0, true), "0");
    // One second more than the 600 a code lives.
    now_ += 601;
    EXPECT_EQ(accounts_->ConfirmEmailCode("b@example.org", MailedCode("b@example.org")), "-2");
}

TEST_F(AccountServiceTest, CodeRequestsAtOnceSendOneCodePerResendWait) {
    // Sixteen requests at once from threads, the address in two letter cases: one code goes out.
    std::atomic<int> sent{0};
    std::vector<std::thread> requests;
    // The index is captured by value, since the loop changes it while the threads run; odd and
    // even ones use different letter cases. Only "0" replies are counted.
    for (int i = 0; i < 16; ++i)
        requests.emplace_back([&, i] { sent += accounts_->SendEmailCode(i % 2 ? "Ann@example.org" : "ann@example.org", 0, true) == "0"; });
    for (auto& t : requests) t.join();
    EXPECT_EQ(sent.load(), 1);

    // The wait counts from the newest code; a clock moved back behind it waits too.
    now_ += 29;
    // At 29 seconds the request is refused and at exactly 30 it is accepted, so the end of the
    // wait is inclusive.
    EXPECT_EQ(accounts_->SendEmailCode("ann@example.org", 0, true), "-3");
    now_ += 1;
    EXPECT_EQ(accounts_->SendEmailCode("ANN@example.org", 0, true), "0");
    now_ -= 3600;
    EXPECT_EQ(accounts_->SendEmailCode("ann@example.org", 0, true), "-3");
}

TEST_F(AccountServiceTest, WrongCodesUseUpTheCode) {
    const std::string email = "x@example.org";
    ASSERT_EQ(accounts_->SendEmailCode(email, 0, true), "0");
    const std::string code = MailedCode(email);
    const std::string wrong = code == "123456" ? "654321" : "123456";
    // The third wrong code reaches the limit but is still answered as wrong; only the next try
    // gets "-3".
    for (int i = 0; i < 3; ++i) EXPECT_EQ(accounts_->ConfirmEmailCode(email, wrong), "-1");
    EXPECT_EQ(accounts_->ConfirmEmailCode(email, code), "-3");  // even the right one now
}

TEST_F(AccountServiceTest, RepeatedWrongPasswordsPauseLoginsForLongerAndLonger) {
    const Account a = Create();
    GivePassword(a, "pete@example.org", "right-password");
    EXPECT_EQ(accounts_->Login(a.name, "right-password", "10.0.0.1").find('\n') != std::string::npos, true);

    for (int i = 0; i < 3; ++i) EXPECT_EQ(accounts_->Login(a.name, "wrong", "10.0.0.1"), "-1");
    EXPECT_EQ(accounts_->Login(a.name, "right-password", "10.0.0.1"), "-2");  // paused from that address
    EXPECT_EQ(accounts_->Login("TOBBLE 0000001", "right-password", "10.0.0.1"), "-2");  // in any letter case
    // The owner elsewhere is not locked out by guesses from there.
    EXPECT_EQ(Split(accounts_->Login(a.name, "right-password", "10.0.0.2"), '\n').size(), 5u);
    // The first pause lasts 10 seconds. The right password that follows also sets the doubling
    // back, so the failures below start again from a 10-second pause.
    now_ += 11;
    EXPECT_EQ(Split(accounts_->Login(a.name, "right-password", "10.0.0.1"), '\n').size(), 5u);

    // Without a right password in between, each pause is twice the one before, up to the longest.
    const auto failThrice = [&] {
        // Each try must be answered "-1" and not "-2", so this also proves that the pause before
        // it is over.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(accounts_->Login(a.name, "wrong", "10.0.0.1"), "-1");
    };
    failThrice();
    now_ += 11;
    failThrice();  // the second pause: 20 s
    now_ += 19;
    EXPECT_EQ(accounts_->Login(a.name, "wrong", "10.0.0.1"), "-2");  // refused tries do not count
    now_ += 2;
    failThrice();  // the third: 40 s, cut to 25
    // 24 seconds into a 25-second pause the right password is still refused; two seconds later it
    // is accepted.
    now_ += 24;
    EXPECT_EQ(accounts_->Login(a.name, "right-password", "10.0.0.1"), "-2");
    now_ += 2;
    EXPECT_EQ(Split(accounts_->Login(a.name, "right-password", "10.0.0.1"), '\n').size(), 5u);

    EXPECT_EQ(accounts_->Login("nobody", "whatever", "10.0.0.1"), "-1");  // as a wrong password
    EXPECT_EQ(accounts_->Login(a.name, "", "10.0.0.1"), "-1");
}

TEST_F(AccountServiceTest, ChangingAndResettingThePassword) {
    const Account a = Create();
    GivePassword(a, "pete@example.org", "first-password");
    // A wrong old password and a new one that is too short have different codes, and neither
    // attempt changes the password: the next line still succeeds with the first one.
    EXPECT_EQ(accounts_->ChangePassword(a.sekey, "not-it", "second-password"), "-6");
    EXPECT_EQ(accounts_->ChangePassword(a.sekey, "first-password", "tiny"), "-3");
    EXPECT_EQ(accounts_->ChangePassword(a.sekey, "first-password", "second-password"), "0");
    EXPECT_EQ(accounts_->Login(a.name, "first-password", "1.1.1.1"), "-1");
    EXPECT_EQ(Split(accounts_->Login(a.name, "second-password", "1.1.1.1"), '\n').size(), 5u);

    // Forgotten: an unknown address gets the same answer and no mail.
    const std::size_t mails = MailCount();
    EXPECT_EQ(accounts_->SendEmailCode("stranger@example.org", 0, false), "0");
    EXPECT_EQ(MailCount(), mails);
    EXPECT_EQ(accounts_->ForgetChangePassword("stranger@example.org", "third-password", "000000"), "-2");

    now_ += 60;
    // The code is requested in upper case and confirmed in lower case, so both spellings must
    // count as one address. MailedCode gets the upper-case form because it compares the To line
    // exactly.
    ASSERT_EQ(accounts_->SendEmailCode("PETE@example.org", 1, false), "0");
    const std::string code = MailedCode("PETE@example.org");
    EXPECT_EQ(accounts_->ForgetChangePassword("pete@example.org", "third-password", code), "-2");  // not confirmed
    ASSERT_EQ(accounts_->ConfirmEmailCode("pete@example.org", code), "0");
    EXPECT_EQ(accounts_->ForgetChangePassword("pete@example.org", "third-password", code), "0");
    EXPECT_EQ(Split(accounts_->Login(a.name, "third-password", "1.1.1.1"), '\n').size(), 5u);
    EXPECT_FALSE(Record(a.sekey).empty());  // the device's session still works
}

TEST_F(AccountServiceTest, ASessionNotUsedForTooLongHasExpired) {
    const Account a = Create();
    now_ += 86400;
    EXPECT_EQ(Record(a.sekey)[0], a.id);  // used: the idle time starts again
    // Exactly two idle days are still allowed, and one second more is not. By now three days have
    // passed since the account was made, so the limit runs from the last use and not from the
    // start.
    now_ += 2 * 86400;
    EXPECT_EQ(Record(a.sekey)[0], a.id);
    now_ += 2 * 86400 + 1;
    EXPECT_EQ(Decipher(accounts_->Title(a.sekey, 0, 0, 1)), "-1");
    EXPECT_EQ(accounts_->Rename(a.sekey, "Late"), "-1");
}

TEST_F(AccountServiceTest, PicturesAreCheckedAndTheRefreshCarriesOneTheGameDoesNotHaveYet) {
    const Account a = Create();
    // A successful reply is the picture's new version. The refused "100" does not raise it, which
    // is why the photo below gets version 2.
    EXPECT_EQ(accounts_->SetPicture(a.sekey, "3"), "1");
    EXPECT_EQ(Record(a.sekey, 1)[15], "1,3");
    EXPECT_EQ(accounts_->SetPicture(a.sekey, "100"), "-3");

    // The game's form of a 128 × 128 photo with a comment segment slipped in after its start: the picture
    // is kept, the comment is not.
    auto photo = engine::Base64Decode(std::string(test_pictures::kAvatarJpegBase64)).value();
    const std::string secret = "where I live";
    // A JPEG comment segment is FF FE, then a two-byte length that counts itself: 12 characters
    // and 2 make 14, or 00 0E. The explicit length 3 keeps the zero byte, at which a plain C
    // string would end.
    const std::string segment = std::string("\xFF\xFE\x00", 3) + static_cast<char>(secret.size() + 2) + secret;
    // Offset 2 is just behind the two-byte start marker, which must stay first.
    photo.insert(photo.begin() + 2, segment.begin(), segment.end());
    std::string form = engine::Base64Encode(photo);
    for (char& c : form) c = c == '+' ? '-' : c == '=' ? '~' : c;
    EXPECT_EQ(accounts_->SetPicture(a.sekey, form), "2");
    const std::string withPicture = Record(a.sekey, 1)[15];
    ASSERT_TRUE(withPicture.starts_with("2,"));
    // What follows "2," is Base64 with '-' in place of '+'. The padding is filled up to a multiple
    // of four before decoding.
    std::string back = withPicture.substr(2);
    while (back.size() % 4) back.push_back('=');
    for (char& c : back) c = c == '-' ? '+' : c;
    const auto kept = engine::Base64Decode(back);
    ASSERT_TRUE(kept);
    const server::JpegSize size = server::CheckJpeg(*kept);
    EXPECT_EQ(size.width, 128);
    EXPECT_EQ(size.height, 128);
    EXPECT_EQ(std::string(kept->begin(), kept->end()).find(secret), std::string::npos);
    EXPECT_EQ(Record(a.sekey, 2)[15], "2,");  // the game has version 2 already

    // A real JPEG of another size, one cut short, one damaged inside its scan.
    EXPECT_EQ(accounts_->SetPicture(a.sekey, std::string(test_pictures::kTinyJpegBase64)), "-3");
    auto cut = engine::Base64Decode(std::string(test_pictures::kAvatarJpegBase64)).value();
    // The second half goes except for the last two bytes, so the file still ends as the whole one
    // does and the loss lies inside it.
    cut.erase(cut.begin() + static_cast<std::ptrdiff_t>(cut.size() / 2), cut.end() - 2);
    EXPECT_EQ(accounts_->SetPicture(a.sekey, engine::Base64Encode(cut)), "-3");
    // Valid Base64 of 200 equal bytes, so the refusal comes from the picture check and not from
    // the decoding.
    const std::string notJpeg = engine::Base64Encode(std::vector<std::uint8_t>(200, 0x42));
    EXPECT_EQ(accounts_->SetPicture(a.sekey, notJpeg), "-3");
    EXPECT_EQ(accounts_->SetPicture(a.sekey, "@@@@"), "-3");
    EXPECT_EQ(accounts_->SetPicture(a.sekey, std::string(400000, 'A')), "-2");
    EXPECT_EQ(accounts_->SetPicture("nobody", "1"), "-1");
}

TEST_F(AccountServiceTest, SaveUploadsMergeTheirCountsButNeverScores) {
    const Account a = Create();
    const std::string upload = "500;10;2;30;4;123.5;1;2;900;3;5;1;7;2;40.25";
    EXPECT_EQ(accounts_->Save(a.sekey, Cipher(upload)), "0");
    // The same upload is sent twice on purpose: counts are merged, not added, so field 1 below
    // must be 10 and not 20.
    EXPECT_EQ(accounts_->Save(a.sekey, Cipher(upload)), "0");
    auto r = Record(a.sekey);
    EXPECT_EQ(r[1], "10");
    EXPECT_EQ(r[5], "123.5");
    EXPECT_EQ(r[8], "0");  // the best and the total come only through checked result uploads
    EXPECT_EQ(r[9], "0");
    EXPECT_EQ(r[11], "3");

    // Lower counts from another device never lower the copy.
    EXPECT_EQ(accounts_->Save(a.sekey, Cipher("100;1;1;1;1;1;0;0;50;1;0;0;0;0;0")), "0");
    r = Record(a.sekey);
    EXPECT_EQ(r[1], "10");
    EXPECT_EQ(r[9], "0");

    // In turn: too few fields, a letter for a number, a negative count, a distance that is not a
    // number, and a separator too many at the end.
    for (const std::string bad : {"1;2;3", "x;1;1;1;1;1;0;0;50;1;0;0;0;0;0", "-5;1;1;1;1;1;0;0;50;1;0;0;0;0;0",
                                  "1;1;1;1;1;nan;0;0;50;1;0;0;0;0;0", "1;1;1;1;1;1;0;0;50;1;0;0;0;0;0;"})
        EXPECT_EQ(accounts_->Save(a.sekey, Cipher(bad)), "-1") << bad;
    EXPECT_EQ(accounts_->Save(a.sekey, "not ciphered"), "-1");
    EXPECT_EQ(accounts_->Save("nobody", Cipher(upload)), "-1");
}

TEST(SaveRecords, DistancesReadBackAndUploadsParseStrictly) {
    // The comparison is exact, so the text must carry enough digits to give back the very same
    // double.
    for (double d : {0.0, 1.5, 123.456, 1e-7, 98765.4321}) EXPECT_EQ(std::stod(server::DecimalText(d)), d);
    // The first field is 2^64 − 1, which would turn into −1 in a signed 64-bit number. The other
    // fourteen are ordinary values, so only the first can cause the refusal.
    const auto u = server::ParseSaveUpload("18446744073709551615;1;1;1;1;1;0;0;1;1;0;0;0;0;0");
    EXPECT_FALSE(u.has_value());  // a total beyond what the store keeps is refused, not wrapped
}

}  // namespace
