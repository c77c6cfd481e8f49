// The game's own promotions: their table rows and the file names their pictures are kept under, the
// round-robin choice that never shows an entry outside its window, the title's rotating icon, the full-screen
// picture's rotation across runs, and the pictures fetched from a real server's file store.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/game_object.h"
#include "engine/net/http_client.h"
#include "engine/platform/application.h"
#include "engine/render/runtime_textures.h"
#include "game/ads/custom_interstitial_manager.h"
#include "game/ads/promote_entry.h"
#include "game/ads/promote_manager.h"
#include "game/ads/promote_pictures.h"
#include "game/run/game_flow_manager.h"
#include "tests/game/ads/ads_scene.h"
#include "tests/support/server_process.h"

namespace ads_test {
namespace {

using TarnCore::Promote::ChooseNext;
using TarnCore::Promote::CustomInterstitial;
using TarnCore::Promote::CustomInterstitialManager;
using TarnCore::Promote::PromoteData;
using TarnCore::Promote::PromoteManager;

// Parse gets one comma-separated line per case and either returns a whole entry or nothing. Three
// accepted rows show the clean-up it does: blanks round a field go, the picture's address shrinks
// to its last path part, and <CM> in a link turns into a comma, which could not stand there raw
// without splitting the field. An empty link is accepted too.
TEST(PromoteRows, ReadTheFieldsAndRefuseRowsThatCouldMisleadThePictureFolder) {
    struct Case {
        const char* line;
        bool read;
        const char* imageFile;
        const char* link_ios;
    };
    // The refused pictures would leave the folder, hide a file or give no plain file name. The
    // last rows are refused for their numbers ("from", "2e3") or their field count, since a row
    // must have exactly five.
    const Case cases[] = {
        {"100,200,pic.png,https://a.example/x,https://b.example/y", true, "pic.png", "https://a.example/x"},
        {" 100 , 200 , https://cdn.example/p/q/pic.png ,https://a.example/?a=1<CM>b=2,x", true, "pic.png",
         "https://a.example/?a=1,b=2"},
        {"100,200,http://cdn.example/pic.jpg,,", true, "pic.jpg", ""},
        {"100,200,../pic.png,a,b", false, "", ""},
        {"100,200,sub/pic.png,a,b", false, "", ""},
        {"100,200,.hidden,a,b", false, "", ""},
        {"100,200,a b.png,a,b", false, "", ""},
        {"100,200,https://cdn.example/,a,b", false, "", ""},         // no file name at the end
        {"100,200,https://cdn.example/pic.png?v=2,a,b", false, "", ""},  // "?" is not a file name
        {"100,200,httpx://cdn.example/pic.png,a,b", false, "", ""},
        {"from,to,image,ios,android", false, "", ""},
        {"100,2e3,pic.png,a,b", false, "", ""},
        {"100,200,pic.png,a", false, "", ""},
        {"100,200,pic.png,a,b,extra", false, "", ""},
    };
    for (const Case& c : cases) {
        const auto entry = CustomInterstitial::Parse(c.line);
        // ASSERT stops the test on a mismatch, so past the next line the entry is known to exist
        // and can be dereferenced.
        ASSERT_EQ(entry.has_value(), c.read) << c.line;
        if (!entry) continue;
        EXPECT_EQ(entry->imageFile, c.imageFile) << c.line;
        EXPECT_EQ(entry->link_ios, c.link_ios) << c.line;
        // A parsed row never counts as ready, because readiness depends on the picture being at
        // hand and not on the table.
        EXPECT_FALSE(entry->isReady);
    }
    // A number of 5000 digits cannot fit 64 bits, and the row has to be refused, not wrapped round
    // or cut short.
    EXPECT_EQ(CustomInterstitial::Parse(std::string(5000, '1') + ",2,p.png,a,b"), std::nullopt);

    struct Duration {
        const char* text;
        bool read;
    };
    // PromoteData takes a sixth field, the seconds an icon stays up. "nan" and "inf" are spelled
    // out because standard float parsing accepts both, so a check that the text parses would let
    // them through.
    for (const Duration& d : {Duration{"5", true}, Duration{"0.5", true}, Duration{"0", false}, Duration{"-3", false},
                              Duration{"nan", false}, Duration{"inf", false}, Duration{"5s", false},
                              Duration{"99999", false}, Duration{"", false}}) {
        const auto entry = PromoteData::Parse(std::string("1,2,p.png,https://a.example/,https://a.example/,") + d.text);
        EXPECT_EQ(entry.has_value(), d.read) << d.text;
    }
    // The links "a" and "b" pass here: Parse does not demand a web address, and ChooseNext is what
    // turns such entries away later.
    EXPECT_FLOAT_EQ(PromoteData::Parse("1,2,p.png,a,b,2.5")->duration, 2.5f);
}

// Builds entries that pass every check of ChooseNext apart from the window given, so that a test
// can spoil one property at a time and know what caused the refusal.
std::vector<CustomInterstitial> Entries(std::initializer_list<std::pair<std::int64_t, std::int64_t>> windows) {
    std::vector<CustomInterstitial> entries;
    for (const auto& [from, to] : windows) {
        CustomInterstitial entry;
        entry.from = from;
        entry.to = to;
        entry.link_ios = "https://a.example/";
        entry.link_android = "https://b.example/";
        entry.isReady = true;
        entries.push_back(entry);
    }
    return entries;
}

// ChooseNext takes the index shown last, searches from the one after it, wraps at the end and
// writes its choice back into the same variable. The bool picks the platform: false reads
// link_ios, true reads link_android.
TEST(PromoteChoice, GoesRoundFromTheEntryShownLastAndSkipsEveryEntryOutsideItsWindow) {
    const std::int64_t now = 1000;
    auto entries = Entries({{0, 2000}, {0, 2000}, {0, 2000}});
    int index = 0;  // A shown last
    std::string order;
    // Starting at 0 the four calls give 1, 2, 0, 1, which the letters spell as B, C, A, B.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(ChooseNext(entries, index, now, false));
        order += static_cast<char>('A' + index);
    }
    EXPECT_EQ(order, "BCAB");

    struct Case {
        const char* why;
        std::int64_t from, to;
        bool ready;
        const char* link;
    };
    // Both ends of a window are exclusive: an entry is valid while from < now < to. With now at
    // 1000, the windows 0 to 1000 and 1000 to 2000 are both closed.
    const Case never[] = {
        {"ended exactly now", 0, now, true, "https://a.example/"},
        {"ended", 0, now - 1, true, "https://a.example/"},
        {"starts exactly now", now, 2000, true, "https://a.example/"},
        {"starts later", now + 1, 2000, true, "https://a.example/"},
        {"picture not here", 0, 2000, false, "https://a.example/"},
        {"link not a web address", 0, 2000, true, "itms-apps://a.example/"},
        {"no link", 0, 2000, true, ""},
    };
    // Entry 0 is valid throughout and entry 1 is the spoiled one. Whatever the start, three calls
    // in a row must land on 0, so the search also has to come back to the entry shown last when no
    // other is valid.
    for (const Case& c : never) {
        auto list = Entries({{0, 2000}, {c.from, c.to}});
        list[1].isReady = c.ready;
        list[1].link_ios = c.link;
        for (int start : {-1, 0, 1}) {
            int at = start;
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(ChooseNext(list, at, now, false));
                EXPECT_EQ(at, 0) << c.why;
            }
        }
        // With the spoiled entry alone there is nothing to fall back on, and the search must end
        // with false and not circle for ever. An index of -1 means that nothing has been shown
        // yet.
        auto alone = Entries({{c.from, c.to}});
        alone[0].isReady = c.ready;
        alone[0].link_ios = c.link;
        int at = -1;
        EXPECT_FALSE(ChooseNext(alone, at, now, false)) << c.why;
    }
    // The platform's own link counts: an entry for one platform only is never offered on the other.
    auto androidOnly = Entries({{0, 2000}});
    androidOnly[0].link_ios.clear();
    int at = -1;
    EXPECT_FALSE(ChooseNext(androidOnly, at, now, false));
    EXPECT_TRUE(ChooseNext(androidOnly, at, now, true));
    std::vector<CustomInterstitial> none;
    EXPECT_FALSE(ChooseNext(none, at, now, false));
    at = 7;  // an index stored from a longer table starts over
    EXPECT_TRUE(ChooseNext(entries, at, now, false));
    EXPECT_EQ(at, 0);
}

// Both links end in the picture's name, so a test can tell which entry is on show from the tail of
// currentURL. The extra text brings its own leading comma, as in ",5" for a duration.
std::string Row(std::int64_t from, std::int64_t to, const std::string& image, const std::string& extra = "") {
    return std::to_string(from) + "," + std::to_string(to) + "," + image + ",https://floebolt.example/" + image +
           ",https://floebolt.example/a/" + image + extra + "\n";
}

// Four rows share the table: a is open, old ended a second ago, new opens five seconds in, and c
// is open. The wall clock is moved by hand in step with the frames, so windows open while the icon
// is rotating.
TEST(PromoteManager, TheTitleIconShowsEachValidPromotionForItsDurationAndHidesDuringARun) {
    test_support::TempFolder folder("floebolt-promote");
    SceneSetUp setUp;
    setUp.tables = {{"Promote", "from,to,image,ios,android,duration\n" + Row(kNow - 10, kNow + 3600, "a.jpg", ",5") +
                                    Row(kNow - 3600, kNow - 1, "old.jpg", ",5") + Row(kNow + 5, kNow + 3600, "new.jpg", ",5") +
                                    Row(kNow - 10, kNow + 3600, "c.jpg", ",3")}};
    setUp.pictures = {"a.jpg", "old.jpg", "new.jpg", "c.jpg"};
    AdsScene scene(folder.path(), setUp);
    PromoteManager& promote = PromoteManager::Instance();
    // Gives the file name at the end of the current link, or "-" while the icon is hidden.
    const auto shown = [&] {
        return promote.iconUI->activeInHierarchy() ? promote.currentURL.substr(promote.currentURL.rfind('/') + 1) : "-";
    };
    std::string seen;
    // Each pass notes the icon first and advances afterwards, so the first sample is second 0.
    // When a's five seconds are up the clock reads kNow + 5, which is exactly new's start and so
    // still outside its window; the turn goes to c. The next round, after a again, reaches new.
    for (int second = 1; second <= 30; ++second) {
        seen += shown() + " ";
        scene.world().clock().Freeze(kNow + second);
        scene.Seconds(1);
    }
    // a for its 5 s, then c for its 3 s; the expired one never; the one not valid at first once its window
    // has opened and its turn comes.
    EXPECT_EQ(seen.substr(0, 48), "a.jpg a.jpg a.jpg a.jpg a.jpg c.jpg c.jpg c.jpg ") << seen;
    EXPECT_EQ(seen.find("old.jpg"), std::string::npos) << seen;
    EXPECT_NE(seen.find("new.jpg"), std::string::npos) << seen;
    ASSERT_NE(promote.iconImage->texture, 0u);
    EXPECT_EQ(scene.world().Get<engine::RuntimeTextures>().Size(promote.iconImage->texture).x, 64);

    GameFlowManager::Instance().StartGame();  // the run takes the screen
    // Six seconds is longer than any duration in the table, so a change of turn falls within the
    // run and must not bring the icon back.
    scene.Seconds(6);
    EXPECT_EQ(shown(), "-");
    // Setting the flag is enough to bring the icon back: the manager reads it as the frames go by.
    promote.isInTitle = true;
    scene.Frames(2);
    EXPECT_NE(shown(), "-");
}

// All the scenes here share one data folder, which is how the index of the entry shown last gets
// from one run to the next.
TEST(CustomInterstitialManager, EachRunOffersTheEntryAfterTheOneShownLast) {
    test_support::TempFolder folder("floebolt-custom-rotation");
    SceneSetUp setUp;
    setUp.tables = {{"CustomInterstitial", "from,to,image,ios,android\n" + Row(kNow - 10, kNow + 10, "a.jpg") +
                                               Row(kNow - 10, kNow + 10, "b.jpg") + Row(kNow - 10, kNow + 10, "c.jpg")}};
    setUp.pictures = {"a.jpg", "b.jpg", "c.jpg"};
    {
        // This scene exists just to write the starting index to the store. It is closed before the
        // first run, which then has to read the index back.
        AdsScene scene(folder.path(), setUp);
        engine::PlayerPrefs().SetInt(CustomInterstitialManager::kMsgIndexKey, 0);  // A was shown last
        engine::PlayerPrefs().Save();
    }
    std::string order;
    // From the stored 0 the runs offer b, c, a and b, so each Show must also store its own choice
    // for the next scene to find.
    for (int run = 0; run < 4; ++run) {
        AdsScene scene(folder.path(), setUp);
        CustomInterstitialManager& custom = CustomInterstitialManager::Instance();
        ASSERT_TRUE(custom.Show());
        order += custom.currentURL.substr(custom.currentURL.rfind('/') + 1, 1);
        EXPECT_FALSE(custom.Show()) << "one offer a scene";
        EXPECT_NE(custom.iconImage->texture, 0u);
    }
    EXPECT_EQ(order, "bcab");
}

// Five rows meet a real server: a bare name, a full address, a file that is no picture, one over
// the size limit, and one that was never put there. After the downloads, a second scene checks
// that the kept copies are used.
TEST(PromotePictures, AreFetchedOnceFromTheFileStoreAndOnlyPicturesWithinTheLimitsAreKept) {
    test_support::ServerProcess server;
    const auto files = server.dataDir() / "files" / "v1";
    std::filesystem::create_directories(files);
    std::ofstream(files / "bare.jpg", std::ios::binary) << test_support::MakeJpeg(40, 30, 0xd5573a);
    std::ofstream(files / "deep.jpg", std::ios::binary) << test_support::MakeJpeg(20, 10, 0x3ad557);
    std::ofstream(files / "text.jpg", std::ios::binary) << "not a picture";
    // Ten bytes over the limit is enough for a refusal, and the picture must not be left in the
    // folder either.
    std::ofstream(files / "huge.jpg", std::ios::binary) << std::string(TarnCore::Promote::kLargestPicture + 10, '\xff');

    test_support::TempFolder folder("floebolt-promote-files");
    SceneSetUp setUp;
    // A full address is stored under its last part, so this row and its file on disk are both
    // called deep.jpg.
    const std::string full = server.root() + "files/v1/deep.jpg";
    setUp.tables = {{"CustomInterstitial", "from,to,image,ios,android\n" + Row(kNow - 10, kNow + 10, "bare.jpg") +
                                               Row(kNow - 10, kNow + 10, full) + Row(kNow - 10, kNow + 10, "text.jpg") +
                                               Row(kNow - 10, kNow + 10, "huge.jpg") + Row(kNow - 10, kNow + 10, "gone.jpg")}};
    setUp.serverRoot = server.root();
    std::unique_ptr<AdsScene> scene = std::make_unique<AdsScene>(folder.path(), setUp);
    auto& http = scene->world().Get<engine::HttpClient>();
    // Runs frames until no request is in flight. The cap of 600 passes makes a server that never
    // answers fail the expectations below instead of hanging the test.
    for (int i = 0; i < 600 && http.inFlight() > 0; ++i) {
        http.WaitForActivity(1);
        scene->Frames(1);
    }
    scene->Frames(2);
    // One mark for each row in table order: "+" when the picture is ready, "-" when it is not.
    std::string ready;
    for (const CustomInterstitial& entry : CustomInterstitialManager::Instance().infos)
        ready += entry.imageFile + (entry.isReady ? "+ " : "- ");
    EXPECT_EQ(ready, "bare.jpg+ deep.jpg+ text.jpg- huge.jpg- gone.jpg- ");
    const auto images = TarnCore::Common::VersionController::ScratchFolder() / "Image";
    EXPECT_TRUE(std::filesystem::exists(images / "bare.jpg"));
    EXPECT_TRUE(std::filesystem::exists(images / "deep.jpg"));
    EXPECT_FALSE(std::filesystem::exists(images / "text.jpg"));
    EXPECT_FALSE(std::filesystem::exists(images / "huge.jpg"));

    // The next scene finds them on disk and asks the server for none of them again.
    scene.reset();
    // With the files gone from the server, a new download would fail, so a ready entry can only
    // come from the copy on disk.
    std::filesystem::remove(files / "bare.jpg");
    std::filesystem::remove(files / "deep.jpg");
    scene = std::make_unique<AdsScene>(folder.path(), setUp);
    scene->Frames(2);
    EXPECT_TRUE(CustomInterstitialManager::Instance().infos[0].isReady);
    EXPECT_TRUE(CustomInterstitialManager::Instance().infos[1].isReady);
    EXPECT_TRUE(CustomInterstitialManager::Instance().Show());
    // The width tells the pictures apart: bare.jpg is 40 wide and deep.jpg 20. With no index
    // stored so far, the first offer is entry 0.
    EXPECT_EQ(CustomInterstitialManager::Instance().shownPicture()->width, 40);
}

}  // namespace
}  // namespace ads_test
